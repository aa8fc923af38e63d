// The escape to one command of the command interpreter.
#include "console/dos_escape.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>

#include "workspace/messages.h"
#include "workspace/text_builder.h"

extern char** environ;

namespace vorn {

namespace {

constexpr std::string_view kBlankLine = " ";
constexpr int kCommandMax = 128;

// Ctrl-C and Ctrl-\ belong to the command while it runs; VORN only waits.
struct IgnoreWhileWaiting {
  struct sigaction old_int {};
  struct sigaction old_quit {};
  IgnoreWhileWaiting() {
    struct sigaction ign {};
    ign.sa_handler = SIG_IGN;
    sigemptyset(&ign.sa_mask);
    sigaction(SIGINT, &ign, &old_int);
    sigaction(SIGQUIT, &ign, &old_quit);
  }
  ~IgnoreWhileWaiting() {
    sigaction(SIGINT, &old_int, nullptr);
    sigaction(SIGQUIT, &old_quit, nullptr);
  }
};

// Starts the interpreter with -c and the command, its standard input
// input_fd when that is not negative; false when it cannot start.
bool spawn(const char* shell, const char* command, int input_fd, pid_t& pid) {
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  if (input_fd >= 0 && input_fd != STDIN_FILENO)
    posix_spawn_file_actions_adddup2(&files, input_fd, STDIN_FILENO);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t defaults;
  sigemptyset(&defaults);
  for (int sig : {SIGINT, SIGQUIT, SIGTERM, SIGHUP}) sigaddset(&defaults, sig);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  char* argv[] = {const_cast<char*>(shell), const_cast<char*>("-c"), const_cast<char*>(command), nullptr};
  int rc = posix_spawnp(&pid, shell, &files, &attr, argv, environ);
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&files);
  return rc == 0;
}

// Runs the command with the terminal in its normal mode; the interpreter
// waits for it.
void run_command(Console& console, Keyboard& keyboard, CommandInterpreter& interpreter, const char* command) {
  console.flush();
  Keyboard::LineMode mode(keyboard);
  IgnoreWhileWaiting ignore;
  if (!interpreter.run(command, keyboard.command_input_fd())) {
    TextBuilder<> t;
    console.message(t.add(text(Msg::kDosCannotStart)).add(interpreter.name()));
  }
}

}  // namespace

const char* UserInterpreter::name() const {
  for (const char* var : {"COMSPEC", "SHELL"}) {
    const char* v = std::getenv(var);
    if (v != nullptr && *v != '\0') return v;
  }
  return "/bin/sh";
}

bool UserInterpreter::run(const char* command, int input_fd) {
  pid_t pid = 0;
  if (!spawn(name(), command, input_fd, pid)) return false;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
  return true;
}

void dos_escape(Console& console, Keyboard& keyboard, CommandInterpreter& interpreter,
                std::string_view name) {
  auto show = [&](std::string_view record, bool stay = false) {
    show_prompt_record(console, keyboard, record, stay);
  };
  show(kBlankLine);
  show(text(Msg::kDosEnterCommand));
  // The hint names the interpreter the command goes to: the user's shell.
  TextBuilder<> shell;
  show(shell.add(text(Msg::kDosHintCommand)).add(interpreter.name()).add(","));
  TextBuilder<> hint;
  show(hint.add(text(Msg::kDosHintReturn)).add(name).add(")"));
  show(text(Msg::kDosCommandPrompt), true);

  std::array<char, kCommandMax + 1> command{};
  int len = 0;
  bool resumed = false;
  while (keyboard.read_line(command.data(), kCommandMax, len, &resumed) && resumed)
    show(text(Msg::kDosCommandPrompt), true);  // after a stop: the prompt again
  Console& screen = keyboard.screen();
  if (&screen != &console) screen.end_input_line(keyboard.line_echoed());
  auto at = [&](int i) { return command[static_cast<std::size_t>(i)]; };
  while (len > 0 && (at(len - 1) == ' ' || at(len - 1) == '\t')) --len;
  command[static_cast<std::size_t>(len)] = '\0';
  if (len > 0) run_command(console, keyboard, interpreter, command.data());
  show(kBlankLine);
}

}  // namespace vorn
