// The listing of a user function: its lines, widths and the cut mark.
#include "present/function_listing.h"

#include <gtest/gtest.h>

#include <cmath>

#include "present_support.h"

namespace vorn {
namespace {

using test::Records;
using test::System;

constexpr std::string_view kAngle = "\xC2\xBB";  // the DOS double angle as a pipe shows it

// A body whose text is "-ABCDEFGHI+ABCDEFGHI+...": 10 characters per term.
int terms(System& s, int n, std::string_view name = "ABCDEFGHI") {
  int root = s.var(name, true);
  for (int i = 1; i < n; ++i) root = s.op(kOpAdd, root, s.var(name));
  return root;
}

std::string repeat_terms(int n) {
  std::string t = "-ABCDEFGHI";
  for (int i = 1; i < n; ++i) t += "+ABCDEFGHI";
  return t;
}

void list(System& s, LineOut& unit, std::string_view name, int width = FunctionListing::kConsoleWidth) {
  s.listing.list_functions(unit, ListingLayout{width, width}, name);
}

TEST(FunctionListing, DerivativeOfACubeOnTheConsoleAndInAFile) {
  System s;
  // 3*(X^2), the argument X being variable slot 1
  int root = s.op(kOpMult, s.num(3), s.group(s.op(kOpPower, s.var(1), s.num(2))));
  s.functions.add_user_function("F1'", root, "X");
  ConsoleOut console(s.console);
  list(s, console, "F1'");
  EXPECT_EQ(s.console.captured(), ": F1'         (X           ) =  3*(X^ 2)");

  Records file;
  list(s, file, "F1'", FunctionListing::kFileWidth);
  ASSERT_EQ(file.lines.size(), 1u);
  EXPECT_EQ(file.lines[0], " : F1'         (X           ) =  3*(X^ 2)");
}

// Functions that share one root (derivatives of constants are the node
// ZERO itself) are listed by name, one at a time.
TEST(FunctionListing, ListsTheNamedFunctionOnlyWhenRootsAreShared) {
  System s;
  int zero = s.num(0);
  s.functions.add_user_function("F'", zero, "X");
  s.functions.add_user_function("F''", zero, "T");
  Records file;
  list(s, file, "F''", FunctionListing::kFileWidth);
  ASSERT_EQ(file.lines.size(), 1u);
  EXPECT_EQ(file.lines[0], " : F''         (T           ) =  0");
  list(s, file, "F'", FunctionListing::kFileWidth);
  ASSERT_EQ(file.lines.size(), 2u);
  EXPECT_EQ(file.lines[1], " : F'          (X           ) =  0");
}

struct Split {
  int terms;  // 10 characters each
  int width;
  std::vector<std::pair<int, int>> pieces;  // (from, length) of each line's text
};

// The first line carries the first W characters; each further piece of up to
// W goes on a line with ":::" at column 29 and the text at column 34.
TEST(FunctionListing, LongTextsGoOnContinuationLines) {
  const Split cases[] = {
      {10, 40, {{0, 40}, {40, 40}, {80, 20}}},
      {10, 140, {{0, 100}}},
      {4, 40, {{0, 40}}},
      {5, 40, {{0, 40}, {40, 10}}},
      {8, 40, {{0, 40}, {40, 40}}},
  };
  const std::string head = " : F           (X           ) = ";
  const std::string more = std::string(28, ' ') + ":::  ";
  for (const Split& c : cases) {
    System s;
    s.functions.add_user_function("F", terms(s, c.terms), "X");
    Records file;
    list(s, file, "F", c.width);
    std::string text = repeat_terms(c.terms);
    ASSERT_EQ(file.lines.size(), c.pieces.size()) << c.terms << " terms, width " << c.width;
    for (std::size_t i = 0; i < c.pieces.size(); ++i) {
      std::string piece = text.substr(static_cast<std::size_t>(c.pieces[i].first),
                                      static_cast<std::size_t>(c.pieces[i].second));
      EXPECT_EQ(file.lines[i], (i == 0 ? head : more) + piece);
    }
  }
}

TEST(FunctionListing, ConsoleShowsTheLinesWithoutTheirControlColumn) {
  System s;
  s.functions.add_user_function("F", terms(s, 10), "X");
  ConsoleOut console(s.console);
  list(s, console, "F");
  std::string text = repeat_terms(10);
  std::string more = std::string(27, ' ') + ":::  ";
  EXPECT_EQ(s.console.captured(), ": F           (X           ) = " + text.substr(0, 40) + "\n" + more +
                                      text.substr(40, 40) + "\n" + more + text.substr(80));
}

TEST(FunctionListing, NoUserFunctions) {
  System s;
  Records file;
  list(s, file, "F");
  ASSERT_EQ(file.lines.size(), 1u);
  EXPECT_EQ(file.lines[0], " No user functions");
  ConsoleOut console(s.console);
  list(s, console, "F");
  EXPECT_EQ(s.console.captured(), "No user functions");
}

TEST(FunctionListing, ListsOnlyTheNamedFunction) {
  System s;
  s.functions.add_user_function("F", s.var(1), "X");
  s.functions.add_user_function("G", s.op(kOpMult, s.num(2), s.var(1)), "T");
  Records file;
  list(s, file, "G");
  ASSERT_EQ(file.lines.size(), 1u);
  EXPECT_EQ(file.lines[0], " : G           (T           ) =  2*T");
  list(s, file, "H");     // no such function: nothing
  list(s, file, "SQRT");  // a permanent function is no user function
  EXPECT_EQ(file.lines.size(), 1u);
}

TEST(FunctionListing, ClearsTheErrorCountAndListsTheTextBuiltBeforeAnError) {
  System s;
  s.functions.add_user_function("F", s.op(kOpAdd, s.var(1), s.var(50)), "X");
  s.errors.report(" ! an earlier error ");
  s.console.captured();
  Records file;
  list(s, file, "F");
  ASSERT_EQ(file.lines.size(), 1u);
  EXPECT_EQ(file.lines[0], " : F           (X           ) = X+");
  EXPECT_EQ(s.errors.count(), 1);  // the new error only
}

// A text that does not fit the 4500-character buffer is cut and its last line
// carries the cut mark: raw bytes in a file, attributes on the console.
TEST(FunctionListing, CutTextEndsWithTheCutMark) {
  System s;
  s.functions.add_user_function("F", terms(s, 460), "X");  // 4600 characters
  Records file;
  list(s, file, "F", FunctionListing::kFileWidth);
  std::string text = repeat_terms(460).substr(0, FunctionListing::kTextLimit - 1);
  ASSERT_EQ(file.lines.size(), 33u);  // 140 + 31 * 140 + 19
  std::string listed = file.lines[0].substr(32);
  for (std::size_t i = 1; i < file.lines.size(); ++i) listed += file.lines[i].substr(33);
  EXPECT_EQ(listed, text + std::string(kCutMarkBytes));
  EXPECT_EQ(file.lines.back().substr(file.lines.back().size() - kCutMarkBytes.size()), kCutMarkBytes);

  ConsoleOut console(s.console);
  list(s, console, "F");
  console.line(" next");
  std::string shown = s.console.captured();
  std::string tail = text.substr(4480) + " " + std::string(kAngle) + "\nnext";
  EXPECT_EQ(shown.substr(shown.size() - tail.size()), tail);
  EXPECT_EQ(shown.find('\x1b'), std::string::npos) << "a pipe gets no escape sequence";
  EXPECT_EQ(shown.find(kAngle), shown.size() - tail.size() + 20) << "only the last line carries the mark";
}

TEST(FunctionListing, FullTextThatFitsHasNoMark) {
  System s;
  s.functions.add_user_function("F", terms(s, 449), "X");  // 4490 characters
  Records file;
  list(s, file, "F", 4500);
  ASSERT_EQ(file.lines.size(), 1u);
  EXPECT_EQ(file.lines[0].substr(32), repeat_terms(449));
}

// Constants are listed with the digits that read back as the stored ones,
// up to 17; the longer text goes on continuation lines like any other, and
// the output file's text (the one /PLOT's legend shows) is the same text.
TEST(FunctionListing, ConstantsThatNeedMoreDigitsWrapLikeAnyText) {
  System s;
  int root = s.op(kOpMinus, s.op(kOpAdd, s.op(kOpMult, s.num(std::cos(1.45)), s.var(1)), s.num(1.0 / 3.0)),
                  s.op(kOpMult, s.num(1e-7), s.var(1)));
  s.functions.add_user_function("C", root, "X");
  const std::string text = "  0.12050276936736662*X+  0.3333333333333333- 0.100000E-06*X";
  Records console;
  list(s, console, "C");
  ASSERT_EQ(console.lines.size(), 2u);
  EXPECT_EQ(console.lines[0], " : C           (X           ) = " + text.substr(0, 40));
  EXPECT_EQ(console.lines[1], std::string(28, ' ') + ":::  " + text.substr(40));
  Records file;
  list(s, file, "C", FunctionListing::kFileWidth);
  ASSERT_EQ(file.lines.size(), 1u);
  EXPECT_EQ(file.lines[0], " : C           (X           ) = " + text);
  int slot = s.functions.find_function("C");
  EXPECT_EQ(s.listing.equation_text(slot, FunctionListing::kFile), text);
}

TEST(ConsoleOut, CutMarkEndsItsLineOnce) {
  Console c;
  ConsoleOut out(c);
  out.line(" first");
  out.line_with_cut_mark(" abc");
  out.line(" def");
  out.line_with_cut_mark(" ghi");
  EXPECT_EQ(c.captured(), "first\nabc " + std::string(kAngle) + "\ndef\nghi " + std::string(kAngle) + "\n");
}

}  // namespace
}  // namespace vorn
