// The lexer: numbers, names, operators, folded signs and implied products.
#include "parse/lexer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "parse/words.h"
#include "workspace/number_conversion.h"

namespace vorn {

namespace {

// Operator characters by code (the enum Oper); IOPR has none.
constexpr std::array<char, MODOP + 1> kOperChars = {' ', ' ', '+', '-', '*', '/', '^', '%'};
static_assert(kOperChars.size() == MODOP + 1 && MODOP <= 0x07);

// What each byte can be in a token, as one table: the operator code (2..7)
// in the low bits, and whether it starts or continues a name or a number.
enum CharClass : std::uint8_t {
  kOperBits = 0x07,
  kNumberStart = 0x08,  // digit or "."
  kDigit = 0x10,
  kNameStart = 0x20,
  kNumberChar = 0x40,  // digit, "." or ","
};
struct CharTable {
  std::uint8_t of[256];
  constexpr CharTable() : of{} {
    for (int code = ADD; code <= MODOP; ++code)
      of[static_cast<unsigned char>(kOperChars[static_cast<std::size_t>(code)])] =
          static_cast<std::uint8_t>(code);
    for (int c = '0'; c <= '9'; ++c) of[c] |= kDigit | kNumberChar | kNumberStart;
    for (int c = 'A'; c <= 'Z'; ++c) of[c] |= kNameStart;
    of[static_cast<unsigned char>('\'')] |= kNameStart;
    of[static_cast<unsigned char>('_')] |= kNameStart;
    of[static_cast<unsigned char>('.')] |= kNumberChar | kNumberStart;
    of[static_cast<unsigned char>(',')] |= kNumberChar;
  }
  std::uint8_t operator[](char c) const { return of[static_cast<unsigned char>(c)]; }
};
constexpr CharTable kChar;

bool is_digit(char c) { return (kChar[c] & kDigit) != 0; }
bool is_name_char(char c) { return (kChar[c] & (kNameStart | kDigit)) != 0; }

// The character at 1-based position p; a blank beyond len.
char at(std::string_view text, int p, int len) {
  int end = std::min(len, static_cast<int>(text.size()));
  if (static_cast<unsigned>(p - 1) >= static_cast<unsigned>(end)) return ' ';
  return text[static_cast<std::size_t>(p - 1)];
}

// Where the number that starts at p ends. An "E" opens an exponent when a
// digit or a sign follows it and it is not the last character; a second "E"
// ends the number, so 1E5E2 is 1E5 followed by the name E2.
int number_end(std::string_view text, int p, int len) {
  bool exponent = false;
  for (int j = p + 1;; ++j) {
    char ch = at(text, j, len);
    if (ch == 'E') {
      exponent = !exponent;
      if (!exponent || j == len) return j - 1;
      char after = at(text, j + 1, len);
      if (after == '+' || after == '-') {
        ++j;
        continue;
      }
      if (is_digit(after)) continue;
      return j - 1;
    }
    if ((kChar[ch] & kNumberChar) == 0) return j - 1;
  }
}

// A number text longer than the conversion takes is read from its first
// characters only when the cut drops nothing but fraction digits (and commas
// among them); any other cut would silently give a different number.
bool cut_only_rounds(std::string_view kept, std::string_view cut) {
  if (kept.find('.') == std::string_view::npos || kept.find('E') != std::string_view::npos) return false;
  return cut.find_first_not_of("0123456789,") == std::string_view::npos;
}

}  // namespace

Lexer::Lexer(Workspace& ws, Variables& variables, Functions& functions)
    : ws_(ws), variables_(variables), functions_(functions) {}

void Lexer::scan_equation(std::string_view text, std::string_view argname) {
  variables_.set_argument_name(argname);
  lex_equation(text);
  ++count_;
  kind_[static_cast<std::size_t>(count_)] = Kind::Eqend;
  value_[static_cast<std::size_t>(count_)] = 0.0;
}

// Only the count is reset: slots beyond it are never read, so a long list
// from an earlier line costs nothing now.
void Lexer::begin(std::string_view text) {
  count_ = 0;
  cursor_ = 0;
  text_ = trim_right(text);
  len_ = static_cast<int>(text_.size());
  p_ = 0;
  n_ = 0;
  peek_from_ = -1;
  clear_sign();
}

// The token loop. A unary sign fills no slot: the next token takes the same
// one, carrying the sign.
void Lexer::lex_equation(std::string_view text) {
  begin(text);
  Next next = Next::advance;
  while (true) {
    if (next == Next::advance && ++n_ > kTokenLimit) {
      ws_.errors().report(Msg::bad_specification);
      return;
    }
    if (ws_.errors().any()) return;
    Found f = p_ == peek_from_ ? peek_ : next_char(p_);
    p_ = f.pos;
    if (f.c == ' ') {
      count_ = n_ - 1;
      return;
    }
    next = lex_token(f.c);
    if (next == Next::stop) return;
  }
}

// Each character is of one kind at most, so the order of the tests is free:
// one look-up in the table settles all but the brackets.
Lexer::Next Lexer::lex_token(char c) {
  std::uint8_t kinds = kChar[c];
  if (int code = kinds & kOperBits) return lex_operator(code);
  if ((kinds & kNameStart) != 0) return lex_name();
  if ((kinds & kNumberStart) != 0) return lex_number();
  if (c == '(') return open_bracket();
  if (c == ')') return close_bracket();
  ws_.errors().report(Msg::bad_specification);
  return Next::stop;
}

// "**" is the power; a "+" or "-" where an operand is expected is a sign,
// folded into the operand that follows. Only one sign may wait.
Lexer::Next Lexer::lex_operator(int code) {
  if (pending_) {
    ws_.errors().report(Msg::bad_specification);
    return Next::stop;
  }
  if (code == MULT) {
    if (p_ == len_) {
      ws_.errors().report(Msg::bad_equation_short);
      return Next::stop;
    }
    if (at(text_, p_ + 1, len_) == '*') {
      ++p_;
      code = EXP;
    }
  }
  if ((code == ADD || code == MINUS) && unary_here()) {
    pending_ = true;
    if (code == MINUS) sign_ = -1.0;
    return Next::same_slot;
  }
  put(Kind::MathOper, code);
  return Next::advance;
}

// A sign is unary at the start, after an operator, after a function name
// (which holds its "(") and after an opening bracket.
bool Lexer::unary_here() const {
  if (n_ == 1) return true;
  Kind k = kind_[static_cast<std::size_t>(n_ - 1)];
  double v = value_[static_cast<std::size_t>(n_ - 1)];
  return k == Kind::MathOper || k == Kind::Function || (k == Kind::Paren && code_of(v) == 1.0);
}

Lexer::Next Lexer::open_bracket() {
  put(Kind::Paren, 1.0 * sign_);
  clear_sign();
  return Next::advance;
}

Lexer::Next Lexer::close_bracket() {
  if (pending_) {
    ws_.errors().report(Msg::bad_specification);
    return Next::stop;
  }
  put(Kind::Paren, 2.0);
  product_if_implied();
  return Next::advance;
}

Lexer::Next Lexer::lex_name() {
  Kind kind = Kind::Variable;
  int index = read_name(text_, p_, len_, kind);
  put(kind, index * sign_);
  clear_sign();
  if (kind == Kind::Variable) product_if_implied();
  return Next::advance;
}

Lexer::Next Lexer::lex_number() {
  double v = read_number(text_, p_, len_);
  put(Kind::Value, sign_ * v);
  clear_sign();
  product_if_implied();
  return Next::advance;
}

void Lexer::put(Kind kind, double value) {
  if (n_ < 1 || n_ > kTokens) return;
  auto i = static_cast<std::size_t>(n_);
  value_[i] = value;
  kind_[i] = kind;
}

// The inserted "*" is counted against the limit by the next pass.
void Lexer::product_if_implied() {
  // text_ is trimmed already: len_ is its trimmed length.
  if (p_ >= len_) return;
  peek_ = next_char(p_);
  peek_from_ = p_;
  char c = peek_.c;
  if (c == ' ' || c == ')' || oper_code(c) != 0) return;
  ++n_;
  put(Kind::MathOper, MULT);
}

// next_nonseparator over the run's text, which is trimmed already.
Found Lexer::next_char(int p) const {
  for (int i = p + 1; i <= len_; ++i) {
    char c = text_[static_cast<std::size_t>(i - 1)];
    if (!is_separator(c)) return {c, i};
  }
  return {' ', len_};
}

void Lexer::clear_sign() {
  sign_ = 1.0;
  pending_ = false;
}

// An operand or "(" after a blank or directly after an operand multiplies:
// 3 PI, 3PI, (PI)3, (2)(3). A character that starts no token also counts,
// and the next pass refuses it.
bool Lexer::implied_product(std::string_view text, int pos) const {
  if (pos >= trimmed_length(text)) return false;
  char c = next_nonseparator(text, pos).c;
  return !(c == ' ' || c == ')' || oper_code(c) != 0);
}

namespace {

// The common number: digits with at most one point, at most 15 significant
// digits and 20 characters, ended by a character that is no part of a
// number. Its value is the one the general road gives (the same scaled
// integer, divided once); any other text answers false and takes that road.
bool plain_number(std::string_view text, int& pos, int len, double& v) {
  // Longer texts are cut to the conversion's field first.
  constexpr std::size_t kPlainChars = 20;
  std::string_view t =
      text.substr(0, static_cast<std::size_t>(std::max(0, std::min(len, static_cast<int>(text.size())))));
  auto start = static_cast<std::size_t>(pos - 1);
  std::size_t j = start;
  std::uint64_t m = 0;
  int scale = 0;
  bool any_digit = false;
  if (!decimal_digits(t, j, m, scale, any_digit)) return false;
  if (!any_digit || scale < -22 || j - start > kPlainChars) return false;
  if (j < t.size() && (t[j] == 'E' || (kChar[t[j]] & kNumberChar) != 0)) return false;
  v = scaled_decimal(m, scale);
  pos = static_cast<int>(j);  // the last character, 1-based
  return true;
}

}  // namespace

double Lexer::read_number(std::string_view text, int& pos, int len) {
  if (double v = 0.0; plain_number(text, pos, len, v)) return v;
  int end = number_end(text, pos, len);
  std::string_view number =
      text.substr(static_cast<std::size_t>(pos - 1), static_cast<std::size_t>(end - pos + 1));
  bool bad = false;
  double v = 0.0;
  if (number.size() > kNumberChars &&
      !cut_only_rounds(number.substr(0, kNumberChars), number.substr(kNumberChars))) {
    bad = true;
  } else {
    v = number_value(number.substr(0, kNumberChars), bad);
  }
  if (bad) ws_.errors().report(Msg::bad_number);
  pos = end;
  return v;
}

// Commas may stand anywhere: 9,000.00 is 9000.
double Lexer::number_value(std::string_view number_text, bool& bad) const {
  std::array<char, kNumberValueChars> digits;
  int n = 0;
  bad = false;
  for (char c : number_text) {
    if (c == ',') continue;
    if (n == kNumberValueChars) {
      bad = true;
      return 0.0;
    }
    digits[static_cast<std::size_t>(n++)] = c;
  }
  double v = 0.0;
  if (n <= 20 && exact_decimal(std::string_view(digits.data(), static_cast<std::size_t>(n)), v)) return v;
  int err = 0;
  v = text_to_double(digits.data(), n, err);
  bad = err != 0;
  return bad ? 0.0 : v;
}

// Only the first 12 characters name; the rest are read and dropped. A name
// directly followed by "(" is a call and takes the bracket with it.
int Lexer::read_name(std::string_view text, int& pos, int len, Kind& kind) {
  int q = pos;
  // The name runs inside the text's first len characters; past them all is blank.
  const int end = std::min(len, static_cast<int>(text.size()));
  if (q >= 1)
    while (q <= end && is_name_char(text[static_cast<std::size_t>(q - 1)])) ++q;
  int kept = std::min(q - pos, Name::kWidth);
  std::string_view name = text.substr(static_cast<std::size_t>(pos - 1), static_cast<std::size_t>(kept));
  if (at(text, q, len) == '(') {
    pos = q;
    kind = Kind::Function;
    int f = functions_.find_function(name);
    if (f == 0) ws_.errors().report(Msg::unspecified_function);
    return f;
  }
  pos = q - 1;
  kind = Kind::Variable;
  return find_variable_index(name);
}

int Lexer::find_variable_index(std::string_view name) {
  int i = variables_.find_variable(name);
  if (i != 0) return i;
  if (!auto_create_) {
    ws_.errors().report(Msg::undefined_variable);
    return 0;
  }
  return variables_.find_or_add_variable(name);
}

int Lexer::oper_code(char c) { return kChar[c] & kOperBits; }

void Lexer::oper_char(double code, char& c) {
  bool known =
      code >= static_cast<double>(ADD) && code <= static_cast<double>(MODOP) && code == std::trunc(code);
  if (known) c = kOperChars[static_cast<std::size_t>(code)];
}

// Both fields are read before either is written: the outputs may be any
// memory, so writing one first would make the slot be looked up again.
void Lexer::take_token(Kind& kind, double& value) {
  if (cursor_ <= kTokens) ++cursor_;
  Kind k = Kind::unused;
  double v = 0.0;
  if (in_list(cursor_)) {
    k = kind_[static_cast<std::size_t>(cursor_)];
    v = value_[static_cast<std::size_t>(cursor_)];
  }
  kind = k;
  value = v;
}

}  // namespace vorn
