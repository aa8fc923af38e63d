// The error reporter and the error count that every operation tests.
#pragma once

#include <string_view>

#include "workspace/messages.h"
#include "workspace/report_sink.h"

namespace vorn {

// report() writes an empty line and " ERROR==" followed by the message;
// report_input_ignored() writes " Error :: Input ignored. " only while no
// error has been counted. Every report raises the count and is a failure of
// the statement (ReportSink::failure), noted with its bare text.
// The text of a message as a note of a failure wants it: without the blanks
// around it and without the "!" that marks most messages.
std::string_view bare_text(std::string_view message);

class Errors {
 public:
  explicit Errors(ReportSink& sink) : sink_(sink) {}

  void report(std::string_view message);
  void report(Msg m) { report(text(m)); }
  void report_input_ignored();
  int count() const { return count_; }
  bool any() const { return count_ != 0; }
  void clear() { count_ = 0; }
  // While quiet, a report only raises the count: a caller that tries many
  // values (the samples of a plot) tests the count and shows nothing.
  void set_quiet(bool quiet) { quiet_ = quiet; }

  // A free-form line, outside the count.
  void message(std::string_view text) { sink_.message(text); }
  // The one way out for a state that correct code cannot reach: the line,
  // then the console's stop. stop(Msg) for a fixed text; a line with a name
  // or a number in it is built on the message's head.
  [[noreturn]] void stop(std::string_view line);
  [[noreturn]] void stop(Msg m) { stop(text(m)); }

 private:
  ReportSink& sink_;
  int count_ = 0;
  bool quiet_ = false;
};

}  // namespace vorn
