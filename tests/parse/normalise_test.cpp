// Normalisation of equation text and names.
#include "parse/normalise.h"

#include <gtest/gtest.h>

#include <string>

namespace vorn {
namespace {

struct Case {
  const char* input;
  int squeeze;
  const char* expected;
};

TEST(Normalise, FollowsItsRulesInOrder) {
  const Case cases[] = {
      {"=x+1", 0, "X+1"},
      {"==x", 0, "=X"},             // one leading "=" only
      {" =x", 0, " =X"},            // only a first character "=" is dropped
      {"{x+1]*[2}", 0, "(X+1)*(2)"},
      {"a b;c:d", 0, "A B;C:D"},
      {"a b;c:d", 1, "ABCD"},
      {"  x  ", 1, "X"},
      {"= s i n ( 3 0 )", 1, "SIN(30)"},
      {"a_'1z", 0, "A_'1Z"},
      {"@#~", 0, "@#~"},
      {"", 0, ""},
      {"=", 0, ""},
  };
  for (const Case& c : cases) {
    Line line(c.input);
    normalise_equation(line, c.squeeze);
    EXPECT_EQ(std::string(line.trimmed()), c.expected) << c.input << " squeeze " << c.squeeze;
  }
}

TEST(Normalise, BlankFillsTheRestAndKeepsWithinTheGivenLength) {
  char text[] = "a ; b|XYZ";
  normalise_equation(text, 5, 1);  // only "a ; b" is normalised
  EXPECT_EQ(std::string(text), "AB   |XYZ");
}

TEST(Normalise, WorksOnNames) {
  Name name("  pi ");
  normalise_equation(name, 1);
  EXPECT_TRUE(name == "PI");
  EXPECT_EQ(name.view(), "PI          ");
}

}  // namespace
}  // namespace vorn
