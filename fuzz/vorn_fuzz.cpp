// Feeds arbitrary lines through the command loop of a fresh system, as the
// lines of an input file, then differentiates and simplifies every function
// the lines defined.
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "main/vorn.h"

namespace {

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
    return open("/dev/null", O_RDWR);
  }();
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
// sequences, bit 4 one with colour; the bytes after it are the prompts'
// answers (random bytes, not lines of text). Ctrl-E's command lines
// go to the program's recording interpreter: nothing is ever run, whatever
// COMSPEC and SHELL say.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  int fd = null_fd();
  close(kClosedFd);
  int in_fd = fd, out_fd = fd, answers = -1;
  bool start_fails = false;
  auto mode = vorn::Console::Mode::kPipe;
  bool escapes = true, colour = false;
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
    if (in_fd == fd) in_fd = answers = answers_fd(rest + 1, rest_size - 1);
  }
  auto program = std::make_unique<vorn::Program>(mode, out_fd, colour, in_fd, escapes);
  program->commands.fail_start = start_fails;
  vorn::Vorn* v = &program->vorn;
  v->confine_output_files();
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
