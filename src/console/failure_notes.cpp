// The notes of failures on standard error.
#include "console/failure_notes.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "console/visible_text.h"
#include "workspace/messages.h"
#include "workspace/text_builder.h"

namespace vorn {

// Two descriptors are one place when they are one file (a pipe or a file
// opened twice: its device and inode), or one terminal (its device).
bool FailureNotes::wanted() {
  if (known_) return wanted_;
  known_ = true;
  struct stat a {
  }, b{};
  if (fd_ < 0 || fstat(fd_, &a) != 0) return wanted_ = false;
  if (console_fd_ < 0 || fstat(console_fd_, &b) != 0) return wanted_ = true;
  bool same_file = a.st_dev == b.st_dev && a.st_ino == b.st_ino;
  bool same_terminal = S_ISCHR(a.st_mode) && S_ISCHR(b.st_mode) && a.st_rdev == b.st_rdev &&
                       isatty(fd_) != 0 && isatty(console_fd_) != 0;
  terminal_ = isatty(fd_) != 0;
  return wanted_ = !(same_file || same_terminal);
}

void FailureNotes::note(std::string_view name, int line, std::string_view text) {
  if (fd_ < 0 || !wanted()) return;
  TextBuilder<1600> t;
  t.add(vorn::text(Msg::kNoteHead));
  if (line == 0) t.add(vorn::text(Msg::kCommandLinePlace));
  else t.add(name.empty() ? std::string_view("-") : name).add(':').add_int_width(line, 1);
  t.add(": ").add(text).add('\n');
  // A name or a line may hold any byte: a terminal gets none that acts.
  TextBuilder<4096> shown;
  if (terminal_) {
    std::string_view all = t;
    put_visibly(all.substr(0, all.size() - 1), [&shown](char c) { shown.add(c); });
    shown.add('\n');
  }
  std::string_view v = terminal_ ? shown.view() : t.view();
  while (!v.empty()) {
    ssize_t w = ::write(fd_, v.data(), v.size());
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return;  // a note that cannot be written is dropped
    v.remove_prefix(static_cast<std::size_t>(w));
  }
}

}  // namespace vorn
