// The text of the line being edited and its cursor: what the line editor and
// the session's keys share.
#pragma once

#include <string_view>

#include "console/console.h"
#include "workspace/fixed_text.h"

namespace vorn {

// Positions are 1-based bytes; the text holds printable characters only, a
// UTF-8 character one column that moves, and is removed, whole.
struct EditState {
  // The widest text: a session line, as long as a line of an input file.
  static constexpr int kMaxWidth = 230;

  FixedText<kMaxWidth> buf;
  int cur = 1;  // 1-based cursor, at most len + 1
  int len = 0;  // 0..limit
  int limit = 80;
  bool insert = false;

  std::string_view text() const { return buf.sub(1, len); }
  bool full() const { return len >= limit; }

  // A UTF-8 continuation byte belongs to the character before it.
  bool continues(int p) const { return (static_cast<unsigned char>(buf.get(p)) & 0xC0) == 0x80; }
  int char_start(int p) const {
    while (p > 1 && continues(p)) --p;
    return p;
  }
  int char_length(int p) const {
    int n = 1;
    while (p + n <= len && continues(p + n)) ++n;
    return n;
  }
  // Columns shown for positions from..to: one per character.
  int columns(int from, int to) const {
    int n = 0;
    for (int i = from; i <= to; ++i)
      if (!continues(i)) ++n;
    return n;
  }
  // Takes n bytes out at position p; the text after them moves left and the
  // freed end is blank.
  void remove(int p, int n) {
    if (n <= 0) return;
    for (int i = p; i <= kMaxWidth; ++i) buf.at(i) = buf.get(i + n);
    len = len - n > p - 1 ? len - n : p - 1;
  }
  // Moves the text from p on n places right (what passes the end is lost).
  void open_gap(int p, int n) {
    for (int i = kMaxWidth; i >= p + n; --i) buf.at(i) = buf.at(i - n);
  }
  void write_from(Console& out, int from, int to) const {
    if (to >= from) out.raw(buf.sub(from, to));
  }

  // Moves the cursor on the screen left to position p of the text as it
  // is shown (before a change from p on); cur is left as it is.
  void back_to(Console& out, int p) const {
    if (p < cur) out.cursor_back(columns(p, cur - 1));
  }
  // After a change from position from on, with the screen's cursor there:
  // shows the new text from there, erases what the old one left after it
  // and puts the cursor at cur.
  void show_rest(Console& out, int from) const {
    write_from(out, from, len);
    out.erase_to_line_end();
    out.cursor_back(columns(cur, len));
  }
};

}  // namespace vorn
