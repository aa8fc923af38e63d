// The input and output channels.
#include "console/files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cerrno>
#include <cstring>
#include <limits>
#include <utility>

#include "console/ending_signals.h"
#include "console/write_all.h"
#include "workspace/bytes.h"
#include "workspace/errors.h"
#include "workspace/messages.h"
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

}  // namespace

bool InputChannel::open(std::string_view name) {
  close();
  char path[700];
  if (!c_name(name, path, sizeof path)) {
    error_ = trim_right(name).empty() ? ENOENT : ENAMETOOLONG;
    return false;
  }
  fd_ = ::open(path, O_RDONLY | O_CLOEXEC);
  return opened();
}

bool InputChannel::open_descriptor(int fd) {
  close();
  fd_ = fcntl(fd, F_DUPFD_CLOEXEC, 0);
  return opened();
}

// A directory opens for reading but holds no lines: it is refused here, so
// that the message says what it is.
bool InputChannel::opened() {
  if (fd_ < 0) {
    error_ = errno;
    return false;
  }
  data_ = buf_;
  at_start_ = true;
  struct stat st {};
  if (fstat(fd_, &st) == 0) {
    if (S_ISDIR(st.st_mode)) {
      close();
      error_ = EISDIR;
      return false;
    }
    id_ = FileId{st.st_dev, st.st_ino};
  }
  return true;
}

void InputChannel::swap(InputChannel& other) {
  std::swap(fd_, other.fd_);
  std::swap(memory_, other.memory_);
  std::swap(data_, other.data_);
  std::swap(pos_, other.pos_);
  std::swap(len_, other.len_);
  std::swap(failed_, other.failed_);
  std::swap(skipping_, other.skipping_);
  std::swap(at_start_, other.at_start_);
  std::swap(lines_, other.lines_);
  std::swap(error_, other.error_);
  std::swap(id_, other.id_);
  std::swap(buf_, other.buf_);
  // A channel that read from its buffer reads from its own one now.
  if (data_ == other.buf_) data_ = buf_;
  if (other.data_ == buf_) other.data_ = other.buf_;
}

bool InputChannel::id(FileId& id) const {
  if (fd_ < 0) return false;
  id = id_;
  return true;
}

bool InputChannel::open_memory(const void* data, std::size_t size) {
  close();
  static const char kEmpty = 0;
  memory_ = size == 0 ? &kEmpty : static_cast<const char*>(data);
  data_ = memory_;
  len_ = size;
  at_start_ = true;
  return true;
}

void InputChannel::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  memory_ = nullptr;
  data_ = nullptr;
  pos_ = len_ = 0;
  failed_ = false;
  skipping_ = false;
  after_cr_ = false;
  at_start_ = false;
  lines_ = 0;
  error_ = 0;
  id_ = FileId{};
}

// An editor may begin a UTF-8 file with the mark EF BB BF; it is no part of
// the first line. Bytes are read on only while those read so far match it,
// so a first line from a pipe is never waited for beyond its own bytes.
void InputChannel::skip_byte_order_mark() {
  static constexpr char kMark[] = {'\xEF', '\xBB', '\xBF'};
  at_start_ = false;
  while (true) {
    std::size_t have = len_ - pos_;
    std::size_t n = std::min(have, sizeof kMark);
    if (std::memcmp(data_ + pos_, kMark, n) != 0) return;
    if (n == sizeof kMark) {
      pos_ += n;
      return;
    }
    if (fd_ < 0) return;  // lines from memory end here
    // The bytes so far move to the buffer's start, the next ones after them.
    std::memmove(buf_, buf_ + pos_, have);
    pos_ = 0;
    len_ = have;
    ssize_t r;
    do r = ::read(fd_, buf_ + len_, kBuffer - len_);
    while (r < 0 && errno == EINTR);
    if (r < 0) {
      failed_ = true;
      error_ = errno;
    }
    if (r <= 0) return;
    len_ += static_cast<std::size_t>(r);
  }
}

int InputChannel::fill() {
  if (failed_) return -1;
  if (fd_ < 0) return 0;
  while (true) {
    ssize_t r = ::read(fd_, buf_, kBuffer);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) {
      failed_ = true;
      error_ = errno;
      return -1;
    }
    pos_ = 0;
    len_ = static_cast<std::size_t>(r);
    return r > 0 ? 1 : 0;
  }
}

