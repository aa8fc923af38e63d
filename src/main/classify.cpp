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
    // 4 is the normal form; a larger digit is level 3, as it always was.
    st.level = d == '4' ? 4 : std::min(d - '0', 3);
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
      case Operands::kDerivWords: deriv_words(line, st); break;
      case Operands::kSimpWords: simp_words(line, st); break;
    }
    return true;
  }
  if (q == 0) {
    st.kind = StatementKind::kEquation;
    st.text.copy_from(line);
  } else if (open > 0) {
    st.kind = StatementKind::kDefineFunction;
    st.first = line.sub(1, open - 1);
    st.second = line.sub(open + 1, close - 1);
    st.text = line.sub(q + 1, last);
  } else {
    st.kind = StatementKind::kAssign;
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
