// The statement classifier and the word cutting of the command words.
#include "main/classify.h"

#include <algorithm>
#include <array>

#include "parse/words.h"
#include "symbols/result_names.h"

namespace vorn {

namespace {

enum class Match { first_chars, whole_line };

struct CommandWord {
  std::string_view word;
  Match match;
  int klass;
};

// Tested in this order; the first match wins (so /INIT and /OUT come before /IN).
constexpr std::array<CommandWord, 17> kCommandWords = {{
    {"HELP", Match::first_chars, ST_HELP},
    {"/INIT", Match::first_chars, ST_INIT},
    {"/DEFINE", Match::first_chars, ST_DEFINE},
    {"/DERIV", Match::first_chars, ST_DERIV},
    {"/RADIANS", Match::whole_line, ST_RADIANS},
    {"/DEGREES", Match::whole_line, ST_DEGREES},
    {"/OUT", Match::first_chars, ST_OUT},
    {"/IN", Match::first_chars, ST_IN},
    {"/VAR", Match::first_chars, ST_VAR},
    {"/FUN", Match::first_chars, ST_FUN},
    {"/SUM", Match::first_chars, ST_SUM},
    {"/REM", Match::first_chars, ST_REM},
    {"/SIMP", Match::first_chars, ST_SIMP},
    {"/LATEX", Match::first_chars, ST_LATEX},
    {"/PLOT", Match::first_chars, ST_PLOT},
    {"EXIT", Match::whole_line, ST_EXIT},
    {"QUIT", Match::whole_line, ST_EXIT},
}};

// t: the trimmed line.
int command_class(std::string_view t) {
  // Every command word starts with "/", "H", "E" or "Q".
  if (t.empty()) return 0;
  switch (t[0]) {
    case '/':
    case 'H':
    case 'E':
    case 'Q': break;
    default: return 0;
  }
  for (const CommandWord& w : kCommandWords) {
    if (w.word[0] != t[0]) continue;  // EXP(...) is compared with EXIT only
    if (w.match == Match::whole_line ? t == w.word : t.substr(0, w.word.size()) == w.word) return w.klass;
  }
  return 0;
}

// The text after the command word and its separators, blank when the word is
// glued to its argument (/OUTX.LST).
void rest_of_line(const Line& line, int word_length, Line& text) {
  int last = line.length();
  int s = next_separator(last, line.view(), word_length);
  Found f = next_nonseparator(line.view(), s);
  if (f.c == ' ') text.clear();
  else text = line.sub(f.pos, last);
}

void deriv_words(const Line& line, Statement& st) {
  st.flag = false;
  int e = next_token(2, line, st.first);
  st.first.upcase();
  if (!st.first.blank()) {
    st.flag = true;
    next_token(e, line, st.second);
    if (st.second.blank()) st.second = derivative_name(st.first);
  }
  st.second.upcase();
}

void simp_words(const Line& line, Statement& st) {
  int e = next_token(2, line, st.first);
  st.second.clear();
  st.level = 0;
  if (st.first.blank()) return;
  char d = st.first.get(1);
  if (d >= '0' && d <= '9') {
    st.level = std::min(d - '0', 3);
    e = next_token(e, line, st.first);
  }
  next_token(e, line, st.second);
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
      if (!(open + 1 < close)) {
        errors_.report(Msg::bad_function_definition);
        return false;
      }
    }
  }
  st.klass = command_class(t);
  switch (st.klass) {
    case ST_VAR:
    case ST_OUT:
    case ST_SUM:
    case ST_REM: rest_of_line(line, 4, st.text); return true;
    case ST_IN: rest_of_line(line, 3, st.text); return true;
    case ST_LATEX: rest_of_line(line, 6, st.text); return true;
    case ST_PLOT: rest_of_line(line, 5, st.text); return true;
    case ST_DERIV: deriv_words(line, st); return true;
    case ST_SIMP: simp_words(line, st); return true;
    case 0: break;
    default: return true;
  }
  if (q == 0) {
    st.klass = ST_EQUATION;
    st.text.copy_from(line);
  } else if (open > 0) {
    st.klass = ST_DEFINE_FUNCTION;
    st.first = line.sub(1, open - 1);
    st.second = line.sub(open + 1, close - 1);
    st.text = line.sub(q + 1, last);
  } else {
    st.klass = ST_ASSIGN;
    st.first = line.sub(1, q - 1);
    st.text = line.sub(q + 1, last);
    st.flag = line.sub(q + 1, q + 2) == std::string_view("/S");
  }
  return true;
}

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
