// Test helpers: bytes fed to a Keyboard through a pipe, and a pseudo-terminal.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <string_view>

namespace vorn::test {

// The read end of a pipe that holds the given bytes; the write end is closed
// unless keep_open, so the bytes are followed by end of input.
class Feed {
 public:
  explicit Feed(std::string_view bytes, bool keep_open = false) {
    if (::pipe(fds_) != 0) std::abort();
    add(bytes);
    if (!keep_open) close_input();
  }
  ~Feed() {
    ::close(fds_[0]);
    close_input();
  }
  Feed(const Feed&) = delete;
  Feed& operator=(const Feed&) = delete;

  int fd() const { return fds_[0]; }
  void add(std::string_view bytes) {
    while (!bytes.empty()) {
      ssize_t w = ::write(fds_[1], bytes.data(), bytes.size());
      if (w <= 0) std::abort();
      bytes.remove_prefix(static_cast<std::size_t>(w));
    }
  }
  void close_input() {
    if (fds_[1] >= 0) ::close(fds_[1]);
    fds_[1] = -1;
  }

 private:
  int fds_[2] = {-1, -1};
};

// A pseudo-terminal pair; the slave side is the terminal VORN reads.
class Pty {
 public:
  Pty() {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) std::abort();
    slave_ = ::open(::ptsname(master_), O_RDWR | O_NOCTTY);
    if (slave_ < 0) std::abort();
  }
  ~Pty() {
    ::close(slave_);
    ::close(master_);
  }
  Pty(const Pty&) = delete;
  Pty& operator=(const Pty&) = delete;

  int master() const { return master_; }
  int slave() const { return slave_; }
  termios mode() const {
    termios t{};
    ::tcgetattr(slave_, &t);
    return t;
  }
  // Keys typed at the terminal.
  void type(std::string_view bytes) const {
    if (::write(master_, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) std::abort();
  }
  // What the terminal received, read until it ends with tail (or nothing
  // more comes for a long while).
  std::string shown_until(std::string_view tail) const {
    std::string s;
    char buf[512];
    while (s.size() < tail.size() || s.compare(s.size() - tail.size(), tail.size(), tail) != 0) {
      pollfd p{master_, POLLIN, 0};
      if (::poll(&p, 1, 5000) <= 0) break;
      ssize_t n = ::read(master_, buf, sizeof buf);
      if (n <= 0) break;
      s.append(buf, static_cast<std::size_t>(n));
    }
    return s;
  }

 private:
  int master_ = -1;
  int slave_ = -1;
};

inline bool canonical_with_echo(const termios& t) {
  return (t.c_lflag & ICANON) != 0 && (t.c_lflag & ECHO) != 0;
}

}  // namespace vorn::test
