// An output unit for listings: the console or the output file.
#pragma once

#include <string_view>

#include "console/console.h"

namespace vorn {

// Receives fixed-layout records, first character (line control) included.
class LineOut {
 public:
  virtual ~LineOut() = default;
  virtual void line(std::string_view record) = 0;
};

class ConsoleOut final : public LineOut {
 public:
  explicit ConsoleOut(Console& c) : c_(c) {}
  void line(std::string_view record) override { c_.line(record); }

 private:
  Console& c_;
};

}  // namespace vorn
