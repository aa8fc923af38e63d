// The input and output channels: one text file each.
#pragma once

#include <sys/types.h>

#include <string_view>

#include "console/console.h"
#include "console/line_out.h"
#include "workspace/fixed_text.h"

namespace vorn {

// A file name as typed: case kept, not cut to the 60-character field that
// messages still pad it to.
using PathText = FixedText<650>;

// Which file an open descriptor is: its device and inode.
struct FileId {
  dev_t dev = 0;
  ino_t ino = 0;
  bool operator==(const FileId&) const = default;
};

// Reads lines of a text file. Lines end in LF, CR LF or CR alone (an old
// Macintosh file); any byte but NUL is text. A UTF-8 byte-order mark at the very start of the file is
// skipped. A NUL byte (a file that is not text) or a failing read ends the reading as an error. A line longer
// than the caller's width is cut and says so: it is given as soon as its kept bytes are full, and its rest is
// skipped by the next read, so no read waits for a line end before the line is given.
class InputChannel {
 public:
  enum class Read { kLine, kEnd, kError };

  InputChannel() = default;
  ~InputChannel() { close(); }
  InputChannel(const InputChannel&) = delete;
  InputChannel& operator=(const InputChannel&) = delete;

  // Opens a file for reading; a directory is refused (EISDIR). On failure
  // error() says why.
  bool open(std::string_view name);
  // Reads from a copy of the descriptor (standard input).
  bool open_descriptor(int fd);
  // Reads lines from memory (the bytes must outlive the reading).
  bool open_memory(const void* data, std::size_t size);
  void close();
  bool is_open() const { return fd_ >= 0 || memory_ != nullptr; }
  // The next line, cut or blank-filled to width (at most 650) characters of
  // out; length, when given, receives how many characters of out the line
  // filled (every one after them is blank).
  Read read_line(char* out, int width, bool& was_cut, int* length = nullptr);
  // The same into width characters of out that are blank already.
  Read read_line_over_blanks(char* out, int width, bool& was_cut, int* length = nullptr);
  // The file being read; false for lines from memory.
  bool id(FileId& id) const;
  // Why the open or the last read failed: an errno value, or 0 for a NUL
  // byte (a file that is not text).
  int error() const { return error_; }
  // The reads of lines since the file was opened: the number of the line
  // read last.
  int lines() const { return lines_; }
  // Exchanges the files of two channels, each with its place in its file.
  void swap(InputChannel& other);
  // After a line that was cut: skips the rest of it now; gives whether a "!"
  // was in that rest.
  bool skip_cut_rest();

 private:
  bool opened();
  // More bytes into the buffer: 1, 0 at the end of the file, -1 on an error.
  int fill();
  // Skips the rest of a cut line: line (its end found), end or error; sets
  // bang, when given, if a "!" was among the bytes skipped.
  Read skip_rest(bool* bang);
  void pass_line_end();
  void pass_lf_after_cr();
  // At the start of the file: skips a byte-order mark there.
  [[gnu::noinline]] void skip_byte_order_mark();
  [[gnu::noinline]] Read read_across(char* out, int width, bool& was_cut, int* length);
  [[gnu::always_inline]] inline Read give_line(char* out, int width, const char* line, std::size_t n,
                                               bool& was_cut, int* length);
  // A line keeps one byte more than the width, which shows that it was cut.
  static std::size_t kept_bytes(int width) { return static_cast<std::size_t>(width) + 1; }
  static constexpr std::size_t kLineKept = 651;

