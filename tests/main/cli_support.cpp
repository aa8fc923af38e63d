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
#include <cstdio>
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

std::string trim(const std::string& s) {
  std::size_t b = s.find_first_not_of(' '), e = s.find_last_not_of(' ');
  return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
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

bool parse_exit(const std::string& v, int& code) {
  char* end = nullptr;
  long n = std::strtol(v.c_str(), &end, 10);
  if (v.empty() || *end != '\0' || n < 0 || n > 255) return false;
  code = static_cast<int>(n);
  return true;
}

// The header keys: "KEY: VALUE" lines between "=== TITLE" and the first
// section. Each sets its part of the case and returns false for a value it
// does not take. A new key is one more row here (and a line in
// tests/cli/README.md).
struct HeaderKey {
  const char* key;
  bool (*set)(Case& c, const std::string& value);
};

// The stdout value for a pipe in non-blocking mode that is read late.
const std::string kNonBlocking = "non-blocking";

const HeaderKey kHeaderKeys[] = {
    {"args",
     [](Case& c, const std::string& v) {
       c.args = split_args(v);
       return true;
     }},
    {"exit", [](Case& c, const std::string& v) { return parse_exit(v, c.exit_code); }},
    {"env",
     [](Case& c, const std::string& v) {
       for (std::string& kv : split_args(v)) c.env.push_back(kv);
       return true;
     }},
    {"mode",
     [](Case& c, const std::string& v) {
       c.terminal = v == "terminal";
       return c.terminal;
     }},
    {"keys",
     [](Case& c, const std::string& v) {
       c.keys_together = v == "together";
       return c.keys_together;
     }},
    // The process around the run; see tests/cli/README.md.
    {"stdin",
     [](Case& c, const std::string& v) {
       c.stdin_from = v;
       return !v.empty();
     }},
    {"stdout",
     [](Case& c, const std::string& v) {
       if (v == "pipe") c.stdout_pipe = true;  // terminal case: stdin the terminal, stdout a pipe
       else c.stdout_to = v;
       return !v.empty();
     }},
    {"columns",
     [](Case& c, const std::string& v) {
       c.columns = std::atoi(v.c_str());
       return c.columns >= 10 && c.columns <= 500;
     }},
    {"signal",
     [](Case& c, const std::string& v) {
       c.signal_name = v;
       return v == "INT" || v == "TERM" || v == "HUP";
     }},
    {"fifo",
     [](Case& c, const std::string& v) {
       c.fifos.push_back(v);
       return !v.empty();
     }},
    {"absent",
     [](Case& c, const std::string& v) {
       c.absent.push_back(v);
       return !v.empty();
     }},
};

// The sections: "--- NAME" or "--- NAME: FILE", then the body. Each takes
// the body (blank lines at its end dropped) as text: its lines, each with its
// newline, or for an escaped body the bytes its escapes stand for.
struct SectionKind {
  const char* name;
  bool needs_file;  // "--- NAME: FILE"
  bool escaped;     // \e, \r, \xHH...; the body's lines joined by newlines
  bool repeats;     // "@repeat N TEXT" lines stand for N lines of TEXT
  void (*take)(Case& c, const std::string& file, const std::string& text);
};

const SectionKind kSections[] = {
    {"file", true, false, true,
     [](Case& c, const std::string& f, const std::string& t) { c.files.emplace_back(f, t); }},
    {"expect-file", true, false, false,
     [](Case& c, const std::string& f, const std::string& t) { c.expect_files.emplace_back(f, t); }},
    // Escaped as bytes are: a file whose lines end in CR LF (a CSV file).
    {"expect-bytes", true, true, false,
     [](Case& c, const std::string& f, const std::string& t) { c.expect_files.emplace_back(f, t); }},
    {"stdin", false, false, false,
     [](Case& c, const std::string&, const std::string& t) { c.stdin_text = t; }},
    {"stdout", false, false, false,
     [](Case& c, const std::string&, const std::string& t) {
       (c.stdout_pipe ? c.pipe_text : c.stdout_text) = t;
     }},
    {"stdout-contains", false, false, false,
     [](Case& c, const std::string&, const std::string& t) { c.stdout_parts.push_back(t); }},
    // Kept as written too: its job-control marks (\Z, \T, \W[...]) act while the keys are typed.
    {"keys", false, false, false,
     [](Case& c, const std::string&, const std::string& t) {
       c.keys_raw = t.ends_with('\n') ? t.substr(0, t.size() - 1) : t;
       c.stdin_text = unescape(c.keys_raw);
     }},
    {"terminal", false, true, false,
     [](Case& c, const std::string&, const std::string& t) { c.stdout_text = t; }},
    {"stderr", false, false, false,
     [](Case& c, const std::string&, const std::string& t) { c.stderr_text = t; }},
    {"bytes", true, true, true,
     [](Case& c, const std::string& f, const std::string& t) { c.files.emplace_back(f, t); }},
};

template <class Row, std::size_t N>
const Row* find_row(const Row (&rows)[N], const std::string& name, const char* Row::*field) {
  for (const Row& r : rows)
    if (name == r.*field) return &r;
  return nullptr;
}

template <class Row, std::size_t N>
std::string names_of(const Row (&rows)[N], const char* Row::*field) {
  std::string s;
  for (const Row& r : rows) s += (s.empty() ? "" : ", ") + std::string(r.*field);
  return s;
}

// Reads one case file into cases. A malformed line marks its case with an
// error that names the file, the case and the line's key, so the case fails
// rather than being run as something it does not say.
class CaseReader {
 public:
  CaseReader(const fs::path& path, std::vector<Case>& cases) : path_(path), cases_(cases) {}

  void line(const std::string& text) {
    if (text.rfind("=== ", 0) == 0) return start(text.substr(4));
    if (text.rfind("--- ", 0) == 0) return open_section(text.substr(4));
    if (section_) return body_.push_back(text);
    if (text.empty() || text[0] == '#') return;
    if (!in_case_) return fail_before_first_case(text);
    header(text);
  }

  void finish() {
    close_section();
    end_case();
  }

 private:
  void start(const std::string& title) {
    close_section();
    end_case();
    title_ = title;
    in_case_ = true;
    Case& c = cases_.emplace_back();
    c.name = sanitize(path_.stem().string() + "_" + title);
    c.where = path_.filename().string() + ": " + title;
    for (std::size_t i = 0; i + 1 < cases_.size(); ++i)
      if (cases_[i].name == c.name) {
        c.name += "_again";
        fail("a case named '" + title + "' comes before it (" + cases_[i].where + ")");
      }
  }

  void header(const std::string& text) {
    std::size_t colon = text.find(':');
    std::string key = trim(text.substr(0, colon));
    const HeaderKey* row = find_row(kHeaderKeys, key, &HeaderKey::key);
    if (colon == std::string::npos || !row)
      return fail("unknown header key '" + key + "' (known: " + names_of(kHeaderKeys, &HeaderKey::key) + ")");
    std::string value = trim(text.substr(colon + 1));
    if (!row->set(cases_.back(), value)) fail("bad value '" + value + "' for header key '" + key + "'");
  }

  // "--- NAME", "--- NAME: FILE"; a last word "no-final-newline" leaves the
  // body without its final newline.
  void open_section(std::string head) {
    close_section();
    if (!in_case_) return fail_before_first_case("--- " + head);
    const std::string flag = " no-final-newline";
    final_newline_ = !head.ends_with(flag);
    if (!final_newline_) head.erase(head.size() - flag.size());
    std::size_t colon = head.find(':');
    std::string name = trim(head.substr(0, colon));
    file_ = colon == std::string::npos ? "" : trim(head.substr(colon + 1));
    section_ = find_row(kSections, name, &SectionKind::name);
    if (!section_)
      return fail("unknown section '" + name + "' (known: " + names_of(kSections, &SectionKind::name) + ")");
    if (section_->needs_file != !file_.empty())
      fail("section '" + name + (section_->needs_file ? "' needs a file name" : "' takes no file name"));
  }

  void close_section() {
    if (!section_) return;
    // Blank lines after a section only separate it from the next case.
    while (!body_.empty() && body_.back().empty()) body_.pop_back();
    if (section_->repeats) body_ = expand_repeats(body_);
    std::string text =
        section_->escaped ? unescape(join_lines(body_, false)) : join_lines(body_, final_newline_);
    section_->take(cases_.back(), file_, text);
    body_.clear();
    section_ = nullptr;
  }

  // What only the whole case shows wrong.
  void end_case() {
    if (!in_case_) return;
    const Case& c = cases_.back();
    if (c.stdout_parts.empty()) return;
    if (c.terminal) fail("section 'stdout-contains' is for pipe cases");
    else if (!c.stdout_text.empty()) fail("sections 'stdout' and 'stdout-contains' exclude each other");
    else if ((!c.stdout_to.empty() && c.stdout_to != kNonBlocking) || !c.signal_name.empty())
      fail("section 'stdout-contains' does not go with header keys 'stdout' and 'signal'");
  }

  void fail_before_first_case(const std::string& text) {
    start("before the first case");
    fail("line '" + text + "' before the first '=== TITLE'");
  }

  void fail(const std::string& why) {
    std::string& error = cases_.back().error;
    if (error.empty()) error = path_.string() + ": case '" + title_ + "': " + why;
  }

  fs::path path_;
  std::vector<Case>& cases_;
  bool in_case_ = false;  // the reader's case is cases_.back()
  std::string title_;
  const SectionKind* section_ = nullptr;
  std::string file_;
  bool final_newline_ = true;
  std::vector<std::string> body_;
};

}  // namespace

