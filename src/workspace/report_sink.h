// Where the error reporter's lines go: the console provides it.
#pragma once

#include <string_view>

namespace vorn {

// The ground floor cannot see the console, so the reporter writes through this
// small interface. message() is a free-form line; failure() is a message that
// says a statement failed: shown as message() shows it (after an empty line
// when spaced), and noted wherever failures are kept besides the console,
// with bare, the text a reader wants there (no frame, no padding). stop()
// ends the program for a state that correct code cannot reach.
class ReportSink {
 public:
  virtual void message(std::string_view text, bool stay = false) = 0;
  virtual void failure(std::string_view shown, std::string_view bare, bool spaced = false) = 0;
  [[noreturn]] virtual void stop(std::string_view line) = 0;

 protected:
  ~ReportSink() = default;
};

}  // namespace vorn
