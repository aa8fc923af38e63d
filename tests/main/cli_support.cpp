// End-to-end runner: reads the case files under tests/cli and runs the built
// vorn for each case in a fresh directory, as a user would.
#include "main/cli_support.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace cli {

namespace fs = std::filesystem;

namespace {

std::vector<std::string> split_args(const std::string& s) {
  std::vector<std::string> out;
  std::string cur;
  bool in_arg = false, quoted = false;
  for (char c : s) {
    if (quoted) {
      if (c == '\'') quoted = false;
      else cur += c;
    } else if (c == '\'') {
      quoted = true;
      in_arg = true;
    } else if (c == ' ') {
      if (in_arg) out.push_back(cur);
      cur.clear();
      in_arg = false;
    } else {
      cur += c;
      in_arg = true;
    }
  }
  if (in_arg) out.push_back(cur);
  return out;
}

std::string join_lines(const std::vector<std::string>& lines, bool final_newline) {
  std::string s;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    s += lines[i];
    if (i + 1 < lines.size() || final_newline) s += '\n';
  }
  return s;
}

std::string sanitize(std::string s) {
  for (char& c : s)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return s;
}

void finish_section(Case& c, const std::string& section, const std::string& arg, std::vector<std::string>& body) {
  if (section.empty()) return;
  // Blank lines after a section only separate it from the next case.
  while (!body.empty() && body.back().empty()) body.pop_back();
  bool nonl = arg.find("no-final-newline") != std::string::npos;
  std::string text = join_lines(body, !nonl);
  if (section == "file") c.files.emplace_back(arg, text);
  else if (section == "stdin") c.stdin_text = text;
  else if (section == "stdout" && c.stdout_pipe) c.pipe_text = text;
  else if (section == "stdout") c.stdout_text = text;
  else if (section == "expect-file") c.expect_files.emplace_back(arg, text);
  else if (section == "keys") {
    c.keys_raw = join_lines(body, false);
    c.stdin_text = unescape(c.keys_raw);
  }
  else if (section == "terminal") c.stdout_text = unescape(join_lines(body, false));
  body.clear();
}

}  // namespace

// C-style escapes for the bytes of terminal cases: \e \r \n \b \t \\ \xHH.
std::string unescape(const std::string& s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '\\' || i + 1 >= s.size()) {
      out += s[i];
      continue;
    }
    char n = s[++i];
    switch (n) {
      case 'e': out += '\x1b'; break;
      case 'r': out += '\r'; break;
      case 'n': out += '\n'; break;
      case 'b': out += '\b'; break;
      case 't': out += '\t'; break;
      case 'x':
        out += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16));
        i += 2;
        break;
      default: out += n; break;
    }
  }
  return out;
}

std::string escape(const std::string& s) {
  std::string out;
  char buf[8];
  for (unsigned char c : s) {
    if (c == '\x1b') out += "\\e";
    else if (c == '\r') out += "\\r";
    else if (c == '\n') out += "\\n";
    else if (c == '\b') out += "\\b";
    else if (c == '\\') out += "\\\\";
    else if (c < 0x20 || c == 0x7f) {
      std::snprintf(buf, sizeof buf, "\\x%02x", c);
      out += buf;
    } else out += static_cast<char>(c);
  }
  return out;
}