InputChannel::Read InputChannel::skip_rest(bool* bang) {
  while (true) {
    if (pos_ == len_) {
      int f = fill();
      if (f < 0) return Read::kError;
      if (f == 0) {
        skipping_ = false;
        return Read::kEnd;
      }
    }
    const char* at = data_ + pos_;
    std::size_t avail = len_ - pos_;
    std::size_t take = bytes::find_either(at, avail, '\n', '\r');
    if (std::memchr(at, '\0', take) != nullptr) return Read::kError;
    if (bang != nullptr && std::memchr(at, '!', take) != nullptr) *bang = true;
    pos_ += take;
    if (take < avail) {
      pass_line_end();
      skipping_ = false;
      return Read::kLine;
    }
  }
}

bool InputChannel::skip_cut_rest() {
  bool bang = false;
  if (skipping_) skip_rest(&bang);
  return bang;
}

// Past the line end at the reading position: a LF, a CR alone, or a CR LF.
// A CR that ends the bytes at hand leaves the test for its LF to the next
// read, so no read waits for a byte beyond its line.
void InputChannel::pass_line_end() {
  if (data_[pos_++] != '\r') return;
  if (pos_ == len_) after_cr_ = true;
  else if (data_[pos_] == '\n') ++pos_;
}

// The LF that completes a CR LF split between two reads.
void InputChannel::pass_lf_after_cr() {
  after_cr_ = false;
  if (pos_ == len_ && fill() <= 0) return;
  if (data_[pos_] == '\n') ++pos_;
}

InputChannel::Read InputChannel::read_line(char* out, int width, bool& was_cut, int* length) {
  std::memset(out, ' ', static_cast<std::size_t>(std::clamp(width, 0, 650)));
  return read_line_over_blanks(out, width, was_cut, length);
}

// A line that ends within the buffer is taken from it in place; any other
// is gathered across fills first. Both are given by give_line.
InputChannel::Read InputChannel::read_line_over_blanks(char* out, int width, bool& was_cut, int* length) {
  was_cut = false;
  ++lines_;
  if (length != nullptr) *length = 0;
  width = std::clamp(width, 0, 650);
  if (!is_open()) return Read::kEnd;
  if (at_start_) [[unlikely]]
    skip_byte_order_mark();
  if (skipping_) {
    Read r = skip_rest(nullptr);
    if (r != Read::kLine) return r;
  }
  if (after_cr_) [[unlikely]]
    pass_lf_after_cr();
  if (pos_ < len_) {
    const char* at = data_ + pos_;
    // Only a line end within the kept bytes and the one after them is
    // looked for: a longer line is cut.
    const std::size_t limit = std::min(len_ - pos_, kept_bytes(width) + 1);
    const std::size_t end = bytes::find_either(at, limit, '\n', '\r');
    if (end < limit) {
      Read r = give_line(out, width, at, end, was_cut, length);
      if (r == Read::kLine) {
        pos_ += end;
        pass_line_end();
      }
      return r;
    }
  }
  return read_across(out, width, was_cut, length);
}

// A line that does not end in the buffer, or ends beyond the kept bytes:
// gathered across fills, cut when the kept bytes are full.
InputChannel::Read InputChannel::read_across(char* out, int width, bool& was_cut, int* length) {
  const std::size_t cap = kept_bytes(width);
  char kept[kLineKept];
  std::size_t n = 0;
  bool any = false;
  while (true) {
    if (pos_ == len_) {
      int f = fill();
      if (f < 0) return Read::kError;
      if (f == 0) break;
    }
    any = true;
    const char* at = data_ + pos_;
    std::size_t avail = len_ - pos_;
    std::size_t take = bytes::find_either(at, avail, '\n', '\r');
    std::size_t room = cap - n;
    if (take > room) {  // the kept bytes are full: the line is given now
      std::memcpy(kept + n, at, room);
      n += room;
      pos_ += room;
      was_cut = true;
      skipping_ = true;
      break;
    }
    std::memcpy(kept + n, at, take);
    n += take;
    pos_ += take;
    if (take < avail) {
      pass_line_end();
      break;
    }
  }
  if (!any) return Read::kEnd;
  Read r = give_line(out, width, kept, n, was_cut, length);
  if (r == Read::kError) skipping_ = false;
  return r;
}

