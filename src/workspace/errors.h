// The error reporter and the error count that every operation tests.
#pragma once

#include <string_view>

#include "console/console.h"

namespace vorn {

// report() writes an empty line and " ERROR==" followed by the message; a
// report of a single blank writes " Error :: Input ignored. " only while no
// error has been counted. Every report raises the count.
class Errors {
 public:
  explicit Errors(Console& console) : console_(console) {}

  void report(std::string_view message);
  int count() const { return count_; }
  bool any() const { return count_ != 0; }
  void clear() { count_ = 0; }

  Console& console() { return console_; }

 private:
  Console& console_;
  int count_ = 0;
};

}  // namespace vorn