// A case file holds cases that start with "=== name"; inside a case, lines
// "args: ...", "exit: N", "env: NAME=VALUE", "mode: terminal", "keys:
// together", "columns: N" (terminal width), "stdout: pipe" (a terminal case
// whose stdout is a pipe: "--- stdout" is what the pipe gets) and sections
// "--- stdin", "--- stdout", "--- file: NAME", "--- expect-file: NAME",
// "--- keys", "--- terminal". Section bodies are taken verbatim (trailing
// blanks matter); blank lines at the end of a section are dropped.
//
// Terminal cases run as a shell with job control runs them: vorn in a
// process group of its own in the foreground. In "--- keys", besides the
// escapes of unescape(): \Z types Ctrl-Z, \T stops vorn from outside
// (kill -TSTP); either waits for the stop, then continues vorn in the
// foreground as fg does. \W[text] waits until the terminal shows text
// (escapes allowed) after what the previous wait matched. stty -a is taken
// before the run, at each stop and at the end, and must not change.
std::vector<Case> load_cases(const std::string& dir) {
  std::vector<Case> cases;
  std::vector<fs::path> paths;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().extension() == ".case") paths.push_back(e.path());
  std::sort(paths.begin(), paths.end());
  for (const fs::path& p : paths) {
    std::ifstream in(p);
    std::string line, section, arg;
    std::vector<std::string> body;
    Case* c = nullptr;
    while (std::getline(in, line)) {
      if (line.rfind("=== ", 0) == 0) {
        if (c) finish_section(*c, section, arg, body);
        section.clear();
        cases.push_back(Case{});
        c = &cases.back();
        c->name = sanitize(p.stem().string() + "_" + line.substr(4));
        continue;
      }
      if (!c) continue;
      if (line.rfind("--- ", 0) == 0) {
        finish_section(*c, section, arg, body);
        std::string head = line.substr(4);
        std::size_t colon = head.find(':');
        section = colon == std::string::npos ? head.substr(0, head.find(' ')) : head.substr(0, colon);
        arg = colon == std::string::npos ? head.substr(section.size()) : head.substr(colon + 1);
        while (!arg.empty() && arg.front() == ' ') arg.erase(0, 1);
        continue;
      }
      if (section.empty()) {
        if (line.rfind("args:", 0) == 0) c->args = split_args(line.substr(5));
        else if (line.rfind("exit:", 0) == 0) c->exit_code = std::atoi(line.c_str() + 5);
        else if (line.rfind("mode: terminal", 0) == 0) c->terminal = true;
        else if (line.rfind("keys: together", 0) == 0) c->keys_together = true;
        else if (line.rfind("env:", 0) == 0) c->env = split_args(line.substr(4));
        else if (line.rfind("columns:", 0) == 0) c->columns = std::atoi(line.c_str() + 8);
        else if (line.rfind("stdout: pipe", 0) == 0) c->stdout_pipe = true;
        continue;
      }
      body.push_back(line);
    }
    if (c) finish_section(*c, section, arg, body);
  }
  return cases;
}

namespace {

void write_all(int fd, const std::string& s) {
  std::size_t off = 0;
  while (off < s.size()) {
    ssize_t w = ::write(fd, s.data() + off, s.size() - off);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return;
    off += static_cast<std::size_t>(w);
  }
}

// Reads fd until it closes or the deadline passes; feeds input when given.
std::string drain(int fd, int in_fd, const std::string& input, std::chrono::steady_clock::time_point deadline,
                  bool& timed_out) {
  std::string out;
  std::size_t sent = 0;
  if (in_fd >= 0 && input.empty()) {
    ::close(in_fd);
    in_fd = -1;
  }
  char buf[4096];
  while (true) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      timed_out = true;
      break;
    }
    pollfd fds[2] = {{fd, POLLIN, 0}, {in_fd, POLLOUT, 0}};
    int n = ::poll(fds, in_fd >= 0 ? 2 : 1, static_cast<int>(std::min<long>(left.count(), 200)));
    if (n < 0 && errno == EINTR) continue;
    if (in_fd >= 0 && (fds[1].revents & (POLLOUT | POLLERR | POLLHUP))) {
      ssize_t w = ::write(in_fd, input.data() + sent, std::min<std::size_t>(input.size() - sent, 64));
      if (w > 0) sent += static_cast<std::size_t>(w);
      if (w < 0 || sent == input.size()) {
        ::close(in_fd);
        in_fd = -1;
      }
    }
    if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
      ssize_t r = ::read(fd, buf, sizeof buf);
      if (r <= 0) break;
      out.append(buf, static_cast<std::size_t>(r));
    }
  }
  if (in_fd >= 0) ::close(in_fd);
  return out;
}

