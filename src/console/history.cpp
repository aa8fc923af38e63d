// The lines of the sessions, and the file that keeps them.
#include "console/history.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "workspace/messages.h"
#include "workspace/text_builder.h"

namespace vorn {

namespace {

constexpr mode_t kFileMode = 0600;
constexpr mode_t kFolderMode = 0700;

std::string absolute_env(const char* name) {
  const char* v = std::getenv(name);
  return v != nullptr && v[0] == '/' ? std::string(v) : std::string();
}

bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t w = ::write(fd, bytes.data(), bytes.size());
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(w));
  }
  return true;
}

// The folders above path, each made (mode 700) where it is missing.
bool make_folders(const std::string& path) {
  for (std::size_t at = path.find('/', 1); at != std::string::npos; at = path.find('/', at + 1)) {
    std::string folder = path.substr(0, at);
    if (::mkdir(folder.c_str(), kFolderMode) != 0 && errno != EEXIST) return false;
  }
  return true;
}

// The lines of the file, the showable ones in lines (the newest cap), and
// how many lines it holds in all. False, with errno, when it cannot be read;
// a file that does not exist (or cannot, below a file) is read as empty.
bool read_lines(const std::string& path, std::vector<std::string>& lines, std::size_t& total) {
  lines.clear();
  total = 0;
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT || errno == ENOTDIR;  // no such file (yet)
  std::string all;
  char buf[1 << 14];
  for (;;) {
    ssize_t r = ::read(fd, buf, sizeof buf);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) {
      int e = errno;
      ::close(fd);
      errno = e;
      return false;
    }
    if (r == 0) break;
    all.append(buf, static_cast<std::size_t>(r));
  }
  ::close(fd);
  std::size_t from = 0;
  while (from < all.size()) {
    std::size_t end = all.find('\n', from);
    if (end == std::string::npos) end = all.size();
    std::string_view line(all.data() + from, end - from);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    ++total;
    if (!line.empty() && History::showable(line)) lines.emplace_back(line);
    from = end + 1;
  }
  if (lines.size() > History::kCap)
    lines.erase(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(lines.size() - History::kCap));
  return true;
}

}  // namespace

std::string History::default_path() {
  std::string state = absolute_env("XDG_STATE_HOME");
  if (!state.empty()) return state + "/vorn/history";
  std::string home = absolute_env("HOME");
  if (!home.empty()) return home + "/.local/state/vorn/history";
  return {};
}

History::History(Console& console, std::string path) : console_(console), path_(std::move(path)) { load(); }

History::~History() {
  if (fd_ >= 0) ::close(fd_);
  if (file_lines_ > kCap) rewrite();
}

bool History::showable(std::string_view line) {
  if (line.size() > kWidth) return false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    auto c = static_cast<unsigned char>(line[i]);
    if (c < 0x20 || c == 0x7f) return false;
    if (c < 0x80) continue;
    std::size_t need = c >= 0xC2 && c <= 0xDF   ? 1
                       : c >= 0xE0 && c <= 0xEF ? 2
                       : c >= 0xF0 && c <= 0xF4 ? 3
                                                : 0;
    if (need == 0 || i + need >= line.size()) return false;
    // C1 controls (U+0080..U+009F) are control characters too.
    if (c == 0xC2 && static_cast<unsigned char>(line[i + 1]) < 0xA0) return false;
    for (std::size_t k = 1; k <= need; ++k)
      if ((static_cast<unsigned char>(line[i + k]) & 0xC0) != 0x80) return false;
    i += need;
  }
  return true;
}

void History::load() {
  if (path_.empty()) return;
  if (!read_lines(path_, lines_, file_lines_)) {
    report(text(Msg::kHistoryNotRead));
    failed_ = true;  // a file that cannot be read is not written over either
    return;
  }
  if (file_lines_ > kCap) rewrite();
}

void History::add(std::string_view line) {
  while (!line.empty() && line.back() == ' ') line.remove_suffix(1);
  if (line.empty() || !showable(line)) return;
  if (!lines_.empty() && lines_.back() == line) return;
  lines_.emplace_back(line);
  if (lines_.size() > kCap) lines_.erase(lines_.begin());
  if (path_.empty() || failed_) return;
  std::string record(line);
  record += '\n';
  if (!open_for_append() || !write_all(fd_, record)) {
    report(text(Msg::kHistoryNotSaved));
    failed_ = true;
    return;
  }
  ++file_lines_;
}

bool History::open_for_append() {
  if (fd_ >= 0) return true;
  if (!make_folders(path_)) return false;
  fd_ = ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, kFileMode);
  return fd_ >= 0;
}

// The newest kCap lines of the file as it is now (another session may have
// added to it), through a new file put in its place.
void History::rewrite() {
  std::vector<std::string> lines;
  std::size_t total = 0;
  if (!read_lines(path_, lines, total) || total <= kCap) return;
  std::string fresh = path_ + ".new";
  int fd = ::open(fresh.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, kFileMode);
  if (fd < 0) return;
  std::string all;
  for (const std::string& l : lines) all.append(l).append("\n");
  bool ok = write_all(fd, all);
  ok = ::close(fd) == 0 && ok;
  if (!ok || ::rename(fresh.c_str(), path_.c_str()) != 0) {
    ::unlink(fresh.c_str());
    return;
  }
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  file_lines_ = lines.size();
}

void History::report(std::string_view what) {
  int e = errno;
  TextBuilder<1024> t;
  t.add(what).add(path_).add(": ").add(std::strerror(e));
  console_.message(t);
}

}  // namespace vorn
