// Normalisation of equation text and names.
#include "parse/normalise.h"
#include "workspace/text_builder.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>

namespace vorn {
namespace {

struct Case {
  const char* input;
  Squeeze squeeze;
  const char* expected;
};

TEST(Normalise, FollowsItsRulesInOrder) {
  const Case cases[] = {
      {"=x+1", Squeeze::kKeep, "X+1"},
      {"==x", Squeeze::kKeep, "=X"},   // one leading "=" only
      {" =x", Squeeze::kKeep, " =X"},  // only a first character "=" is dropped
      {"{x+1]*[2}", Squeeze::kKeep, "(X+1)*(2)"},
      {"a b;c:d", Squeeze::kKeep, "A B;C:D"},
      {"a b;c:d", Squeeze::kRemove, "ABCD"},
      {"  x  ", Squeeze::kRemove, "X"},
      {"= s i n ( 3 0 )", Squeeze::kRemove, "SIN(30)"},
      {"a_'1z", Squeeze::kKeep, "A_'1Z"},
      {"@#~", Squeeze::kKeep, "@#~"},
      {"", Squeeze::kKeep, ""},
      {"=", Squeeze::kKeep, ""},
  };
  for (const Case& c : cases) {
    Line line(c.input);
    normalise_equation(line, c.squeeze);
    EXPECT_EQ(std::string(line.trimmed()), c.expected)
        << c.input << " squeeze " << static_cast<int>(c.squeeze);
  }
}

// Long texts are mapped a block at a time: every byte in every position.
TEST(Normalise, MapsEveryByteAtEveryPositionOfALongText) {
  for (int c = 1; c < 256; ++c) {
    if (c == ' ' || c == '=') continue;
    for (int pos = 0; pos < 24; ++pos) {
      std::string text(24, '0');
      text[static_cast<std::size_t>(pos)] = static_cast<char>(c);
      std::string expected = text;
      char& e = expected[static_cast<std::size_t>(pos)];
      if (c >= 'a' && c <= 'z') e = static_cast<char>(c - 'a' + 'A');
      if (c == '[' || c == '{') e = '(';
      if (c == ']' || c == '}') e = ')';
      Line line(text);
      normalise_equation(line, Squeeze::kKeep);
      EXPECT_EQ(std::string(line.trimmed()), expected) << "byte " << c << " at " << pos;
    }
  }
}

// The two roads: keeping the blanks maps a block at a time, removing them
// maps byte by byte. Over random texts (as a line and as a bare buffer of
// its own length), the kept text without its blanks, ";" and ":" is the
// removed one.
TEST(Normalise, KeepingAndRemovingAgreeOnRandomTexts) {
  static constexpr char kBytes[] =
      "aZz[]{}^=;: \t\x80\xff"
      "09+-*/(),.!_'";
  std::mt19937 rng(19);
  std::uniform_int_distribution<int> length(0, 100);
  std::uniform_int_distribution<std::size_t> pick(0, sizeof kBytes - 2);
  for (int run = 0; run < 3000; ++run) {
    std::string text(static_cast<std::size_t>(length(rng)), ' ');
    for (char& c : text) c = kBytes[pick(rng)];
    Line kept(text), removed(text);
    normalise_equation(kept, Squeeze::kKeep);
    normalise_equation(removed, Squeeze::kRemove);
    std::string squeezed;
    for (char c : kept.trimmed())
      if (c != ' ' && c != ';' && c != ':') squeezed += c;
    ASSERT_EQ(squeezed, std::string(removed.trimmed())) << text;
    std::string bare = text;
    int n = normalise_equation(bare.data(), static_cast<int>(bare.size()), Squeeze::kKeep);
    ASSERT_EQ(std::string_view(bare).substr(0, static_cast<std::size_t>(n)), kept.trimmed()) << text;
  }
}

TEST(Normalise, BlankFillsTheRestAndKeepsWithinTheGivenLength) {
  char text[] = "a ; b|XYZ";
  normalise_equation(text, 5, Squeeze::kRemove);  // only "a ; b" is normalised
  EXPECT_EQ(std::string(text), "AB   |XYZ");
}

// Trimming and copying stop at the last character of the text.
TEST(FixedTexts, TrimAndCopyKeepEveryCharacter) {
  for (int len = 0; len <= 80; ++len) {
    std::string text(static_cast<std::size_t>(len), ' ');
    if (len > 0) text[static_cast<std::size_t>(len - 1)] = 'x';
    if (len > 2) text[0] = 'y';
    EXPECT_EQ(trim_right(text + std::string(static_cast<std::size_t>(len % 41), ' ')), text) << len;
    Line a(text);
    Line b(std::string(70, 'z'));
    b = a;
    EXPECT_EQ(b.view(), a.view()) << len;
    EXPECT_EQ(b.length(), len);
  }
}

// A cleared field is blank whatever its text was; a character is found at
// any position, in the last short block of a line and in a name too; a copy
// over a longer or shorter text leaves exactly the copied one.
TEST(FixedTexts, ClearAndFindAtEveryLength) {
  for (int len : {0, 1, 15, 16, 17, 63, 64, 65, 100, 649, 650}) {
    Line line(std::string(static_cast<std::size_t>(len), 'q'));
    line.clear();
    EXPECT_EQ(line.view(), std::string(650, ' ')) << len;
    if (len == 0) continue;
    Line found(std::string(static_cast<std::size_t>(len - 1), 'a') + "=");
    EXPECT_EQ(found.position_of('='), len) << len;
    EXPECT_EQ(found.position_of('!'), 0) << len;
  }
  for (int len : {0, 20, 64, 65, 200}) {
    for (int before : {0, 30, 64, 90}) {
      Line from(std::string(static_cast<std::size_t>(len), 'a'));
      Line to(std::string(static_cast<std::size_t>(before), 'z'));
      to.copy_from(from);
      EXPECT_EQ(to.view(), from.view()) << len << " over " << before;
      EXPECT_EQ(to.length(), len);
    }
  }
  Name name("AB(C)");
  EXPECT_EQ(name.position_of('('), 3);
  EXPECT_EQ(name.position_of('='), 0);
  EXPECT_EQ(Line("=X").position_of('='), 1);
}

// A field's text in a record is the text alone, short or long, also where
// the record is nearly full.
TEST(FixedTexts, TextOfAFieldInARecord) {
  for (int len : {0, 20, 64, 65, 200}) {
    Line field(std::string(static_cast<std::size_t>(len), 'a') + "   ");
    for (std::size_t before : {std::size_t{1}, std::size_t{990}}) {
      TextBuilder<1024> got, want;
      got.add(std::string(before, '#')).add_text(field).add("|");
      want.add(std::string(before, '#')).add(field.trimmed()).add("|");
      EXPECT_EQ(got.view(), want.view()) << len << " after " << before;
    }
  }
}

TEST(Normalise, WorksOnNames) {
  Name name("  pi ");
  normalise_equation(name, Squeeze::kRemove);
  EXPECT_TRUE(name == "PI");
  EXPECT_EQ(name.view(), "PI          ");
}

}  // namespace
}  // namespace vorn