std::vector<char*> argv_of(const std::string& binary, const Case& c, std::vector<std::string>& store) {
  store.clear();
  store.push_back(binary);
  for (const auto& a : c.args) store.push_back(a);
  std::vector<char*> argv;
  for (auto& s : store) argv.push_back(s.data());
  argv.push_back(nullptr);
  return argv;
}

// One key's bytes: an escape sequence goes in whole, so that a lone ESC
// stays distinguishable by its pause.
std::size_t key_length(const std::string& s, std::size_t i) {
  if (s[i] != '\x1b' || i + 1 >= s.size()) return 1;
  char n = s[i + 1];
  if (n == 'h') return 2;
  if (n == 'O') return std::min<std::size_t>(3, s.size() - i);
  if (n != '[') return 1;
  std::size_t k = 2;
  while (i + k < s.size() && !(std::isalpha(static_cast<unsigned char>(s[i + k])) || s[i + k] == '~')) ++k;
  return std::min(k + 1, s.size() - i);
}

void child_env(const Case& c) {
  ::unsetenv("NO_COLOR");
  ::setenv("TERM", "xterm", 1);
  for (const auto& kv : c.env) {
    std::size_t eq = kv.find('=');
    if (eq != std::string::npos) ::setenv(kv.substr(0, eq).c_str(), kv.substr(eq + 1).c_str(), 1);
  }
}


// The keys of a terminal case as steps: bytes to type, a text to wait for,
// or a stop (typed or from outside) and continue.
struct Step {
  enum Kind { type, wait, tstp } kind;
  std::string bytes;
  int stops = 0;  // Ctrl-Z typed in bytes: stops to wait for after them
};

std::vector<Step> steps_of(const Case& c) {
  std::vector<Step> steps;
  const std::string& k = c.keys_raw;
  std::string plain;
  int stops = 0;
  auto flush = [&] {
    if (!plain.empty()) steps.push_back({Step::type, unescape(plain), stops});
    plain.clear();
    stops = 0;
  };
  for (std::size_t i = 0; i < k.size(); ++i) {
    if (k.compare(i, 2, "\\Z") == 0) {
      // Keys typed together go in with the Ctrl-Z in one write; otherwise
      // nothing is typed while vorn is stopped.
      plain += "\\x1a";
      ++stops;
      if (!c.keys_together) flush();
      ++i;
    } else if (k.compare(i, 2, "\\T") == 0) {
      flush();
      steps.push_back({Step::tstp, "", 0});
      ++i;
    } else if (k.compare(i, 3, "\\W[") == 0) {
      flush();
      std::size_t end = k.find(']', i + 3);
      if (end == std::string::npos) end = k.size();
      steps.push_back({Step::wait, unescape(k.substr(i + 3, end - i - 3)), 0});
      i = end;
    } else if (k[i] == '\\' && i + 1 < k.size()) {
      plain += k.substr(i, 2);
      ++i;
    } else {
      plain += k[i];
    }
  }
  flush();
  return steps;
}

// stty -a of the terminal on stdin.
std::string stty_a() {
  std::string s;
  FILE* f = ::popen("stty -a 2>&1", "r");
  if (f == nullptr) return "popen failed";
  char buf[512];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, n);
  ::pclose(f);
  return s;
}

void put_byte(int fd, char b) {
  if (::write(fd, &b, 1) != 1) _exit(125);
}

