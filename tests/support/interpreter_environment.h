// COMSPEC and SHELL, the variables that name Ctrl-E's command interpreter,
// kept as a test found them and put back when it ends.
#pragma once

#include <cstdlib>
#include <string>

namespace vorn::test_support {

class InterpreterEnvironment {
 public:
  InterpreterEnvironment() {
    for (Saved& s : saved_) {
      const char* v = std::getenv(s.name);
      s.had = v != nullptr;
      if (s.had) s.value = v;
    }
  }
  ~InterpreterEnvironment() {
    for (Saved& s : saved_) {
      if (s.had) setenv(s.name, s.value.c_str(), 1);
      else unsetenv(s.name);
    }
  }
  InterpreterEnvironment(const InterpreterEnvironment&) = delete;
  InterpreterEnvironment& operator=(const InterpreterEnvironment&) = delete;

  // Both variables name program.
  static void name_both(const std::string& program) {
    setenv("COMSPEC", program.c_str(), 1);
    setenv("SHELL", program.c_str(), 1);
  }

 private:
  struct Saved {
    const char* name;
    bool had = false;
    std::string value;
  };
  Saved saved_[2] = {{"COMSPEC", false, {}}, {"SHELL", false, {}}};
};

}  // namespace vorn::test_support
