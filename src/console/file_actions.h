// /IN and /OUT: opening, switching and closing the files, with their prompts.
#pragma once

#include <array>
#include <memory>
#include <string_view>

#include "console/console.h"
#include "console/files.h"
#include "console/line_editor.h"

namespace vorn {

enum class Source { kKeyboard, kInputFile };

class FileActions {
 public:
  // At most this many input files are open at once: the one being read and
  // the ones that wait for it (the message says the number).
  static constexpr int kMaxOpenInputs = 16;

  FileActions(Console& console, LineEditor& editor, InputChannel& in, OutputChannel& out)
      : console_(console), editor_(editor), in_(in), out_(out) {}
  ~FileActions();
  FileActions(const FileActions&) = delete;
  FileActions& operator=(const FileActions&) = delete;

  // The /IN action; text is the statement text with the case as typed.
  void in_action(std::string_view text, Source& source);
  // /IN=NAME in an input file: NAME is read now, and the file being read
  // waits, at the line after this one, until NAME ends. A file that is
  // being read already (it would read itself without end) is refused.
  void nest_action(std::string_view text);
  // The file being read has ended: true when a file waited for it, which is
  // then read on from where it stopped.
  bool resume();
  // The /OUT action.
  void out_action(std::string_view text);

  // Ask for a file name until an existing file opens, or a cancel.
  int prompt_input_file(Msg prompt, PathText& name);
  int prompt_output_file(Msg prompt, std::string_view extension, PathText& name);
  // Appends the extension when the bare file name (after the last "]" or
  // ":") has no ".".
  static void default_extension(PathText& name, std::string_view extension);

  // The name of the file being read.
  const PathText& input_name() const { return in_name_; }
  // Some file named in this run did not open, or was refused.
  bool refused() const { return refused_; }
  // A session's next prompt: the files read for the lines before it may be
  // read again (a file that names itself is still refused within a line).
  void forget_input_files() { read_count_ = 0; }

 private:
  enum class Opened { kOk, kFailed, kReadBefore, kTooMany, kReadsItself };

  // A file that waits while the file it named is read.
  struct Waiting {
    InputChannel channel;
    PathText name;
  };

  void say(Msg m, const PathText& name);
  // A named file that did not open: the failure, and the run's status.
  void refuse(Msg m, const PathText& name, int error = 0);
  // Opens an input file on channel and remembers it. A file that this run has
  // read already is refused, or with nested only one that is being read.
  Opened open_input(InputChannel& channel, const PathText& name, bool nested);
  bool being_read(const FileId& id) const;
  // Why a named input file did not open; a failure of the statement,
  // except at a prompt, which asks again.
  void say_not_opened(Opened why, const PathText& name, int error, bool failure = true);
  // Opens the output file unless it is the file being read or another run
  // holds it; says why not.
  OutputChannel::Open open_output(const PathText& name);
  // The answer of a prompt, or false after ESC, an extended key or blank.
  bool ask(std::string_view prompt, PathText& name);
  // The files that wait are closed: no more lines come from any of them.
  void drop_waiting();

  Console& console_;
  LineEditor& editor_;
  InputChannel& in_;
  OutputChannel& out_;
  bool refused_ = false;
  int prompt_error_ = 0;  // why the prompted output file did not open (0: a cancel)
  PathText in_name_;
  // Made only when a file names another with /IN=.
  std::array<std::unique_ptr<Waiting>, kMaxOpenInputs - 1> waiting_;
  int waiting_count_ = 0;
  // The input files of this run: a file read again by /IN NAME would repeat
  // itself without end.
  static constexpr int kMaxInputFiles = 256;
  FileId read_[kMaxInputFiles];
  int read_count_ = 0;
  PathText prompt_tried_;  // the prompted output file that did not open
};

}  // namespace vorn
