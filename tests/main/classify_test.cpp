// The statement classifier, its word rules and /SUM's term list.
#include "main/classify.h"

#include <gtest/gtest.h>

#include <string>

#include "main/command_words.h"
#include "support/systems.h"

namespace vorn {
namespace {

struct Case {
  const char* line;
  StatementKind kind;
  const char* text;
  const char* first;
  const char* second;
};

// Lines arrive normalised (upper case, brackets as parentheses).
TEST(Classify, RecognisesEveryStatementKind) {
  const Case cases[] = {
      {"EXIT", StatementKind::kExit, "", "", ""},
      {"QUIT   ", StatementKind::kExit, "", "", ""},
      {"EXIT NOW", StatementKind::kEquation, "EXIT NOW", "", ""},
      {"X=5", StatementKind::kAssign, "5", "X", ""},
      {"X=/S", StatementKind::kAssign, "/S", "X", ""},
      {"F(X)=X^2", StatementKind::kDefineFunction, "X^2", "F", "X"},
      {"F (X)=X^2", StatementKind::kDefineFunction, "X^2", "F", "X"},
      {"/VAR X", StatementKind::kVar, "X", "", ""},
      {"/FUN", StatementKind::kFun, "", "", ""},
      {"HELPFUL", StatementKind::kHelp, "", "", ""},
      {"2+3*PI", StatementKind::kEquation, "2+3*PI", "", ""},
      {"/OUTPUT RESULTS.LST", StatementKind::kOut, "RESULTS.LST", "", ""},
      {"/OUTX.LST", StatementKind::kOut, "", "", ""},
      {"/INITIALIZE", StatementKind::kInit, "", "", ""},
      {"/DEFINE", StatementKind::kDefine, "", "", ""},
      {"/RADIANS", StatementKind::kRadians, "", "", ""},
      {"/RADIANS X", StatementKind::kEquation, "/RADIANS X", "", ""},
      {"/DEGREES  ", StatementKind::kDegrees, "", "", ""},
      {"/INPUT F.EQN", StatementKind::kIn, "F.EQN", "", ""},
      {"/IN ;: WORK.EQN", StatementKind::kIn, "WORK.EQN", "", ""},
      {"/SUM 1;2:3 4", StatementKind::kSum, "1;2:3 4", "", ""},
      {"/REMARK HELLO WORLD", StatementKind::kRem, "HELLO WORLD", "", ""},
      {"/OUT=R.LST", StatementKind::kOut, "R.LST", "", ""},
      {"/IN=MORE.EQN", StatementKind::kIn, "MORE.EQN", "", ""},
      {"# A NOTE", StatementKind::kComment, "", "", ""},
      {"   #A NOTE", StatementKind::kComment, "", "", ""},
      {"#F()=X", StatementKind::kComment, "", "", ""},
  };
  testing::CoreSystem core;
  Classifier c(core.errors);
  for (const Case& k : cases) {
    Statement st;
    ASSERT_TRUE(c.classify_line(Line(k.line), st)) << k.line;
    EXPECT_EQ(st.kind, k.kind) << k.line;
    if (k.kind != StatementKind::kExit && k.kind != StatementKind::kFun && k.kind != StatementKind::kHelp &&
        k.kind < StatementKind::kInit) {
      EXPECT_EQ(st.text.trimmed(), k.text) << k.line;
    }
    EXPECT_EQ(st.first.trimmed(), k.first) << k.line;
    EXPECT_EQ(st.second.trimmed(), k.second) << k.line;
  }
  EXPECT_EQ(core.errors.count(), 0);
}

struct Words {
  const char* line;
  bool flag;
  int level;
  const char* first;
  const char* second;
};

TEST(Classify, SaveFlagLooksAtTwoCharacters) {
  testing::CoreSystem core;
  Classifier c(core.errors);
  Statement st;
  for (const char* line : {"X=/S", "X=/SIN(1)"}) {
    ASSERT_TRUE(c.classify_line(Line(line), st));
    EXPECT_TRUE(st.flag) << line;
  }
  ASSERT_TRUE(c.classify_line(Line("X=S"), st));
  EXPECT_FALSE(st.flag);
}

// The left side of an assignment or a definition, and the result name of
// /DERIV and /SIMP, is a name of at most twelve characters, never cut; a
// definition is a name, its argument in brackets and nothing more.
TEST(Classify, RefusesWhatIsNoName) {
  const std::pair<const char*, const char*> cases[] = {
      {"1+1=3", " ! Not a name: 1+1"},
      {"A+B=3", " ! Not a name: A+B"},
      {"1X=3", " ! Not a name: 1X"},
      {"X.Y=3", " ! Not a name: X.Y"},
      {"ABCDEFGHIJKLM=1", " ! Name longer than 12 characters: ABCDEFGHIJKLM"},
      {"(X)=4", " Bad Function definition "},
      {"F(X)+1=3", " Bad Function definition "},
      {"F(X)(Y)=3", " Bad Function definition "},
      {"F-G(X)=X", " ! Not a name: F-G"},
      {"ABCDEFGHIJKLM(X)=X", " ! Name longer than 12 characters: ABCDEFGHIJKLM"},
      {"F(X+1)=X", " ! Not a name: X+1"},
      {"F(ABCDEFGHIJKLM)=1", " ! Name longer than 12 characters: ABCDEFGHIJKLM"},
      {"/DERIV F ../X", " ! Not a name: ../X"},
      {"/DERIV F ABCDEFGHIJKLM", " ! Name longer than 12 characters: ABCDEFGHIJKLM"},
      {"/DERIV ABCDEFGHIJKLM", " ! Name longer than 12 characters: ABCDEFGHIJKLM"},
      {"/SIMP F ../Y", " ! Not a name: ../Y"},
      {"/SIMP 2 F 9G", " ! Not a name: 9G"},
      {"/SIMP ABCDEFGHIJKLM", " ! Name longer than 12 characters: ABCDEFGHIJKLM"},
  };
  for (const auto& [line, message] : cases) {
    testing::CoreSystem core;
    Classifier c(core.errors);
    Statement st;
    EXPECT_FALSE(c.classify_line(Line(line), st)) << line;
    EXPECT_EQ(core.console.captured(), std::string("\n ERROR==") + message) << line;
  }
}

// Names as this system makes them, and blanks that the name drops.
TEST(Classify, TakesNamesWithPrimesAndBlanks) {
  const Words cases[] = {
      {"F'=1", false, 0, "F'", ""},
      {"F'_S(X)=X", false, 0, "F'_S", "X"},
      {"_A'=2", false, 0, "_A'", ""},
      {"A B C D E F G H I J K L=1", false, 0, "ABCDEFGHIJKL", ""},
      {"F (X) =X^2", false, 0, "F", "X"},
      {"/DERIV F' F''", true, 0, "F'", "F''"},
      {"/SIMP 1 F'_S F'_S_S", false, 1, "F'_S", "F'_S_S"},
  };
  testing::CoreSystem core;
  Classifier c(core.errors);
  for (const Words& w : cases) {
    Statement st;
    ASSERT_TRUE(c.classify_line(Line(w.line), st)) << w.line;
    EXPECT_EQ(st.first.trimmed(), w.first) << w.line;
    EXPECT_EQ(st.second.trimmed(), w.second) << w.line;
    if (st.kind == StatementKind::kSimp) {
      EXPECT_EQ(st.level, w.level) << w.line;
    }
  }
  EXPECT_EQ(core.console.captured(), "");
}

TEST(Classify, RejectsBadDefinitions) {
  for (const char* line : {"F()=X", "F)(=X", "F(=X"}) {
    testing::CoreSystem core;
    Classifier c(core.errors);
    Statement st;
    EXPECT_FALSE(c.classify_line(Line(line), st)) << line;
    EXPECT_EQ(core.console.captured(), "\n ERROR== Bad Function definition ") << line;
  }
}

// /OUT and /IN take the name after an "=" glued to the word, and say so in
// the flag (/IN=NAME reads NAME and comes back); any other glued text is no
// name, as always.
TEST(Classify, AnEqualsGluedToOutOrInNamesTheFile) {
  struct Named {
    const char* line;
    StatementKind kind;
    const char* text;
    bool flag;
  };
  const Named cases[] = {
      {"/IN=MORE.EQN", StatementKind::kIn, "MORE.EQN", true},
      {"/IN= MORE.EQN", StatementKind::kIn, "MORE.EQN", true},
      {"/IN MORE.EQN", StatementKind::kIn, "MORE.EQN", false},
      {"/IN=", StatementKind::kIn, "", true},
      {"/OUT=R.LST", StatementKind::kOut, "R.LST", true},
      {"/OUTPUT=R.LST", StatementKind::kOut, "", false},
  };
  testing::CoreSystem core;
  Classifier c(core.errors);
  for (const Named& k : cases) {
    Statement st;
    ASSERT_TRUE(c.classify_line(Line(k.line), st)) << k.line;
    EXPECT_EQ(st.kind, k.kind) << k.line;
    EXPECT_EQ(st.text.trimmed(), k.text) << k.line;
    EXPECT_EQ(st.flag, k.flag) << k.line;
  }
}

TEST(Classify, CutsTheWordsOfDerivAndSimp) {
  const Words cases[] = {
      {"/DERIV F1", true, 0, "F1", "F1'"},
      {"/DERIV F1 G", true, 0, "F1", "G"},
      {"/DERIV ABCDEFGHIJKL", true, 0, "ABCDEFGHIJKL", "ABCDEFGHIJK'"},
      {"/DERIV", false, 0, "", ""},
      {"/SIMP 2 F1 G1", false, 2, "F1", "G1"},
      {"/SIMP F1", false, 0, "F1", ""},
      {"/SIMP 4 F1 G1", false, 4, "F1", "G1"},
      {"/SIMP 7 F1", false, 3, "F1", ""},
      {"/SIMPLIFY:F1;G", false, 0, "F1", "G"},
  };
  testing::CoreSystem core;
  Classifier c(core.errors);
  for (const Words& w : cases) {
    Statement st;
    ASSERT_TRUE(c.classify_line(Line(w.line), st)) << w.line;
    if (st.kind == StatementKind::kDeriv) {
      EXPECT_EQ(st.flag, w.flag) << w.line;
    }
    if (st.kind == StatementKind::kSimp) {
      EXPECT_EQ(st.level, w.level) << w.line;
    }
    EXPECT_EQ(st.first.trimmed(), w.first) << w.line;
    EXPECT_EQ(st.second.trimmed(), w.second) << w.line;
  }
}

// The first matching row wins: a word that an earlier row's word starts
// would never be reached (/IN before /INIT), and a word glued to more text
// is that word only where it matches by its first characters.
TEST(CommandWords, EveryWordReachesItsOwnRow) {
  testing::CoreSystem core;
  Classifier c(core.errors);
  for (const CommandWord& w : CommandWords::kRows) {
    EXPECT_EQ(command_word(w.word), &w) << w.word;
    Statement st;
    ASSERT_TRUE(c.classify_line(Line(w.word), st)) << w.word;
    EXPECT_EQ(st.kind, w.kind) << w.word << " is classified as another word's statement";
    std::string longer = std::string(w.word) + "X";
    const CommandWord* glued = command_word(longer);
    if (w.match == Match::kFirstChars) EXPECT_EQ(glued, &w) << longer;
    else EXPECT_EQ(glued, nullptr) << longer;
  }
  EXPECT_EQ(command_word(""), nullptr);
  EXPECT_EQ(command_word("EXP(1)"), nullptr);
}

TEST(SumToExpression, JoinsTermsWithPlus) {
  // Blanks, semicolons and colons each become a plus, inside brackets too, so a term has to be
  // written without blanks.
  const std::pair<const char*, const char*> cases[] = {
      {"1;2:3 4", "1+2+3+4"},
      {"4 5 EXP(2*PI) 20/SIND(45) 9.5", "4+5+EXP(2*PI)+20/SIND(45)+9.5"},
      {"7", "7"},
      {"EXP(2 * PI)", "EXP(2+*+PI)"},
  };
  for (const auto& [in, out] : cases) {
    // The conversion rewrites the line in place, so each row needs its own copy.
    Line t(in);
    sum_to_expression(t);
    EXPECT_EQ(t.trimmed(), out) << in;
  }
}

}  // namespace
}  // namespace vorn
