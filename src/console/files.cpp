// The input and output channels.
#include "console/files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>

#include "workspace/text_builder.h"

namespace vorn {

namespace {

// Copies a name into a NUL-terminated buffer for the C library.
bool c_name(std::string_view name, char* buf, std::size_t cap) {
  name = trim_right(name);
  if (name.empty() || name.size() >= cap) return false;
  std::memcpy(buf, name.data(), name.size());
  buf[name.size()] = '\0';
  return true;
}

// Whether a line is UTF-8 text (ASCII included).
bool valid_utf8(const unsigned char* s, std::size_t n) {
  std::size_t i = 0;
  while (i < n) {
    // Plain ASCII goes eight bytes at a time.
    while (i + 8 <= n) {
      std::uint64_t w;
      std::memcpy(&w, s + i, 8);
      if ((w & 0x8080808080808080ULL) != 0) break;
      i += 8;
    }
    if (i >= n) break;
    unsigned char c = s[i];
    std::size_t more;
    if (c < 0x80) more = 0;
    else if (c >= 0xC2 && c <= 0xDF) more = 1;
    else if (c >= 0xE0 && c <= 0xEF) more = 2;
    else if (c >= 0xF0 && c <= 0xF4) more = 3;
    else return false;
    if (more > n - 1 - i) return false;
    for (std::size_t k = 1; k <= more; ++k)
      if ((s[i + k] & 0xC0) != 0x80) return false;
    i += more + 1;
  }
  return true;
}

}  // namespace

bool InputChannel::open(std::string_view name) {
  close();
  char path[700];
  if (!c_name(name, path, sizeof path)) return false;
  fd_ = ::open(path, O_RDONLY | O_CLOEXEC);
  data_ = buf_;
  return fd_ >= 0;
}

bool InputChannel::open_memory(const void* data, std::size_t size) {
  close();
  static const char kEmpty = 0;
  memory_ = size == 0 ? &kEmpty : static_cast<const char*>(data);
  data_ = memory_;
  len_ = size;
  return true;
}

void InputChannel::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  memory_ = nullptr;
  data_ = nullptr;
  pos_ = len_ = 0;
  failed_ = false;
}

int InputChannel::refill() {
  if (fd_ < 0 || failed_) return failed_ ? -2 : -1;
  while (true) {
    ssize_t r = ::read(fd_, buf_, kBuffer);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) {
      failed_ = true;
      return -2;
    }
    if (r == 0) return -1;
    len_ = static_cast<std::size_t>(r);
    pos_ = 1;
    return static_cast<unsigned char>(buf_[0]);
  }
}

InputChannel::Read InputChannel::read_line(char* out, int width, bool& was_cut) {
  was_cut = false;
  std::memset(out, ' ', static_cast<std::size_t>(width));
  if (!is_open()) return Read::end;
  // Up to 1024 bytes are kept for the checks; a longer line is cut anyway.
  unsigned char kept[1024];
  std::size_t n = 0;
  bool any = false, binary = false;
  int c = 0;
  // Most lines end inside the buffer: they go over as one block.
  const void* nl = pos_ < len_ ? std::memchr(data_ + pos_, '\n', len_ - pos_) : nullptr;
  if (nl != nullptr) {
    std::size_t end = static_cast<std::size_t>(static_cast<const char*>(nl) - data_);
    std::size_t size = end - pos_;
    binary = std::memchr(data_ + pos_, '\0', size) != nullptr;
    n = std::min(size, sizeof kept);
    was_cut = size > sizeof kept;
    std::memcpy(kept, data_ + pos_, n);
    pos_ = end + 1;
    any = true;
  }
  while (nl == nullptr && (c = next_byte()) >= 0) {
    any = true;
    if (c == '\n') break;
    if (c == '\0') binary = true;
    if (n < sizeof kept) kept[n++] = static_cast<unsigned char>(c);
    else was_cut = true;
  }
  if (c == -2) return Read::error;
  if (!any) return Read::end;
  if (n > 0 && kept[n - 1] == '\r') --n;
  if (binary || (!was_cut && !valid_utf8(kept, n))) return Read::error;
  if (n > static_cast<std::size_t>(width)) {
    was_cut = true;
    n = static_cast<std::size_t>(width);
  }
  std::memcpy(out, kept, n);
  for (void* tab = std::memchr(out, '\t', n); tab != nullptr;
       tab = std::memchr(tab, '\t', n - static_cast<std::size_t>(static_cast<char*>(tab) - out)))
    *static_cast<char*>(tab) = ' ';
  return Read::line;
}