// The rules of a line, for both roads: its n kept bytes (at most width + 1;
// was_cut when the line went on after them) hold no NUL; they are cut to
// width, tabs as blanks, into out. On a NUL out stays blank.
InputChannel::Read InputChannel::give_line(char* out, int width, const char* line, std::size_t n,
                                           bool& was_cut, int* length) {
  const auto w = static_cast<std::size_t>(width);
  std::size_t given = n;
  if (given > w) {
    was_cut = true;
    given = w;
  }
  // At most one kept byte is not given: the one after the width.
  bool nul = given < n && line[n - 1] == '\0';
  if (bytes::copy_line(out, line, given) || nul) {
    std::memset(out, ' ', given);
    was_cut = false;
    return Read::kError;
  }
  if (length != nullptr) *length = static_cast<int>(given);
  return Read::kLine;
}

namespace {

// The one process-wide state of this unit: a signal handler can reach only
// statics, so the open output channel is known here while it is open.
OutputChannel* g_open_output = nullptr;

}  // namespace

namespace {

// Where the last whole record among the n bytes at p ends (0: none does).
std::size_t whole_records(const char* p, std::size_t n) {
  while (n > 0 && p[n - 1] != '\n') --n;
  return n;
}

}  // namespace

void OutputChannel::written(std::size_t from, std::size_t to) {
  std::size_t whole = whole_records(buf_ + from, to - from);
  if (whole > 0) whole_ = size_ + static_cast<off_t>(whole);
  size_ += static_cast<off_t>(to - from);
}

// Before a signal ends the program: writes what the open channel holds and
// has not yet written (write(2) and ftruncate(2) are safe in a handler) and
// closes it. While the channel writes out its buffer a signal only waits,
// and the write's count is taken first, so no byte goes out twice; a write
// that fails part-way is taken back to the last whole record.
void write_output_on_signal() {
  OutputChannel* out = g_open_output;
  g_open_output = nullptr;
  if (out == nullptr || out->fd_ < 0) return;
  while (out->done_ < out->len_ && !out->dead_) {
    ssize_t w = ::write(out->fd_, out->buf_ + out->done_, out->len_ - out->done_);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) {
      if (out->regular_ && out->size_ > out->whole_) {
        int r = ftruncate(out->fd_, out->whole_);
        (void)r;  // nothing more can be done while the program ends
      }
      break;
    }
    std::size_t from = out->done_;
    out->done_ += static_cast<std::size_t>(w);
    out->written(from, out->done_);
  }
  // The room reserved beyond the last whole record is given back.
  if (out->reserved_ > out->whole_) {
    int r = ftruncate(out->fd_, out->whole_);
    (void)r;  // as above
  }
  ::close(out->fd_);
}

OutputChannel::Open OutputChannel::open(std::string_view name, const FileId* reading) {
  close();
  reported_ = false;
  dead_ = false;
  name_ = name;
  len_ = done_ = 0;
  size_ = whole_ = 0;
  error_ = 0;
  char path[700];
  if (!c_name(name, path, sizeof path)) {
    error_ = trim_right(name).empty() ? ENOENT : ENAMETOOLONG;
    return Open::kFailed;
  }
  if (confined_ && std::strchr(path, '/') != nullptr) {
    error_ = EACCES;
    return Open::kFailed;
  }
  // Not truncated at the open: the file may be the one being read, or one
  // that another run writes.
  int fd = ::open(path, O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) {
    error_ = errno;
    return Open::kFailed;
  }
  struct stat st {};
  bool regular = false;
  if (fstat(fd, &st) == 0) {
    if (reading != nullptr && FileId{st.st_dev, st.st_ino} == *reading) {
      ::close(fd);
      return Open::kIsInput;
    }
    regular = S_ISREG(st.st_mode);
    // A file system without locks still takes the file; only a lock that
    // another run holds refuses it.
    if (regular && flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
      ::close(fd);
      return Open::kLocked;
    }
    if (regular && ftruncate(fd, 0) != 0) {
      error_ = errno;
      ::close(fd);
      return Open::kFailed;
    }
  }
  fd_ = fd;
  regular_ = regular;
  reserved_ = 0;
  reserving_ = regular;
  struct rlimit lim {};
  limit_ = getrlimit(RLIMIT_FSIZE, &lim) == 0 && lim.rlim_cur != RLIM_INFINITY
               ? static_cast<off_t>(lim.rlim_cur)
               : std::numeric_limits<off_t>::max();
  g_open_output = this;
  ending_signals::set(ending_signals::Hook::kOutputFile, write_output_on_signal);
  return Open::kOk;
}

