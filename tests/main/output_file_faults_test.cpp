// The output file when the disk is full and when another run holds it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "vorn_child.h"

namespace {

namespace fs = std::filesystem;

std::string read_file(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

// The assignment record for the value n, as the output file holds it.
std::string record(long n) {
  std::string v = std::to_string(n);
  return " X :== " + std::string(v.size() < 2 ? 2 - v.size() : 0, ' ') + v;
}

struct Scratch {
  fs::path dir;
  Scratch() {
    char tmpl[] = "/tmp/vorn-outfile-XXXXXX";
    dir = mkdtemp(tmpl);
  }
  ~Scratch() { fs::remove_all(dir); }
};

struct Ran {
  std::string out;
  int status = -1;
};

// Starts vorn in dir with the argument; before the start the child runs
// setup. Standard input is keys (a pipe, closed once written, or held open
// when hold is given: the caller then closes *hold), standard output a pipe
// read until until shows (or to its end when until is empty).
pid_t start(const fs::path& dir, const std::string& arg, const std::function<void()>& setup, int& out_fd,
            int* hold = nullptr) {
  int keys = -1;
  pid_t pid = vorn::test_support::start_vorn(dir, arg, setup, &keys, &out_fd);
  if (hold != nullptr) *hold = keys;
  else if (keys >= 0) close(keys);
  return pid;
}

std::string read_until(int fd, const std::string& until) {
  std::string seen;
  char buf[4096];
  while (until.empty() || seen.find(until) == std::string::npos) {
    ssize_t r = read(fd, buf, sizeof buf);
    if (r <= 0) break;
    seen.append(buf, static_cast<std::size_t>(r));
  }
  return seen;
}

Ran finish(pid_t pid, int out_fd, std::string seen = {}) {
  Ran r;
  r.out = seen + read_until(out_fd, "");
  close(out_fd);
  waitpid(pid, &r.status, 0);
  return r;
}

Ran run_vorn(const fs::path& dir, const std::string& arg, const std::function<void()>& setup = {}) {
  int out = -1;
  pid_t pid = start(dir, arg, setup, out);
  return finish(pid, out);
}

std::size_t count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// A small disk fills up part-way through a record: the file keeps the
// records before it, each whole, the failure is said once, with the
// system's reason, right after the answer whose record it lost, and the
// Return code line and the exit status both say 1. The disk is a 64 KB tmpfs where
// one can be mounted, and a file-size limit everywhere (its write fails
// part-way, as on a full disk).
TEST(OutputFileFaults, AFullSmallDiskLeavesWholeRecordsAndReturnCode1) {
  Scratch s;
  {
    std::ofstream f(s.dir / "run.eqn");
    f << "/OUT disk/kept.lst\nX=0\n";
    for (int i = 0; i < 20000; ++i) f << "X=X+1\n";
  }
  fs::create_directory(s.dir / "disk");
  struct Disk {
    std::string what;
    rlim_t limit;  // 0: the tmpfs
  };
  std::vector<Disk> disks = {{"limit 1000", 1000},
                             {"limit 50000", 50000},
                             {"limit 65536", 65536},
                             {"limit 65573", 65536 + 37},
                             {"limit 200001", 200001}};
  const bool tmpfs = mount("tmpfs", (s.dir / "disk").c_str(), "tmpfs", 0, "size=64k") == 0;
  if (tmpfs) disks.push_back({"64 KB tmpfs", 0});
  else std::fprintf(stderr, "no tmpfs could be mounted here: the file-size limits stand in for it\n");
  for (const Disk& d : disks) {
    fs::remove(s.dir / "disk" / "kept.lst");
    Ran r = run_vorn(s.dir, "/IN=run.eqn", [&] {
      if (d.limit == 0) return;
      signal(SIGXFSZ, SIG_IGN);
      struct rlimit lim {
        d.limit, d.limit
      };
      setrlimit(RLIMIT_FSIZE, &lim);
    });
    EXPECT_TRUE(WIFEXITED(r.status) && WEXITSTATUS(r.status) == 1) << d.what;
    EXPECT_EQ(count(r.out, " ! Can not write to output file:disk/kept.lst ("), 1u) << d.what;
    EXPECT_NE(r.out.find("\nReturn code 1\n"), std::string::npos) << d.what;
    std::string kept = read_file(s.dir / "disk" / "kept.lst");
    EXPECT_FALSE(kept.empty() && d.limit > 1000) << d.what;
    if (d.limit != 0) {
      EXPECT_LE(kept.size(), d.limit) << d.what;
    }
    EXPECT_TRUE(kept.empty() || kept.back() == '\n') << d.what << ": the file ends in a torn record";
    std::istringstream lines(kept);
    std::string line;
    long n = 0;
    while (std::getline(lines, line)) {
      if (line != record(n)) {
        ADD_FAILURE() << d.what << ": record " << n << " is \"" << line << "\"";
        break;
      }
      ++n;
    }
    EXPECT_LT(n, 20001) << d.what;
    EXPECT_NE(r.out.find("\n" + record(n).substr(1) + "\n ! Can not write to output file:disk/kept.lst ("),
              std::string::npos)
        << d.what << ": the failure is not said at the answer of the first record lost, " << n;
  }
  if (tmpfs) umount((s.dir / "disk").c_str());
}

// Another process holds the lock on the file: the run says so, goes on
// without an output file, leaves the file as it was, and fails with 2.
TEST(OutputFileFaults, ASecondRunRefusesALockedOutputFile) {
  Scratch s;
  std::ofstream(s.dir / "run.eqn") << "/OUT same.lst\n1+1\n";
  std::ofstream(s.dir / "same.lst") << " EARLIER RECORD\n";
  int held = open((s.dir / "same.lst").c_str(), O_RDONLY);
  ASSERT_GE(held, 0);
  ASSERT_EQ(flock(held, LOCK_EX | LOCK_NB), 0);
  Ran r = run_vorn(s.dir, "/IN=run.eqn");
  EXPECT_TRUE(WIFEXITED(r.status) && WEXITSTATUS(r.status) == 2);
  std::string name_field = "same.lst" + std::string(52, ' ');
  EXPECT_EQ(r.out, " Using /IN= run.eqn\n Input from:run.eqn" + std::string(53, ' ') +
                       "\n ! Output file in use by another run:" + name_field +
                       "\n1+1 ==  2\nReturn code 2\n");
  EXPECT_EQ(read_file(s.dir / "same.lst"), " EARLIER RECORD\n");
  close(held);

  // Once the lock is free the file is the run's own.
  r = run_vorn(s.dir, "/IN=run.eqn");
  EXPECT_EQ(read_file(s.dir / "same.lst"), " 1+1 ==  2\n");
}

// Two runs at once: the first holds the file while it waits at a prompt
// (its records so far are in the file already), the second is refused, and
// the file holds the first run's records only. From a prompt the refusal
// says so too.
TEST(OutputFileFaults, TwoRunsAtOnceDoNotMixOneFile) {
  Scratch s;
  std::ofstream(s.dir / "first.eqn") << "/OUT same.lst\nX=1\n/DEFINE\nX+1\n";
  std::ofstream(s.dir / "second.eqn") << "/OUT same.lst\nLONGERNAME=2\n/OUT\n3+3\n";
  int out = -1, keys = -1;
  pid_t first = start(s.dir, "/IN=first.eqn", {}, out, &keys);
  std::string seen = read_until(out, "Variable :");
  EXPECT_EQ(read_file(s.dir / "same.lst"), " X :==  1\n");

  int out2 = -1, keys2 = -1;
  pid_t second = start(s.dir, "/IN=second.eqn", {}, out2, &keys2);
  ASSERT_EQ(write(keys2, "same.lst\n", 9), 9);
  close(keys2);
  Ran r2 = finish(second, out2);
  EXPECT_TRUE(WIFEXITED(r2.status) && WEXITSTATUS(r2.status) == 2);
  std::string name_field = "same.lst" + std::string(52, ' ');
  EXPECT_EQ(count(r2.out, " ! Output file in use by another run:" + name_field + "\n"), 2u) << r2.out;
  EXPECT_NE(r2.out.find(" Results will NOT be saved to output file\n"), std::string::npos) << r2.out;

  close(keys);  // the prompt takes its default
  Ran r1 = finish(first, out, seen);
  EXPECT_TRUE(WIFEXITED(r1.status) && WEXITSTATUS(r1.status) == 0);
  EXPECT_EQ(read_file(s.dir / "same.lst"), " X :==  1\n X+1 ==  2\n");
}

}  // namespace