const std::string* missing_part(const std::string& text, const std::vector<std::string>& parts) {
  std::size_t from = 0;
  for (const std::string& part : parts) {
    std::size_t at = text.find(part, from);
    while (at != std::string::npos && at > 0 && text[at - 1] != '\n') at = text.find(part, at + 1);
    if (at == std::string::npos) return &part;
    from = at + part.size();
  }
  return nullptr;
}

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
  for (char sc : s) {
    auto c = static_cast<unsigned char>(sc);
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

// Every case of the *.case files in dir, in file order; the format is in
// tests/cli/README.md.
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
    std::ifstream in(p, std::ios::binary);
    CaseReader reader(p, cases);
    std::string line;
    while (std::getline(in, line)) reader.line(line);
    reader.finish();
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
    auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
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

// The command interpreter is a program that runs nothing unless the case
// names one: no case hands a line to the user's own shell.
constexpr const char* kHarmlessInterpreter = "/bin/true";

// The environment of a run: HOME is the case's directory and
// XDG_STATE_HOME unset, so that no run reads or writes the developer's own
// files (a session's history); "{dir}" in a case's value stands for that
// directory.
void child_env(const Case& c, const std::string& dir) {
  ::unsetenv("NO_COLOR");
  ::unsetenv("XDG_STATE_HOME");
  ::setenv("HOME", dir.c_str(), 1);
  ::setenv("TERM", "xterm", 1);
  ::setenv("COMSPEC", kHarmlessInterpreter, 1);
  ::setenv("SHELL", kHarmlessInterpreter, 1);
  for (const auto& kv : c.env) {
    std::size_t eq = kv.find('=');
    if (eq == std::string::npos) continue;
    std::string value = kv.substr(eq + 1);
    for (std::size_t at = value.find("{dir}"); at != std::string::npos;
         at = value.find("{dir}", at + dir.size()))
      value.replace(at, 5, dir);
    ::setenv(kv.substr(0, eq).c_str(), value.c_str(), 1);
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

// stty -a of the terminal on stdin, run directly (no shell in between).
std::string stty_a() {
  int out[2];
  if (::pipe(out) != 0) return "pipe failed";
  pid_t pid = ::fork();
  if (pid < 0) {
    ::close(out[0]);
    ::close(out[1]);
    return "fork failed";
  }
  if (pid == 0) {
    ::dup2(out[1], 1);
    ::dup2(out[1], 2);
    ::close(out[0]);
    ::close(out[1]);
    ::execlp("stty", "stty", "-a", static_cast<char*>(nullptr));
    _exit(127);
  }
  ::close(out[1]);
  std::string s;
  char buf[512];
  for (ssize_t n; (n = ::read(out[0], buf, sizeof buf)) > 0 || (n < 0 && errno == EINTR);)
    if (n > 0) s.append(buf, static_cast<std::size_t>(n));
  ::close(out[0]);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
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
// shell's. With stdin_path, vorn's standard input is that file and the
// terminal stays its controlling terminal.
[[noreturn]] void job_shell(const std::string& binary, char** argv, int ctl, int status,
                            const std::string& stdin_path) {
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
    if (!stdin_path.empty()) {
      int f = ::open(stdin_path.c_str(), O_RDONLY);
      if (f < 0) _exit(126);
      ::dup2(f, 0);
      ::close(f);
    }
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
    auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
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
    auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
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
    child_env(c, res.dir);
    ::close(ctl[1]);
    ::close(status[0]);
    if (c.stdout_pipe) {
      ::dup2(out_pipe[1], 1);
      ::close(out_pipe[0]);
      ::close(out_pipe[1]);
    }
    job_shell(binary, argv.data(), ctl[0], status[1], c.stdin_from);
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

std::string private_directory(const std::string& prefix) {
  std::string tmpl = (fs::temp_directory_path() / (prefix + "-XXXXXX")).string();
  if (::mkdtemp(tmpl.data()) == nullptr) return {};
  return tmpl;
}

Result run_case(const std::string& binary, const Case& c) {
  Result res;
  // The run's directory and the file of its standard error, both inside a
  // directory of this run's own: no name in the shared temporary directory
  // that another process could hold or make first.
  res.scratch = private_directory("vorn-cli");
  if (res.scratch.empty()) return res;
  res.dir = res.scratch + "/run";
  if (::mkdir(res.dir.c_str(), 0700) != 0) return res;
  for (const auto& [name, text] : c.files) {
    fs::create_directories((fs::path(res.dir) / name).parent_path());
    std::ofstream(fs::path(res.dir) / name, std::ios::binary) << text;
  }
  std::vector<std::string> store;
  std::vector<char*> argv = argv_of(binary, c, store);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  pid_t pid;
  std::string err_path = res.scratch + "/stderr";
  if (c.terminal) {
    pid = run_terminal(binary, c, argv, res, deadline);
  } else {
    int in_pipe[2], out_pipe[2];
    if (::pipe(in_pipe) != 0 || ::pipe(out_pipe) != 0) return res;
    for (const std::string& f : c.fifos) ::mkfifo((fs::path(res.dir) / f).c_str(), 0600);
    bool early = c.stdout_to == "close early";
    bool nonblocking = c.stdout_to == kNonBlocking;
    pid = ::fork();
    if (pid == 0) {
      // Without a controlling terminal, as a job under cron or CI runs.
      ::setsid();
      if (::chdir(res.dir.c_str()) != 0) _exit(126);
      int err = ::open(err_path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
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
      } else if (nonblocking) {
        // As a reader that set O_NONBLOCK on the pipe they share leaves it.
        ::fcntl(1, F_SETFL, ::fcntl(1, F_GETFL) | O_NONBLOCK);
      } else if (!c.stdout_to.empty() && !early) {
        int f = ::open(c.stdout_to.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(f, 1);
        ::close(f);
      }
      child_env(c, res.dir);
      ::execv(binary.c_str(), argv.data());
      _exit(127);
    }
    ::close(in_pipe[0]);
    ::close(out_pipe[1]);
    ::signal(SIGPIPE, SIG_IGN);
    bool timed_out = false;
    Watch watch;
    int sig = c.signal_name == "INT"    ? SIGINT
              : c.signal_name == "TERM" ? SIGTERM
              : c.signal_name == "HUP"  ? SIGHUP
                                        : 0;
    if (early || sig != 0) {
      watch.expected = std::max<std::size_t>(c.stdout_text.size(), 1);
      watch.on_seen = [&, sig, pid]() {
        if (sig != 0) ::kill(pid, sig);
        return !early;
      };
    }
    std::string input = c.stdin_from.empty() ? c.stdin_text : "";
    // A slow reader: the pipe is full before the first read.
    if (nonblocking) ::usleep(300000);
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
