// A signal that ends a run keeps what was written to the output file.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string read_file(const fs::path& p) {
  std::ifstream f(p);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

// The run writes two answers to the output file, then waits at a /DEFINE
// prompt on a stdin that stays open; the signal comes while it waits.
TEST(Signals, EndingSignalsKeepTheOutputFile) {
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
    char tmpl[] = "/tmp/vorn-signal-XXXXXX";
    fs::path dir = mkdtemp(tmpl);
    std::ofstream(dir / "run.eqn") << "/OUT kept.lst\nX=2\nX*3\n/DEFINE\nX*4\n";
    int in[2], out[2];
    ASSERT_EQ(pipe(in), 0);
    ASSERT_EQ(pipe(out), 0);
    pid_t pid = fork();
    if (pid == 0) {
      dup2(in[0], 0);
      dup2(out[1], 1);
      close(in[1]);
      close(out[0]);
      if (chdir(dir.c_str()) != 0) _exit(126);
      execl(VORN_BINARY, VORN_BINARY, "/IN=run.eqn", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(in[0]);
    close(out[1]);
    // The prompt shows once the answers are written.
    std::string seen;
    char buf[256];
    while (seen.find("Variable :") == std::string::npos) {
      ssize_t r = read(out[0], buf, sizeof buf);
      if (r <= 0) break;
      seen.append(buf, static_cast<std::size_t>(r));
    }
    kill(pid, sig);
    int status = 0;
    waitpid(pid, &status, 0);
    close(in[1]);
    close(out[0]);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << sig;
    EXPECT_EQ(read_file(dir / "kept.lst"), " X :==  2\n X*3 ==  6\n") << sig;
    fs::remove_all(dir);
  }
}

}  // namespace
