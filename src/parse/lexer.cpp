// The lexer: numbers, names, operators, folded signs and implied products.
#include "parse/lexer.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "parse/words.h"
#include "workspace/number_conversion.h"

namespace vorn {

namespace {

// Operator characters by code (the enum Oper); kOpGroup has none.
constexpr std::array<char, kOpMod + 1> kOperChars = {' ', ' ', '+', '-', '*', '/', '^', '%'};

// What each byte can be in a token, as one table: whether it continues a
// name or a number.
enum CharClass : std::uint8_t {
  kDigit = 0x10,
  kNameStart = 0x20,
  kNumberChar = 0x40,    // digit, "." or ","
  kLongerNumber = 0x80,  // digit, ".", "," or "E": after a plain number, a longer one
};
struct CharTable {
  std::uint8_t of[256];
  constexpr CharTable() : of{} {
    for (int c = '0'; c <= '9'; ++c) of[c] |= kDigit | kNumberChar | kLongerNumber;
    for (int c = 0; c < 256; ++c)
      if (is_name_start(static_cast<char>(c))) of[c] |= kNameStart;
    of[static_cast<unsigned char>('.')] |= kNumberChar | kLongerNumber;
    of[static_cast<unsigned char>(',')] |= kNumberChar | kLongerNumber;
    of[static_cast<unsigned char>('E')] |= kLongerNumber;
  }
  constexpr std::uint8_t operator[](char c) const { return of[static_cast<unsigned char>(c)]; }
};
constexpr CharTable kChar;

// What a character does in the token loop, in each of its two states: where
// an operand is expected (at the start, after an operator, after a function
// name, which holds its "(", and after an opening bracket) a "+" or "-" is a
// sign; after an operand (")", a number, a variable) an operand, "(" or a
// character that starts no token (the next pass refuses it) is multiplied.
enum Starts : std::uint8_t {
  kNoToken = 0,  // refused
  kSeparator = 1,
  // kOpAdd .. kOpMod: 2 .. 7, the operator of that code
  kClose = 8,
  kOpen = 9,
  kName = 10,
  kNumber = 11,
  kSign = 12,     // where an operand is expected
  kProduct = 13,  // after an operand
  kEnd = 14,      // no byte: the text is exhausted
};
static_assert(static_cast<int>(kOpMod) < static_cast<int>(kClose));

struct StartTable {
  std::uint8_t of[256];
  constexpr explicit StartTable(bool after_operand) : of{} {
    for (int code = kOpAdd; code <= kOpMod; ++code)
      of[static_cast<unsigned char>(kOperChars[static_cast<std::size_t>(code)])] =
          static_cast<std::uint8_t>(code);
    for (int c = 0; c < 256; ++c)
      if (is_name_start(static_cast<char>(c))) of[c] = kName;
    for (int c = '0'; c <= '9'; ++c) of[c] = kNumber;
    of[static_cast<unsigned char>('.')] = kNumber;
    of[static_cast<unsigned char>('(')] = kOpen;
    if (after_operand) {
      for (std::uint8_t& x : of)
        if (x == kNoToken || x == kOpen || x == kName || x == kNumber) x = kProduct;
    } else {
      of[static_cast<unsigned char>('+')] = kSign;
      of[static_cast<unsigned char>('-')] = kSign;
    }
    for (char c : {' ', ':', ';'}) of[static_cast<unsigned char>(c)] = kSeparator;
    of[static_cast<unsigned char>(')')] = kClose;
  }
};
constexpr StartTable kOperandNext(false);
constexpr StartTable kAfterOperand(true);

// The operator codes as the token values that hold them.
constexpr std::array<double, kOpMod + 1> kOperCodes = {0,       0,      kOpAdd,   kOpMinus,
                                                       kOpMult, kOpDiv, kOpPower, kOpMod};

bool is_digit(char c) { return (kChar[c] & kDigit) != 0; }
// is_name_char by the table.
constexpr bool continues_name(char c) { return (kChar[c] & (kNameStart | kDigit)) != 0; }
static_assert([] {
  for (int c = 0; c < 256; ++c)
    if (continues_name(static_cast<char>(c)) != is_name_char(static_cast<char>(c))) return false;
  return true;
}());

// Where the number that starts at p ends, in a text that ends at end. An
// "E" opens an exponent when a digit or a sign follows it; a second "E"
// ends the number, so 1E5E2 is 1E5 followed by the name E2.
const char* number_end(const char* p, const char* end) {
  bool exponent = false;
  for (const char* q = p + 1;; ++q) {
    char ch = q < end ? *q : ' ';
    if (ch == 'E') {
      exponent = !exponent;
      if (!exponent || q + 1 >= end) return q;
      char after = q[1];
      if (after == '+' || after == '-') {
        ++q;
        continue;
      }
      if (is_digit(after)) continue;
      return q;
    }
    if ((kChar[ch] & kNumberChar) == 0) return q;
  }
}

// A number text longer than the conversion takes is read from its first
// characters only when the cut drops nothing but fraction digits (and commas
// among them); any other cut would silently give a different number.
bool cut_only_rounds(std::string_view kept, std::string_view cut) {
  if (kept.find('.') == std::string_view::npos || kept.find('E') != std::string_view::npos) return false;
  return cut.find_first_not_of("0123456789,") == std::string_view::npos;
}

// The name that starts at p, in a text that ends at end: the key of its
// blank-padded field (its first twelve characters), filled while the name is
// scanned; after is where the name ends, more than twelve characters on
// for a name that is too long.
NameKey scan_name(const char* p, const char* end, const char*& after) {
  std::array<char, 16> field;
  field.fill(' ');
  const char* const kept_end = end - p > Name::kWidth ? p + Name::kWidth : end;
  const char* q = p;
  for (char* f = field.data(); q < kept_end && continues_name(*q); ++q) *f++ = *q;
  if (q - p == Name::kWidth)
    while (q < end && continues_name(*q)) ++q;
  after = q;
  return NameKey::of_field(field.data());
}

// The common number: digits with at most one point, at most 15 significant
// digits and 19 characters, followed by no character that would make it
// longer. Its value is the one the general road gives (the same integer of
// its digits, scaled once); for any other text nullptr, and that road reads
// it. The number starts at p, the text ends at end; gives where the number
// ends.
inline const char* plain_number(const char* p, const char* end, double& v) {
  std::uint64_t m = 0;  // wraps only for texts longer than are taken here
  const char* q = p;
  for (; q < end; ++q) {
    unsigned d = static_cast<unsigned char>(*q) - unsigned{'0'};
    if (d > 9) break;
    m = m * 10 + d;
  }
  int scale = 0;
  if (q < end && *q == '.') {
    const char* const fraction = ++q;
    for (; q < end; ++q) {
      unsigned d = static_cast<unsigned char>(*q) - unsigned{'0'};
      if (d > 9) break;
      m = m * 10 + d;
    }
    scale = static_cast<int>(fraction - q);
    if (q - p == 1) return nullptr;  // a point alone
  }
  constexpr int kPlainChars = 19;  // so that 19 digits fit the integer
  if (q - p > kPlainChars) return nullptr;
  if (q < end && (kChar[*q] & kLongerNumber) != 0) return nullptr;
  // The integer of the digits has as many digits as the text has
  // significant ones (leading zeros add nothing).
  constexpr std::uint64_t kSignificant = 1000000000000000ULL;  // 10^15
  if (m >= kSignificant) return nullptr;
  v = scaled_decimal(m, scale);
  return q;
}

}  // namespace

Lexer::Lexer(Workspace& ws, Variables& variables, Functions& functions)
    : ws_(ws), variables_(variables), functions_(functions) {}

void Lexer::scan_equation(std::string_view text, std::string_view argname) {
  variables_.set_argument_name(argname);
  lex_equation(text);
  ++count_;
  kind_[static_cast<std::size_t>(count_)] = Kind::kEqend;
  value_[static_cast<std::size_t>(count_)] = 0.0;
}

// The token loop, with its state in locals: the text is trimmed, p points at
// the next character, n is the slot being filled. Only the count is reset;
// slots beyond it are never read, so a long list from an earlier line costs
// nothing now. A unary sign fills no slot: the next token takes the same one,
// carrying the sign. An error stops the run at the next token, after its slot
// is counted against the limit.
void Lexer::lex_equation(std::string_view text) {
  count_ = 0;
  text = trim_right(text);
  const char* const s = text.data();
  const char* const end = s + text.size();
  Errors& errors = ws_.errors();
  static_assert(kTokenLimit + 1 <= kTokens, "an inserted product after the last slot still fits");
  // Slot numbers are of the width of an index, so a store needs no widening.
  auto put = [this](std::ptrdiff_t slot, Kind kind, double value) {
    value_[static_cast<std::size_t>(slot)] = value;
    kind_[static_cast<std::size_t>(slot)] = kind;
  };
  const char* p = s;
  std::ptrdiff_t n = 0;
  // The slot beyond which the run stops: the limit, or 0 once an error is
  // reported, so that one test per token serves both.
  std::ptrdiff_t cap = errors.any() ? 0 : kTokenLimit;
  const std::uint8_t* starts_of = kOperandNext.of;
  auto next_starts = [&] {
    for (;; ++p) {
      if (p == end) return static_cast<int>(kEnd);
      int starts = starts_of[static_cast<unsigned char>(*p)];
      if (starts != kSeparator) return starts;
    }
  };
  for (;;) {
    ++n;
    int starts = next_starts();
    if (n > cap) {
      // An inserted "*" is counted against the limit with the token after it.
      if (n + (starts == kProduct ? 1 : 0) > kTokenLimit) errors.report(Msg::kBadSpecification);
      return;
    }
    // The sign waiting for its operand: none, "+" or "-".
    enum : std::uint8_t { kNone, kPlus, kMinus } sign = kNone;
    auto signed_value = [&sign](double v) { return sign == kMinus ? -v : v; };
    // A sign or an inserted "*" leaves the character to be read again. The
    // kinds are tested in the order of how common they are.
    for (;;) {
      if (starts == kNumber) {
        double v = 0.0;
        const char* after = plain_number(p, end, v);
        if (after == nullptr) {
          after = general_number(p, end, v);
          if (errors.any()) cap = 0;
        }
        p = after;
        put(n, Kind::kValue, signed_value(v));
        starts_of = kAfterOperand.of;
        break;
      }
      if (starts >= kOpAdd && starts <= kOpMod) {
        if (sign != kNone) {
          errors.report(Msg::kBadSpecification);
          return;
        }
        int code = starts;
        if (code == kOpMult) {
          // "**" is the power.
          if (p + 1 == end) {
            errors.report(Msg::kBadEquationShort);
            return;
          }
          if (p[1] == '*') {
            ++p;
            code = kOpPower;
          }
        }
        put(n, Kind::kMathOper, kOperCodes[static_cast<std::size_t>(code)]);
        starts_of = kOperandNext.of;
        ++p;
        break;
      }
      if (starts == kName) {
        const char* const start = p;
        NameKey key = scan_name(start, end, p);
        if (p - start > Name::kWidth) [[unlikely]] {
          refuse_name(std::string_view(start, static_cast<std::size_t>(p - start)), errors);
          return;
        }
        // A name directly followed by "(" is a call and takes the bracket with it.
        const bool call = p < end && *p == '(';
        int index = look_up(start, p, key, call);
        if (index == 0) cap = 0;
        put(n, call ? Kind::kFunction : Kind::kVariable, signed_value(index));
        starts_of = call ? kOperandNext.of : kAfterOperand.of;
        p += call ? 1 : 0;
        break;
      }
      if (starts == kClose) {
        if (sign != kNone) {
          errors.report(Msg::kBadSpecification);
          return;
        }
        put(n, Kind::kParen, 2.0);
        starts_of = kAfterOperand.of;
        ++p;
        break;
      }
      if (starts == kOpen) {
        put(n, Kind::kParen, signed_value(1.0));
        starts_of = kOperandNext.of;
        ++p;
        break;
      }
      if (starts == kEnd) {
        count_ = static_cast<int>(n - 1);
        return;
      }
      if (starts == kProduct) {
        put(n, Kind::kMathOper, kOpMult);
        if (++n > cap) {
          errors.report(Msg::kBadSpecification);
          return;
        }
        starts_of = kOperandNext.of;
        starts = starts_of[static_cast<unsigned char>(*p)];
        continue;
      }
      if (starts == kSign) {
        // Only one sign may wait.
        if (sign != kNone) {
          errors.report(Msg::kBadSpecification);
          return;
        }
        sign = *p == '-' ? kMinus : kPlus;
        ++p;
        starts = next_starts();
        continue;
      }
      errors.report(Msg::kBadSpecification);
      return;
    }
  }
}

// Any number text: where it ends, then the conversion of its first
// characters.
const char* Lexer::general_number(const char* p, const char* end, double& v) {
  const char* const after = number_end(p, end);
  std::string_view number(p, static_cast<std::size_t>(after - p));
  bool bad = false;
  v = 0.0;
  if (number.size() > kNumberChars &&
      !cut_only_rounds(number.substr(0, kNumberChars), number.substr(kNumberChars))) {
    bad = true;
  } else {
    v = number_value(number.substr(0, kNumberChars), bad);
  }
  if (bad) ws_.errors().report(Msg::kBadNumber);
  return after;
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
  if (n <= kDoubleField && exact_decimal(std::string_view(digits.data(), static_cast<std::size_t>(n)), v))
    return v;
  int err = 0;
  v = text_to_double(digits.data(), n, err);
  bad = err != 0;
  return bad ? 0.0 : v;
}

int Lexer::missing_name(const char* name, const char* after, bool call) {
  if (call) {
    ws_.errors().report(Msg::kUnspecifiedFunction);
    return 0;
  }
  if (!auto_create_) {
    ws_.errors().report(Msg::kUndefinedVariable);
    return 0;
  }
  return variables_.find_or_add_variable(std::string_view(name, static_cast<std::size_t>(after - name)));
}

}  // namespace vorn
