// Writes that finish on any kind of descriptor.
#include "console/write_all.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace vorn {

// A signal ends the wait too, so that a caller that holds the signals
// that end the program can look at them before it writes again.
bool wait_writable(int fd) {
  pollfd p{fd, POLLOUT, 0};
  return ::poll(&p, 1, -1) >= 0 || errno == EINTR;  // writable, or an error the next write names
}

int write_all(int fd, const char* p, std::size_t n) {
  while (n > 0) {
    ssize_t w = ::write(fd, p, n);
    if (w > 0) {
      p += w;
      n -= static_cast<std::size_t>(w);
      continue;
    }
    if (w < 0 && errno == EINTR) continue;
    if (w < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      int saved = errno;
      if (wait_writable(fd)) continue;
      return saved;
    }
    return w < 0 ? errno : EIO;
  }
  return 0;
}

}  // namespace vorn
