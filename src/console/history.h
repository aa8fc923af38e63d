// The lines of the sessions: kept in a file, so that the next session walks
// back through this one's too.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"

namespace vorn {

// The newest kCap lines, oldest first. Each line accepted is appended to the
// file at once (a session that is killed keeps it), unless it is blank or
// the same as the line before it. The file holds one line per line; when it
// holds more than kCap lines at the start or the end of a session it is
// written again with the newest kCap only. It is made with mode 600, and the
// folders to it with mode 700 where they are missing. Lines that the editor
// could not show (control characters, bad UTF-8, longer than kWidth) are
// left out when the file is read.
class History {
 public:
  static constexpr std::size_t kCap = 1000;
  static constexpr std::size_t kWidth = 230;

  // $XDG_STATE_HOME/vorn/history, or $HOME/.local/state/vorn/history when
  // XDG_STATE_HOME is unset, empty or not an absolute path; empty when HOME
  // gives no absolute path either (the history is then this session's only).
  [[gnu::cold]] static std::string default_path();

  // The history of the file at path (none yet when it does not exist).
  // Messages about a file that cannot be read or written go to console.
  [[gnu::cold]] History(Console& console, std::string path);
  [[gnu::cold]] ~History();
  History(const History&) = delete;
  History& operator=(const History&) = delete;

  [[gnu::cold]] void add(std::string_view line);
  std::size_t size() const { return lines_.size(); }
  const std::string& at(std::size_t i) const { return lines_[i]; }
  const std::string& path() const { return path_; }

  // Whether the editor can show the line as it is.
  [[gnu::cold]] static bool showable(std::string_view line);

 private:
  [[gnu::cold]] void load();
  [[gnu::cold]] bool open_for_append();
  [[gnu::cold]] void rewrite();
  [[gnu::cold]] void report(std::string_view what);

  Console& console_;
  std::string path_;
  std::vector<std::string> lines_;
  std::size_t file_lines_ = 0;  // lines in the file
  int fd_ = -1;
  bool failed_ = false;  // the file cannot be written: reported once
};

}  // namespace vorn
