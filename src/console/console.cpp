// Console records and their terminal or pipe rendering.
#include "console/console.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "console/visible_text.h"
#include "console/write_all.h"
#include "workspace/bytes.h"
#include "workspace/errors.h"
#include "workspace/fixed_text.h"
#include "workspace/messages.h"
#include "workspace/text_builder.h"

namespace vorn {

namespace {

constexpr char kEsc = '\x1b';

// UTF-8 forms of the DOS block, vertical bar and double angle characters.
std::string_view utf8_of(DosChar c) {
  switch (c) {
    case DosChar::kBlock: return "\xE2\x96\x88";  // U+2588
    case DosChar::kBar: return "\xE2\x94\x82";    // U+2502
    case DosChar::kAngle: return "\xC2\xBB";      // U+00BB
  }
  return "?";
}

// In a pipe a DOS character is one column of the kept line, like any other
// character, so that overwriting it (the editor's insert-mode indicator)
// replaces it whole. It is kept as a byte that UTF-8 text never holds, marked
// as a DOS character (text of an input file may hold any byte), and becomes
// its UTF-8 form when the line is written out.
constexpr char kCellBlock = '\xF8';
constexpr char kCellBar = '\xF9';
constexpr char kCellAngle = '\xFA';

char cell_of(DosChar c) {
  switch (c) {
    case DosChar::kBlock: return kCellBlock;
    case DosChar::kBar: return kCellBar;
    case DosChar::kAngle: return kCellAngle;
  }
  return '?';
}

// The UTF-8 text of a kept cell, or empty for an ordinary byte.
std::string_view utf8_of_cell(char c) {
  switch (c) {
    case kCellBlock: return utf8_of(DosChar::kBlock);
    case kCellBar: return utf8_of(DosChar::kBar);
    case kCellAngle: return utf8_of(DosChar::kAngle);
    default: return {};
  }
}

// A terminal named "dumb" or "unknown", or none at all, takes no escape
// sequences: these are the names a terminal without cursor controls goes by
// (Emacs's shell buffer, a serial line, a job without a terminal entry).
// Kept out of line: the start-up layout (link/start_order.ld) places it.
[[gnu::noinline]] bool escapes_wanted() {
  const char* term = std::getenv("TERM");
  if (term == nullptr || *term == '\0') return false;
  return std::strcmp(term, "dumb") != 0 && std::strcmp(term, "unknown") != 0;
}

bool color_wanted() {
  const char* no_color = std::getenv("NO_COLOR");
  if (no_color != nullptr && *no_color != '\0') return false;
  return escapes_wanted();
}

constexpr std::string_view kBlanks16 = "                ";
constexpr std::string_view kBackspaces16 = "\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b";

}  // namespace

Console::Console(Mode mode, int fd, bool color, bool escapes)
    : mode_(mode),
      fd_(fd),
      color_(color && escapes && mode == Mode::kTerminal),
      escapes_(escapes || mode != Mode::kTerminal),
      capture_(false) {}

Console::Console() : mode_(Mode::kPipe), fd_(-1), color_(false), escapes_(true), capture_(true) {}

Console::~Console() { flush(); }

Console Console::for_stdout() {
  bool tty = isatty(STDOUT_FILENO) != 0;
  return Console(tty ? Mode::kTerminal : Mode::kPipe, STDOUT_FILENO, color_wanted(), escapes_wanted());
}

bool Console::color_from_environment() { return color_wanted(); }

bool Console::escapes_from_environment() { return escapes_wanted(); }

void Console::begin_record(char control) {
  if (control == '+') {
    put("\r");
  } else if (!first_ && !stayed_) {
    // In a pipe the line end goes straight to the end of the kept line,
    // unless it falls inside an ESC [ sequence, which does not show it.
    if (mode_ == Mode::kPipe && esc_state_ != 2) {
      esc_state_ = 0;
      pipe_line_end();
    } else {
      put("\n");
    }
  }
  if (control == '0') put("\n");
  if (control == '1') put("\f");
  first_ = false;
}

// A terminal shows each record as it is made; a pipe gets whole blocks.
void Console::line(std::string_view text, bool stay) {
  char control = text.empty() ? ' ' : text[0];
  if (mode_ == Mode::kPipe && pipe_line(control, text, stay)) return;
  begin_record(control);
  if (!text.empty()) put_shown(text.substr(1));
  stayed_ = stay;
  if (mode_ == Mode::kTerminal) drain();
}

void Console::whole_line(std::string_view text) {
  if (mode_ == Mode::kTerminal || text.size() + 16 < kLineMax) {
    line(text);
    return;
  }
  begin_record(' ');
  if (cur_len_ > emitted_) emit_cells(emitted_, cur_len_);  // a record that stayed on the line
  cur_len_ = 0;
  col_ = 0;
  emitted_ = 0;
  cells_ = false;
  esc_state_ = 0;
  emit(text.substr(1));
  unended_ = true;
  at_line_start_ = false;
  stayed_ = false;
}

void Console::message(std::string_view text, bool stay) {
  begin_record(' ');
  put_shown(text);
  stayed_ = stay;
  if (mode_ == Mode::kTerminal) drain();
}

void Console::failure(std::string_view shown, std::string_view bare, bool spaced) {
  if (spaced) message("");
  message(shown);
  if (failure_hook_ != nullptr) failure_hook_(failure_hook_context_, shown, bare, spaced);
}

void Console::raw(std::string_view bytes) {
  first_ = false;
  put(bytes);
  stayed_ = true;
}

void Console::attr(Attr a) {
  if (!color_) return;
  switch (a) {
    case Attr::kBold: raw("\x1b[1m"); break;
    case Attr::kNormal: raw("\x1b[0m"); break;
    case Attr::kBlink: raw("\x1b[5m"); break;
  }
}

void Console::dos_char(DosChar c) {
  if (mode_ == Mode::kPipe) {
    char cell = cell_of(c);
    raw(std::string_view(&cell, 1));
    if (col_ > 0 && cur_[col_ - 1] == cell) {
      cell_[col_ - 1] = true;
      cells_ = true;
    }
  } else {
    raw(utf8_of(c));
  }
}

// On a terminal, a line that goes on in rows below the cursor is erased to
// the end of the screen, so no stale row stays.
void Console::erase_to_line_end() {
  if (mode_ != Mode::kTerminal) {
    raw("\x1b[K");
    return;
  }
  int w = columns();
  if (!escapes_) {
    // Blanks over the rest of the cursor's row, then back: a carriage return
    // from the start of a row, else backspaces. Rows below stay as they are.
    int from = tpos_;
    int row_end = (cursor_row(w) + 1) * w;
    int end = std::min(tmax_, row_end);
    // Backspaces from the last column do not work alike on every terminal:
    // the blanks stop short of it where backspaces take the cursor back.
    if (from % w != 0 && end == row_end) --end;
    raw_repeated(kBlanks16, end - from);
    if (end > from) {
      if (from % w == 0) raw("\r");
      else plain_back(end - from);
    }
    if (tmax_ <= end) tmax_ = tpos_;
    return;
  }
  raw(last_row(w) > cursor_row(w) ? "\x1b[J" : "\x1b[K");
  tmax_ = tpos_;
}

// On a terminal the carriage return alone goes to the start of the line,
// also from a lower row of a line that wraps; the line feeds go below it.
void Console::carriage_return_lines(int n) {
  if (mode_ == Mode::kTerminal && n == 0 && escapes_) {
    int up = cursor_row(columns());
    if (up > 0) {
      TextBuilder<16> t;
      t.add("\x1b[").add_int_width(up, 1).add("A");
      raw(t);
      tpos_ = 0;
      tchar_ = false;
    }
  }
  raw("\r");
  for (int i = 0; i < n; ++i) raw("\n");
}

// Backspaces while the target is on the cursor's row; otherwise up to its
// row, back to its start and right to its column.
void Console::cursor_back(int n) {
  if (n <= 0) return;
  if (mode_ == Mode::kTerminal && !escapes_) {
    plain_back(n);
    return;
  }
  if (mode_ == Mode::kTerminal) {
    int w = columns();
    int target = std::max(tpos_ - n, 0);
    int row = cursor_row(w);
    if (held(w) || target / w != row) {
      TextBuilder<32> t;
      if (row > target / w) t.add("\x1b[").add_int_width(row - target / w, 1).add("A");
      t.add("\r");
      if (target % w > 0) t.add("\x1b[").add_int_width(target % w, 1).add("C");
      raw(t);
      tpos_ = target;
      tchar_ = false;
      return;
    }
  }
  raw_repeated(kBackspaces16, n);
}

// Without escapes on a terminal: n backspaces, at most to the start of the
// cursor's row (nothing goes up a row there).
void Console::plain_back(int n) {
  int w = columns();
  raw_repeated(kBackspaces16, std::min(n, held(w) ? w : tpos_ % w));
}

// n copies of the one byte that sixteen holds sixteen of.
void Console::raw_repeated(std::string_view sixteen, int n) {
  const int size = static_cast<int>(sixteen.size());
  for (; n > 0; n -= size) raw(sixteen.substr(0, static_cast<std::size_t>(std::min(n, size))));
}

void Console::resumed() {
  if (mode_ != Mode::kTerminal) return;
  if (escapes_) {
    raw("\r\x1b[K");
  } else {
    raw("\r");
    raw_repeated(kBlanks16, columns() - 1);
    raw("\r");
  }
  tpos_ = 0;
  tmax_ = 0;
  tchar_ = false;
  drain();
}

int Console::columns() const {
  winsize ws{};
  if (fd_ >= 0 && ::ioctl(fd_, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0) return ws.ws_col;
  return 80;
}

// After a character in the last column the terminal holds the cursor there
// until the next character.
bool Console::held(int width) const { return tchar_ && tpos_ > 0 && tpos_ % width == 0; }

// The row of the line that the cursor is on, counted from its first row.
int Console::cursor_row(int width) const { return held(width) ? tpos_ / width - 1 : tpos_ / width; }

// The lowest row of the current line that holds text.
int Console::last_row(int width) const { return tmax_ > 0 ? (tmax_ - 1) / width : 0; }

void Console::end_input_line(bool echoed) {
  if (mode_ == Mode::kPipe) {
    if (cur_len_ > 0 || unended_) pipe_line_end();
  } else if (!echoed && !at_line_start_) {
    emit("\n");
  }
  at_line_start_ = true;
  stayed_ = true;
}

// Text of a record: shown as it is, except for control characters on a
// terminal.
void Console::put_shown(std::string_view text) {
  if (mode_ == Mode::kTerminal) terminal_shown(text);
  else put(text);
}

// Each control character as cat -v shows it (visible_text.h). An ESC of the
// system's own held before the text cannot join it into a sequence.
void Console::terminal_shown(std::string_view text) {
  esc_held_ = false;
  csi_ = false;
  put_visibly(text, [this](char c) { terminal_byte(c); });
}

void Console::put(std::string_view bytes) {
  if (mode_ == Mode::kTerminal) {
    terminal_put(bytes);
    return;
  }
  // Plain text written at the end of the kept line goes in as one block.
  while (!bytes.empty()) {
    if (esc_state_ == 0 && col_ == cur_len_ && cur_len_ + bytes.size() + 16 < kLineMax) {
      std::size_t plain = bytes::copy_printable_run(cur_.data() + cur_len_, bytes.data(), bytes.size());
      if (plain > 0) {
        cur_len_ += plain;
        col_ = cur_len_;
        at_line_start_ = false;
        bytes.remove_prefix(plain);
        if (bytes.empty()) return;
      }
      pipe_byte(bytes[0]);
      bytes.remove_prefix(1);
      continue;
    }
    std::size_t plain = bytes::printable_run(bytes.data(), bytes.size());
    if (plain > 0 && esc_state_ == 0 && col_ == cur_len_ && cur_len_ + plain < kLineMax) {
      std::memcpy(cur_.data() + cur_len_, bytes.data(), plain);
      cur_len_ += plain;
      col_ = cur_len_;
      at_line_start_ = false;
      bytes.remove_prefix(plain);
      continue;
    }
    pipe_byte(bytes[0]);
    bytes.remove_prefix(1);
  }
}

// An ESC that does not open an ESC [ sequence (the frame of the editor's
// " <ESC> ") would make a terminal take the text after it as part of a
// sequence, so it is held until the next byte shows which kind it is, and
// only an ESC [ goes out.
void Console::terminal_put(std::string_view bytes) {
  while (!bytes.empty()) {
    if (esc_held_) {
      esc_held_ = false;
      if (bytes[0] == '[') {
        if (escapes_) emit("\x1b[");
        csi_ = true;
        bytes.remove_prefix(1);
        continue;
      }
    }
    std::size_t e = bytes.find(kEsc);
    std::string_view span = bytes.substr(0, e);
    for (char c : span) terminal_byte(c);
    if (e == std::string_view::npos) break;
    esc_held_ = true;
    bytes.remove_prefix(e + 1);
  }
}

// One byte to the terminal, following where the cursor goes. A line end
// below a line that wraps goes past the line's lower rows first.
void Console::terminal_byte(char c) {
  if (csi_) {
    if (c >= 0x40 && c <= 0x7e) csi_ = false;
    if (escapes_) emit(std::string_view(&c, 1));
    return;
  }
  switch (c) {
    case '\n': {
      if (tmax_ > 0) {
        int w = columns();
        for (int r = cursor_row(w); r < last_row(w); ++r) emit("\n");
      }
      tpos_ = 0;
      tmax_ = 0;
      tchar_ = false;
      at_line_start_ = true;
      break;
    }
    case '\r':
      if (tpos_ > 0) {
        int w = columns();
        tpos_ = cursor_row(w) * w;
      }
      tchar_ = false;
      at_line_start_ = true;
      break;
    case '\b': {
      // From the held last column a terminal goes one column left of it.
      int w = columns();
      if (held(w)) tpos_ = std::max(tpos_ - 2, 0);
      else if (tpos_ % w > 0) --tpos_;
      tchar_ = false;
      break;
    }
    case '\f': break;
    default:
      if (static_cast<unsigned char>(c) >= 0x20 && (static_cast<unsigned char>(c) & 0xC0) != 0x80) {
        ++tpos_;
        tmax_ = std::max(tmax_, tpos_);
        tchar_ = true;
        at_line_start_ = false;
      }
      break;
  }
  emit(std::string_view(&c, 1));
}

void Console::pipe_line_end() {
  // A line without a DOS character goes out with its line end in one copy.
  std::size_t n = cur_len_ - emitted_;
  if (!cells_ && n + 16 < out_.size() - out_len_ && cur_len_ + 16 <= kLineMax) {
    bytes::copy_in_blocks(out_.data() + out_len_, cur_.data() + emitted_, n);
    out_[out_len_ + n] = '\n';
    out_len_ += n + 1;
  } else {
    emit_cells(emitted_, cur_len_);
    emit("\n");
  }
  cur_len_ = 0;
  cells_ = false;
  col_ = 0;
  emitted_ = 0;
  unended_ = false;
  at_line_start_ = true;
}

// The common record in a pipe in one step: it starts a new line after a
// line without a DOS character, nothing of an ESC sequence is pending, and
// its text is plain. The kept line goes out with its line end and the text
// becomes the new kept line, as the general road would leave them. False
// (nothing done) for any other record.
bool Console::pipe_line(char control, std::string_view text, bool stay) {
  // One test of the states (bitwise: no branch each), one of the controls.
  if (static_cast<int>(first_) | static_cast<int>(stayed_) | static_cast<int>(cells_) | esc_state_)
    return false;
  switch (control) {
    case '+':
    case '0':
    case '1': return false;
    default: break;
  }
  std::size_t n = cur_len_ - emitted_;
  if (n + 80 >= out_.size() - out_len_ || cur_len_ + 80 > kLineMax || text.size() + 16 >= kLineMax)
    return false;
  std::string_view shown = text;
  if (!shown.empty()) shown.remove_prefix(1);
  // The new text goes to the kept line only after the old one is out; it is
  // checked while it is copied, and from a byte that is not plain on it
  // goes the general way.
  if (n <= 64) copy_64_bytes(out_.data() + out_len_, cur_.data() + emitted_);
  else bytes::copy_in_blocks(out_.data() + out_len_, cur_.data() + emitted_, n);
  out_[out_len_ + n] = '\n';
  out_len_ += n + 1;
  emitted_ = 0;
  unended_ = false;
  std::size_t plain = bytes::copy_printable_run(cur_.data(), shown.data(), shown.size());
  cur_len_ = plain;
  col_ = plain;
  at_line_start_ = plain == 0;
  if (plain < shown.size()) put(shown.substr(plain));
  stayed_ = stay;
  return true;
}

// Keeps the current line as a terminal would show it.
void Console::pipe_byte(char c) {
  if (esc_state_ == 1) {
    if (c == '[') {
      esc_state_ = 2;
      return;
    }
    esc_state_ = 0;  // a lone ESC is not shown; the byte after it is
  } else if (esc_state_ == 2) {
    if (c >= 0x40 && c <= 0x7e) {
      esc_state_ = 0;
      // What a flush sent before the cursor's column is out already: the
      // erase takes only the kept rest of the line.
      if (c == 'K') cur_len_ = std::max(col_, emitted_);
    }
    return;
  }
  switch (c) {
    case kEsc: esc_state_ = 1; return;
    case '\r': col_ = 0; return;
    case '\b':
      if (col_ > 0) --col_;
      return;
    case '\n': pipe_line_end(); return;
    case '\f': return;
    default: break;
  }
  if (col_ >= kLineMax) {  // a runaway line goes out in pieces
    pipe_line_end();
  }
  while (cur_len_ < col_) cur_[cur_len_++] = ' ';
  cell_[col_] = false;
  cur_[col_++] = c;
  if (col_ > cur_len_) cur_len_ = col_;
  at_line_start_ = false;
}

void Console::emit(std::string_view bytes) {
  while (!bytes.empty()) {
    if (out_len_ == out_.size()) drain();
    std::size_t n = std::min(bytes.size(), out_.size() - out_len_);
    std::memcpy(out_.data() + out_len_, bytes.data(), n);
    out_len_ += n;
    bytes.remove_prefix(n);
  }
}

// Pending text of the current line goes out before the program waits for
// input; later changes to those columns can no longer be shown in a pipe.
void Console::flush() {
  if (flush_hook_ != nullptr) flush_hook_(flush_hook_context_);
  if (mode_ == Mode::kPipe && cur_len_ > emitted_) {
    emit_cells(emitted_, cur_len_);
    emitted_ = cur_len_;
  }
  drain();
}

// Columns from..to of the kept line, DOS characters in their UTF-8 form.
void Console::emit_cells(std::size_t from, std::size_t to) {
  // A line without a DOS character goes out as it stands.
  if (!cells_) {
    if (to > from) emit(std::string_view(cur_.data() + from, to - from));
    return;
  }
  std::size_t start = from;
  for (std::size_t i = from; i < to; ++i) {
    // Cells are bytes with the high bit set: the plain ASCII before one is passed over.
    i += bytes::find_high(cur_.data() + i, to - i);
    if (i >= to) break;
    std::string_view u = cell_[i] ? utf8_of_cell(cur_[i]) : std::string_view();
    if (u.empty()) continue;
    emit(std::string_view(cur_.data() + start, i - start));
    emit(u);
    start = i + 1;
  }
  if (to > start) emit(std::string_view(cur_.data() + start, to - start));
}

void Console::drain() {
  if (out_len_ == 0) return;
  if (capture_) {
    captured_.append(out_.data(), out_len_);
  } else if (write_error_ == 0) {
    // Nowhere to write to: the output is dropped.
    write_error_ = write_all(fd_, out_.data(), out_len_);
  }
  out_len_ = 0;
}

void Console::finish() {
  if (mode_ == Mode::kPipe) {
    if (cur_len_ > 0 || unended_) pipe_line_end();
  } else if (!at_line_start_) {
    emit("\n");
    at_line_start_ = true;
  }
  flush();
}

std::string Console::captured() {
  drain();
  std::string s = captured_;
  for (std::size_t i = emitted_; i < cur_len_; ++i) {
    std::string_view u = cell_[i] ? utf8_of_cell(cur_[i]) : std::string_view();
    if (u.empty()) s.push_back(cur_[i]);
    else s.append(u);
  }
  return s;
}

void Console::stop(std::string_view text) {
  failure(text, bare_text(text));
  message(Msg::kProgramStopped);
  finish();
  if (hook_ != nullptr) hook_(hook_context_);
  std::_Exit(2);
}

}  // namespace vorn
