// An output unit for listings: the console or the output file.
#pragma once

#include <string_view>

#include "console/console.h"
#include "workspace/text_builder.h"

namespace vorn {

// The mark after a listing text that was cut, as a unit that is not
// rendered (the output file, a text file) gets it: a blank and the double
// angle in UTF-8, without attributes. The console shows it blinking.
inline constexpr std::string_view kCutMarkBytes = " \xC2\xBB";

// Receives fixed-layout records, first character (line control) included.
class LineOut {
 public:
  virtual ~LineOut() = default;
  virtual void line(std::string_view record) = 0;
  // The record followed by the cut mark, as one record. By default the mark
  // goes out as its text; a rendering unit shows it its own way.
  virtual void line_with_cut_mark(std::string_view record) {
    TextBuilder<kCutRecordMax> r;
    r.add(record.substr(0, kCutRecordMax - kCutMarkBytes.size())).add(kCutMarkBytes);
    line(r);
  }

 protected:
  static constexpr std::size_t kCutRecordMax = 4608;
};

// The console shows the cut mark through its attributes and DOS characters,
// so a pipe gets no escape sequence and a terminal the character as UTF-8.
class ConsoleOut final : public LineOut {
 public:
  explicit ConsoleOut(Console& c) : c_(c) {}
  void line(std::string_view record) override { c_.line(record); }
  // The mark stays on the record's line; the raw line end that follows
  // stands for the one the next record would write before itself.
  void line_with_cut_mark(std::string_view record) override {
    c_.line(record, true);
    c_.attr(Attr::kBlink);
    c_.raw(" ");
    c_.dos_char(DosChar::kAngle);
    c_.attr(Attr::kNormal);
    c_.raw("\n");
  }

 private:
  Console& c_;
};

}  // namespace vorn
