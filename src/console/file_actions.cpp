// The /IN and /OUT actions and the file-name prompts.
#include "console/file_actions.h"

#include "workspace/messages.h"
#include "workspace/text_builder.h"

namespace vorn {

namespace {
constexpr int kEsc = 27;
}  // namespace

// A message followed directly by the name in its 60-character field.
void FileActions::say(Msg m, const PathText& name) {
  PathText scratch;
  TextBuilder<800> t;
  t.add(text(m)).add(field60(name, scratch));
  console_.message(t);
}

// What is shown so far goes out first: an open may wait (a FIFO without a
// writer or a reader).
FileActions::Opened FileActions::open_input(const PathText& name) {
  console_.flush();
  // "-" is standard input, as for most tools: the stream the keys come from.
  Keyboard& keys = editor_.keyboard();
  bool ok = name.trimmed() == "-" ? in_.open_descriptor(keys.stream_fd()) : in_.open(name.trimmed());
  if (!ok) return Opened::kFailed;
  FileId id;
  if (!in_.id(id)) return Opened::kOk;
  for (int i = 0; i < read_count_; ++i) {
    if (read_[i] == id) {
      in_.close();
      return Opened::kReadBefore;
    }
  }
  if (read_count_ == kMaxInputFiles) {
    in_.close();
    return Opened::kTooMany;
  }
  read_[read_count_++] = id;
  // The input file is the stream the keys come from (/dev/stdin, a FIFO
  // that is standard input as well): no line of it may answer a prompt.
  if (keys.reads(id.dev, id.ino)) keys.leave_stream();
  return Opened::kOk;
}

void FileActions::say_not_opened(Opened why, const PathText& name) {
  if (why == Opened::kReadBefore) say(Msg::kInputAlreadyRead, name);
  else if (why == Opened::kTooMany) say(Msg::kTooManyInputFiles, name);
}

OutputChannel::Open FileActions::open_output(const PathText& name) {
  console_.flush();
  FileId reading;
  OutputChannel::Open r = out_.open(name.trimmed(), in_.id(reading) ? &reading : nullptr);
  if (r == OutputChannel::Open::kIsInput) say(Msg::kOutputIsInput, name);
  else if (r == OutputChannel::Open::kLocked) say(Msg::kOutputLocked, name);
  return r;
}

void FileActions::in_action(std::string_view text, Source& source) {
  if (trim_right(text).empty()) {
    if (source == Source::kInputFile) {
      console_.message(Msg::kUserInput);
      source = Source::kKeyboard;
      return;
    }
    source = Source::kInputFile;
    in_.close();
    int status = prompt_input_file(Msg::kAskInputFile, in_name_);
    if (status != 0) {
      source = Source::kKeyboard;
      console_.message(Msg::kNotReadingInput);
    }
    return;
  }
  in_.close();
  in_name_ = text;
  Opened r = open_input(in_name_);
  if (r == Opened::kOk) {
    source = Source::kInputFile;
    say(Msg::kInputFrom, in_name_);
  } else {
    if (r == Opened::kFailed) say(Msg::kCannotOpenInput, in_name_);
    else say_not_opened(r, in_name_);
    source = Source::kKeyboard;
  }
}

void FileActions::out_action(std::string_view text) {
  if (trim_right(text).empty()) {
    if (out_.is_open()) {
      PathText old = out_.name();
      out_.close();
      say(Msg::kClosingOutputPrompted, old);
      return;
    }
    PathText name;
    if (prompt_output_file(Msg::kAskOutputFile, ".LST", name) != 0) console_.message(Msg::kNotSavingOutput);
    return;
  }
  if (out_.is_open()) {
    PathText old = out_.name();
    out_.close();
    say(Msg::kClosingOutput, old);
  }
  PathText name(text);
  OutputChannel::Open r = open_output(name);
  if (r == OutputChannel::Open::kOk) say(Msg::kSavingTo, name);
  else if (r == OutputChannel::Open::kFailed) say(Msg::kCannotOpenOutput, name);
}

bool FileActions::ask(std::string_view prompt, PathText& name) {
  int key = 0;
  FixedText<80> answer = editor_.prompt_line(prompt, key);
  // Ctrl-C in a session (a key below 0) cancels as ESC does.
  if (key == kEsc || key > 255 || key < 0 || answer.blank()) {
    name.clear();
    return false;
  }
  // Blanks around a name are not part of it.
  std::string_view v = answer.trimmed();
  name = v.substr(std::min(v.find_first_not_of(' '), v.size()));
  return true;
}

int FileActions::prompt_input_file(Msg prompt, PathText& name) {
  while (true) {
    if (!ask(text(prompt), name)) return 1;
    Opened r = open_input(name);
    if (r == Opened::kOk) return 0;
    if (r == Opened::kFailed) console_.message(Msg::kNoSuchFile);
    else say_not_opened(r, name);
  }
}

int FileActions::prompt_output_file(Msg prompt, std::string_view extension, PathText& name) {
  if (!ask(text(prompt), name)) return 1;
  default_extension(name, extension);
  if (open_output(name) != OutputChannel::Open::kOk) {
    name.clear();
    return 1;
  }
  return 0;
}

void FileActions::default_extension(PathText& name, std::string_view extension) {
  std::string_view v = name.trimmed();
  std::size_t dir = v.find_last_of("]:");
  std::string_view bare = dir == std::string_view::npos ? v : v.substr(dir + 1);
  if (bare.find('.') != std::string_view::npos) return;
  // Names are not cut to 60 characters here, so the extension always fits.
  name.put(static_cast<int>(v.size()) + 1, extension);
}

}  // namespace vorn
