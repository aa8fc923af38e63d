// What the simplifier needs of the keyboard: a key read that never waits.
#pragma once

namespace vorn {

class KeyReader {
 public:
  virtual ~KeyReader() = default;
  // 0 when no key is waiting; a character code; 256 times an extended key's
  // scan code.
  virtual int read_key() = 0;
  // Keys can only be pressed into a terminal: a pipe is never polled.
  virtual bool is_terminal() const = 0;
};

}  // namespace vorn
