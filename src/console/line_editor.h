// The one-line editor with a bold prompt that reads file names, the answers
// of the value prompts on a terminal, and the lines of a session.
#pragma once

#include <array>
#include <string_view>

#include "console/console.h"
#include "console/edit_state.h"
#include "console/keyboard.h"
#include "workspace/fixed_text.h"

namespace vorn {

class CommandInterpreter;
class SessionKeys;

using EditText = FixedText<80>;
// A line of a session: as long as a line of an input file.
using SessionText = FixedText<EditState::kMaxWidth>;

// Reads one line of up to 80 bytes from keys, echoing on the current line.
// Overwrite mode at the start of every call; Ins switches to insert. The
// text holds printable characters only; a UTF-8 character is one column and
// moves, and is removed, whole. When the keys come from a terminal and the
// output goes elsewhere, the editing shows on that terminal and the output
// gets the final line.
//
// In a session (prompt_session) the keys of a terminal's line editor join
// these (console/session_keys.h). Ctrl-C while a session catches interrupts
// (keys::interrupt) ends any call with an empty text, shown as ^C.
class LineEditor {
 public:
  LineEditor(Console& console, Keyboard& keyboard, CommandInterpreter& interpreter)
      : console_(console), keyboard_(keyboard), interpreter_(interpreter) {}
  LineEditor(const LineEditor&) = delete;
  LineEditor& operator=(const LineEditor&) = delete;

  // The typed line (blank after ESC). key: on return the key that ended the
  // input (Enter, Ctrl-Enter, F1, Alt-H, ESC or another extended key). It
  // holds the latest key while editing, so after a Ctrl-E escape (key 5) the
  // redrawn text is entered at its start.
  EditText edit_line(std::string_view prompt, int& key);
  // edit_line, then the cursor to the start of the next line.
  EditText prompt_line(std::string_view prompt, int& key);
  // The answer to a value prompt: record is the prompt as a fixed-layout
  // record that stays on its line, shown as it is (also again after Ctrl-E
  // or a stop); at most width characters; then the cursor to the next line.
  EditText prompt_answer(std::string_view record, int width, int& key);
  // A line of a session after the prompt record, with the session's keys;
  // key is Ctrl-D (4) for Ctrl-D on an empty line, which ends the session.
  [[gnu::cold]] SessionText prompt_session(std::string_view record, int width, SessionKeys& session,
                                           int& key);

  Keyboard& keyboard() { return keyboard_; }

 private:
  using State = EditState;
  enum class Step { kMore, kFinish, kRedraw };
  // How a call shows its prompt, and with which keys it edits.
  struct Setup {
    std::string_view prompt;
    bool record = false;  // the prompt is a record shown as it is, not " prompt? " in bold
    int width = EditText::kWidth;
    SessionKeys* session = nullptr;
  };

  State run(const Setup& setup, int& key);
  void to_next_line();
  Console& echo();
  int next_key();
  void redraw_after_stop(Console& out, State& s);
  void redraw_here(Console& out, State& s);
  void show_prompt(Console& out, State& s, int key);
  Step act(Console& out, State& s, int key);
  bool act_on_move(Console& out, State& s, int key);
  void toggle_insert(Console& out, State& s);
  void backspace(Console& out, State& s);
  void delete_at(Console& out, State& s);
  void tab(Console& out, State& s);
  void type(Console& out, State& s, int key);
  [[gnu::cold]] void interrupted(Console& out, State& s);
  int gather(int key, std::array<char, 4>& ch);

  Console& console_;
  Keyboard& keyboard_;
  CommandInterpreter& interpreter_;
  int held_key_ = keys::none;
  const Setup* setup_ = nullptr;  // of the call running
};

}  // namespace vorn
