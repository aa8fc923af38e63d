// The keys of a session line: history, search, completion, words and cuts.
#include "console/session_keys.h"

#include <algorithm>

#include "console/keyboard.h"
#include "workspace/messages.h"
#include "workspace/text_builder.h"

namespace vorn {

namespace {

constexpr int kCtrlA = 1, kCtrlB = 2, kCtrlD = 4, kCtrlF = 6, kCtrlG = 7, kCtrlK = 11, kCtrlN = 14,
              kCtrlP = 16, kCtrlR = 18, kCtrlU = 21, kCtrlW = 23, kCtrlY = 25;
// Blanks between the names of a list.
constexpr std::size_t kListGap = 2;

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// A character of a name as the lexer reads one (a letter, a digit, "_" or
// "'"); a word is that or a number, and a UTF-8 character goes with it.
bool name_char(char c) { return is_letter(c) || is_digit(c) || c == '_' || c == '\''; }
bool word_char(char c) { return name_char(c) || c == '.' || (static_cast<unsigned char>(c) & 0x80) != 0; }

// The keys the editor gives a meaning to; every other extended key is
// nothing on a session line.
bool editor_key(int key) {
  return key == keys::f1 || key == keys::alt_h || key == keys::ins || key == keys::del || key == keys::left ||
         key == keys::right || key == keys::home || key == keys::end;
}

bool contains_folded(std::string_view text, std::string_view part) {
  if (part.empty()) return false;
  if (part.size() > text.size()) return false;
  for (std::size_t i = 0; i + part.size() <= text.size(); ++i) {
    std::size_t k = 0;
    while (k < part.size() && upper(text[i + k]) == upper(part[k])) ++k;
    if (k == part.size()) return true;
  }
  return false;
}

// The text put in place of the buffer's, without showing it; cut at a
// character's start when it does not fit.
void replace(EditState& s, std::string_view text) {
  std::size_t n = std::min(text.size(), static_cast<std::size_t>(s.limit));
  while (n > 0 && n < text.size() && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  s.buf.blank_from(1);
  s.buf.put(1, text.substr(0, n));
  s.len = static_cast<int>(n);
  s.cur = s.len + 1;
}

}  // namespace

void SessionKeys::start_line() {
  walk_ = history_.size();
  typed_.clear();
  tab_ = false;
  searching_ = false;
}

SessionKeys::Act SessionKeys::act(Console& out, EditState& s, int& key) {
  if (searching_) return search(out, s, key);
  bool again = tab_;
  tab_ = key == keys::tab;
  cut_again_ = cutting_;
  cutting_ = false;
  if (key == keys::tab) return complete(out, s, again);
  return act_on_key(out, s, key);
}

SessionKeys::Act SessionKeys::act_on_key(Console& out, EditState& s, int& key) {
  switch (key) {
    case keys::up:
    case kCtrlP: walk(out, s, -1); return Act::kDone;
    case keys::down:
    case kCtrlN: walk(out, s, 1); return Act::kDone;
    case kCtrlR:
      searching_ = true;
      pattern_.clear();
      found_ = history_.size();
      failed_ = false;
      before_ = s.text();
      show_search(out);
      return Act::kDone;
    case kCtrlA: key = keys::home; break;
    case kCtrlB: key = keys::left; break;
    case kCtrlF: key = keys::right; break;
    case keys::ctrl_left:
    case keys::alt_b: word_left(out, s); return Act::kDone;
    case keys::ctrl_right:
    case keys::alt_f: word_right(out, s); return Act::kDone;
    case kCtrlK: cut(out, s, s.cur, s.len); return Act::kDone;
    case kCtrlU: cut(out, s, 1, s.cur - 1); return Act::kDone;
    case kCtrlW: cut(out, s, word_start(s), s.cur - 1); return Act::kDone;
    case kCtrlY: insert_text(out, s, cut_); return Act::kDone;
    case kCtrlD:
      if (s.len == 0) return Act::kFinish;
      key = keys::del;
      break;
    case keys::backspace:
      if (!s.insert) return Act::kNone;
      backspace(out, s);
      return Act::kDone;
    default: break;
  }
  if (key > 255 && !editor_key(key)) return Act::kDone;
  // A full line still moves to its end and takes Del.
  if (s.full() && (key == keys::right || key == keys::end || key == keys::del)) {
    if (s.cur > s.len) return Act::kDone;
    if (key == keys::del) {
      s.remove(s.cur, s.char_length(s.cur));
      s.show_rest(out, s.cur);
      return Act::kDone;
    }
    int to = key == keys::right ? s.cur + s.char_length(s.cur) - 1 : s.len;
    s.write_from(out, s.cur, to);
    s.cur = to + 1;
    return Act::kDone;
  }
  return Act::kNone;
}

// Up (step -1) and Down (step 1) through the history; the line typed is
// kept while the walk is away from it.
void SessionKeys::walk(Console& out, EditState& s, int step) {
  std::size_t n = history_.size();
  if (step < 0) {
    if (walk_ == 0 || n == 0) return;
    if (walk_ >= n) typed_ = s.text();
    --walk_;
    set_text(out, s, history_.at(walk_));
    return;
  }
  if (walk_ >= n) return;
  ++walk_;
  set_text(out, s, walk_ == n ? std::string_view(typed_) : std::string_view(history_.at(walk_)));
}

void SessionKeys::set_text(Console& out, EditState& s, std::string_view text) {
  s.back_to(out, 1);
  replace(s, text);
  s.show_rest(out, 1);
}

// Text put in at the cursor (whatever the mode), when it fits.
void SessionKeys::insert_text(Console& out, EditState& s, std::string_view text) {
  int n = static_cast<int>(text.size());
  if (n == 0 || s.len + n > s.limit) return;
  s.open_gap(s.cur, n);
  s.buf.put(s.cur, text);
  s.len += n;
  int from = s.cur;
  s.cur += n;
  s.show_rest(out, from);
}

// Positions from..to go to the cut and out of the text; cuts one after
// another make one cut, to be put back whole.
void SessionKeys::cut(Console& out, EditState& s, int from, int to) {
  cutting_ = true;
  if (from > to) return;
  std::string_view taken = s.buf.sub(from, to);
  if (!cut_again_) cut_ = taken;
  else if (from < s.cur) cut_.insert(0, taken);
  else cut_ += taken;
  s.back_to(out, from);
  s.remove(from, to - from + 1);
  s.cur = from;
  s.show_rest(out, from);
}

void SessionKeys::backspace(Console& out, EditState& s) {
  if (s.cur <= 1) return;
  int from = s.char_start(s.cur - 1);
  s.back_to(out, from);
  s.remove(from, s.cur - from);
  s.cur = from;
  s.show_rest(out, from);
}

// The start of the word before the cursor (over what separates it first).
int SessionKeys::word_start(const EditState& s) const {
  int p = s.cur;
  while (p > 1 && !word_char(s.buf.get(p - 1))) --p;
  while (p > 1 && word_char(s.buf.get(p - 1))) --p;
  return p;
}

void SessionKeys::word_left(Console& out, EditState& s) {
  int p = word_start(s);
  s.back_to(out, p);
  s.cur = p;
}

void SessionKeys::word_right(Console& out, EditState& s) {
  int p = s.cur;
  while (p <= s.len && !word_char(s.buf.get(p))) ++p;
  while (p <= s.len && word_char(s.buf.get(p))) ++p;
  s.write_from(out, s.cur, p - 1);
  s.cur = p;
}

// Ctrl-R: each key while the search line shows.
SessionKeys::Act SessionKeys::search(Console& out, EditState& s, int key) {
  std::size_t n = history_.size();
  if (key >= 0x20 && key < 0x7f) {
    pattern_ += static_cast<char>(key);
    find(found_ < n ? found_ : n);
    show_search(out);
    return Act::kDone;
  }
  if (key == kCtrlR) {
    if (!pattern_.empty() && found_ > 0) find(found_ < n ? found_ - 1 : n);
    else if (!pattern_.empty()) failed_ = true;
    show_search(out);
    return Act::kDone;
  }
  if (key == keys::backspace) {
    if (!pattern_.empty()) pattern_.pop_back();
    found_ = n;
    failed_ = false;
    find(n);
    show_search(out);
    return Act::kDone;
  }
  searching_ = false;
  if (key == kCtrlG) {
    replace(s, before_);
    return Act::kRedraw;
  }
  // Any other key keeps the line found and then acts as it does.
  keep_found(s);
  return key == keys::esc ? Act::kRedraw : Act::kRedrawAndAgain;
}

void SessionKeys::keep_found(EditState& s) {
  searching_ = false;
  if (found_ < history_.size()) {
    replace(s, history_.at(found_));
    walk_ = found_;
  } else {
    replace(s, before_);
  }
}

void SessionKeys::resumed(EditState& s) {
  if (searching_) keep_found(s);
}

// The newest line at or before from (n: the newest of all) that holds the
// text searched for, in any case.
bool SessionKeys::find(std::size_t from) {
  std::size_t n = history_.size();
  if (pattern_.empty() || n == 0) {
    failed_ = !pattern_.empty();
    return false;
  }
  for (std::size_t i = std::min(from, n - 1) + 1; i-- > 0;) {
    if (contains_folded(history_.at(i), pattern_)) {
      found_ = i;
      failed_ = false;
      return true;
    }
  }
  failed_ = true;
  return false;
}

// The search line over the prompt's: what is searched for and the line
// found (the line typed while none is).
void SessionKeys::show_search(Console& out) const {
  out.carriage_return_lines(0);
  out.raw(text(failed_ ? Msg::kSearchFailed : Msg::kSearchHead));
  out.raw(pattern_);
  out.raw(text(Msg::kSearchTail));
  out.raw(found_ < history_.size() ? std::string_view(history_.at(found_)) : std::string_view(before_));
  out.erase_to_line_end();
}

// Tab: the name before the cursor (a command word with its "/"; a name
// starts with no digit, so 3PI completes PI) as far as the names that fit
// agree; a function that is the one name gets its "(". When that adds
// nothing, a second Tab lists the names.
SessionKeys::Act SessionKeys::complete(Console& out, EditState& s, bool again) {
  int start = s.cur;
  while (start > 1 && name_char(s.buf.get(start - 1))) --start;
  while (start < s.cur && is_digit(s.buf.get(start))) ++start;
  if (start > 1 && s.buf.get(start - 1) == '/') --start;
  bool line_start = trim_right(s.buf.sub(1, start - 1)).empty();
  if (!line_start && s.buf.get(start) == '/') ++start;  // a division, not a command word
  std::string typed(s.buf.sub(start, s.cur - 1));
  std::string prefix = typed;
  for (char& c : prefix) c = upper(c);
  std::vector<Completer::Name> found;
  names_.complete(prefix, line_start, found);
  std::sort(found.begin(), found.end(),
            [](const Completer::Name& a, const Completer::Name& b) { return a.text < b.text; });
  found.erase(
      std::unique(found.begin(), found.end(),
                  [](const Completer::Name& a, const Completer::Name& b) { return a.text == b.text; }),
      found.end());
  if (found.empty()) return Act::kDone;
  std::string common = found[0].text;
  for (const Completer::Name& f : found) {
    std::size_t k = 0;
    while (k < common.size() && k < f.text.size() && common[k] == f.text[k]) ++k;
    common.resize(k);
  }
  std::string add = common.size() > prefix.size() ? common.substr(prefix.size()) : std::string();
  if (found.size() == 1 && found[0].call && s.buf.get(s.cur) != '(') add += '(';
  if (!add.empty()) {
    // The case typed goes on: a name begun in lower case is completed so.
    if (std::any_of(typed.begin(), typed.end(), [](char c) { return c >= 'a' && c <= 'z'; }))
      for (char& c : add) c = lower(c);
    insert_text(out, s, add);
    return Act::kDone;
  }
  if (!again || found.size() == 1) return Act::kDone;
  list(out, s, found);
  return Act::kRedraw;
}

// The names in columns below the line, as many as the terminal's width
// takes, down each column first; the prompt and the text then come again.
void SessionKeys::list(Console& out, EditState& s, const std::vector<Completer::Name>& names) {
  s.write_from(out, s.cur, s.len);
  s.cur = s.len + 1;
  out.carriage_return_lines(1);
  std::size_t widest = 0;
  for (const Completer::Name& n : names) widest = std::max(widest, n.text.size());
  std::size_t cell = widest + kListGap;
  std::size_t width = static_cast<std::size_t>(std::max(out.width(), 1));
  std::size_t per_row = std::max<std::size_t>(1, (width - 1 + kListGap) / cell);
  std::size_t rows = (names.size() + per_row - 1) / per_row;
  for (std::size_t r = 0; r < rows; ++r) {
    TextBuilder<1024> row;
    for (std::size_t c = 0; c < per_row; ++c) {
      std::size_t i = c * rows + r;
      if (i >= names.size()) break;
      if (c > 0) row.add(std::string(cell - names[(c - 1) * rows + r].text.size(), ' '));
      row.add(names[i].text);
    }
    out.message(row);
  }
  out.carriage_return_lines(1);
}

}  // namespace vorn
