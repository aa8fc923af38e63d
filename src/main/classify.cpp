// The statement classifier and the word cutting of the command words.
#include "main/classify.h"

#include <algorithm>

#include "main/command_words.h"
#include "main/typed_line.h"
#include "parse/words.h"
#include "symbols/result_names.h"

namespace vorn {

namespace {

// The text after the command word and its separators, blank when the word is
// glued to its argument (/OUTX.LST).
void rest_of_line(const Line& line, int word_length, Line& text) {
  // word_length is the table word's length, so the search begins at its end and a longer spelling
  // is passed over: in /OUT X.LST the separator is at 5 and the text starts at 6.
  int last = line.length();
  int s = next_separator(last, line.view(), word_length);
  Found f = next_nonseparator(line.view(), s);
  if (f.c == ' ') text.clear();
  else text = line.sub(f.pos, last);
}

// The file name of /OUT and /IN: the rest of the line, or the text after an
// "=" glued to the word (/IN=MORE.EQN), which sets the flag.
void file_name(const Line& line, int word_length, Statement& st) {
  st.flag = line.get(word_length + 1) == '=';
  if (!st.flag) {
    rest_of_line(line, word_length, st.text);
    return;
  }
  Found f = next_nonseparator(line.view(), word_length + 1);
  if (f.c == ' ') st.text.clear();
  else st.text = line.sub(f.pos, line.length());
}

// Puts a name that check_name took into its field: the text as written
// when it fits, else without its separators (which are no part of the name).
template <std::size_t N>
void set_name_field(FixedText<N>& field, std::string_view text) {
  text = trim_right(text);
  if (text.size() <= static_cast<std::size_t>(Name::kWidth)) {
    field = text;
    return;
  }
  field.clear();
  int n = 0;
  for (char c : text)
    if (!is_separator(c)) field.put(++n, std::string_view(&c, 1));
}

// The common name is passed at once; the refusal keeps out of the way.
bool name_refused(std::string_view text, Errors& errors) {
  NameCheck check = check_name(text);
  return check != NameCheck::kName && check != NameCheck::kBlank && refuse_name(text, errors);
}

// A function's name as a command word's operand: one longer than a name
// would be cut to another function's, so it is refused; any other word that
// is no name is left to the lookup, which names no function by it.
bool function_word_refused(const Line& word, Errors& errors) {
  return check_name(word.trimmed()) == NameCheck::kTooLong && refuse_name(word.trimmed(), errors);
}

// The name a result is stored under must be a name.
bool result_word_refused(const Line& word, Errors& errors) { return refuse_name(word.trimmed(), errors); }

bool deriv_words(const Line& line, Statement& st, Errors& errors) {
  st.flag = false;
  Line function, result;
  int e = next_token(2, line, function);
  function.upcase();
  if (function_word_refused(function, errors)) return false;
  st.first = function.view();
  if (!st.first.blank()) {
    st.flag = true;
    next_token(e, line, result);
    result.upcase();
    if (result_word_refused(result, errors)) return false;
    st.second = result.view();
    if (st.second.blank()) st.second = derivative_name(st.first);
  }
  st.second.upcase();
  return true;
}

bool simp_words(const Line& line, Statement& st, Errors& errors) {
  Line function, result;
  int e = next_token(2, line, function);
  st.first.clear();
  st.second.clear();
  st.level = 0;
  if (function.blank()) return true;
  char d = function.get(1);
  if (d >= '0' && d <= '9') {
    // 4 is the normal form; a larger digit is level 3, as it always was.
    st.level = d == '4' ? 4 : std::min(d - '0', 3);
    e = next_token(e, line, function);
  }
  next_token(e, line, result);
  if (function_word_refused(function, errors) || result_word_refused(result, errors)) return false;
  st.first = function.view();
  st.second = result.view();
  return true;
}

// The left side of a definition: a name, its argument in brackets (open and
// close are their positions) and nothing but blanks up to the "=" at q. A
// definition without a function name is no definition; a blank argument is
// left to the definition, which refuses it as it refuses PI or E.
bool definition_refused(const Line& line, int open, int close, int q, Errors& errors) {
  std::string_view function = line.sub(1, open - 1);
  if (check_name(function) == NameCheck::kBlank ||
      check_name(line.sub(close + 1, q - 1)) != NameCheck::kBlank) {
    errors.report(Msg::kBadFunctionDefinition);
    return true;
  }
  return refuse_name(function, errors) || refuse_name(line.sub(open + 1, close - 1), errors);
}

}  // namespace

template <std::size_t N>
int next_token(int p, const Line& line, FixedText<N>& field) {
  int last = line.length();
  field.clear();
  int s = next_separator(last, line.view(), p);
  if (s > last) return 0;
  Found f = next_nonseparator(line.view(), s);
  if (f.c == ' ') return 0;
  int e = next_separator(last, line.view(), f.pos) - 1;
  field = line.sub(f.pos, e);
  return e;
}
template int next_token(int, const Line&, FixedText<12>&);
template int next_token(int, const Line&, FixedText<62>&);
template int next_token(int, const Line&, Line&);

bool Classifier::classify_line(const Line& line, Statement& st) {
  std::string_view t = line.trimmed();
  int last = static_cast<int>(t.size());
  int q = line.position_of('=');  // 0 when none
  st.first.clear();
  st.second.clear();
  int open = 0, close = 0;
  if (q > 1) {
    // The first brackets before the "=", if any.
    open = line.position_of('(');
    if (open > q) open = 0;
    if (open > 0) {
      close = line.position_of(')');
      if (close > q) close = 0;
      // A comment may hold anything, also what no definition may.
      if (!(open + 1 < close) && !is_comment(t)) {
        errors_.report(Msg::kBadFunctionDefinition);
        return false;
      }
    }
  }
  if (const CommandWord* w = command_word(t)) {
    st.kind = w->kind;
    switch (w->operands) {
      case Operands::kNone: break;
      case Operands::kRestOfLine: rest_of_line(line, static_cast<int>(w->word.size()), st.text); break;
      case Operands::kFileName: file_name(line, static_cast<int>(w->word.size()), st); break;
      case Operands::kDerivWords: return deriv_words(line, st, errors_);
      case Operands::kSimpWords: return simp_words(line, st, errors_);
    }
    return true;
  }
  if (q == 0) {
    st.kind = StatementKind::kEquation;
    st.text.copy_from(line);
  } else if (open > 0) {
    if (definition_refused(line, open, close, q, errors_)) return false;
    st.kind = StatementKind::kDefineFunction;
    set_name_field(st.first, line.sub(1, open - 1));
    set_name_field(st.second, line.sub(open + 1, close - 1));
    st.text = line.sub(q + 1, last);
  } else {
    // The target must be a name; a blank one is left to the assignment,
    // which refuses it as it refuses PI and E.
    if (name_refused(line.sub(1, q - 1), errors_)) return false;
    st.kind = StatementKind::kAssign;
    set_name_field(st.first, line.sub(1, q - 1));
    st.text = line.sub(q + 1, last);
    st.flag = line.sub(q + 1, q + 2) == std::string_view("/S");
  }
  return true;
}

// Each "+" replaces the separator just before a term, so the length never changes and last stays
// valid. In "4 5" p is 0 at the first term, which gets no sign, then 2, and position 2 becomes
// "+". With several blanks in a gap only the last is replaced. The loop count is merely an upper
// bound; the scan ends when no term is left.
void sum_to_expression(Line& text) {
  int last = text.length();
  int p = 0;
  for (int i = 0; i < last; ++i) {
    Found f = next_nonseparator(text.view(), p);
    if (f.c == ' ') return;
    if (p > 1) text.at(f.pos - 1) = '+';
    p = next_separator(last, text.view(), f.pos);
  }
}

}  // namespace vorn
