// A fresh set of the parsing and evaluation subsystems, one per test case.
#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

#include "support/systems.h"

namespace vorn::testing {

struct System : ParseSystem {
  double last = 0.0;  // the last result, as the command loop keeps it

  int eval(std::string_view text) {
    int status = -1;
    statements.evaluate_text(last, text, status);
    return status;
  }
  int assign(std::string_view name, std::string_view text, bool save = false) {
    int status = -1;
    statements.assign_text(last, name, text, status, save);
    return status;
  }
  int define(std::string_view fname, std::string_view argname, std::string_view text) {
    int status = -1;
    statements.define_text(fname, argname, text, status);
    return status;
  }
  // Everything shown since the previous call.
  std::string output() {
    std::string all = console.captured();
    std::string fresh = all.substr(seen_);
    seen_ = all.size();
    return fresh;
  }

 private:
  std::size_t seen_ = 0;
};

// A line of equation text and the value it must give.
struct ValueCase {
  const char* input;
  double expected;
};

inline std::unique_ptr<System> fresh_system() { return std::make_unique<System>(); }

// What errors reported one after another show on a console that has shown
// nothing yet.
inline std::string error_lines(std::initializer_list<std::string_view> messages) {
  std::string s;
  bool first = true;
  for (std::string_view m : messages) {
    if (!first) s += "\n";
    s += "\n ERROR==";
    s += m;
    first = false;
  }
  return s;
}

}  // namespace vorn::testing
