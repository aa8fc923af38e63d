// The keyboard: terminal modes, signal-safe restore, and key decoding.
#include "console/keyboard.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>

#include <cerrno>
#include <csignal>
#include <string_view>

#include "console/ending_signals.h"
#include "workspace/interrupt.h"

namespace vorn {

namespace {

// How long the rest of an escape sequence may take to arrive after its ESC.
constexpr int kEscapeWaitMs = 25;
constexpr unsigned char kCtrlZ = 0x1a;

// ESC [ sequences: parameter bytes and final byte to key. Any other is
// keys::other_extended.
struct CsiKey {
  std::string_view params;
  char final;
  int code;
};
// clang-format off
constexpr CsiKey kCsiKeys[] = {
    {"", 'A', keys::up},           {"", 'B', keys::down},
    {"", 'C', keys::right},        {"", 'D', keys::left},
    {"", 'H', keys::home},         {"", 'F', keys::end},
    {"1;5", 'A', keys::ctrl_up},   {"1;5", 'B', keys::ctrl_down},
    {"1;5", 'C', keys::ctrl_right}, {"1;5", 'D', keys::ctrl_left},
    {"1;5", 'H', keys::ctrl_home}, {"1;5", 'F', keys::ctrl_end},
    {"1", '~', keys::home},        {"2", '~', keys::ins},
    {"3", '~', keys::del},         {"4", '~', keys::end},
    {"5", '~', keys::page_up},     {"6", '~', keys::page_down},
    {"7", '~', keys::home},        {"8", '~', keys::end},
    {"11", '~', keys::f1},         {"12", '~', keys::f2},
    {"13", '~', keys::f3},         {"14", '~', keys::f4},
    {"15", '~', keys::f5},         {"17", '~', keys::f6},
    {"18", '~', keys::f7},         {"19", '~', keys::f8},
    {"20", '~', keys::f9},         {"21", '~', keys::f10},
    {"23", '~', keys::f11},        {"24", '~', keys::f12},
};
// clang-format on

// ESC O sequences (application cursor keys, F1 to F4): final byte to key.
struct Ss3Key {
  char final;
  int code;
};
// clang-format off
constexpr Ss3Key kSs3Keys[] = {
    {'P', keys::f1},    {'Q', keys::f2},   {'R', keys::f3},    {'S', keys::f4},
    {'A', keys::up},    {'B', keys::down}, {'C', keys::right}, {'D', keys::left},
    {'H', keys::home},  {'F', keys::end},
};
// clang-format on

// Alt keys: a row of the keyboard and the scan code of its first key; the
// scan codes run on along the row (Alt-H is 0x23, the sixth of "asdf...").
struct AltRow {
  std::string_view keys;
  int first_scan;
};
// clang-format off
constexpr AltRow kAltRows[] = {
    {"qwertyuiop", 0x10}, {"asdfghjkl", 0x1E}, {"zxcvbnm", 0x2C}, {"1234567890-=", 0x78},
};
// clang-format on

int alt_key(unsigned char b) {
  if (b >= 'A' && b <= 'Z') b = static_cast<unsigned char>(b - 'A' + 'a');
  for (const AltRow& row : kAltRows) {
    std::size_t i = row.keys.find(static_cast<char>(b));
    if (i != std::string_view::npos) return (row.first_scan + static_cast<int>(i)) * 256;
  }
  return keys::other_extended;
}

bool is_control(unsigned char b) { return b < 0x20 || b == 0x7f; }

// Set when the program has been continued after a stop while a keyboard had
// the terminal in a mode of its own; taken by the next read. The handler
// also writes a byte to the wake pipe, so a wait that began just before the
// continue ends too.
volatile std::sig_atomic_t g_resumed = 0;
int g_wake[2] = {-1, -1};
// A session catches SIGINT: the interrupt flag ends the waits too.
bool g_catching = false;

void drain_wake() {
  char buf[16];
  if (g_wake[0] >= 0)
    while (::read(g_wake[0], buf, sizeof buf) > 0) {}
}

void make_wake_pipe() {
  if (g_wake[0] < 0 && ::pipe2(g_wake, O_CLOEXEC | O_NONBLOCK) != 0) g_wake[0] = g_wake[1] = -1;
}

void wake() {
  if (g_wake[1] >= 0) {
    char c = 'c';
    ssize_t w = ::write(g_wake[1], &c, 1);
    (void)w;  // a full pipe has a wake byte already
  }
}

bool interrupt_waiting() { return g_catching && interrupt::requested(); }

// SIGINT in a session: the flag, and a wake for a wait that began just
// before it.
void interrupt_on_signal() {
  int saved_errno = errno;
  interrupt::request();
  wake();
  errno = saved_errno;
}

// Waits up to timeout_ms (-1: no limit) for fd to be readable or closed; a
// wait that a continue after a stop or a caught Ctrl-C interrupts ends early
// (false).
bool ready(int fd, int timeout_ms) {
  pollfd p[2] = {{fd, POLLIN, 0}, {g_wake[0], POLLIN, 0}};
  nfds_t n = g_wake[0] >= 0 ? 2 : 1;
  for (;;) {
    if ((g_resumed || interrupt_waiting()) && timeout_ms != 0) return false;
    int r = ::poll(p, n, timeout_ms);
    if (r >= 0) {
      if (n == 2 && (p[1].revents & POLLIN) != 0) {
        if (g_resumed || interrupt_waiting()) return false;
        drain_wake();  // a wake whose news was taken already
        if (timeout_ms == 0) return (p[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0;
        continue;
      }
      return r > 0;
    }
    if (errno != EINTR) return true;  // let the read report the fault
    if (g_resumed || interrupt_waiting()) return false;
  }
}

// The one process-wide state of this unit: a signal handler can reach only
// statics, so the terminal mode to put back when a signal ends the program
// lives here while a keyboard has the terminal in a mode of its own. One
// keyboard at a time changes the terminal's mode.
struct TtyRestore {
  termios saved;
  termios active;  // the mode the keyboard set, put back after a stop
  int fd;
  volatile std::sig_atomic_t armed;
};
TtyRestore g_restore{};

// Before a signal ends the program: the terminal's mode as found.
void restore_terminal_on_signal() {
  if (g_restore.armed) tcsetattr(g_restore.fd, TCSANOW, &g_restore.saved);
  g_restore.armed = 0;
}

// Ctrl-Z or a stop from outside: the terminal goes back to the mode found at
// start, the program stops as it would without us, and when it is continued
// the keyboard's mode comes back and the next read tells its caller, which
// shows its prompt again.
constexpr int kJobSignals[] = {SIGTSTP, SIGCONT};
constexpr std::size_t kJobSignalCount = sizeof(kJobSignals) / sizeof(kJobSignals[0]);
struct JobControl {
  struct sigaction old[kJobSignalCount];
  bool installed[kJobSignalCount];
};
JobControl g_job{};

extern "C" void continue_on_signal(int) {
  int saved_errno = errno;
  if (g_restore.armed) {
    tcsetattr(g_restore.fd, TCSANOW, &g_restore.active);
    g_resumed = 1;
    wake();
  }
  errno = saved_errno;
}

extern "C" void stop_on_signal(int) {
  int saved_errno = errno;
  if (g_restore.armed) tcsetattr(g_restore.fd, TCSANOW, &g_restore.saved);
  struct sigaction dfl {};
  struct sigaction mine {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  sigaction(SIGTSTP, &dfl, &mine);
  sigset_t tstp;
  sigemptyset(&tstp);
  sigaddset(&tstp, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &tstp, nullptr);
  raise(SIGTSTP);  // stops here until continued
  sigaction(SIGTSTP, &mine, nullptr);
  continue_on_signal(SIGCONT);
  errno = saved_errno;
}

void arm_job_control() {
  make_wake_pipe();
  for (std::size_t i = 0; i < kJobSignalCount; ++i) {
    if (g_job.installed[i]) continue;
    struct sigaction old {};
    sigaction(kJobSignals[i], nullptr, &old);
    if (old.sa_handler == SIG_IGN) continue;  // no job control here
    struct sigaction act {};
    act.sa_handler = kJobSignals[i] == SIGTSTP ? stop_on_signal : continue_on_signal;
    sigemptyset(&act.sa_mask);
    g_job.old[i] = old;
    g_job.installed[i] = true;
    sigaction(kJobSignals[i], &act, nullptr);
  }
}

void arm(int fd, const termios& saved) {
  g_restore.saved = saved;
  g_restore.active = saved;
  g_restore.fd = fd;
  g_restore.armed = 1;
  ending_signals::set(ending_signals::Hook::kTerminal, restore_terminal_on_signal);
  arm_job_control();
}

void disarm() {
  ending_signals::set(ending_signals::Hook::kTerminal, nullptr);
  for (std::size_t i = 0; i < kJobSignalCount; ++i) {
    if (!g_job.installed[i]) continue;
    sigaction(kJobSignals[i], &g_job.old[i], nullptr);
    g_job.installed[i] = false;
  }
  g_restore.armed = 0;
  g_resumed = 0;
  drain_wake();
}

// Changes the terminal's mode; the stop handler puts this one back after a
// stop. Signals are held meanwhile, so the handler never sees half of it.
void set_mode(int fd, const termios& t) {
  sigset_t all, old;
  sigfillset(&all);
  sigprocmask(SIG_BLOCK, &all, &old);
  g_restore.active = t;
  tcsetattr(fd, TCSANOW, &t);
  sigprocmask(SIG_SETMASK, &old, nullptr);
}

// Keys without echo, CR as it arrives, the signals of Ctrl-C and Ctrl-Backslash
// kept. Ctrl-Z arrives as its byte, in order with the keys typed around it,
// and stops the program when it is read (nothing typed after it is lost).
termios key_termios(const termios& saved) {
  termios t = saved;
  t.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | IEXTEN));
  t.c_iflag &= static_cast<tcflag_t>(~(ICRNL | INLCR | IGNCR));
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
  t.c_cc[VSUSP] = _POSIX_VDISABLE;
  return t;
}

// The normal line input: edited and echoed by the terminal, Enter a line end.
termios line_termios(const termios& saved) {
  termios t = saved;
  t.c_lflag |= ICANON | ECHO;
  t.c_iflag |= ICRNL;
  return t;
}

}  // namespace

Keyboard::Keyboard(Console& console, int fd) : console_(console), fd_(fd), stream_fd_(fd) {
  terminal_ = isatty(fd) != 0 && tcgetattr(fd, &saved_) == 0;
}

Keyboard::~Keyboard() {
  restore_terminal();
  if (screen_) screen_->flush();
  screen_.reset();
  if (screen_fd_ >= 0) ::close(screen_fd_);
  if (own_fd_ >= 0) ::close(own_fd_);
}

Console& Keyboard::screen() {
  if (!terminal_ || console_.is_terminal()) return console_;
  if (!screen_ && !screen_failed_) {
    // Kept off the controlling terminal (fuzzing): the keys' own terminal.
    screen_fd_ =
        tty_allowed_ ? ::open("/dev/tty", O_WRONLY | O_CLOEXEC | O_NOCTTY) : fcntl(fd_, F_DUPFD_CLOEXEC, 0);
    if (screen_fd_ < 0) screen_failed_ = true;
    else
      screen_ =
          std::make_unique<Console>(Console::Mode::kTerminal, screen_fd_, Console::color_from_environment(),
                                    Console::escapes_from_environment());
  }
  return screen_ ? *screen_ : console_;
}

void show_prompt_record(Console& console, Keyboard& keyboard, std::string_view record, bool stay) {
  console.line(record, stay);
  Console& screen = keyboard.screen();
  if (&screen == &console) return;
  screen.line(record, stay);
  screen.flush();
}

bool Keyboard::reads(dev_t dev, ino_t ino) const {
  struct stat st {};
  return fstat(fd_, &st) == 0 && st.st_dev == dev && st.st_ino == ino;
}

void Keyboard::leave_stream() {
  if (terminal_) return;
  pending_len_ = 0;
  skip_lf_ = false;
  run_ = 0;
  int tty = tty_allowed_ ? ::open("/dev/tty", O_RDWR | O_CLOEXEC | O_NOCTTY) : -1;
  if (tty >= 0 && isatty(tty) != 0 && tcgetattr(tty, &saved_) == 0) {
    own_fd_ = fd_ = tty;
    terminal_ = true;
    eof_ = false;
    return;
  }
  if (tty >= 0) ::close(tty);
  eof_ = true;
}

void Keyboard::restore_terminal() {
  if (!terminal_ || mode_ == TtyMode::kNormal) return;
  tcsetattr(fd_, TCSANOW, &saved_);
  disarm();
  mode_ = TtyMode::kNormal;
}

void Keyboard::enter_keys() {
  ++key_depth_;
  apply_mode();
}
void Keyboard::leave_keys() {
  --key_depth_;
  apply_mode();
}
void Keyboard::enter_line() {
  ++line_depth_;
  apply_mode();
}
void Keyboard::leave_line() {
  --line_depth_;
  apply_mode();
}

// The innermost request wins: a line read or a command inside a key-reading
// caller gets the normal mode, and the key mode comes back after it.
void Keyboard::apply_mode() {
  if (!terminal_) return;
  TtyMode want = line_depth_ > 0 ? TtyMode::kLine : key_depth_ > 0 ? TtyMode::kKeys : TtyMode::kNormal;
  if (want == mode_) return;
  if (want == TtyMode::kNormal) {
    restore_terminal();
    return;
  }
  if (mode_ == TtyMode::kNormal) arm(fd_, saved_);
  termios t = want == TtyMode::kKeys ? key_termios(saved_) : line_termios(saved_);
  set_mode(fd_, t);
  mode_ = want;
}

// One byte: one kept back, else from the descriptor within timeout_ms. The
// console's pending output goes out before the wait. End of input is for
// good on a pipe or file; on a terminal it is one Ctrl-D (or a hang-up, which
// keeps giving it), and reading may go on after it.
bool Keyboard::fetch(int timeout_ms, unsigned char& b) {
  ended_ = false;
  if (take_resume()) return false;
  if (pending_len_ > 0) {
    b = pending_[--pending_len_];
    return true;
  }
  if (eof_) {
    ended_ = true;
    return false;
  }
  if (!ready(fd_, 0)) {
    if (timeout_ms == 0) return false;
    console_.flush();
    if (!ready(fd_, timeout_ms)) {
      take_resume();
      return false;
    }
  }
  for (;;) {
    ssize_t r = ::read(fd_, &b, 1);
    if (r == 1 && !terminal_) {
      // A pipe or file is answers in lines of text: a NUL byte (not text) or
      // a line without end (endless junk) ends the input as its end would.
      run_ = b == '\n' || b == '\r' ? 0 : run_ + 1;
      if (b == 0 || run_ > kLongestAnswer) {
        eof_ = ended_ = true;
        return false;
      }
    }
    if (r == 1) return true;
    if (r < 0 && errno == EINTR) continue;
    if (r < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return false;
    ended_ = true;  // end of input, a hung-up terminal, or a read fault
    if (!terminal_) eof_ = true;
    return false;
  }
}

// As fetch, without the LF that pairs with a CR key from a pipe.
bool Keyboard::next(int timeout_ms, unsigned char& b) {
  while (fetch(timeout_ms, b)) {
    bool pair = skip_lf_ && b == '\n';
    skip_lf_ = false;
    if (!pair) return true;
  }
  return false;
}

// A continue after a stop: the console starts its line afresh (the shell
// may have written since), and the caller is told once.
bool Keyboard::take_resume() {
  if (!g_resumed) return false;
  g_resumed = 0;
  drain_wake();
  resumed_ = true;
  console_.resumed();
  return true;
}

void Keyboard::unget(unsigned char b) {
  if (pending_len_ < pending_.size()) pending_[pending_len_++] = b;
}

int Keyboard::read_key() {
  int k = poll_key(0);
  return k < 0 ? keys::none : k;  // a continue or a Ctrl-C is no key
}

int Keyboard::wait_key() {
  for (;;) {
    int k = poll_key(-1);
    if (k != keys::none) return k;
  }
}

int Keyboard::poll_key(int timeout_ms) {
  KeyMode mode(*this);
  unsigned char b = 0;
  resumed_ = false;
  for (;;) {
    if (!next(timeout_ms, b)) {
      if (ended_) return keys::enter;
      if (resumed_) return keys::resumed;
      return interrupt_waiting() ? keys::interrupt : keys::none;
    }
    if (b == 0) continue;
    int k = decode(b);
    if (k != keys::none || b != kCtrlZ) return k;
  }
}

// Ctrl-Z read from a terminal in key mode: the stop as the terminal would
// have signalled it (the stop handler restores the terminal around it).
int Keyboard::suspend() {
  if (!terminal_ || mode_ != TtyMode::kKeys || !g_job.installed[0]) return keys::none;
  raise(SIGTSTP);
  return take_resume() ? keys::resumed : keys::none;
}

int Keyboard::decode(unsigned char first) {
  switch (first) {
    case kCtrlZ: return suspend();
    case 0x1b: return decode_escape();
    case 0x7f: return keys::backspace;
    case '\n': return terminal_ ? keys::ctrl_enter : keys::enter;
    case '\r':
      if (!terminal_) skip_lf_ = true;
      return keys::enter;
    default: return first;
  }
}

// ESC alone, ESC [ ..., ESC O ..., or ESC and a key pressed with Alt.
int Keyboard::decode_escape() {
  unsigned char b = 0;
  if (!fetch(kEscapeWaitMs, b)) return keys::esc;
  if (b == '[') return decode_csi();
  if (b == 'O') return decode_ss3();
  if (is_control(b) || b >= 0x80) {
    unget(b);  // ESC, then a key of its own (a second ESC, Enter)
    return keys::esc;
  }
  return alt_key(b);
}

// ESC [ parameters (0x30-0x3F), intermediates (0x20-0x2F), final
// (0x40-0x7E). The Linux console's F1 to F5 are ESC [ [ A to E.
int Keyboard::decode_csi() {
  std::array<char, 16> params{};
  std::size_t n = 0;
  bool odd = false;  // intermediates, or more parameters than any key has
  unsigned char b = 0;
  for (;;) {
    if (!fetch(kEscapeWaitMs, b)) return keys::other_extended;
    if (b >= 0x40 && b <= 0x7e) break;
    if (b < 0x20 || b > 0x3f) {
      unget(b);  // not part of a sequence: a key of its own
      return keys::other_extended;
    }
    if (b < 0x30 || n == params.size()) odd = true;
    else params[n++] = static_cast<char>(b);
  }
  if (odd) return keys::other_extended;
  std::string_view p(params.data(), n);
  if (b == '[' && p.empty()) {
    if (!fetch(kEscapeWaitMs, b)) return keys::other_extended;
    if (b >= 'A' && b <= 'E') return keys::f1 + (b - 'A') * 256;
    if (is_control(b)) unget(b);
    return keys::other_extended;
  }
  for (const CsiKey& k : kCsiKeys)
    if (k.final == static_cast<char>(b) && k.params == p) return k.code;
  return keys::other_extended;
}

// ESC O, optional modifier digits, final letter. ESC O alone is Alt-O.
int Keyboard::decode_ss3() {
  unsigned char b = 0;
  if (!fetch(kEscapeWaitMs, b)) return alt_key('o');
  bool modified = false;
  while ((b >= '0' && b <= '9') || b == ';') {
    modified = true;
    if (!fetch(kEscapeWaitMs, b)) return keys::other_extended;
  }
  if (is_control(b)) {
    unget(b);
    return keys::other_extended;
  }
  if (modified) return keys::other_extended;
  for (const Ss3Key& k : kSs3Keys)
    if (k.final == static_cast<char>(b)) return k.code;
  return keys::other_extended;
}

// The DOS line input. A CR directly before the LF is part of the line end.
// A continue after a stop discards what was typed (the terminal dropped it
// at the stop) and, for a caller that asks, ends the read at once.
bool Keyboard::read_line(char* buf, int cap, int& len, bool* resumed) {
  console_.flush();
  LineMode mode(*this);
  len = 0;
  bool any = false;
  bool ended = false;
  bool cr = false;  // a CR read and not yet stored
  unsigned char b = 0;
  if (resumed != nullptr) *resumed = false;
  for (;;) {
    resumed_ = false;
    if (!next(-1, b)) {
      if (!resumed_) break;
      // What the terminal still holds of the line is not shown any more:
      // the answer starts afresh, as after Ctrl-Z.
      if (terminal_) tcflush(fd_, TCIFLUSH);
      len = 0;
      any = false;
      cr = false;
      if (resumed == nullptr) continue;
      *resumed = true;
      return true;
    }
    any = true;
    if (b == '\n') {
      ended = true;
      break;
    }
    if (b == '\r' && !terminal_) {
      // From a pipe or a file a CR alone ends the answer too (an old
      // Macintosh file); the LF of a CR LF is dropped by the next read.
      skip_lf_ = true;
      ended = true;
      break;
    }
    if (cr && len < cap) buf[len++] = '\r';
    cr = b == '\r';
    if (!cr && len < cap) buf[len++] = static_cast<char>(b);
  }
  if (interrupt_waiting()) {
    len = 0;  // Ctrl-C in a session drops the line
    any = false;
  }
  echoed_ = terminal_ && ended;
  console_.end_input_line(echoed_);
  return any;
}

void Keyboard::catch_interrupts(bool on) {
  if (on) make_wake_pipe();
  g_catching = on;
  ending_signals::catch_interrupts(on ? interrupt_on_signal : nullptr);
  if (!on) clear_interrupt();
}

bool Keyboard::interrupted() const { return interrupt_waiting(); }

void Keyboard::clear_interrupt() {
  interrupt::clear();
  drain_wake();
}

}  // namespace vorn
