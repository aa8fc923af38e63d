// The lexer: tokens, numbers, names, signs, implied products and messages.
#include "parse/lexer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "parse/system_support.h"

namespace vorn {
namespace {

using testing::error_lines;
using testing::fresh_system;
using testing::System;

// Tokens as text: V value, O operator, P bracket, F function, X variable,
// Q end.
std::string tokens(const Lexer& lexer) {
  std::string s;
  for (int i = 1; i <= lexer.token_count(); ++i) {
    char buf[48];
    double v = lexer.token_value(i);
    switch (lexer.token_kind(i)) {
      case Kind::kValue: std::snprintf(buf, sizeof buf, "V%.15g", v); break;
      case Kind::kMathOper: std::snprintf(buf, sizeof buf, "O%g", v); break;
      case Kind::kParen: std::snprintf(buf, sizeof buf, "P%g", v); break;
      case Kind::kFunction: std::snprintf(buf, sizeof buf, "F%g", v); break;
      case Kind::kVariable: std::snprintf(buf, sizeof buf, "X%g", v); break;
      case Kind::kEqend: std::snprintf(buf, sizeof buf, "Q"); break;
      default: std::snprintf(buf, sizeof buf, "?"); break;
    }
    if (!s.empty()) s += ' ';
    s += buf;
  }
  return s;
}

// X = 4, EX = 5, E2 = 6, E3 = 7, ABCDEFGHIJKL = 8.
std::unique_ptr<System> system_with_names() {
  auto s = fresh_system();
  // Slots are handed out in order of creation, and the first free one is 4 because 1 belongs to
  // the argument, 2 to PI and 3 to E. Reordering the names shifts the X numbers that the tests
  // expect. ABCDEFGHIJKL has exactly the 12 characters to which longer names are cut.
  for (const char* name : {"X", "EX", "E2", "E3", "ABCDEFGHIJKL"}) s->variables.find_or_add_variable(name);
  return s;
}

struct Case {
  const char* input;
  const char* expected;
};

TEST(Lexer, TokenLists) {
  const Case cases[] = {
      {"-3^2", "V-3 O6 V2 Q"},
      {"3**2", "V3 O6 V2 Q"},
      {"3^2", "V3 O6 V2 Q"},
      {"3 ** 2", "V3 O6 V2 Q"},
      {"3* *2", "V3 O4 O4 V2 Q"},
      {"9,000.00", "V9000 Q"},
      {"9,000", "V9000 Q"},
      {"9000", "V9000 Q"},
      {"9.0E+03", "V9000 Q"},
      {"1,2,3", "V123 Q"},
      {".5", "V0.5 Q"},
      {"5.", "V5 Q"},
      {"1E-5", "V1e-05 Q"},
      {"2E3", "V2000 Q"},
      {"2E", "V2 O4 X3 Q"},  // E at the end is the constant
      {"2E3X", "V2000 O4 X4 Q"},
      {"2EX", "V2 O4 X5 Q"},
      {"2 E3", "V2 O4 X7 Q"},
      {"1E5E2", "V100000 O4 X6 Q"},
      {"2E-3+1", "V0.002 O2 V1 Q"},
      {"3 4", "V3 O4 V4 Q"},
      {"(PI)3", "P1 X2 P2 O4 V3 Q"},
      {"3(PI)", "V3 O4 P1 X2 P2 Q"},
      {"3 (PI)", "V3 O4 P1 X2 P2 Q"},
      {"3 PI", "V3 O4 X2 Q"},
      {"3PI", "V3 O4 X2 Q"},
      {"PI 3", "X2 O4 V3 Q"},
      {"(2)(3)", "P1 V2 P2 O4 P1 V3 P2 Q"},
      {"2SIN(30)", "V2 O4 F1 V30 P2 Q"},
      {"ABCDEFGHIJKL", "X8 Q"},  // twelve characters: a name
      {"3;4", "V3 O4 V4 Q"},
      {"PI:E", "X2 O4 X3 Q"},
      {"3 - 2", "V3 O3 V2 Q"},
      {"3--2", "V3 O3 V-2 Q"},
      {"2^-1", "V2 O6 V-1 Q"},
      {"2*-X", "V2 O4 X-4 Q"},
      {"+3", "V3 Q"},
      {"-(2+3)", "P-1 V2 O2 V3 P2 Q"},
      {"(-3)", "P1 V-3 P2 Q"},
      {"SIN(-30)", "F1 V-30 P2 Q"},
      {"-SIN(30)", "F-1 V30 P2 Q"},
      {"LN(E)", "F16 X3 P2 Q"},
      {"7%2/1", "V7 O7 V2 O5 V1 Q"},
      {"3)", "V3 P2 Q"},  // a syntax error only for the tree builder
      {"3+", "V3 O2 Q"},
      {"", "Q"},
      {"   ", "Q"},
      {"1.000000000000000000000001234", "V1 Q"},  // only fraction digits are cut
      {"1+2-3*4/5^6%7", "V1 O2 V2 O3 V3 O4 V4 O5 V5 O6 V6 O7 V7 Q"},
      // Where a number or a name ends: the next token starts right after it.
      {"12.5+1", "V12.5 O2 V1 Q"},
      {"1,000*2", "V1000 O4 V2 Q"},
      {"5.)", "V5 P2 Q"},
      {"1E-5;2", "V1e-05 O4 V2 Q"},
      {".25 ", "V0.25 Q"},
      {"0000000000000000001", "V1 Q"},
      {"1E5+E", "V100000 O2 X3 Q"},
      {"X+1", "X4 O2 V1 Q"},
      {"3*EX", "V3 O4 X5 Q"},
      {"ABCDEFGHIJKL*2", "X8 O4 V2 Q"},
      {"LN(2)", "F16 V2 P2 Q"},
      {"E3 (1)", "X7 O4 P1 V1 P2 Q"},
      // A product is implied after an operand before an operand, "(" or a
      // character that starts no token; never before ")" or an operator.
      {"3 X", "V3 O4 X4 Q"},
      {"3 (1)", "V3 O4 P1 V1 P2 Q"},
      {"3 .5", "V3 O4 V0.5 Q"},
      {"X 2", "X4 O4 V2 Q"},
      {"(1) X", "P1 V1 P2 O4 X4 Q"},
      {"3 )", "V3 P2 Q"},
      {"3 ^2", "V3 O6 V2 Q"},
      {"3 -2", "V3 O3 V2 Q"},
      {"3   ", "V3 Q"},
  };
  for (const Case& c : cases) {
    auto s = system_with_names();
    s->lexer.scan_equation(c.input, " ");
    EXPECT_EQ(tokens(s->lexer), c.expected) << c.input;
    EXPECT_EQ(s->output(), "") << c.input;
  }
}

TEST(Lexer, Messages) {
  const Case cases[] = {
      {"--3", " ! BAD EQUATION SPECIFICATION "},
      {"3---2", " ! BAD EQUATION SPECIFICATION "},
      {"-+3", " ! BAD EQUATION SPECIFICATION "},
      {"(-)", " ! BAD EQUATION SPECIFICATION "},
      {"3#2", " ! BAD EQUATION SPECIFICATION "},
      {"3,4 ,5", " ! BAD EQUATION SPECIFICATION "},
      {"3*", " !Bad Equation "},
      {"3 *  ", " !Bad Equation "},
      {"1E400", " ! BAD NUMBER SPECIFIED "},
      {"1E400+2", " ! BAD NUMBER SPECIFIED "},
      {".", " ! BAD NUMBER SPECIFIED "},
      {"1.2.3", " ! BAD NUMBER SPECIFIED "},
      {"2E+", " ! BAD NUMBER SPECIFIED "},
      // 25 characters: the cut to 24 would read 1E17
      {"1,000,000,000,000,000,000", " ! BAD NUMBER SPECIFIED "},
      {"1.00000000000000000000000E5", " ! BAD NUMBER SPECIFIED "},
      {"FOO(1)", " ! UNSPECIFIED FUNCTION "},
      {"X(2)", " ! UNSPECIFIED FUNCTION "},
      {"PI3", " ! REFERENCING UNDEFINED VARIABLE "},
      {"SIN (30)", " ! REFERENCING UNDEFINED VARIABLE "},
      {"'A", " ! REFERENCING UNDEFINED VARIABLE "},
      {"3;'A", " ! REFERENCING UNDEFINED VARIABLE "},
      {"3 #", " ! BAD EQUATION SPECIFICATION "},  // the implied "*", then the refusal
      {"2E+-1", " ! BAD NUMBER SPECIFIED "},
      // Refused, never cut: the name of its first twelve characters exists.
      {"ABCDEFGHIJKLMNOP", " ! Name longer than 12 characters: ABCDEFGHIJKLMNOP"},
      {"2*ABCDEFGHIJKLM+1", " ! Name longer than 12 characters: ABCDEFGHIJKLM"},
      {"ABCDEFGHIJKLM(1)", " ! Name longer than 12 characters: ABCDEFGHIJKLM"},
  };
  for (const Case& c : cases) {
    auto s = system_with_names();
    s->lexer.scan_equation(c.input, " ");
    EXPECT_EQ(s->output(), error_lines({c.expected})) << c.input;
    EXPECT_EQ(s->errors.count(), 1) << c.input;
  }
}

std::string repeat(std::string_view piece, int times) {
  std::string s;
  for (int i = 0; i < times; ++i) s += piece;
  return s;
}

TEST(Lexer, HoldsAtMost594TokensOfText) {
  auto s = fresh_system();
  s->lexer.scan_equation(repeat("1+", 297), " ");  // 594 tokens
  EXPECT_FALSE(s->errors.any());
  EXPECT_EQ(s->lexer.token_count(), 595);
  EXPECT_EQ(s->lexer.token_kind(595), Kind::kEqend);

  for (const std::string& text : {repeat("1+", 297) + "1", repeat("1 ", 298)}) {  // 595 tokens
    auto t = fresh_system();
    t->lexer.scan_equation(text, " ");
    EXPECT_EQ(t->output(), error_lines({" ! BAD EQUATION SPECIFICATION "}));
  }
}

// An error stops the run at the next token, after that token's slot is
// counted: an inserted "*" after the faulty operand counts too, so a fault
// in slot 594 followed by a product also passes the limit.
TEST(Lexer, ErrorsNearTheTokenLimit) {
  const char* const undefined = " ! REFERENCING UNDEFINED VARIABLE ";
  const char* const limit = " ! BAD EQUATION SPECIFICATION ";
  // One bracket and 296 pairs fill 593 slots, so an operand appended to this text lands in slot
  // 594 and a product after it in 595, one past the limit for text.
  const std::string fives = "(" + repeat("1+", 296);  // 593 tokens
  const struct {
    std::string text;
    const char* first;
    const char* second;  // nullptr: one message only
  } cases[] = {
      {repeat("1+", 296) + "ZZ 2", undefined, nullptr},  // ZZ in slot 593, "*" in 594
      {fives + "ZZ", undefined, nullptr},                // ZZ in slot 594, nothing after
      {fives + "ZZ 2", undefined, limit},                // ZZ in 594, "*" in 595
      {fives + "ZZ+2", undefined, nullptr},              // no product after ZZ
      {fives + "1E400 2", " ! BAD NUMBER SPECIFIED ", limit},
      {fives + "NOPE(2)", " ! UNSPECIFIED FUNCTION ", nullptr},  // a call takes no product
      {repeat("1+", 297) + "ZZ", undefined, limit},              // ZZ in slot 595
      {fives + "2 2", limit, nullptr},                           // the second 2 would be slot 596
      {fives + "2 #", limit, nullptr},
      {fives + "#", limit, nullptr},
  };
  for (const auto& c : cases) {
    auto s = fresh_system();
    s->lexer.scan_equation(c.text, " ");
    // A null second must not reach error_lines, because building a string_view from a null pointer
    // is undefined.
    std::string expected = c.second ? error_lines({c.first, c.second}) : error_lines({c.first});
    EXPECT_EQ(s->output(), expected) << c.text.substr(c.text.size() - 8);
  }
}

TEST(Lexer, ArgumentNameIsVariableOne) {
  auto s = system_with_names();
  s->variables.find_or_add_variable("Y");
  s->lexer.scan_equation("X+Y", "Y");  // the argument wins over the user variable Y
  EXPECT_EQ(tokens(s->lexer), "X4 O2 X1 Q");
  s->lexer.scan_equation("X+Y", " ");
  EXPECT_EQ(tokens(s->lexer), "X4 O2 X9 Q");
}

TEST(Lexer, AutoCreateMakesNewVariables) {
  auto s = fresh_system();
  s->lexer.set_auto_create(true);
  // SIN before a blank is a name and not a call, so with auto-create it becomes variable 4 with
  // value 0 and is multiplied by the bracket. Z matches the argument name and so reads as X1.
  s->lexer.scan_equation("SIN (30)+Z", "Z");
  EXPECT_EQ(tokens(s->lexer), "X4 O4 P1 V30 P2 O2 X1 Q");
  EXPECT_EQ(s->variables.find_variable("SIN"), 4);
  EXPECT_EQ(s->variables.variable_value(4), 0.0);
  EXPECT_FALSE(s->errors.any());
}

TEST(Lexer, AngleAliasesFollowTheModeInForce) {
  auto s = fresh_system();
  const char* every_alias = "SIN(1)+COS(1)+TAN(1)+ARCSIN(1)+ARCCOS(1)+ARCTAN(1)+LN(1)";
  s->lexer.scan_equation(every_alias, " ");
  EXPECT_EQ(tokens(s->lexer),
            "F1 V1 P2 O2 F2 V1 P2 O2 F3 V1 P2 O2 F7 V1 P2 O2 F8 V1 P2 O2 F9 V1 P2 O2 F16 V1 P2 Q");
  // The mode moves the six angle functions on by three codes, SIN from 1 to 4 and ARCTAN from 9 to
  // 12, and leaves LN at 16.
  s->functions.set_angle_mode(true);
  s->lexer.scan_equation(every_alias, " ");
  EXPECT_EQ(tokens(s->lexer),
            "F4 V1 P2 O2 F5 V1 P2 O2 F6 V1 P2 O2 F10 V1 P2 O2 F11 V1 P2 O2 F12 V1 P2 O2 F16 V1 P2 Q");
}

// Only this run's tokens are read: slots an earlier, longer list filled
// read as unused.
TEST(Lexer, SlotsBeyondTheListAreUnused) {
  auto s = fresh_system();
  s->lexer.scan_equation("1+2+3", " ");
  s->lexer.scan_equation("7", " ");
  EXPECT_EQ(s->lexer.token_count(), 2);
  EXPECT_EQ(s->lexer.token_kind(3), Kind::kUnused);
  EXPECT_EQ(s->lexer.token_value(3), 0.0);
  EXPECT_EQ(s->lexer.token_kind(0), Kind::kUnused);
}

TEST(Lexer, NumberValue) {
  auto s = fresh_system();
  // Starting at true shows that an accepted number clears the flag; a refused one sets it and
  // returns 0. Commas are dropped wherever they stand, so ,1,2, reads as 12.
  bool bad = true;
  EXPECT_EQ(s->lexer.number_value("9,000.00", bad), 9000.0);
  EXPECT_FALSE(bad);
  EXPECT_EQ(s->lexer.number_value(",1,2,", bad), 12.0);
  EXPECT_FALSE(bad);
  EXPECT_EQ(s->lexer.number_value("12E", bad), 0.0);
  EXPECT_TRUE(bad);
  EXPECT_EQ(s->lexer.number_value("1111111111222222222233333333334444444", bad), 0.0);  // 37 characters
  EXPECT_TRUE(bad);
}

// A number read from an equation has the value of its text converted alone,
// on the common texts and their borders (15 and 16 digits, 20 and 21
// characters, leading and trailing zeros) and on random digit texts; a
// text refused alone is refused in an equation.
TEST(Lexer, NumbersInEquationsReadAsTheirText) {
  std::vector<std::string> texts = {
      "0",
      "7",
      "0.5",
      ".5",
      "5.",
      "007",
      "0.000",
      "123456789012345",
      "1234567890123456",
      "9007199254740993",
      "0.1234567890123456789",
      "0.12345678901234567890",
      "12345678901234.567890",
      "0.0000000000000000000012",
      "0.00000000000000000000001",
      "1.00000000000000000000",
      "99999999999999.9",
      "3.14159265358979",
      "1234567890123456789",
      "12345678901234567890",
      "0000000000000000001",
      "00000000000000000001",
      "0.000000000000000001",
      "000000000000000000.5",
      "100000000000000.0000",
  };
  // A fixed seed gives the same 3000 texts on each run. The product wraps modulo 2^64, which
  // unsigned arithmetic defines, and the shift keeps the upper 31 bits, since the low bits of such
  // a generator repeat with short periods.
  std::uint64_t x = 12345;
  auto next = [&x] { return (x = x * 6364136223846793005ULL + 1442695040888963407ULL) >> 33; };
  for (int k = 0; k < 3000; ++k) {
    std::string t;
    std::size_t len = 1 + next() % 22;
    // A point at len or beyond is not placed, so some texts are whole numbers: with len 5 the
    // range is 0 to 7, and 5, 6 and 7 give none.
    std::size_t point = next() % (len + 3);
    for (std::size_t i = 0; i < len; ++i) t += i == point ? '.' : static_cast<char>('0' + next() % 10);
    if (t != ".") texts.push_back(t);
  }
  auto s = fresh_system();
  for (const std::string& t : texts) {
    bool bad = true;
    double expected = s->lexer.number_value(t, bad);
    // One system serves the whole list, so the count left by an earlier refused text must go
    // before any() can speak for this one.
    s->errors.clear();
    s->lexer.lex_equation(t + "+1");
    EXPECT_EQ(s->errors.any(), bad) << t;
    if (bad) continue;
    // After lex_equation the count has no Eqend in it, unlike after scan_equation: the number, "+"
    // and 1 make 3.
    ASSERT_EQ(s->lexer.token_count(), 3) << t;
    EXPECT_EQ(s->lexer.token_value(1), expected) << t;
  }
}

}  // namespace
}  // namespace vorn