bool OutputChannel::reserve() {
  if (!reserving_ || dead_) return false;
  const off_t end = size_ + static_cast<off_t>(len_ + kBuffer);
  int r = end <= limit_ ? 0 : -1;
  if (r == 0) {
    do r = fallocate(fd_, FALLOC_FL_KEEP_SIZE, size_, end - size_);
    while (r != 0 && errno == EINTR);
  }
  if (r != 0) {
    // Near the end of the room (or without fallocate): from now on each
    // statement's records are written at its end.
    reserving_ = false;
    return false;
  }
  reserved_ = end;
  return true;
}

void OutputChannel::close() {
  if (fd_ < 0) return;
  write_out();
  // The room reserved beyond the last record is given back.
  if (reserved_ > size_ && ftruncate(fd_, size_) != 0 && !dead_) {
    error_ = errno;
    dead_ = true;
    failed();
  }
  ending_signals::set(ending_signals::Hook::kOutputFile, nullptr);
  g_open_output = nullptr;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  // Closed before a failure is said: the message is no record of the file.
  int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) {
    error_ = errno;
    failed();
  }
}

// A write that fails takes the file back to its last whole record; the
// records after it are lost, and none is written after the gap.
bool OutputChannel::write_out() {
  if (dead_) {
    len_ = done_ = 0;
    return false;
  }
  bool ok = true;
  ending_signals::hold();
  while (done_ < len_) {
    ssize_t w = ::write(fd_, buf_ + done_, len_ - done_);
    if (w > 0) {
      std::size_t from = done_;
      done_ += static_cast<std::size_t>(w);
      written(from, done_);
    } else if (w < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && wait_writable(fd_)) {
      // A FIFO its reader made non-blocking: the write waits as a blocking one does.
    } else if (!(w < 0 && errno == EINTR)) {
      ok = false;
      dead_ = true;
      error_ = w < 0 ? errno : EIO;
      if (regular_ && size_ > whole_ && ftruncate(fd_, whole_) == 0) size_ = whole_;
      break;
    }
    if (ending_signals::waiting()) break;
  }
  ending_signals::release();
  if (!ok) failed();
  len_ = done_ = 0;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  return ok;
}

void OutputChannel::flush() {
  if (fd_ >= 0 && len_ > 0) write_out();
}

// A record is counted in the buffer once it is whole, line end included.
// Its blanks at the end are left out; its first character is its line
// control and stays.
void OutputChannel::line(std::string_view record) {
  if (fd_ < 0 || dead_) return;
  std::size_t n = record.size();
  while (n > 1 && record[n - 1] == ' ') --n;
  record = record.substr(0, n);
  if (len_ > 0 && record.size() + 1 > kBuffer - len_) write_out();
  // Only a record longer than the buffer goes out in pieces.
  while (true) {
    std::size_t room = kBuffer - len_;
    if (record.size() < room) break;
    std::memcpy(buf_ + len_, record.data(), room);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    len_ = kBuffer;
    record.remove_prefix(room);
    write_out();
  }
  std::memcpy(buf_ + len_, record.data(), record.size());
  buf_[len_ + record.size()] = '\n';
  std::atomic_signal_fence(std::memory_order_seq_cst);
  len_ += record.size() + 1;
}

void OutputChannel::failed() {
  lost_ = true;
  if (reported_) return;
  reported_ = true;
  file_failure(console_, Msg::kCannotWriteOutput, name_, error_, /*field60=*/false);
}

std::string_view field60(const PathText& name, FixedText<650>& scratch) {
  scratch = name;
  int n = std::max(60, name.length());
  return scratch.sub(1, n);
}

void file_failure(Console& console, Msg head, const PathText& name, int error, bool padded, bool not_text) {
  std::string_view reason = error != 0 ? std::string_view(std::strerror(error))
                            : not_text ? text(Msg::kInputNotText)
                                       : std::string_view();
  PathText scratch;
  TextBuilder<800> shown;
  shown.add(text(head)).add(padded ? field60(name, scratch) : name.trimmed());
  if (!reason.empty()) shown.add(" (").add(reason).add(")");
  TextBuilder<800> bare;
  bare.add(bare_text(text(head))).add(' ').add(name.trimmed());
  if (!reason.empty()) bare.add(": ").add(reason);
  console.failure(shown, bare);
}

}  // namespace vorn