// The session leader on the terminal, doing what a shell with job control
// does: vorn runs in the foreground in a group of its own; a stop gives the
// terminal back to the shell and is reported ('S', then '1' when stty -a is
// as before, else '0'); 'c' continues vorn in the foreground, 'T' stops it
// from outside. At the end 'E' and the stty mark; vorn's exit status is the
// shell's.
[[noreturn]] void job_shell(const std::string& binary, char** argv, int ctl, int status) {
  ::signal(SIGTTOU, SIG_IGN);
  std::string before = stty_a();
  if (before.find("speed") == std::string::npos) _exit(125);  // no settings to compare
  pid_t v = ::fork();
  if (v == 0) {
    ::setpgid(0, 0);
    ::tcsetpgrp(0, ::getpid());
    ::signal(SIGTTOU, SIG_DFL);
    ::close(ctl);
    ::close(status);
    ::execv(binary.c_str(), argv);
    _exit(127);
  }
  ::setpgid(v, v);
  ::tcsetpgrp(0, v);
  for (;;) {
    int st = 0;
    pid_t r = ::waitpid(v, &st, WUNTRACED | WNOHANG);
    if (r == v && WIFSTOPPED(st)) {
      ::tcsetpgrp(0, ::getpgrp());
      put_byte(status, 'S');
      put_byte(status, stty_a() == before ? '1' : '0');
      continue;
    }
    if (r == v) {
      put_byte(status, 'E');
      put_byte(status, stty_a() == before ? '1' : '0');
      _exit(WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st));
    }
    pollfd p{ctl, POLLIN, 0};
    if (::poll(&p, 1, 5) <= 0) continue;
    char cmd = 0;
    if (::read(ctl, &cmd, 1) != 1) continue;
    if (cmd == 'T') ::kill(v, SIGTSTP);
    if (cmd == 'c') {
      ::tcsetpgrp(0, v);
      ::kill(-v, SIGCONT);
    }
  }
}

// Reads what the terminal shows until it holds text after from (or the
// deadline passes); from moves past the match.
bool wait_for(int master, std::string& out, std::size_t& from, const std::string& text,
              std::chrono::steady_clock::time_point deadline) {
  char buf[4096];
  for (;;) {
    std::size_t at = out.find(text, from);
    if (at != std::string::npos) {
      from = at + text.size();
      return true;
    }
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd pf{master, POLLIN, 0};
    if (::poll(&pf, 1, static_cast<int>(left.count())) <= 0) continue;
    ssize_t r = ::read(master, buf, sizeof buf);
    if (r <= 0) return false;
    out.append(buf, static_cast<std::size_t>(r));
  }
}

// What the shell reports next ('S' or 'E') and its stty mark.
bool report(int status, char want, std::string& faults, std::chrono::steady_clock::time_point deadline) {
  char msg[2];
  std::size_t got = 0;
  while (got < 2) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd pf{status, POLLIN, 0};
    if (::poll(&pf, 1, static_cast<int>(left.count())) <= 0) continue;
    ssize_t r = ::read(status, msg + got, 2 - got);
    if (r <= 0) break;
    got += static_cast<std::size_t>(r);
  }
  if (got < 2 || msg[0] != want) {
    faults += std::string("no ") + want + " report; ";
    return false;
  }
  if (msg[1] != '1') faults += want == 'S' ? "at a stop; " : "at the end; ";
  return true;
}

void read_ready(int fd, std::string& out) {
  pollfd pf{fd, POLLIN, 0};
  char buf[4096];
  while (::poll(&pf, 1, 0) > 0) {
    ssize_t r = ::read(fd, buf, sizeof buf);
    if (r <= 0) break;
    out.append(buf, static_cast<std::size_t>(r));
  }
}

