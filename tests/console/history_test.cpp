// The session's history and its file: where it lives, what it keeps, its
// modes, its cap.
#include "console/history.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

namespace vorn {
namespace {

namespace fs = std::filesystem;

std::string read_all(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

mode_t mode_of(const fs::path& p) {
  struct stat st {};
  stat(p.c_str(), &st);
  return st.st_mode & 07777;
}

// A scratch directory; the file in folders that do not exist yet.
class HistoryFile : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/vorn-history-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    path_ = dir_ / "state" / "vorn" / "history";
  }
  void TearDown() override { fs::remove_all(dir_); }
  void write(const std::string& text) {
    fs::create_directories(path_.parent_path());
    std::ofstream(path_, std::ios::binary) << text;
  }

  fs::path dir_;
  fs::path path_;
  Console console_;
};

TEST_F(HistoryFile, EachLineIsInTheFileAtOnceWithItsModes) {
  mode_t old = umask(022);
  {
    History h(console_, path_);
    EXPECT_FALSE(fs::exists(path_));  // nothing typed, nothing made
    h.add("X=5");
    EXPECT_EQ(read_all(path_), "X=5\n");  // a session killed now keeps it
    h.add("X*2  ");
    h.add("X*2");  // the same as the line before: once
    h.add("   ");  // blank: not kept
    h.add("X=5");  // the same as an older line: kept
    EXPECT_EQ(read_all(path_), "X=5\nX*2\nX=5\n");
    ASSERT_EQ(h.size(), 3u);
    EXPECT_EQ(h.at(1), "X*2");
  }
  umask(old);
  EXPECT_EQ(mode_of(path_), 0600u);
  EXPECT_EQ(mode_of(path_.parent_path()), 0700u);
  EXPECT_EQ(mode_of(path_.parent_path().parent_path()), 0700u);
  EXPECT_TRUE(console_.captured().empty());
}

TEST_F(HistoryFile, AnEarlierSessionsLinesComeBack) {
  write(
      "A=1\r\nB=2\n\nbad\x01line\nC\xC2\x9B"
      "D\n\xC3\xA9=3\n" +
      std::string(231, 'Z') + "\nA*B");
  History h(console_, path_);
  ASSERT_EQ(h.size(), 4u);
  EXPECT_EQ(h.at(0), "A=1");
  EXPECT_EQ(h.at(1), "B=2");
  EXPECT_EQ(h.at(2), "\xC3\xA9=3");
  EXPECT_EQ(h.at(3), "A*B");
}

TEST_F(HistoryFile, CappedAtTheNewestThousandLines) {
  std::string lines;
  for (int i = 1; i <= 1005; ++i) lines += "L" + std::to_string(i) + "\n";
  write(lines);
  {
    History h(console_, path_);
    ASSERT_EQ(h.size(), History::kCap);
    EXPECT_EQ(h.at(0), "L6");
    std::string kept = read_all(path_);
    EXPECT_EQ(kept.substr(0, 3), "L6\n");  // written again at the start
    for (int i = 0; i < 5; ++i) h.add("N" + std::to_string(i));
    EXPECT_EQ(h.size(), History::kCap);
    EXPECT_EQ(h.at(0), "L11");
  }
  // The end of the session cuts the file back again.
  std::string kept = read_all(path_);
  EXPECT_EQ(kept.substr(0, 4), "L11\n");
  EXPECT_EQ(kept.substr(kept.size() - 3), "N4\n");
  EXPECT_EQ(mode_of(path_), 0600u);
}

TEST_F(HistoryFile, AFileThatCannotBeWrittenIsReportedOnce) {
  write("");
  History h(console_, path_ / "below" / "history");  // below a file: no folder there
  h.add("1+1");
  h.add("2+2");
  EXPECT_EQ(h.size(), 2u);  // this session still walks its lines
  std::string shown = console_.captured();
  EXPECT_EQ(shown, " ! History not saved to " + (path_ / "below" / "history").string() + ": Not a directory");
}

TEST_F(HistoryFile, AFileThatCannotBeReadIsNotWrittenOver) {
  fs::create_directories(path_);  // a folder where the file would be
  History h(console_, path_);
  h.add("1+1");
  EXPECT_EQ(h.size(), 1u);
  EXPECT_TRUE(fs::is_directory(path_));
  EXPECT_EQ(console_.captured(), " ! History not read from " + path_.string() + ": Is a directory");
}

// Where the file is: XDG_STATE_HOME when it is an absolute path, else under
// HOME, else nowhere.
TEST(HistoryPath, FromTheEnvironment) {
  struct Saved {
    const char* name;
    std::optional<std::string> value;
  } saved[] = {{"XDG_STATE_HOME", {}}, {"HOME", {}}};
  for (Saved& s : saved)
    if (const char* v = std::getenv(s.name)) s.value = v;
  struct Case {
    const char* xdg;
    const char* home;
    std::string path;
  } cases[] = {
      {"/s", "/h", "/s/vorn/history"},
      {"rel", "/h", "/h/.local/state/vorn/history"},
      {"", "/h", "/h/.local/state/vorn/history"},
      {nullptr, "/h", "/h/.local/state/vorn/history"},
      {nullptr, "h", ""},
      {nullptr, nullptr, ""},
  };
  for (const Case& c : cases) {
    if (c.xdg != nullptr) setenv("XDG_STATE_HOME", c.xdg, 1);
    else unsetenv("XDG_STATE_HOME");
    if (c.home != nullptr) setenv("HOME", c.home, 1);
    else unsetenv("HOME");
    EXPECT_EQ(History::default_path(), c.path) << (c.xdg ? c.xdg : "-") << " " << (c.home ? c.home : "-");
  }
  for (Saved& s : saved) {
    if (s.value) setenv(s.name, s.value->c_str(), 1);
    else unsetenv(s.name);
  }
}

}  // namespace
}  // namespace vorn
