// The one-line editor with a bold prompt that reads file names.
#pragma once

#include <string_view>

#include "console/console.h"
#include "console/keyboard.h"
#include "workspace/fixed_text.h"

namespace vorn {

using EditText = FixedText<80>;

// Reads one line of up to 80 characters from keys, echoing on the current
// line. Overwrite mode at the start of every call; Ins switches to insert.
class LineEditor {
 public:
  LineEditor(Console& console, Keyboard& keyboard) : console_(console), keyboard_(keyboard) {}

  // The typed line (blank after ESC). key: on return the key that ended the
  // input (Enter, Ctrl-Enter, F1, Alt-H, ESC or another extended key). It
  // holds the latest key while editing, so after a Ctrl-E escape (key 5) the
  // redrawn text is entered at its start.
  EditText edit_line(std::string_view prompt, int& key);
  // edit_line, then the cursor to the start of the next line.
  EditText prompt_line(std::string_view prompt, int& key);

 private:
  struct State {
    EditText buf;
    int cur = 1;     // 1-based cursor, at most len + 1
    int len = 0;     // 0..80
    bool insert = false;
  };
  enum class Step { more, finish, redraw };

  void show_prompt(std::string_view prompt, State& s, int key);
  Step act(State& s, int key);
  bool act_on_move(State& s, int key);
  void toggle_insert(State& s);
  void backspace(State& s);
  void delete_at(State& s);
  void tab(State& s);
  void type(State& s, int key);
  void write_from(const State& s, int from, int to);
  void back(int n);

  Console& console_;
  Keyboard& keyboard_;
};

}  // namespace vorn