  static constexpr std::size_t kBuffer = 1 << 16;
  int fd_ = -1;
  const char* memory_ = nullptr;
  const char* data_ = nullptr;  // the buffer, or the memory being read
  std::size_t pos_ = 0;
  std::size_t len_ = 0;
  bool failed_ = false;
  bool skipping_ = false;  // the rest of a cut line is still to be skipped
  bool after_cr_ = false;  // a CR ended the last line and the bytes at hand: a LF may follow
  bool at_start_ = false;  // nothing read yet
  int lines_ = 0;
  int error_ = 0;
  FileId id_;
  char buf_[kBuffer];
};

// Writes records (first character included) one per line, without the
// blanks at their ends (the first character stays). A regular file is written
// in blocks: the records wait in the buffer until it is full, flush() is
// called (before the program waits for input or runs a command) or the
// channel closes. They wait past the end of their statement only where the
// file has room for them already: at the end of a statement the space for
// its records and the next block is reserved (fallocate(2), within the
// file-size limit), and where it cannot be, the records are written at once.
// Any other file (a pipe, a terminal) gets the records of each statement at
// once. So a write that fails is reported at the statement whose records it
// lost. The first failing write is reported once on the console, with the
// system's reason, a regular file is cut back to its last whole record, and
// nothing more is written to it. Nothing written before is lost:
// the records still in the buffer are written at every end of the run, also
// when SIGINT, SIGTERM, SIGHUP, SIGQUIT or SIGPIPE ends it (ending_signals.h),
// each exactly once whenever the signal comes. While the channel holds a
// regular file it holds an advisory lock on it, so that two runs never write
// one file.
class OutputChannel final : public LineOut {
 public:
  enum class Open { kOk, kFailed, kIsInput, kLocked };

  explicit OutputChannel(Console& console) : console_(console) {}
  ~OutputChannel() override { close(); }
  OutputChannel(const OutputChannel&) = delete;
  OutputChannel& operator=(const OutputChannel&) = delete;

  // Creates or replaces the file. A file that is the one being read (same
  // device and inode as reading), or that another run holds, is refused
  // before anything is truncated. After kFailed, error() says why.
  Open open(std::string_view name, const FileId* reading = nullptr);
  int error() const { return error_; }
  void close();
  bool is_open() const { return fd_ >= 0; }
  // Some record of this run did not reach its output file.
  bool lost() const { return lost_; }
  // From now on a name with a directory part does not open.
  void confine_to_working_directory() { confined_ = true; }
  bool confined() const { return confined_; }
  void line(std::string_view record) override;
  // Writes out every record given so far.
  void flush();
  // The end of a statement: the file gets its records now, unless it has
  // room for them already.
  void flush_statement() {
    if (len_ > 0 && size_ + static_cast<off_t>(len_) > reserved_ && !reserve()) write_out();
  }
  const PathText& name() const { return name_; }

 private:
  friend void write_output_on_signal();
  void failed();
  bool write_out();
  // Room in the file for the records waiting and the next block; false
  // where there is none, or none can be reserved (not a regular file, a
  // file system without fallocate(2)): the records are then written at the
  // end of each statement.
  [[gnu::noinline]] bool reserve();
  // The bytes from..to of the buffer reached the file: the end of the last
  // whole record among them moves on.
  void written(std::size_t from, std::size_t to);

  // Member order: link/README.md.
  Console& console_;
  int fd_ = -1;
  std::size_t len_ = 0;     // bytes in buf_
  std::size_t done_ = 0;    // of them already written
  off_t size_ = 0;          // bytes written to the file
  off_t whole_ = 0;         // of them, up to the end of the last whole record
  off_t reserved_ = 0;      // the file has room up to here (0: none reserved)
  off_t limit_ = 0;         // the file-size limit of the process
  bool regular_ = false;    // a regular file: a torn record can be cut off
  bool reserving_ = false;  // room is reserved until a reservation fails
  bool dead_ = false;       // a write failed: nothing more is written
  bool reported_ = false;
  bool lost_ = false;
  bool confined_ = false;
  int error_ = 0;
  PathText name_;
  static constexpr std::size_t kBuffer = 1 << 16;
  char buf_[kBuffer];
};

// The name for a message: the full 60-character field, longer names whole.
std::string_view field60(const PathText& name, FixedText<650>& scratch);

// A failure about a named file: on the console the message head, the name
// in its 60-character field (when padded) and, when there is one, the
// system's reason for error in brackets; noted as "head name: reason".
// error 0 with not_text: the file holds a NUL byte.
void file_failure(Console& console, Msg head, const PathText& name, int error, bool padded = true,
                  bool not_text = false);

}  // namespace vorn
