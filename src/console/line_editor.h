// The one-line editor with a bold prompt that reads file names.
#pragma once

#include <array>
#include <string_view>

#include "console/console.h"
#include "console/keyboard.h"
#include "workspace/fixed_text.h"

namespace vorn {

class CommandInterpreter;

using EditText = FixedText<80>;

// Reads one line of up to 80 bytes from keys, echoing on the current line.
// Overwrite mode at the start of every call; Ins switches to insert. The
// text holds printable characters only; a UTF-8 character is one column and
// moves, and is removed, whole. When the keys come from a terminal and the
// output goes elsewhere, the editing shows on that terminal and the output
// gets the final line.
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

  Keyboard& keyboard() { return keyboard_; }

 private:
  struct State {
    EditText buf;
    int cur = 1;  // 1-based cursor, at most len + 1
    int len = 0;  // 0..80
    bool insert = false;
  };
  enum class Step { kMore, kFinish, kRedraw };

  Console& echo();
  int next_key();
  void redraw_after_stop(Console& out, std::string_view prompt, State& s);
  void show_prompt(Console& out, std::string_view prompt, State& s, int key);
  Step act(Console& out, State& s, int key);
  bool act_on_move(Console& out, State& s, int key);
  void toggle_insert(Console& out, State& s);
  void backspace(Console& out, State& s);
  void delete_at(Console& out, State& s);
  void tab(Console& out, State& s);
  void type(Console& out, State& s, int key);
  int gather(int key, std::array<char, 4>& ch);
  static void remove(State& s, int p, int n);
  static void open_gap(State& s, int p, int n);
  static bool continues(const State& s, int p);
  static int char_start(const State& s, int p);
  static int char_length(const State& s, int p);
  static int columns(const State& s, int from, int to);
  static void write_from(Console& out, const State& s, int from, int to);

  Console& console_;
  Keyboard& keyboard_;
  CommandInterpreter& interpreter_;
  int held_key_ = keys::none;
};

}  // namespace vorn
