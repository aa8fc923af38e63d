// Runs the whole process for random command lines: the arguments are joined
// and read as the program reads its own, with standard input holding the
// prompts' answers and standard output a null device, a full device or
// closed. The command interpreter only records, output files stay in a
// scratch directory.
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "console/dos_escape.h"
#include "main/vorn.h"

namespace {

constexpr std::size_t kMaxArgs = 32;

// The scratch directory, with one input file for /IN= to find.
void enter_scratch() {
  static char dir[] = "/tmp/vorn-cmdline-fuzz-XXXXXX";
  if (mkdtemp(dir) == nullptr || chdir(dir) != 0) std::abort();
  std::atexit([] {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  });
  int fd = ::open("f.eqn", O_WRONLY | O_CREAT | O_TRUNC, 0600);
  constexpr std::string_view kLines = "X=2\nF(X)=X^2+SIN(X)\n/DEFINE\nF(X)\n/DERIV F\n/OUT r.lst\n/SUM\n";
  if (fd < 0 || ::write(fd, kLines.data(), kLines.size()) != static_cast<ssize_t>(kLines.size()))
    std::abort();
  ::close(fd);
}

int memory_file(std::string_view bytes) {
  int fd = memfd_create("vorn-cmdline-stdin", MFD_CLOEXEC);
  if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) std::abort();
  lseek(fd, 0, SEEK_SET);
  return fd;
}

// Names that could wait for ever (a terminal, a FIFO of the system) are
// not tried: the run would wait for a reader that never comes.
bool may_wait(std::string_view arg) {
  std::string up(arg);
  for (char& c : up) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return up.find("/DEV/") != std::string::npos || up.find("/PROC/") != std::string::npos ||
         up.find("/SYS/") != std::string::npos || up.find("/RUN/") != std::string::npos;
}

}  // namespace

// The first byte: bit 0 closes standard input, bit 1 makes standard output
// /dev/full, bit 2 closes it, bit 3 the interpreter cannot start. Then the
// arguments, each ended by NUL; after an empty argument (two NULs) comes
// standard input.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static int saved[3] = {-1, -1, -1};
  if (saved[0] < 0) {
    enter_scratch();
    for (int fd = 0; fd < 3; ++fd) saved[fd] = fcntl(fd, F_DUPFD_CLOEXEC, 100);
  }
  if (size < 1) return 0;
  unsigned flags = data[0];
  std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::vector<std::string> args{"vorn"};
  std::string_view input;
  while (!rest.empty()) {
    std::size_t end = rest.find('\0');
    std::string_view a = rest.substr(0, end);
    if (end != std::string_view::npos && a.empty()) {
      input = rest.substr(1);
      break;
    }
    if (may_wait(a) || args.size() > kMaxArgs) return 0;
    args.emplace_back(a);
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  int in = memory_file(input);
  int out = ::open((flags & 2) != 0 ? "/dev/full" : "/dev/null", O_WRONLY | O_CLOEXEC);
  int err = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (out < 0 || err < 0) std::abort();
  dup2(in, STDIN_FILENO);
  dup2(out, STDOUT_FILENO);
  dup2(err, STDERR_FILENO);
  ::close(in);
  ::close(out);
  ::close(err);
  if ((flags & 1) != 0) ::close(STDIN_FILENO);
  if ((flags & 4) != 0) ::close(STDOUT_FILENO);

  vorn::RecordingInterpreter commands;
  commands.fail_start = (flags & 8) != 0;
  vorn::run_main(static_cast<int>(args.size()), argv.data(), commands, true);

  for (int fd = 0; fd < 3; ++fd) dup2(saved[fd], fd);
  return 0;
}
