// The error reporter and the error count that every operation tests.
#pragma once

#include <string_view>

#include "workspace/report_sink.h"

namespace vorn {

// report() writes an empty line and " ERROR==" followed by the message; a
// report of a single blank writes " Error :: Input ignored. " only while no
// error has been counted. Every report raises the count.
class Errors {
 public:
  explicit Errors(ReportSink& sink) : sink_(sink) {}

  void report(std::string_view message);
  int count() const { return count_; }
  bool any() const { return count_ != 0; }
  void clear() { count_ = 0; }

  // A free-form line, outside the count.
  void message(std::string_view text) { sink_.message(text); }
  // The one way out for a state that correct code cannot reach.
  [[noreturn]] void stop(std::string_view line);

 private:
  ReportSink& sink_;
  int count_ = 0;
};

}  // namespace vorn
