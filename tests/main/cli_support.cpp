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
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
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

// "@repeat N TEXT" in a file body stands for N lines of TEXT.
std::vector<std::string> expand_repeats(const std::vector<std::string>& body) {
  std::vector<std::string> out;
  for (const std::string& l : body) {
    if (l.rfind("@repeat ", 0) != 0) {
      out.push_back(l);
      continue;
    }
    std::size_t sp = l.find(' ', 8);
    int n = std::atoi(l.substr(8, sp - 8).c_str());
    std::string text = sp == std::string::npos ? "" : l.substr(sp + 1);
    for (int i = 0; i < n; ++i) out.push_back(text);
  }
  return out;
}

void finish_section(Case& c, const std::string& section, const std::string& arg, std::vector<std::string>& body) {
  if (section.empty()) return;
  // Blank lines after a section only separate it from the next case.
  while (!body.empty() && body.back().empty()) body.pop_back();
  if (section == "file" || section == "bytes") body = expand_repeats(body);
  bool nonl = arg.find("no-final-newline") != std::string::npos;
  std::string text = join_lines(body, !nonl);
  if (section == "file") c.files.emplace_back(arg, text);
  else if (section == "stdin") c.stdin_text = text;
  else if (section == "stdout") c.stdout_text = text;
  else if (section == "expect-file") c.expect_files.emplace_back(arg, text);
  else if (section == "keys") c.stdin_text = unescape(join_lines(body, false));
  else if (section == "terminal") c.stdout_text = unescape(join_lines(body, false));
  else if (section == "bytes") c.files.emplace_back(arg, unescape(join_lines(body, false)));
  else if (section == "stderr") c.stderr_text = text;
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
// together" and sections "--- stdin",
// "--- stdout", "--- file: NAME", "--- expect-file: NAME", "--- keys",
// "--- terminal". Section bodies are taken verbatim (trailing blanks matter);
// blank lines at the end of a section are dropped.
//
// The process around the run (pipe cases only):
//   "stdin: closed"        descriptor 0 is closed; "stdin: PATH" reads PATH
//                          (in the case's directory, or absolute: /dev/zero)
//   "stdout: closed"       descriptor 1 is closed; "stdout: PATH" writes to
//                          PATH (/dev/full); "stdout: close early" closes the
//                          pipe once the expected stdout is read, and
//                          compares only that much
//   "signal: INT"          (or TERM, HUP) sent once the expected stdout is read
//   "fifo: NAME"           a FIFO made in the directory before the run
//   "absent: NAME"         NAME must not exist after the run
// and sections "--- stderr" (compared when given; else ignored), "--- bytes:
// NAME" (a file written with the escapes of unescape(), no line end added).
// In "file" and "bytes" bodies a line "@repeat N TEXT" stands for N lines
// of TEXT.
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
        else if (line.rfind("stdin: ", 0) == 0) c->stdin_from = line.substr(7);
        else if (line.rfind("stdout: ", 0) == 0) c->stdout_to = line.substr(8);
        else if (line.rfind("signal: ", 0) == 0) c->signal_name = line.substr(8);
        else if (line.rfind("fifo: ", 0) == 0) c->fifos.push_back(line.substr(6));
        else if (line.rfind("absent: ", 0) == 0) c->absent.push_back(line.substr(8));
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

// Once `expected` bytes are read (0: never), on_seen() is called once.
struct Watch {
  std::size_t expected = 0;
  std::function<bool()> on_seen;  // false: stop reading
};

// Reads fd until it closes or the deadline passes; feeds input when given.
std::string drain(int fd, int in_fd, const std::string& input, std::chrono::steady_clock::time_point deadline,
                  bool& timed_out, Watch watch = {}) {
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
      if (watch.on_seen && out.size() >= watch.expected) {
        auto seen = std::move(watch.on_seen);
        watch.on_seen = nullptr;
        if (!seen()) break;
      }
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
  std::string err_path = res.dir + ".stderr";
  if (c.terminal) {
    int master;
    winsize ws{24, 80, 0, 0};
    pid = ::forkpty(&master, nullptr, nullptr, &ws);
    if (pid == 0) {
      if (::chdir(res.dir.c_str()) != 0) _exit(126);
      child_env(c);
      ::execv(binary.c_str(), argv.data());
      _exit(127);
    }
    // Keys go in slowly enough that an ESC stands alone.
    std::string out;
    bool timed_out = false;
    std::size_t i = 0;
    while (i < c.stdin_text.size()) {
      ::usleep(30000);
      std::size_t n = c.keys_together ? c.stdin_text.size() : key_length(c.stdin_text, i);
      write_all(master, c.stdin_text.substr(i, n));
      i += n;
      pollfd pf{master, POLLIN, 0};
      char buf[4096];
      while (::poll(&pf, 1, 0) > 0) {
        ssize_t r = ::read(master, buf, sizeof buf);
        if (r <= 0) break;
        out.append(buf, static_cast<std::size_t>(r));
      }
    }
    out += drain(master, -1, "", deadline, timed_out);
    ::close(master);
    res.stdout_text = out;
    res.timed_out = timed_out;
  } else {
    int in_pipe[2], out_pipe[2];
    if (::pipe(in_pipe) != 0 || ::pipe(out_pipe) != 0) return res;
    for (const std::string& f : c.fifos) ::mkfifo((fs::path(res.dir) / f).c_str(), 0600);
    bool early = c.stdout_to == "close early";
    pid = ::fork();
    if (pid == 0) {
      if (::chdir(res.dir.c_str()) != 0) _exit(126);
      int err = ::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      ::dup2(err, 2);
      ::close(err);
      ::dup2(in_pipe[0], 0);
      ::dup2(out_pipe[1], 1);
      ::close(in_pipe[0]);
      ::close(in_pipe[1]);
      ::close(out_pipe[0]);
      ::close(out_pipe[1]);
      if (c.stdin_from == "closed") {
        ::close(0);
      } else if (!c.stdin_from.empty()) {
        int f = ::open(c.stdin_from.c_str(), O_RDONLY);
        ::dup2(f, 0);
        ::close(f);
      }
      if (c.stdout_to == "closed") {
        ::close(1);
      } else if (!c.stdout_to.empty() && !early) {
        int f = ::open(c.stdout_to.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(f, 1);
        ::close(f);
      }
      child_env(c);
      ::execv(binary.c_str(), argv.data());
      _exit(127);
    }
    ::close(in_pipe[0]);
    ::close(out_pipe[1]);
    ::signal(SIGPIPE, SIG_IGN);
    bool timed_out = false;
    Watch watch;
    int sig = c.signal_name == "INT" ? SIGINT : c.signal_name == "TERM" ? SIGTERM : c.signal_name == "HUP" ? SIGHUP : 0;
    if (early || sig != 0) {
      watch.expected = std::max<std::size_t>(c.stdout_text.size(), 1);
      watch.on_seen = [&, sig, pid]() {
        if (sig != 0) ::kill(pid, sig);
        return !early;
      };
    }
    std::string input = c.stdin_from.empty() ? c.stdin_text : "";
    res.stdout_text = drain(out_pipe[0], in_pipe[1], input, deadline, timed_out, watch);
    ::close(out_pipe[0]);  // a run still writing meets a closed pipe
    if (early) {
      if (res.stdout_text.size() > c.stdout_text.size()) res.stdout_text.resize(c.stdout_text.size());
      // The run ends on its own once it writes again; it has till the deadline.
      while (std::chrono::steady_clock::now() < deadline) {
        int st = 0;
        pid_t w = ::waitpid(pid, &st, WNOHANG);
        if (w == pid) {
          res.exit_code = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
          break;
        }
        ::usleep(10000);
      }
      timed_out = res.exit_code < 0;
    }
    res.timed_out = timed_out;
  }
  if (res.timed_out) ::kill(pid, SIGKILL);
  if (res.exit_code < 0 || res.timed_out) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    res.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  if (!c.terminal) {
    std::ifstream ef(err_path, std::ios::binary);
    std::stringstream es;
    es << ef.rdbuf();
    res.stderr_text = es.str();
    fs::remove(err_path);
  }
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
