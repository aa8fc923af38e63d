// An input file that is the stream the keys come from: none of its lines
// answers a prompt, however the file is named.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "main/vorn.h"

namespace vorn {
namespace {

// A scratch directory of its own, removed with what is in it.
struct Scratch {
  std::string dir;
  Scratch() {
    char d[] = "/tmp/vorn-stream-XXXXXX";
    dir = mkdtemp(d) != nullptr ? d : "";
  }
  ~Scratch() { std::filesystem::remove_all(dir); }
  std::string write(const std::string& name, const std::string& text) const {
    std::string path = dir + "/" + name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
};

// Runs the command line with the keys (and standard input) on a file of the
// lines, so that a second opening of it starts from its beginning again; {fd}
// in arg stands for the keys' descriptor (a placeholder no scratch name holds). The controlling terminal is
// kept out.
std::string run_on(const std::string& lines, const std::string& arg) {
  Scratch s;
  int fd = open(s.write("keys", lines).c_str(), O_RDONLY);
  std::string shown;
  {
    auto p = std::make_unique<Program>(fd);
    p->vorn.confine_output_files();
    std::string a = arg;
    for (std::size_t at; (at = a.find("{fd}")) != std::string::npos;) a.replace(at, 4, std::to_string(fd));
    std::vector<std::string_view> args;
    if (!a.empty()) args.emplace_back(a);
    p->vorn.run(args);
    shown = p->console.captured();
  }
  close(fd);
  return shown;
}

TEST(KeyboardStream, NoLineOfTheKeysOwnStreamAnswersAPrompt) {
  const std::string lines = "X=1\n/DEFINE\n5\n/OUT\nr.lst\nX\n";
  for (const char* arg : {"/IN=-", "/IN=/proc/self/fd/{fd}", "/IN=/dev/fd/{fd}", ""}) {
    std::string out = run_on(lines, arg);
    EXPECT_NE(out.find("(<CR>=     1.0000) ?\n5 ==  5\n"), std::string::npos) << arg << "\n" << out;
    EXPECT_NE(out.find(" Results will NOT be saved to output file\n"), std::string::npos) << arg;
    EXPECT_NE(out.find("\nX ==  1\n"), std::string::npos) << arg << "\n" << out;
  }
}

// Another input file leaves the keys where they are: the answer comes from
// the keyboard's stream.
TEST(KeyboardStream, AnotherInputFileKeepsTheKeys) {
  Scratch s;
  std::string file = s.write("d.eqn", "X=1\n/DEFINE\nX\n");
  std::string out = run_on("7\n", "/IN=" + file);
  EXPECT_NE(out.find("\nX ==  7\n"), std::string::npos) << out;
}

}  // namespace
}  // namespace vorn
