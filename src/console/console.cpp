// Console records and their terminal or pipe rendering.
#include "console/console.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace vorn {

namespace {

constexpr char kEsc = '\x1b';

// UTF-8 forms of the DOS block, vertical bar and double angle characters.
std::string_view utf8_of(DosChar c) {
  switch (c) {
    case DosChar::block: return "\xE2\x96\x88";  // U+2588
    case DosChar::bar: return "\xE2\x94\x82";    // U+2502
    case DosChar::angle: return "\xC2\xBB";      // U+00BB
  }
  return "?";
}

bool color_wanted() {
  const char* no_color = std::getenv("NO_COLOR");
  if (no_color != nullptr && *no_color != '\0') return false;
  const char* term = std::getenv("TERM");
  return !(term != nullptr && std::strcmp(term, "dumb") == 0);
}

}  // namespace

Console::Console(Mode mode, int fd, bool color)
    : mode_(mode), fd_(fd), color_(color && mode == Mode::terminal), capture_(false) {}

Console::Console() : mode_(Mode::pipe), fd_(-1), color_(false), capture_(true) {}

Console::~Console() { flush(); }

Console Console::for_stdout() {
  bool tty = isatty(STDOUT_FILENO) != 0;
  return Console(tty ? Mode::terminal : Mode::pipe, STDOUT_FILENO, color_wanted());
}

void Console::begin_record(char control) {
  if (control == '+') {
    put("\r");
  } else if (!first_ && !stayed_) {
    put("\n");
  }
  if (control == '0') put("\n");
  if (control == '1') put("\f");
  first_ = false;
}

void Console::line(std::string_view text, bool stay) {
  char control = text.empty() ? ' ' : text[0];
  begin_record(control);
  if (!text.empty()) put_shown(text.substr(1));
  stayed_ = stay;
}

void Console::message(std::string_view text, bool stay) {
  begin_record(' ');
  put_shown(text);
  stayed_ = stay;
}

void Console::raw(std::string_view bytes) {
  first_ = false;
  put(bytes);
  stayed_ = true;
}

void Console::attr(Attr a) {
  if (!color_) return;
  switch (a) {
    case Attr::bold: raw("\x1b[1m"); break;
    case Attr::normal: raw("\x1b[0m"); break;
    case Attr::blink: raw("\x1b[5m"); break;
  }
}

void Console::dos_char(DosChar c) { raw(utf8_of(c)); }

void Console::erase_to_line_end() { raw("\x1b[K"); }

void Console::carriage_return_lines(int n) {
  raw("\r");
  for (int i = 0; i < n; ++i) raw("\n");
}

// Text of a record: shown as it is.
void Console::put_shown(std::string_view text) { put(text); }

void Console::put(std::string_view bytes) {
  if (mode_ == Mode::terminal) {
    emit(bytes);
    for (char c : bytes) {
      if (c == '\n') at_line_start_ = true;
      else if (c == '\r') at_line_start_ = true;
      else if (c != kEsc) at_line_start_ = false;
    }
    return;
  }
  for (char c : bytes) pipe_byte(c);
}

void Console::pipe_line_end() {
  if (cur_len_ > emitted_) emit(std::string_view(cur_.data() + emitted_, cur_len_ - emitted_));
  emit("\n");
  cur_len_ = 0;
  col_ = 0;
  emitted_ = 0;
  at_line_start_ = true;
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
      if (c == 'K') cur_len_ = col_;
    }
    return;
  }
  switch (c) {
    case kEsc: esc_state_ = 1; return;
    case '\r': col_ = 0; return;
    case '\b': if (col_ > 0) --col_; return;
    case '\n': pipe_line_end(); return;
    case '\f': return;
    default: break;
  }
  if (col_ >= kLineMax) {  // a runaway line goes out in pieces
    pipe_line_end();
  }
  while (cur_len_ < col_) cur_[cur_len_++] = ' ';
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
  if (mode_ == Mode::pipe && cur_len_ > emitted_) {
    emit(std::string_view(cur_.data() + emitted_, cur_len_ - emitted_));
    emitted_ = cur_len_;
  }
  drain();
}

void Console::drain() {
  if (out_len_ == 0) return;
  if (capture_) {
    captured_.append(out_.data(), out_len_);
  } else {
    const char* p = out_.data();
    std::size_t left = out_len_;
    while (left > 0) {
      ssize_t w = ::write(fd_, p, left);
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) break;  // nowhere to write to: the output is dropped
      p += w;
      left -= static_cast<std::size_t>(w);
    }
  }
  out_len_ = 0;
}

void Console::finish() {
  if (mode_ == Mode::pipe) {
    if (cur_len_ > 0) pipe_line_end();
  } else if (!at_line_start_) {
    emit("\n");
    at_line_start_ = true;
  }
  flush();
}

std::string Console::captured() {
  drain();
  std::string s = captured_;
  if (cur_len_ > emitted_) s.append(cur_.data() + emitted_, cur_len_ - emitted_);
  return s;
}

void Console::stop(std::string_view text) {
  message(text);
  message("Stop - Program terminated.");
  finish();
  if (hook_ != nullptr) hook_(hook_context_);
  std::_Exit(2);
}

void Console::stop_normal() {
  message("Stop - Program terminated.");
  finish();
  if (hook_ != nullptr) hook_(hook_context_);
  std::_Exit(0);
}

}  // namespace vorn
