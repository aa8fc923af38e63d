// Writes that finish on any kind of descriptor.
#pragma once

#include <cstddef>

namespace vorn {

// Waits until fd takes more bytes: a descriptor in non-blocking mode (a pipe
// whose other end set O_NONBLOCK on the open file they share) says EAGAIN
// when it is full, where a blocking one would wait. A signal ends the wait
// early (true: the caller writes again). False when the wait itself fails.
bool wait_writable(int fd);

// Writes the n bytes at p: an interrupted write is taken up again and a full
// non-blocking descriptor is waited for. Gives 0, or the errno of the write
// that failed (EIO for a write that took nothing).
int write_all(int fd, const char* p, std::size_t n);

}  // namespace vorn
