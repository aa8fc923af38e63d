// The input and output channels: one text file each.
#pragma once

#include <string_view>

#include "console/console.h"
#include "console/line_out.h"
#include "workspace/fixed_text.h"

namespace vorn {

// A file name as typed: case kept, not cut to the 60-character field that
// messages still pad it to.
using PathText = FixedText<650>;

// Reads lines of a text file. Lines may end in CR LF. A line that holds a
// NUL byte or is not UTF-8 text, or a failing read, ends the reading as an
// error; a line longer than the caller's width is cut and says so.
class InputChannel {
 public:
  enum class Read { line, end, error };

  InputChannel() = default;
  ~InputChannel() { close(); }
  InputChannel(const InputChannel&) = delete;
  InputChannel& operator=(const InputChannel&) = delete;

  bool open(std::string_view name);
  // Reads lines from memory (the bytes must outlive the reading).
  bool open_memory(const void* data, std::size_t size);
  void close();
  bool is_open() const { return fd_ >= 0 || memory_ != nullptr; }
  // The next line, cut or blank-filled to width characters of out.
  Read read_line(char* out, int width, bool& was_cut);

 private:
  // The next byte of the file, or -1 at its end, -2 on a read error.
  int next_byte() {
    if (pos_ < len_) return static_cast<unsigned char>(data_[pos_++]);
    return refill();
  }
  int refill();

  static constexpr std::size_t kBuffer = 1 << 16;
  int fd_ = -1;
  const char* memory_ = nullptr;
  const char* data_ = nullptr;  // the buffer, or the memory being read
  std::size_t pos_ = 0;
  std::size_t len_ = 0;
  bool failed_ = false;
  char buf_[kBuffer];
};

// Writes records (first character included) one per line. The first failing
// write is reported once on the console; nothing written before is lost:
// the lines still in the buffer are written at every end of the run, also
// when SIGINT, SIGTERM or SIGHUP ends it (see keep_on_signals()).
class OutputChannel final : public LineOut {
 public:
  explicit OutputChannel(Console& console) : console_(console) {}
  ~OutputChannel() override { close(); }
  OutputChannel(const OutputChannel&) = delete;
  OutputChannel& operator=(const OutputChannel&) = delete;

  bool open(std::string_view name);
  void close();
  bool is_open() const { return fd_ >= 0; }
  // From now on a name with a directory part does not open.
  void confine_to_working_directory() { confined_ = true; }
  void line(std::string_view record) override;
  void flush();
  const PathText& name() const { return name_; }

  // A signal that ends the program first writes out the lines of the open
  // output channel. Installed once by the main program.
  static void keep_on_signals();

 private:
  friend void write_pending_output(int);
  void failed();
  bool write_out();

  Console& console_;
  int fd_ = -1;
  static constexpr std::size_t kBuffer = 1 << 15;
  char buf_[kBuffer];
  std::size_t len_ = 0;  // bytes in buf_ not yet written
  bool reported_ = false;
  bool confined_ = false;
  PathText name_;
};

// The name for a message: the full 60-character field, longer names whole.
std::string_view field60(const PathText& name, FixedText<650>& scratch);

}  // namespace vorn