// Runs vorn under a pseudo-terminal of the case's width, through the job
// shell; its stdout a pipe when the case asks. Returns the shell's pid.
pid_t run_terminal(const std::string& binary, const Case& c, std::vector<char*>& argv, Result& res,
                   std::chrono::steady_clock::time_point deadline) {
  int ctl[2], status[2], out_pipe[2] = {-1, -1};
  if (::pipe(ctl) != 0 || ::pipe(status) != 0) return -1;
  if (c.stdout_pipe && ::pipe(out_pipe) != 0) return -1;
  int master;
  winsize ws{24, static_cast<unsigned short>(c.columns), 0, 0};
  pid_t pid = ::forkpty(&master, nullptr, nullptr, &ws);
  if (pid == 0) {
    if (::chdir(res.dir.c_str()) != 0) _exit(126);
    child_env(c);
    ::close(ctl[1]);
    ::close(status[0]);
    if (c.stdout_pipe) {
      ::dup2(out_pipe[1], 1);
      ::close(out_pipe[0]);
      ::close(out_pipe[1]);
    }
    job_shell(binary, argv.data(), ctl[0], status[1]);
  }
  ::close(ctl[0]);
  ::close(status[1]);
  if (c.stdout_pipe) ::close(out_pipe[1]);
  std::string out;
  std::size_t mark = 0;
  bool timed_out = false;
  for (const Step& s : c.keys_raw.empty() ? std::vector<Step>{} : steps_of(c)) {
    if (s.kind == Step::wait) {
      if (!wait_for(master, out, mark, s.bytes, deadline)) {
        res.terminal_faults += "never shown: " + escape(s.bytes) + "; ";
        timed_out = true;
        break;
      }
      continue;
    }
    if (s.kind == Step::tstp) write_all(ctl[1], "T");
    // Keys go in slowly enough that an ESC stands alone.
    std::size_t i = 0;
    while (i < s.bytes.size()) {
      ::usleep(30000);
      std::size_t n = c.keys_together ? s.bytes.size() : key_length(s.bytes, i);
      write_all(master, s.bytes.substr(i, n));
      i += n;
      read_ready(master, out);
    }
    // Each stop is waited for, then vorn goes on in the foreground.
    for (int k = s.kind == Step::tstp ? 1 : s.stops; k > 0; --k) {
      if (!report(status[0], 'S', res.terminal_faults, deadline)) {
        timed_out = true;
        break;
      }
      read_ready(master, out);
      write_all(ctl[1], "c");
    }
    if (timed_out) break;
  }
  if (c.stdout_pipe) {
    res.pipe_text = drain(out_pipe[0], -1, "", deadline, timed_out);
    ::close(out_pipe[0]);
  }
  out += drain(master, -1, "", deadline, timed_out);
  if (!timed_out) report(status[0], 'E', res.terminal_faults, deadline);
  ::close(master);
  ::close(ctl[1]);
  ::close(status[0]);
  res.stdout_text = out;
  res.timed_out = timed_out;
  return pid;
}
}  // namespace

Result run_case(const std::string& binary, const Case& c) {
  Result res;
  char tmpl[] = "/tmp/vorn-cli-XXXXXX";
  res.dir = ::mkdtemp(tmpl);
  for (const auto& [name, text] : c.files) {
    fs::create_directories((fs::path(res.dir) / name).parent_path());
    std::ofstream(fs::path(res.dir) / name, std::ios::binary) << text;
  }
  std::vector<std::string> store;
  std::vector<char*> argv = argv_of(binary, c, store);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  pid_t pid;
  if (c.terminal) {
    pid = run_terminal(binary, c, argv, res, deadline);
  } else {
    int in_pipe[2], out_pipe[2];
    if (::pipe(in_pipe) != 0 || ::pipe(out_pipe) != 0) return res;
    pid = ::fork();
    if (pid == 0) {
      ::dup2(in_pipe[0], 0);
      ::dup2(out_pipe[1], 1);
      int devnull = ::open("/dev/null", O_WRONLY);
      ::dup2(devnull, 2);
      ::close(in_pipe[1]);
      ::close(out_pipe[0]);
      if (::chdir(res.dir.c_str()) != 0) _exit(126);
      child_env(c);
      ::execv(binary.c_str(), argv.data());
      _exit(127);
    }
    ::close(in_pipe[0]);
    ::close(out_pipe[1]);
    ::signal(SIGPIPE, SIG_IGN);
    bool timed_out = false;
    res.stdout_text = drain(out_pipe[0], in_pipe[1], c.stdin_text, deadline, timed_out);
    ::close(out_pipe[0]);
    res.timed_out = timed_out;
  }
  if (res.timed_out) ::kill(pid, SIGKILL);
  int status = 0;
  ::waitpid(pid, &status, 0);
  res.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  for (const auto& [name, text] : c.expect_files) {
    std::ifstream f(fs::path(res.dir) / name, std::ios::binary);
    if (!f) {
      res.files.emplace_back(name, std::nullopt);
      continue;
    }
    std::stringstream ss;
    ss << f.rdbuf();
    res.files.emplace_back(name, ss.str());
  }
  return res;
}

}  // namespace cli
