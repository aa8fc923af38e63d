// Two sessions one after the other on a pseudo-terminal, in a scratch state
// home: the second walks back to the first one's lines.
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "console/feed.h"
#include "main/vorn.h"

namespace vorn {
namespace {

namespace fs = std::filesystem;

// XDG_STATE_HOME is a scratch directory while the test runs.
class StateHome {
 public:
  StateHome() {
    char tmpl[] = "/tmp/vorn-session-XXXXXX";
    dir_ = mkdtemp(tmpl) != nullptr ? tmpl : "";
    if (const char* v = std::getenv("XDG_STATE_HOME")) saved_ = v;
    setenv("XDG_STATE_HOME", dir_.c_str(), 1);
  }
  ~StateHome() {
    if (saved_) setenv("XDG_STATE_HOME", saved_->c_str(), 1);
    else unsetenv("XDG_STATE_HOME");
    fs::remove_all(dir_);
  }
  StateHome(const StateHome&) = delete;
  StateHome& operator=(const StateHome&) = delete;
  fs::path history() const { return fs::path(dir_) / "vorn" / "history"; }

 private:
  std::string dir_;
  std::optional<std::string> saved_;
};

// Reads what the terminal shows; each time it shows the prompt, types the
// next of the lines.
class Typist {
 public:
  Typist(const test::Pty& pty, std::vector<std::string> lines)
      : pty_(pty), lines_(std::move(lines)), thread_([this] { run(); }) {}
  ~Typist() { done(); }
  Typist(const Typist&) = delete;
  Typist& operator=(const Typist&) = delete;
  // What it read, once it has typed every line.
  const std::string& done() {
    if (thread_.joinable()) thread_.join();
    return shown_;
  }

 private:
  void run() {
    std::size_t next = 0, seen = 0;
    char buf[512];
    while (next < lines_.size()) {
      pollfd p{pty_.master(), POLLIN, 0};
      if (::poll(&p, 1, 5000) <= 0) return;
      ssize_t n = ::read(pty_.master(), buf, sizeof buf);
      if (n <= 0) return;
      shown_.append(buf, static_cast<std::size_t>(n));
      for (std::size_t at; (at = shown_.find("VORN> ", seen)) != std::string::npos;) {
        seen = at + 1;
        if (next < lines_.size()) pty_.type(lines_[next++]);
      }
    }
  }
  const test::Pty& pty_;
  std::vector<std::string> lines_;
  std::string shown_;
  std::thread thread_;
};

std::string session(std::vector<std::string> lines) {
  test::Pty pty;
  Console console(Console::Mode::kTerminal, pty.slave(), false);
  RecordingInterpreter commands;
  Typist typist(pty, std::move(lines));
  auto vorn = std::make_unique<Vorn>(console, pty.slave(), commands);
  EXPECT_EQ(vorn->run_session(), 0);
  console.flush();
  return typist.done() + pty.shown_until("\n");
}

TEST(Session, UpAfterARestartWalksTheEarlierSession) {
  StateHome home;
  EXPECT_NE(session({"A=7\r", "A*6\r", "\x04"}).find("A*6 == 42"), std::string::npos);
  std::ifstream f(home.history());
  std::stringstream s;
  s << f.rdbuf();
  EXPECT_EQ(s.str(), "A=7\nA*6\n");
  // The new session: Up twice is the first session's first line.
  std::string shown = session({"\x1b[A\x1b[A\r", "\x04"});
  EXPECT_NE(shown.find("A :==  7"), std::string::npos) << shown;
  std::ifstream g(home.history());
  std::stringstream t;
  t << g.rdbuf();
  EXPECT_EQ(t.str(), "A=7\nA*6\nA=7\n");
}

}  // namespace
}  // namespace vorn
