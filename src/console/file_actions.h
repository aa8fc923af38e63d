// /IN and /OUT: opening, switching and closing the files, with their prompts.
#pragma once

#include <string_view>

#include "console/console.h"
#include "console/files.h"
#include "console/line_editor.h"

namespace vorn {

enum class Source { kKeyboard, kInputFile };

class FileActions {
 public:
  FileActions(Console& console, LineEditor& editor, InputChannel& in, OutputChannel& out)
      : console_(console), editor_(editor), in_(in), out_(out) {}

  // The /IN action; text is the statement text with the case as typed.
  void in_action(std::string_view text, Source& source);
  // The /OUT action.
  void out_action(std::string_view text);

  // Ask for a file name until an existing file opens, or a cancel.
  int prompt_input_file(Msg prompt, PathText& name);
  int prompt_output_file(Msg prompt, std::string_view extension, PathText& name);
  // Appends the extension when the bare file name (after the last "]" or
  // ":") has no ".".
  static void default_extension(PathText& name, std::string_view extension);

  const PathText& input_name() const { return in_name_; }
  // A session's next prompt: the files read for the lines before it may be
  // read again (a file that names itself is still refused within a line).
  void forget_input_files() { read_count_ = 0; }

 private:
  enum class Opened { kOk, kFailed, kReadBefore, kTooMany };

  void say(Msg m, const PathText& name);
  // Opens an input file that this run has not read yet, and remembers it.
  Opened open_input(const PathText& name);
  void say_not_opened(Opened why, const PathText& name);
  // Opens the output file unless it is the file being read or another run
  // holds it; says why not.
  OutputChannel::Open open_output(const PathText& name);
  // The answer of a prompt, or false after ESC, an extended key or blank.
  bool ask(std::string_view prompt, PathText& name);

  Console& console_;
  LineEditor& editor_;
  InputChannel& in_;
  OutputChannel& out_;
  PathText in_name_;
  // The input files of this run: a file read again would repeat itself
  // without end.
  static constexpr int kMaxInputFiles = 256;
  FileId read_[kMaxInputFiles];
  int read_count_ = 0;
};

}  // namespace vorn
