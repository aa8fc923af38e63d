// The one-line editor: prompt, keys, echo on the current line.
#include "console/line_editor.h"

#include <algorithm>

#include "console/dos_escape.h"

namespace vorn {

namespace {

constexpr std::string_view kProgramName = "VORN";
// ESC ends the input with this echo, framed by the first character of the
// bold and of the normal sequence (an ESC each).
constexpr std::string_view kEscEcho = "\x1b <ESC> \x1b";
constexpr std::string_view kBackspaces =
    "\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b"
    "\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b";
static_assert(kBackspaces.size() > EditText::kWidth);
// Polls of the keyboard while the insert-mode indicator shows, and the wait
// of each on a terminal (about a quarter of a second in all).
constexpr int kIndicatorPolls = 255;
constexpr int kIndicatorPollMs = 1;

bool ends_input(int key) {
  return key == keys::enter || key == keys::ctrl_enter || key == keys::f1 || key == keys::alt_h;
}

}  // namespace

EditText LineEditor::edit_line(std::string_view prompt, int& key) {
  Keyboard::KeyMode mode(keyboard_);
  State s;
  show_prompt(prompt, s, key);
  for (;;) {
    key = keyboard_.wait_key();
    if (key == keys::ctrl_left) key = '(';
    if (key == keys::ctrl_right) key = ')';
    Step step = act(s, key);
    if (step == Step::finish) break;
    if (step == Step::redraw) show_prompt(prompt, s, key);
  }
  console_.raw("\r");
  return EditText(s.buf.sub(1, s.len));
}

EditText LineEditor::prompt_line(std::string_view prompt, int& key) {
  EditText line = edit_line(prompt, key);
  console_.carriage_return_lines(1);
  return line;
}

// The prompt in bold, the rest of the line erased, the text so far; a
// non-zero key puts the cursor back at the start of the text.
void LineEditor::show_prompt(std::string_view prompt, State& s, int key) {
  console_.line(" ", true);
  console_.attr(Attr::bold);
  console_.raw(prompt);
  console_.raw("?");
  console_.attr(Attr::normal);
  console_.raw(" ");
  console_.erase_to_line_end();
  write_from(s, 1, s.len);
  if (key != 0) {
    back(s.len);
    s.cur = 1;
  } else {
    s.cur = s.len + 1;
  }
}

// The keys in the order they are tried: the ones that end or escape, Ins,
// then (not on a full line, except Backspace, Left and Home) the editing
// keys; any other extended key ends the input, a character is typed.
LineEditor::Step LineEditor::act(State& s, int key) {
  if (ends_input(key)) return Step::finish;
  if (key == keys::esc) {
    console_.raw(kEscEcho);
    s.len = 0;
    return Step::finish;
  }
  if (key == keys::ctrl_e) {
    dos_escape(console_, keyboard_, kProgramName);
    return Step::redraw;
  }
  if (key == keys::ins) {
    toggle_insert(s);
    return Step::more;
  }
  bool full = s.len == EditText::kWidth;
  if (full && key != keys::backspace && key != keys::left && key != keys::home) return Step::more;
  if (act_on_move(s, key)) return Step::more;
  if (key > 255) return Step::finish;
  type(s, key);
  return Step::more;
}

// The editing keys; false when the key is none of them.
bool LineEditor::act_on_move(State& s, int key) {
  switch (key) {
    case keys::backspace: backspace(s); return true;
    case keys::del: delete_at(s); return true;
    case keys::tab: tab(s); return true;
    case keys::left:
      if (s.cur > 1) {
        --s.cur;
        back(1);
      }
      return true;
    case keys::right:
      if (s.cur <= s.len) {
        write_from(s, s.cur, s.cur);
        ++s.cur;
      }
      return true;
    case keys::home:
      back(s.cur - 1);
      s.cur = 1;
      return true;
    case keys::end:
      if (s.cur <= s.len) {
        write_from(s, s.cur, s.len);
        s.cur = s.len + 1;
      }
      return true;
    default: return false;
  }
}

// The indicator (block: insert, bar: overwrite) shows at the cursor while the
// keyboard is polled; a key pressed meanwhile only takes it away. From a pipe
// nobody sees it and the next byte is the next key, so it is not waited on.
void LineEditor::toggle_insert(State& s) {
  s.insert = !s.insert;
  console_.dos_char(s.insert ? DosChar::block : DosChar::bar);
  if (keyboard_.is_terminal()) {
    for (int i = 0; i < kIndicatorPolls; ++i)
      if (keyboard_.poll_key(kIndicatorPollMs) != keys::none) break;
  }
  back(1);
  write_from(s, s.cur, s.cur);
  back(1);
}

// Blanks the character left of the cursor; the text after it stays put.
void LineEditor::backspace(State& s) {
  if (s.cur <= 1) return;
  --s.cur;
  s.buf.at(s.cur) = ' ';
  console_.raw("\b \b");
  if (s.cur == s.len) --s.len;
}

// Closes the gap under the cursor and rewrites the tail.
void LineEditor::delete_at(State& s) {
  if (s.cur > s.len) return;
  for (int i = s.cur; i <= s.len; ++i) s.buf.at(i) = s.buf.get(i + 1);
  write_from(s, s.cur, s.len);
  back(s.len - s.cur + 1);
  --s.len;
}

// To the next tab stop: from position 1 to 10, from 8 or 9 to 18, never past
// the text; only when the cursor is before the last character.
void LineEditor::tab(State& s) {
  if (s.cur >= s.len) return;
  int stop = std::min(8 * (s.cur / 8) + 9, s.len);
  write_from(s, s.cur, stop);
  s.cur = stop + 1;
}

// Overwrite, or append at the end; in insert mode inside the text the tail
// moves right and is rewritten.
void LineEditor::type(State& s, int key) {
  char c = static_cast<char>(key);
  if (!s.insert || s.cur > s.len) {
    s.buf.at(s.cur) = c;
    if (s.cur > s.len) s.len = s.cur;
    console_.raw(std::string_view(&c, 1));
    ++s.cur;
    return;
  }
  for (int i = s.len; i >= s.cur; --i) s.buf.at(i + 1) = s.buf.at(i);
  s.buf.at(s.cur) = c;
  ++s.len;
  write_from(s, s.cur, s.len);
  back(s.len - s.cur);
  ++s.cur;
}

void LineEditor::write_from(const State& s, int from, int to) {
  if (to >= from) console_.raw(s.buf.sub(from, to));
}

void LineEditor::back(int n) {
  if (n > 0) console_.raw(kBackspaces.substr(0, static_cast<std::size_t>(n)));
}

}  // namespace vorn
