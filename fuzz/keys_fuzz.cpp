// Types random keys on a pseudo-terminal of a random size into the line
// editor, the value prompts, the Ctrl-E prompt and a whole session (vorn -i),
// with the console in terminal mode on the same terminal. The command
// interpreter only records; the session's files (its history, /OUT, /PLOT)
// stay in a scratch directory.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "console/dos_escape.h"
#include "main/system.h"
#include "main/vorn.h"

namespace {

// At most this many key bytes: they are typed ahead at once, and a line of
// the terminal's canonical mode holds 4,095.
constexpr std::size_t kMaxKeys = 2048;

// Reads and drops what the terminal shows, so that no write to it waits,
// and once the keys are used up types Enter and Ctrl-D by turns while
// nothing is shown, so that every read waiting for a key or a line ends and
// a session ends at its next empty line. (Keys typed ahead while the
// keyboard is in key mode reach a line read as one line without its end.)
class Drain {
 public:
  explicit Drain(int master) : master_(master), thread_([this] { run(); }) {}
  ~Drain() {
    stop_ = true;
    thread_.join();
  }
  Drain(const Drain&) = delete;
  Drain& operator=(const Drain&) = delete;

 private:
  void run() {
    char buf[4096];
    bool enter = true;
    while (!stop_) {
      pollfd p{master_, POLLIN, 0};
      int ready = ::poll(&p, 1, 1);
      if (ready > 0 && ::read(master_, buf, sizeof buf) <= 0) return;
      if (ready == 0 && ::write(master_, enter ? "\r" : "\x04", 1) < 0 && errno != EAGAIN) return;
      if (ready == 0) enter = !enter;
    }
  }
  int master_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

void type(int master, const std::uint8_t* data, std::size_t size) {
  std::string keys(reinterpret_cast<const char*>(data), size);
  std::size_t off = 0;
  while (off < keys.size()) {
    ssize_t w = ::write(master, keys.data() + off, keys.size() - off);
    if (w <= 0) std::abort();
    off += static_cast<std::size_t>(w);
  }
}

// The scratch directory, made the working directory once. The session's
// state home (its history file) is the scratch directory, or one where no
// history can be read or saved: a path through a regular file.
char g_dir[] = "/tmp/vorn-keys-fuzz-XXXXXX";
std::string g_blocked_home;

void enter_scratch() {
  if (mkdtemp(g_dir) == nullptr || chdir(g_dir) != 0) std::abort();
  std::atexit([] {
    std::error_code ec;
    std::filesystem::remove_all(g_dir, ec);
  });
  int fd = ::open("not-a-directory", O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) std::abort();
  ::close(fd);
  g_blocked_home = std::string(g_dir) + "/not-a-directory";
}

}  // namespace

// The first bytes are the terminal's columns and rows, then flags: bit 0
// colour, bit 1 the interpreter cannot start, bit 2 the value prompts come
// first, bit 3 the session comes first, bit 4 the console is a pipe (the
// output goes elsewhere while the keys come from the terminal), bit 5 the
// terminal takes no escape sequences, bit 6 the history cannot be read or
// saved. The rest are the keys.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static bool once = [] {
    // Ctrl-Z stops nothing: there is no job control for the keyboard to
    // take part in.
    std::signal(SIGTSTP, SIG_IGN);
    enter_scratch();
    return true;
  }();
  (void)once;
  if (size < 3) return 0;
  int master = -1, slave = -1;
  termios mode{};
  cfmakeraw(&mode);
  mode.c_lflag |= ICANON | ECHO | ISIG | IEXTEN;
  mode.c_iflag |= ICRNL;
  mode.c_oflag |= OPOST | ONLCR;
  // No flow control: Ctrl-S would hold every later write.
  mode.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF);
  winsize ws{static_cast<unsigned short>(data[1] % 100 + 1), static_cast<unsigned short>(data[0]), 0, 0};
  if (::openpty(&master, &slave, nullptr, &mode, &ws) != 0) std::abort();
  bool color = (data[2] & 1) != 0;
  bool start_fails = (data[2] & 2) != 0;
  bool prompts_first = (data[2] & 4) != 0;
  bool session_first = (data[2] & 8) != 0;
  auto console_mode = (data[2] & 16) != 0 ? vorn::Console::Mode::kPipe : vorn::Console::Mode::kTerminal;
  bool escapes = (data[2] & 32) == 0;
  setenv("XDG_STATE_HOME", (data[2] & 64) != 0 ? g_blocked_home.c_str() : g_dir, 1);
  data += 3;
  size -= 3;
  if (size > kMaxKeys) size = kMaxKeys;
  {
    type(master, data, size);
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
    Drain drain(master);
    auto console = std::make_unique<vorn::Console>(console_mode, slave, color, escapes);
    vorn::RecordingInterpreter commands;
    commands.fail_start = start_fails;
    // A session to its end (Ctrl-D, EXIT), on a keyboard of its own.
    auto session = [&] {
      auto program = std::make_unique<vorn::Vorn>(*console, slave, commands);
      program->confine_output_files();
      program->run_session();
    };
    if (session_first) session();
    auto io = std::make_unique<vorn::KeyboardSystem>(*console, slave, commands);
    io->keyboard.keep_off_terminal();
    auto prompts = [&] {
      io->prompts.ask_value(" Variable :X           ", 5.0);
      io->prompts.ask_value(" Variable :Y           ", -1e300);
    };
    if (prompts_first) prompts();
    int key = 0;
    io->editor.prompt_line("Input file name", key);
    io->editor.edit_line("Name", key);
    if (!prompts_first) prompts();
    vorn::dos_escape(*console, io->keyboard, commands, "VORN");
    io.reset();
    if (!session_first) session();
    console->finish();
    console.reset();
  }
  ::close(slave);
  ::close(master);
  return 0;
}
