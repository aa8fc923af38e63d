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
  // The key mode held across many polls, so that keys are not echoed
  // between them and the mode is not switched for each. Nests.
  virtual void hold_keys() {}
  virtual void release_keys() {}

  // Holds the key mode for its lifetime (nothing for a null reader).
  class Hold {
   public:
    explicit Hold(KeyReader* k) : k_(k) {
      if (k_ != nullptr) k_->hold_keys();
    }
    ~Hold() {
      if (k_ != nullptr) k_->release_keys();
    }
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;

   private:
    KeyReader* k_;
  };
};

}  // namespace vorn
