// The one-line editor: prompt, keys, echo on the current line.
#include "console/line_editor.h"

#include <algorithm>
#include <array>

#include "console/dos_escape.h"
#include "console/session_keys.h"

namespace vorn {

namespace {

constexpr std::string_view kProgramName = "VORN";
// ESC ends the input with this echo, framed by the first character of the
// bold and of the normal sequence (an ESC each).
constexpr std::string_view kEscEcho = "\x1b <ESC> \x1b";
// Ctrl-C ends the input with this echo, as a shell shows it.
constexpr std::string_view kInterruptEcho = "^C";
// Polls of the keyboard while the insert-mode indicator shows, and the wait
// of each on a terminal (about a quarter of a second in all).
constexpr int kIndicatorPolls = 255;
constexpr int kIndicatorPollMs = 1;
// How long the rest of a UTF-8 character may take to arrive.
constexpr int kUtf8WaitMs = 50;

bool ends_input(int key) {
  return key == keys::enter || key == keys::ctrl_enter || key == keys::f1 || key == keys::alt_h;
}

}  // namespace

// Keys from a terminal while the output goes elsewhere: the editing is shown
// on the terminal the keys come from, and the output gets the final line.
Console& LineEditor::echo() { return keyboard_.screen(); }

EditText LineEditor::edit_line(std::string_view prompt, int& key) {
  Setup setup{prompt};
  State s = run(setup, key);
  return EditText(s.text());
}

EditText LineEditor::prompt_line(std::string_view prompt, int& key) {
  EditText line = edit_line(prompt, key);
  to_next_line();
  return line;
}

EditText LineEditor::prompt_answer(std::string_view record, int width, int& key) {
  Setup setup{record, true, std::min(width, EditText::kWidth)};
  State s = run(setup, key);
  to_next_line();
  return EditText(s.text());
}

SessionText LineEditor::prompt_session(std::string_view record, int width, SessionKeys& session, int& key) {
  Setup setup{record, true, std::min(width, EditState::kMaxWidth), &session};
  State s = run(setup, key);
  to_next_line();
  return SessionText(s.text());
}

// The line is done and shows whole before what it asks for runs (keys typed
// ahead, or pasted, gave no wait to write it out before).
void LineEditor::to_next_line() {
  if (&echo() != &console_) {
    echo().carriage_return_lines(1);
    echo().flush();
  }
  console_.carriage_return_lines(1);
  console_.flush();
}

LineEditor::State LineEditor::run(const Setup& setup, int& key) {
  Keyboard::KeyMode mode(keyboard_);
  Console& out = echo();
  setup_ = &setup;
  SessionKeys* session = setup.session;
  State s;
  s.limit = setup.width;
  // A session edits as a terminal's line editor does: in insert mode.
  s.insert = session != nullptr;
  if (session != nullptr) session->start_line();
  show_prompt(out, s, key);
  for (;;) {
    if (&out != &console_) out.flush();
    key = next_key();
    if (key == keys::resumed) {
      if (session != nullptr) session->resumed(s);
      redraw_after_stop(out, s);
      continue;
    }
    if (key == keys::interrupt) {
      interrupted(out, s);
      break;
    }
    if (session != nullptr) {
      SessionKeys::Act a = session->act(out, s, key);
      if (a == SessionKeys::Act::kFinish) break;
      if (a == SessionKeys::Act::kRedraw || a == SessionKeys::Act::kRedrawAndAgain) redraw_here(out, s);
      if (a == SessionKeys::Act::kRedrawAndAgain) held_key_ = key;  // the key acts on the text shown now
      if (a != SessionKeys::Act::kNone) continue;
    }
    if (key == keys::ctrl_left) key = '(';
    if (key == keys::ctrl_right) key = ')';
    Step step = act(out, s, key);
    if (step == Step::kFinish) break;
    if (step == Step::kRedraw) show_prompt(out, s, key);
  }
  out.raw("\r");
  if (&out != &console_) {
    // The output gets the line as it was left: prompt and final text.
    State shown = s;
    show_prompt(console_, shown, 0);
    if (key == keys::esc) console_.raw(kEscEcho);
    if (key == keys::interrupt) console_.raw(kInterruptEcho);
    console_.raw("\r");
    out.flush();
  }
  setup_ = nullptr;
  return s;
}

// The key held back while a character's UTF-8 bytes were gathered, else the
// next key.
int LineEditor::next_key() {
  if (held_key_ != keys::none) {
    int k = held_key_;
    held_key_ = keys::none;
    return k;
  }
  return keyboard_.wait_key();
}

// After a stop and continue: the prompt and the text again, the cursor where
// it was.
void LineEditor::redraw_after_stop(Console& out, State& s) {
  if (&out != &console_) out.resumed();
  int cur = s.cur;
  show_prompt(out, s, 0);
  out.cursor_back(s.columns(cur, s.len));
  s.cur = cur;
}

// The prompt and the text again over the line they are on (or on a new line
// after records below it), the cursor where it was.
void LineEditor::redraw_here(Console& out, State& s) {
  out.carriage_return_lines(0);
  int cur = s.cur;
  show_prompt(out, s, 0);
  out.cursor_back(s.columns(cur, s.len));
  s.cur = cur;
}

// The prompt (in bold, or a record as it is), the rest of the line erased,
// the text so far; a non-zero key puts the cursor back at the start of the
// text.
void LineEditor::show_prompt(Console& out, State& s, int key) {
  if (setup_->record) {
    out.line(setup_->prompt, true);
  } else {
    out.line(" ", true);
    out.attr(Attr::kBold);
    out.raw(setup_->prompt);
    out.raw("?");
    out.attr(Attr::kNormal);
    out.raw(" ");
  }
  out.erase_to_line_end();
  s.write_from(out, 1, s.len);
  if (key != 0) {
    out.cursor_back(s.columns(1, s.len));
    s.cur = 1;
  } else {
    s.cur = s.len + 1;
  }
}

// Ctrl-C in a session: ^C after the text, which is dropped.
void LineEditor::interrupted(Console& out, State& s) {
  s.write_from(out, s.cur, s.len);
  out.raw(kInterruptEcho);
  s.len = 0;
}

// The keys in the order they are tried: the ones that end or escape, Ins,
// then (not on a full line, except Backspace, Left and Home) the editing
// keys; any other extended key ends the input, a character is typed.
LineEditor::Step LineEditor::act(Console& out, State& s, int key) {
  if (ends_input(key)) return Step::kFinish;
  if (key == keys::esc) {
    out.raw(kEscEcho);
    s.len = 0;
    return Step::kFinish;
  }
  // Only from a terminal: a Ctrl-E byte in keys from a pipe or a file runs
  // no command (it is a control key, typed as nothing).
  if (key == keys::ctrl_e && keyboard_.is_terminal()) {
    if (&out != &console_) {
      // The output shows what was asked before the hint that follows it.
      State shown = s;
      show_prompt(console_, shown, 0);
      console_.end_input_line(false);
    }
    dos_escape(console_, keyboard_, interpreter_, kProgramName);
    return Step::kRedraw;
  }
  if (key == keys::ins) {
    toggle_insert(out, s);
    return Step::kMore;
  }
  if (s.full() && key != keys::backspace && key != keys::left && key != keys::home) return Step::kMore;
  if (act_on_move(out, s, key)) return Step::kMore;
  if (key > 255) return Step::kFinish;
  type(out, s, key);
  return Step::kMore;
}

// The editing keys; false when the key is none of them.
bool LineEditor::act_on_move(Console& out, State& s, int key) {
  switch (key) {
    case keys::backspace: backspace(out, s); return true;
    case keys::del: delete_at(out, s); return true;
    case keys::tab: tab(out, s); return true;
    case keys::left:
      if (s.cur > 1) {
        s.cur = s.char_start(s.cur - 1);
        out.cursor_back(1);
      }
      return true;
    case keys::right:
      if (s.cur <= s.len) {
        int n = s.char_length(s.cur);
        s.write_from(out, s.cur, s.cur + n - 1);
        s.cur += n;
      }
      return true;
    case keys::home:
      out.cursor_back(s.columns(1, s.cur - 1));
      s.cur = 1;
      return true;
    case keys::end:
      if (s.cur <= s.len) {
        s.write_from(out, s.cur, s.len);
        s.cur = s.len + 1;
      }
      return true;
    default: return false;
  }
}

// The indicator (block: insert, bar: overwrite) shows at the cursor while the
// keyboard is polled; a key pressed meanwhile only takes it away. From a pipe
// nobody sees it and the next byte is the next key, so it is not waited on.
void LineEditor::toggle_insert(Console& out, State& s) {
  s.insert = !s.insert;
  out.dos_char(s.insert ? DosChar::kBlock : DosChar::kBar);
  if (keyboard_.is_terminal()) {
    out.flush();
    for (int i = 0; i < kIndicatorPolls; ++i) {
      int k = keyboard_.poll_key(kIndicatorPollMs);
      if (k == keys::resumed || k == keys::interrupt) held_key_ = k;  // acted on after this
      if (k != keys::none) break;
    }
  }
  out.cursor_back(1);
  s.write_from(out, s.cur, s.cur + s.char_length(s.cur) - 1);
  out.cursor_back(1);
}

// Blanks the character left of the cursor; the text after it stays put.
void LineEditor::backspace(Console& out, State& s) {
  if (s.cur <= 1) return;
  int from = s.char_start(s.cur - 1);
  bool last = s.cur > s.len;
  s.remove(from, s.cur - from - 1);
  s.cur = from;
  s.buf.at(s.cur) = ' ';
  out.cursor_back(1);
  out.raw(" ");
  out.cursor_back(1);
  if (last || s.cur == s.len) s.len = s.cur - 1;
}

// Closes the gap under the cursor and rewrites the tail.
void LineEditor::delete_at(Console& out, State& s) {
  if (s.cur > s.len) return;
  s.remove(s.cur, s.char_length(s.cur));
  s.write_from(out, s.cur, s.len + 1);
  out.cursor_back(s.columns(s.cur, s.len) + 1);
}

// To the next tab stop: from position 1 to 10, from 8 or 9 to 18, never past
// the text; only when the cursor is before the last character.
void LineEditor::tab(Console& out, State& s) {
  if (s.cur >= s.len) return;
  int stop = std::min(8 * (s.cur / 8) + 9, s.len);
  stop = s.char_start(stop) + s.char_length(s.char_start(stop)) - 1;
  s.write_from(out, s.cur, stop);
  s.cur = stop + 1;
}

// A printable character, with the rest of its UTF-8 bytes; control keys
// without an editing meaning are dropped, as is a character that does not
// fit. Overwrite, or append at the end; in insert mode inside the text the
// tail moves right and is rewritten.
void LineEditor::type(Console& out, State& s, int key) {
  std::array<char, 4> ch{};
  int n = gather(key, ch);
  if (n == 0) return;
  std::string_view c(ch.data(), static_cast<std::size_t>(n));
  bool inside = s.cur <= s.len;
  int replaced = inside && !s.insert ? s.char_length(s.cur) : 0;
  int grown = std::max(s.len, s.cur - 1) - replaced + n;
  if (grown > s.limit) return;
  if (replaced > 0) s.remove(s.cur, replaced);
  if (inside) s.open_gap(s.cur, n);
  s.buf.put(s.cur, c);
  s.len = std::max(s.len + (inside ? n : 0), s.cur + n - 1);
  if (!s.insert || !inside) {
    out.raw(c);
    s.cur += n;
    return;
  }
  s.write_from(out, s.cur, s.len);
  s.cur += n;
  out.cursor_back(s.columns(s.cur, s.len));
}

// The bytes of the character that key starts: 0 for a control key, a stray
// UTF-8 continuation byte or a character cut short (the key after it is
// kept for the next read).
int LineEditor::gather(int key, std::array<char, 4>& ch) {
  auto byte = static_cast<unsigned char>(key);
  if (byte < 0x20 || byte == 0x7f) return 0;
  // C1 controls (U+0080..U+009F) are control keys as well.
  if (byte == 0xC2) {
    int k = keyboard_.poll_key(kUtf8WaitMs);
    if (k >= 0x80 && k <= 0x9F) return 0;
    if (k < 0x80 || k > 0xBF) {
      if (k != keys::none) held_key_ = k;
      return 0;
    }
    ch[0] = static_cast<char>(byte);
    ch[1] = static_cast<char>(k);
    return 2;
  }
  int need = byte < 0x80                    ? 1
             : byte >= 0xC2 && byte <= 0xDF ? 2
             : byte >= 0xE0 && byte <= 0xEF ? 3
             : byte >= 0xF0 && byte <= 0xF4 ? 4
                                            : 0;
  if (need == 0) return 0;
  ch[0] = static_cast<char>(byte);
  for (int i = 1; i < need; ++i) {
    int k = keyboard_.poll_key(kUtf8WaitMs);
    if (k < 0x80 || k > 0xBF) {
      if (k != keys::none) held_key_ = k;
      return 0;
    }
    ch[static_cast<std::size_t>(i)] = static_cast<char>(k);
  }
  return need;
}

}  // namespace vorn
