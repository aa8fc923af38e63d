// Feeds arbitrary lines through the command loop of a fresh system, as the
// lines of an input file, then differentiates and simplifies every function
// the lines defined.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "main/vorn.h"

namespace {

void put_file(const char* name, std::string_view lines) {
  int fd = open(name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0 || write(fd, lines.data(), lines.size()) != static_cast<ssize_t>(lines.size())) std::abort();
  close(fd);
}

int null_fd() {
  static int fd = [] {
    // Files named by /OUT lines land in a scratch directory (the system is
    // told to keep output files there), never in the tree.
    static char dir[] = "/tmp/vorn-fuzz-XXXXXX";
    if (mkdtemp(dir) == nullptr || chdir(dir) != 0) std::abort();
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(dir, ec);
    });
    // Two output files that do not take what is written: FULL.LST is a full
    // device (every write fails), LOCKED.LST is held by another run (a lock
    // of this process on another open of it).
    if (symlink("/dev/full", "FULL.LST") != 0) std::abort();
    int held = open("LOCKED.LST", O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (held < 0 || flock(held, LOCK_EX | LOCK_NB) != 0) std::abort();
    // A plot that cannot take the place of D.svg, a directory.
    if (mkdir("D.svg", 0700) != 0) std::abort();
    // Input files for /IN= lines: one that reads another, one that reads
    // itself.
    put_file("NEST.EQN", "Z=1\n/IN=SELF.EQN\nZ+1\n/OUT LOCKED.LST\n");
    put_file("SELF.EQN", "/IN=SELF.EQN\nW=5\n/IN=NEST.EQN\n");
    return open("/dev/null", O_RDWR);
  }();
  return fd;
}

// Where the rule trace goes when a run turns it on: nowhere.
std::FILE* trace_sink() {
  static std::FILE* sink = std::fopen("/dev/null", "w");
  if (sink == nullptr) std::abort();
  return sink;
}

int full_fd() {
  static int fd = open("/dev/full", O_WRONLY | O_CLOEXEC);
  if (fd < 0) std::abort();
  return fd;
}

// A user at a terminal who presses ESC once an evaluation has taken a while:
// a chain of functions that call the one before twice (F2(X)=F1(X)+F1(X),
// ...) would otherwise run a seed for hours. Each look at the keys comes
// after Evaluator::kCallsPerPoll calls.
class PatientUser final : public vorn::KeyReader {
 public:
  int read_key() override {
    if (++looks_ < kLooks) return 0;
    looks_ = 0;
    return kEsc;
  }
  bool is_terminal() const override { return true; }

 private:
  static constexpr int kEsc = 27;
  static constexpr int kLooks = 64;
  int looks_ = 0;
};

// A descriptor number that is never open: reads and writes on it fail as on
// a closed standard stream (files opened by the run take lower numbers).
constexpr int kClosedFd = 900;

// The prompts' answers as a file of the given bytes.
int answers_fd(const std::uint8_t* data, std::size_t size) {
  int fd = memfd_create("vorn-fuzz-answers", MFD_CLOEXEC);
  if (fd < 0) std::abort();
  std::size_t off = 0;
  while (off < size) {
    ssize_t w = write(fd, data + off, size - off);
    if (w <= 0) std::abort();
    off += static_cast<std::size_t>(w);
  }
  lseek(fd, 0, SEEK_SET);
  return fd;
}

}  // namespace

// The input is the lines of an input file. A NUL byte ends an input file, so
// what follows the first NUL drives the process around the run: its first
// byte, when odd, runs with closed standard input and output, with bit 1
// set the command interpreter cannot start, with bit 2 the console is a
// terminal (its rendering of what the lines show), bit 3 one without escape
// sequences, bit 4 one with colour, bit 5 turns the simplifier's rule trace
// on (into a stream that keeps nothing), bit 6 makes the console a full
// device, whose every write fails; the bytes after it are the prompts'
// answers (random bytes, not lines of text). The output files FULL.LST and
// LOCKED.LST cannot be written, nor the plot D.svg; NEST.EQN and SELF.EQN
// are input files. Ctrl-E's command lines
// go to the program's recording interpreter: nothing is ever run, whatever
// COMSPEC and SHELL say.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  int fd = null_fd();
  close(kClosedFd);
  int in_fd = fd, out_fd = fd, answers = -1;
  bool start_fails = false;
  auto mode = vorn::Console::Mode::kPipe;
  bool escapes = true, colour = false, trace = false;
  const void* nul = std::memchr(data, 0, size);
  std::size_t lines =
      nul != nullptr ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(nul) - data) : size;
  if (nul != nullptr && lines + 1 < size) {
    const std::uint8_t* rest = data + lines + 1;
    std::size_t rest_size = size - lines - 1;
    if ((rest[0] & 1) != 0) in_fd = out_fd = kClosedFd;
    start_fails = (rest[0] & 2) != 0;
    if ((rest[0] & 4) != 0) mode = vorn::Console::Mode::kTerminal;
    escapes = (rest[0] & 8) == 0;
    colour = (rest[0] & 16) != 0;
    trace = (rest[0] & 32) != 0;
    if ((rest[0] & 64) != 0 && out_fd == fd) out_fd = full_fd();
    if (in_fd == fd) in_fd = answers = answers_fd(rest + 1, rest_size - 1);
  }
  auto program = std::make_unique<vorn::Program>(mode, out_fd, colour, in_fd, escapes);
  program->commands.fail_start = start_fails;
  vorn::Vorn* v = &program->vorn;
  v->confine_output_files();
  if (trace) v->trace_rules(trace_sink());
  PatientUser user;
  v->set_stop_keys(&user);
  // A stop is a state correct code cannot reach: the fuzzer keeps the input.
  program->console.set_stop_hook([](void*) { std::abort(); }, nullptr);
  v->run_memory(data, lines);
  std::string more;
  vorn::Functions& f = v->functions();
  for (int i = vorn::kPermanentCount + 1; i <= f.function_count(); ++i) {
    if (f.function_root(i) == vorn::NIL) continue;
    std::string name(f.name_of(i).trimmed());
    more += "/DERIV " + name + "\n/SIMP 2 " + name + "\n/SIMP 3 " + name + "\n";
  }
  if (!more.empty()) v->run_memory(more.data(), more.size());
  program.reset();
  if (answers >= 0) close(answers);
  return 0;
}
