// A signal that ends a run keeps what was written to the output file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "vorn_child.h"

namespace {

namespace fs = std::filesystem;

// The assignment record for the value n, as the run writes it.
struct TextBuilderLike {
  std::string text;
  explicit TextBuilderLike(long n) {
    std::string v = std::to_string(n);
    text = " X :== " + std::string(v.size() < 2 ? 2 - v.size() : 0, ' ') + v;
  }
};

// Every signal that ends a run; SIGQUIT leaves no core file behind.
constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE};

void no_core_file() {
  struct rlimit none {};
  setrlimit(RLIMIT_CORE, &none);
}

std::string read_file(const fs::path& p) {
  std::ifstream f(p);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

// The run writes two answers to the output file, then waits at a /DEFINE
// prompt on a stdin that stays open; the signal comes while it waits.
TEST(Signals, EndingSignalsKeepTheOutputFile) {
  for (int sig : kEndingSignals) {
    char tmpl[] = "/tmp/vorn-signal-XXXXXX";
    fs::path dir = mkdtemp(tmpl);
    std::ofstream(dir / "run.eqn") << "/OUT kept.lst\nX=2\nX*3\n/DEFINE\nX*4\n";
    int keys = -1, out = -1;
    pid_t pid = vorn::test_support::start_vorn(dir, "/IN=run.eqn", no_core_file, &keys, &out);
    ASSERT_GT(pid, 0);
    // The prompt shows once the answers are written.
    std::string seen;
    char buf[256];
    while (seen.find("Variable :") == std::string::npos) {
      ssize_t r = read(out, buf, sizeof buf);
      if (r <= 0) break;
      seen.append(buf, static_cast<std::size_t>(r));
    }
    kill(pid, sig);
    int status = 0;
    waitpid(pid, &status, 0);
    close(keys);
    close(out);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << sig;
    EXPECT_EQ(read_file(dir / "kept.lst"), " X :==  2\n X*3 ==  6\n") << sig;
    fs::remove_all(dir);
  }
}

// The signal comes at any moment of a long run that writes numbered records
// to the output file in blocks: the file holds the records from the first
// on, each exactly once, the last one whole, and the records still in the
// buffer when the signal came are there too.
TEST(Signals, EveryRecordReachesTheOutputFileExactlyOnce) {
  char tmpl[] = "/tmp/vorn-signal-XXXXXX";
  fs::path dir = mkdtemp(tmpl);
  {
    std::ofstream f(dir / "run.eqn");
    f << "/OUT kept.lst\nX=0\n";
    for (int i = 0; i < 200000; ++i) f << "X=X+1\n";
  }
  for (int round = 0; round < 15; ++round) {
    const int sig = kEndingSignals[round % 5];
    fs::remove(dir / "kept.lst");
    pid_t pid = vorn::test_support::start_vorn(dir, "/IN=run.eqn", no_core_file);
    // Once the run writes, at a different moment each round.
    for (int wait = 0; wait < 1000 && read_file(dir / "kept.lst").empty(); ++wait) usleep(2000);
    usleep(static_cast<useconds_t>(round * 7919 % 40000));
    kill(pid, sig);
    int status = 0;
    waitpid(pid, &status, 0);
    const bool by_signal = WIFSIGNALED(status) && WTERMSIG(status) == sig;
    std::string kept = read_file(dir / "kept.lst");
    // A run that ended before the signal came has every record, the last
    // of them X=200000.
    EXPECT_TRUE(by_signal || (WIFEXITED(status) && WEXITSTATUS(status) == 0)) << "round " << round;
    EXPECT_TRUE(!kept.empty() && kept.back() == '\n') << "round " << round;
    std::istringstream lines(kept);
    std::string line;
    long want = 0;
    bool ok = true;
    while (std::getline(lines, line)) {
      TextBuilderLike expect(want);
      if (line != expect.text) {
        ok = false;
        break;
      }
      ++want;
    }
    EXPECT_GT(want, 0) << "round " << round;
    if (!by_signal) {
      EXPECT_EQ(want, 200001) << "round " << round;
    }
    EXPECT_TRUE(ok) << "round " << round << ": record " << want << " is \"" << line << "\"";
  }
  fs::remove_all(dir);
}

// The records of a regular output file wait in its buffer while the run
// reads on, here from a FIFO that gives 100 lines and then nothing: the
// signal finds them in the buffer, and they reach the file whole.
TEST(Signals, BufferedRecordsReachTheFileWhenTheRunEnds) {
  for (int sig : kEndingSignals) {
    char tmpl[] = "/tmp/vorn-signal-XXXXXX";
    fs::path dir = mkdtemp(tmpl);
    ASSERT_EQ(mkfifo((dir / "in.fifo").c_str(), 0600), 0);
    pid_t pid = vorn::test_support::start_vorn(dir, "/IN=in.fifo", no_core_file);
    int fifo = open((dir / "in.fifo").c_str(), O_WRONLY);
    ASSERT_GE(fifo, 0);
    std::string lines = "/OUT kept.lst\nX=0\n";
    std::string want = TextBuilderLike(0).text + "\n";
    for (int i = 1; i <= 100; ++i) {
      lines += "X=X+1\n";
      want += TextBuilderLike(i).text + "\n";
    }
    ASSERT_EQ(write(fifo, lines.data(), lines.size()), static_cast<ssize_t>(lines.size()));
    // The run has taken every line and sleeps in its next read.
    for (int wait = 0; wait < 2000; ++wait) {
      int unread = -1;
      ioctl(fifo, FIONREAD, &unread);
      std::string stat = read_file("/proc/" + std::to_string(pid) + "/stat");
      std::size_t paren = stat.rfind(')');
      if (unread == 0 && paren != std::string::npos && stat.compare(paren, 3, ") S") == 0) break;
      usleep(1000);
    }
    kill(pid, sig);
    int status = 0;
    waitpid(pid, &status, 0);
    close(fifo);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << sig;
    EXPECT_EQ(read_file(dir / "kept.lst"), want) << sig;
    fs::remove_all(dir);
  }
}

}  // namespace
