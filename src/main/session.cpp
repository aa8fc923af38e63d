// The interactive session (vorn -i): lines typed at the terminal, each
// carried out as a line of an input file, with a history and completion.
// Nothing here is on the road of a command-line or an input-file run.
#include <memory>

#include "console/history.h"
#include "console/session_keys.h"
#include "main/command_words.h"
#include "main/vorn.h"
#include "symbols/permanent_functions.h"
#include "workspace/messages.h"

namespace vorn {

namespace {

constexpr int kCtrlD = 4;

bool starts_with(std::string_view name, std::string_view prefix) {
  return name.substr(0, prefix.size()) == prefix;
}

}  // namespace

// What a session keeps beside the command loop: the names it completes,
// the history and the keys that walk it, and the continuation typed last.
struct Vorn::Session {
  // The variables (PI and E too), the functions (with the permanent ones'
  // other names, SIN for SIND) and the command words, as they are now.
  class Names final : public Completer {
   public:
    explicit Names(Vorn& vorn) : vorn_(vorn) {}
    [[gnu::cold]] void complete(std::string_view prefix, bool line_start, std::vector<Name>& found) override {
      auto add = [&](std::string_view name, bool call) {
        if (!name.empty() && starts_with(name, prefix)) found.push_back({std::string(name), call});
      };
      Variables& variables = vorn_.system_.variables;
      for (int i = Variables::kPiSlot; i <= variables.variable_count(); ++i) {
        const vorn::Name* name = variables.variable_name(i);
        if (name != nullptr) add(name->trimmed(), false);
      }
      Functions& functions = vorn_.functions();
      for (int f = 1; f <= functions.function_count(); ++f) add(functions.name_of(f).trimmed(), true);
      for (const PermanentAlias& a : permanent_rows::kAliases) add(a.name, true);
      if (line_start)
        for (const CommandWord& w : CommandWords::kRows) add(w.word, false);
    }

   private:
    Vorn& vorn_;
  };

  explicit Session(Vorn& vorn)
      : names(vorn), history(vorn.console_, History::default_path()), keys(history, names) {}

  Names names;
  History history;
  SessionKeys keys;
  SessionText more;
  bool dropped = false;  // Ctrl-C or ESC at a continuation: the whole line goes
};

int Vorn::run_session() {
  if (!io_.keyboard.is_terminal()) return run_input("-");  // as without -i
  auto session = std::make_unique<Session>(*this);
  session_ = session.get();
  start_mode_ = kModeSession;
  io_.keyboard.catch_interrupts(true);
  int code = session_line() ? loop(true) : end_run();
  io_.keyboard.catch_interrupts(false);
  session_ = nullptr;
  return code;
}

// The next line typed, prepared as a line of an input file is, with its
// continuations; false at Ctrl-D on an empty line, which ends the session as
// EXIT and QUIT do (through the same exit status). Ctrl-C or ESC drops the
// line typed and asks again.
bool Vorn::session_line() {
  while (true) {
    io_.keyboard.clear_interrupt();
    files().forget_input_files();
    int key = 0;
    SessionText typed = io_.editor.prompt_session(text(Msg::kSessionPrompt), kFileLine, session_->keys, key);
    if (key == kCtrlD) return false;
    if (key == keys::interrupt || key == keys::esc) continue;
    session_->history.add(typed.trimmed());
    line_.set(typed.trimmed());
    cut_width_ = 0;
    prepare_session_line();
    if (session_->dropped) {
      session_->dropped = false;
      continue;
    }
    if (!line_.blank()) return true;
  }
}

// Between two lines: Ctrl-C stops the lines of a file that a line of the
// session opened with /IN, and the keyboard gives the next line.
void Vorn::session_between_lines() {
  if (source_ != Source::kInputFile || !io_.keyboard.interrupted()) return;
  input().close();
  source_ = Source::kKeyboard;
  console_.message(Msg::kUserInput);
}

// As a line of an input file: normalised, and a "!" takes the next line
// typed (at the continuation prompt) in its place.
void Vorn::prepare_session_line() {
  line_.normalise();
  int bang = line_.line().position_of('!');
  if (bang != 0) join_continuations(Source::kKeyboard, bang);
}

std::string_view Vorn::session_continuation() {
  int key = 0;
  session_->more = io_.editor.prompt_session(text(Msg::kSessionMore), kContinuation, session_->keys, key);
  if (key == keys::interrupt || key == keys::esc) {
    session_->dropped = true;
    session_->more.clear();
  }
  session_->history.add(session_->more.trimmed());
  return session_->more.view();
}

}  // namespace vorn
