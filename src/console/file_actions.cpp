// The /IN and /OUT actions and the file-name prompts.
#include "console/file_actions.h"

#include <cstring>

#include "workspace/errors.h"
#include "workspace/messages.h"
#include "workspace/text_builder.h"

namespace vorn {

namespace {
// Carries out the /IN and /OUT actions: an action with text opens that file, one without text
// toggles back or prompts for a name. Both ways of naming a file meet in open_input and
// open_output, which check the file's identity before it is used. The caller's source and the two
// shared channels hold the outcome, so a failed or cancelled input leaves the source at the
// keyboard.
constexpr int kEsc = 27;
}  // namespace

static_assert(FileActions::kMaxOpenInputs == 16, "the message kInputTooDeep says 16");

FileActions::~FileActions() { drop_waiting(); }

// A message followed directly by the name in its 60-character field.
void FileActions::say(Msg m, const PathText& name) {
  PathText scratch;
  // The field is a view into scratch, so scratch has to live until the text is added. A
  // 10-character name is padded to 60, a 70-character one stays whole.
  TextBuilder<800> t;
  t.add(text(m)).add(field60(name, scratch));
  console_.message(t);
}

void FileActions::refuse(Msg m, const PathText& name, int error) {
  refused_ = true;
  file_failure(console_, m, name, error);
}

bool FileActions::being_read(const FileId& id) const {
  FileId other;
  if (in_.id(other) && other == id) return true;
  for (int i = 0; i < waiting_count_; ++i)
    if (waiting_[static_cast<std::size_t>(i)]->channel.id(other) && other == id) return true;
  return false;
}

// What is shown so far goes out first: an open may wait (a FIFO without a
// writer or a reader).
FileActions::Opened FileActions::open_input(InputChannel& channel, const PathText& name, bool nested) {
  console_.flush();
  // "-" is standard input, as for most tools: the stream the keys come from.
  Keyboard& keys = editor_.keyboard();
  bool ok = name.trimmed() == "-" ? channel.open_descriptor(keys.stream_fd()) : channel.open(name.trimmed());
  if (!ok) return Opened::kFailed;
  FileId id;
  if (!channel.id(id)) return Opened::kOk;
  bool known = false;
  for (int i = 0; i < read_count_ && !known; ++i) known = read_[i] == id;
  Opened refusal = Opened::kOk;
  if (nested && being_read(id)) refusal = Opened::kReadsItself;
  else if (!nested && known) refusal = Opened::kReadBefore;
  else if (!known && read_count_ == kMaxInputFiles) refusal = Opened::kTooMany;
  if (refusal != Opened::kOk) {
    channel.close();
    return refusal;
  }
  if (!known) read_[read_count_++] = id;
  // The input file is the stream the keys come from (/dev/stdin, a FIFO
  // that is standard input as well): no line of it may answer a prompt.
  if (keys.reads(id.dev, id.ino)) keys.leave_stream();
  return Opened::kOk;
}

void FileActions::say_not_opened(Opened why, const PathText& name, int error, bool failure) {
  if (!failure) {
    // At a prompt the name is asked for again: only the reason is shown.
    if (why == Opened::kReadBefore) say(Msg::kInputAlreadyRead, name);
    else if (why == Opened::kTooMany) say(Msg::kTooManyInputFiles, name);
    return;
  }
  switch (why) {
    case Opened::kOk: break;
    case Opened::kFailed: refuse(Msg::kCannotOpenInput, name, error); break;
    case Opened::kReadBefore: refuse(Msg::kInputAlreadyRead, name); break;
    case Opened::kTooMany: refuse(Msg::kTooManyInputFiles, name); break;
    case Opened::kReadsItself: refuse(Msg::kInputReadsItself, name); break;
  }
}

OutputChannel::Open FileActions::open_output(const PathText& name) {
  console_.flush();
  FileId reading;
  OutputChannel::Open r = out_.open(name.trimmed(), in_.id(reading) ? &reading : nullptr);
  if (r == OutputChannel::Open::kIsInput) refuse(Msg::kOutputIsInput, name);
  else if (r == OutputChannel::Open::kLocked) refuse(Msg::kOutputLocked, name);
  return r;
}

void FileActions::in_action(std::string_view text, Source& source) {
  if (trim_right(text).empty()) {
    if (source == Source::kInputFile) {
      // No line comes from a file any more, nor from one that waits.
      console_.message(Msg::kUserInput);
      source = Source::kKeyboard;
      drop_waiting();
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
  // The new file is opened beside the one being read, which is closed
  // either way: a message about the new file is about this line of the old.
  PathText name(text);
  std::unique_ptr<InputChannel> next;
  if (in_.is_open()) next.reset(new InputChannel);  // its buffer is not cleared first
  InputChannel& channel = next ? *next : in_;
  Opened r = open_input(channel, name, /*nested=*/false);
  if (r == Opened::kOk) {
    if (next) in_.swap(*next);
    in_name_ = name;
    source = Source::kInputFile;
    say(Msg::kInputFrom, in_name_);
  } else {
    say_not_opened(r, name, channel.error());
    in_.close();
    source = Source::kKeyboard;
  }
}

void FileActions::nest_action(std::string_view text) {
  PathText name(text);
  if (waiting_count_ == kMaxOpenInputs - 1) {
    refuse(Msg::kInputTooDeep, name);
    return;
  }
  std::unique_ptr<Waiting> next(new Waiting);  // its buffer is not cleared first
  Opened r = open_input(next->channel, name, /*nested=*/true);
  if (r != Opened::kOk) {
    say_not_opened(r, name, next->channel.error());
    return;
  }
  // The new file takes the channel; the one that named it waits.
  next->channel.swap(in_);
  next->name = in_name_;
  in_name_ = name;
  waiting_[static_cast<std::size_t>(waiting_count_++)] = std::move(next);
  say(Msg::kInputFrom, in_name_);
}

bool FileActions::resume() {
  if (waiting_count_ == 0) return false;
  std::unique_ptr<Waiting> w = std::move(waiting_[static_cast<std::size_t>(--waiting_count_)]);
  in_.swap(w->channel);
  in_name_ = w->name;
  return true;  // the file that ended closes with w
}

void FileActions::drop_waiting() {
  while (waiting_count_ > 0) waiting_[static_cast<std::size_t>(--waiting_count_)].reset();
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
    if (prompt_output_file(Msg::kAskOutputFile, ".LST", name) != 0) {
      // A name that was given and did not open is a failure; a cancel is not.
      if (prompt_error_ == 0) {
        console_.message(Msg::kNotSavingOutput);
      } else {
        refused_ = true;
        std::string_view tried = prompt_tried_.trimmed();
        std::string_view reason = std::strerror(prompt_error_);
        TextBuilder<800> shown;
        shown.add(vorn::text(Msg::kNotSavingOutput)).add(" (").add(tried).add(": ").add(reason).add(")");
        TextBuilder<800> bare;
        bare.add(bare_text(vorn::text(Msg::kNotSavingOutput))).add(": ").add(tried).add(": ").add(reason);
        console_.failure(shown, bare);
      }
    }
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
  else if (r == OutputChannel::Open::kFailed) refuse(Msg::kCannotOpenOutput, name, out_.error());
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
    Opened r = open_input(in_, name, /*nested=*/false);
    if (r == Opened::kOk) return 0;
    if (r == Opened::kFailed) console_.message(Msg::kNoSuchFile);
    else say_not_opened(r, name, 0, /*failure=*/false);
  }
}

int FileActions::prompt_output_file(Msg prompt, std::string_view extension, PathText& name) {
  prompt_error_ = 0;
  if (!ask(text(prompt), name)) return 1;
  default_extension(name, extension);
  OutputChannel::Open r = open_output(name);
  if (r != OutputChannel::Open::kOk) {
    if (r == OutputChannel::Open::kFailed) {
      prompt_error_ = out_.error();
      prompt_tried_ = name;
    }
    name.clear();
    return 1;
  }
  return 0;
}

void FileActions::default_extension(PathText& name, std::string_view extension) {
  std::string_view v = name.trimmed();
  // Dots before the last "]" or ":" do not count: A.B]RUN with .LST becomes A.B]RUN.LST.
  std::size_t dir = v.find_last_of("]:");
  std::string_view bare = dir == std::string_view::npos ? v : v.substr(dir + 1);
  if (bare.find('.') != std::string_view::npos) return;
  // Names are not cut to 60 characters here, so the extension always fits.
  name.put(static_cast<int>(v.size()) + 1, extension);
}

}  // namespace vorn