namespace {

// The one process-wide state of this unit: a signal handler can reach only
// statics, so the open output channel is known here while it is open.
OutputChannel* g_open_output = nullptr;
constexpr int kKeptSignals[] = {SIGINT, SIGTERM, SIGHUP};
struct sigaction g_former[3];

}  // namespace

// Writes what the open channel holds (write(2) is safe in a handler), gives
// the signal its former action and raises it again.
void write_pending_output(int sig) {
  OutputChannel* out = g_open_output;
  if (out != nullptr && out->fd_ >= 0) {
    std::size_t off = 0;
    while (off < out->len_) {
      ssize_t w = ::write(out->fd_, out->buf_ + off, out->len_ - off);
      if (w <= 0) break;
      off += static_cast<std::size_t>(w);
    }
    ::close(out->fd_);
  }
  for (std::size_t i = 0; i < 3; ++i)
    if (kKeptSignals[i] == sig) sigaction(sig, &g_former[i], nullptr);
  raise(sig);
}

extern "C" void on_ending_signal(int sig) { write_pending_output(sig); }

void OutputChannel::keep_on_signals() {
  for (std::size_t i = 0; i < 3; ++i) {
    sigaction(kKeptSignals[i], nullptr, &g_former[i]);
    if (g_former[i].sa_handler == SIG_IGN) continue;  // an ignored signal stays ignored
    struct sigaction act {};
    act.sa_handler = on_ending_signal;
    sigemptyset(&act.sa_mask);
    sigaction(kKeptSignals[i], &act, nullptr);
  }
}

bool OutputChannel::open(std::string_view name) {
  close();
  char path[700];
  if (!c_name(name, path, sizeof path)) return false;
  if (confined_ && std::strchr(path, '/') != nullptr) return false;
  fd_ = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  reported_ = false;
  name_ = name;
  len_ = 0;
  if (fd_ >= 0) g_open_output = this;
  return fd_ >= 0;
}

void OutputChannel::close() {
  if (fd_ < 0) return;
  write_out();
  if (g_open_output == this) g_open_output = nullptr;
  if (::close(fd_) != 0) failed();
  fd_ = -1;
}

bool OutputChannel::write_out() {
  std::size_t off = 0;
  while (off < len_) {
    ssize_t w = ::write(fd_, buf_ + off, len_ - off);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) {
      failed();
      len_ = 0;
      return false;
    }
    off += static_cast<std::size_t>(w);
  }
  len_ = 0;
  return true;
}

void OutputChannel::flush() {
  if (fd_ >= 0) write_out();
}

void OutputChannel::line(std::string_view record) {
  if (fd_ < 0) return;
  if (len_ + record.size() + 1 > kBuffer) write_out();
  if (record.size() + 1 > kBuffer) {  // a record longer than the buffer goes out whole
    std::size_t off = 0;
    while (off < record.size()) {
      ssize_t w = ::write(fd_, record.data() + off, record.size() - off);
      if (w <= 0) {
        failed();
        return;
      }
      off += static_cast<std::size_t>(w);
    }
    buf_[len_++] = '\n';
    return;
  }
  std::memcpy(buf_ + len_, record.data(), record.size());
  len_ += record.size();
  buf_[len_++] = '\n';
}

void OutputChannel::failed() {
  if (reported_) return;
  reported_ = true;
  TextBuilder<800> t;
  t.add(" ! Can not write to output file:").add(name_.trimmed());
  console_.message(t);
}

std::string_view field60(const PathText& name, FixedText<650>& scratch) {
  scratch = name;
  int n = std::max(60, name.length());
  return scratch.sub(1, n);
}

}  // namespace vorn
