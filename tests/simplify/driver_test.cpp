// The simplification driver: names, presets, passes, messages, the stop key
// and the flags restored on every return.
#include "simplify/driver.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <functional>

#include "simplify/system_support.h"

namespace vorn {
namespace {

using testing::error_text;
using testing::fresh_system;
using testing::System;

// An algebra stage for the tests: records the flags it sees and runs an
// optional change on each node.
class TestStage final : public AlgebraStage {
 public:
  explicit TestStage(SimpOptions& options) : options_(options) {}
  int simp_rules(int n) override {
    ++rule_calls;
    seen = options_.flag;
    return n;
  }
  int algebra(int n) override { return change ? change(n) : n; }

  int rule_calls = 0;
  std::array<int, 8> seen{};
  std::function<int(int)> change;

 private:
  SimpOptions& options_;
};

struct StagedSystem : System {
  TestStage stage{options};
  StagedSystem() { simplifier.set_algebra_stage(&stage); }
  void run(std::string_view f, int level, std::string_view g = " ") { simplify(f, level, g); }
};

std::unique_ptr<StagedSystem> staged_system() { return std::make_unique<StagedSystem>(); }

TEST(Driver, NoSuchFunction) {
  auto s = fresh_system();
  s->simplify("NOPE", 1);
  EXPECT_EQ(s->output(), "\n No such function:NOPE        ");
  EXPECT_FALSE(s->errors.any());
  EXPECT_EQ(s->functions.function_count(), kPermanentCount);
}

TEST(Driver, PermanentFunctionsAreRefused) {
  auto s = fresh_system();
  s->define("F", "X", "X+1");
  s->simplify("SIN", 1);
  EXPECT_EQ(s->output(), error_text(" Can`t simplify permanent function"));
  int count = s->functions.function_count();
  s->simplify("F", 1, "SINR");
  EXPECT_EQ(s->output(), error_text(" Can`t simplify permanent function"));
  EXPECT_EQ(s->functions.function_count(), count);
}

TEST(Driver, ResultNames) {
  const struct {
    const char* name;
    const char* result;
  } cases[] = {
      {"F", "F_S"},
      {"ABCDEFGHIJ", "ABCDEFGHIJ_S"},
      {"ABCDEFGHIJK", "ABCDEFGHIJ_S"},
      {"ABCDEFGHIJKL", "ABCDEFGHIJ_S"},
  };
  for (const auto& c : cases) {
    auto s = fresh_system();
    s->define(c.name, "X", "X*2");
    s->simplify(c.name, 1);
    EXPECT_NE(s->functions.find_function(c.result), 0) << c.name;
    EXPECT_EQ(s->text_of(c.result), "X* 2");
  }
}

TEST(Driver, OnePassAtLevelsOneAndTwo) {
  for (int level : {1, 2}) {
    auto s = staged_system();
    s->define("F", "T", "T*2");
    s->run("F", level);
    EXPECT_EQ(s->output(), "\n   Simplifying F w/name=F_S(T)\n");
    EXPECT_EQ(s->functions.arg_of(s->functions.find_function("F_S")), std::string_view("T"));
    EXPECT_EQ(s->keys.reads, 0);
  }
}

// The key mode is taken once for all the passes, so keys typed meanwhile are
// not echoed between the polls.
TEST(Driver, HoldsTheKeyModeForTheWholeSimplification) {
  auto s = fresh_system();
  s->define("F", "X", "X*2+1");
  s->simplify("F", 3);
  EXPECT_GT(s->keys.reads, 255);  // more than one pass polled
  EXPECT_EQ(s->keys.holds, 1);
  EXPECT_EQ(s->keys.held, 0);
  EXPECT_EQ(s->keys.reads_not_held, 0);
}

TEST(Driver, OverwritesAnExistingFunctionReusingItsRoot) {
  auto s = fresh_system();
  s->define("F", "X", "X*2+1");
  s->define("G", "Y", "Y-7");
  int g = s->functions.find_function("G");
  int old_root = s->root_of("G");
  int count = s->functions.function_count();
  s->simplify("F", 2, "G");
  EXPECT_EQ(s->functions.function_count(), count);
  EXPECT_EQ(s->functions.find_function("G"), g);
  EXPECT_EQ(s->root_of("G"), old_root);
  EXPECT_EQ(s->functions.arg_of(g), std::string_view("X"));
  EXPECT_EQ(s->text_of("G"), "X* 2+ 1");
  EXPECT_DOUBLE_EQ(s->at("G", 3), 7);
}

// The derivative of a constant is the constant node ZERO itself; a function
// whose root is such a node gets a fresh root, and ZERO stays zero.
TEST(Driver, AConstantRootNodeIsNeverOverwritten) {
  auto s = fresh_system();
  s->define("C", "X", "5");
  ASSERT_EQ(s->derive("C", "D"), 0);
  ASSERT_EQ(s->root_of("D"), Workspace::ZERO);
  s->define("F", "X", "X*3");
  s->simplify("F", 2, "D");
  EXPECT_NE(s->root_of("D"), Workspace::ZERO);
  EXPECT_EQ(s->ws.kind(Workspace::ZERO), Kind::kValue);
  EXPECT_EQ(s->ws.value(Workspace::ZERO), 0.0);
  EXPECT_DOUBLE_EQ(s->at("D", 2), 6);
  // Simplifying the constant function into itself.
  ASSERT_EQ(s->derive("C", "E1"), 0);
  s->simplify("E1", 2, "E1");
  EXPECT_EQ(s->ws.value(Workspace::ZERO), 0.0);
  EXPECT_EQ(s->text_of("E1"), " 0");
}

struct LevelCase {
  const char* body;
  int level;
  const char* expected;
};

TEST(Driver, LevelsOneAndTwo) {
  const LevelCase cases[] = {
      {"SINR((((X))))", 1, "SINR(X)"},
      {"SINR(-(-(X+1)))", 1, "SINR(X+ 1)"},
      {"SINR(-(X+1))", 1, "SINR(-(X+ 1))"},
      {"SINR(-(-X))", 1, "SINR(-(-X))"},
      {"SINR(((-(-X))))", 1, "SINR(-(-X))"},
      {"SINR(-((-(-X))))", 1, "SINR(-X)"},
      {"SINR(-(-(X+1)))", 2, "SINR(X+ 1)"},
      {"-(-(X))+2*3", 1, "(X)+ 2* 3"},
      {"-(-(X))+2*3", 2, "X+ 6"},
      {"-(5)*X", 2, "( -5)*X"},
      {"(X+1)", 2, "X+ 1"},
      {"X-(-(X*2))", 2, "X-(-X* 2)"},
      {"SINR(2)+X", 2, "SINR( 2)+X"},
      {"5", 2, " 5"},
  };
  for (const LevelCase& c : cases) {
    auto s = fresh_system();
    s->define("F", "X", c.body);
    s->simplify("F", c.level);
    EXPECT_FALSE(s->errors.any()) << c.body << s->console.captured();
    EXPECT_EQ(s->text_of("F_S"), c.expected) << c.body << " level " << c.level;
    for (double x : {0.3, 1.7, -2.5}) EXPECT_NEAR(s->at("F_S", x), s->at("F", x), 1e-12) << c.body;
  }
}

TEST(Driver, FlagsAreRestoredOnEveryReturn) {
  const std::array<int, 8> user = {0, 1, 0, 1, 0, 1, 0, 1};
  for (int level : {-1, 0, 1, 2, 3}) {
    auto s = staged_system();
    s->options.flag = user;
    s->define("F", "X", "X*2+1");
    if (level < 0) {
      s->simplifier.simplify_node(s->root_of("F"));
    } else {
      s->run("F", level);
    }
    EXPECT_EQ(s->options.flag, user) << level;
    const std::array<int, 8> none{};
    const std::array<int, 8> level1 = {0, 0, 1, 0, 0, 0, 0, 0};
    EXPECT_EQ(s->stage.seen, level < 0 ? none : level == 0 ? user : level == 1 ? level1 : s->stage.seen);
  }
  // Also after an error and for names that are refused.
  auto s = staged_system();
  s->options.flag = user;
  s->define("F", "X", "X+1/0");
  s->run("F", 2);
  EXPECT_TRUE(s->errors.any());
  EXPECT_EQ(s->options.flag, user);
  s->run("NOPE", 3);
  s->run("SINR", 3);
  EXPECT_EQ(s->options.flag, user);
}

// A negative level copies the tree once with every option off: the copy is
// a new tree that compares equal, and the source is untouched.
TEST(Driver, SimplifyNodeCopies) {
  auto s = fresh_system();
  s->define("F", "X", "-(-(X))+2*3-SINR(2)");
  int root = s->root_of("F");
  std::string before = s->text_of("F");
  s->output();
  int copy = s->simplifier.simplify_node(root);
  EXPECT_NE(copy, root);
  EXPECT_EQ(s->compare.same_tree(copy, root), 1);
  EXPECT_EQ(s->text_of("F"), before);
  EXPECT_EQ(s->output(), "\n");
  EXPECT_EQ(s->simplifier.simplify_node(NIL), NIL);
}

TEST(Driver, AchievedWithAllOptions) {
  auto s = fresh_system();
  s->define("F", "X", "X*2+1");
  s->simplify("F", 3);
  EXPECT_EQ(s->output(),
            "\n   Simplifying F_S.     Iteration #   3, w/  algebra (ESC to stop)\n"
            " Simplification achieved on iteration# 2");
  EXPECT_EQ(s->text_of("F_S"), "X* 2+ 1");
}

TEST(Driver, PassesAlternateWithoutAndWithTheAlgebraStage) {
  auto s = staged_system();
  s->define("F", "X", "X*2+1");
  s->run("F", 3);
  // Pass 1 and pass 3 ran the stage on the two operators.
  EXPECT_EQ(s->stage.rule_calls, 4);
}

TEST(Driver, FortyPassesAtMost) {
  auto s = staged_system();
  s->define("F", "X", "X+1");
  // Every pass with the algebra stage changes the number: never stable.
  s->stage.change = [&](int n) {
    if (s->ws.is_oper(n, kOpAdd) && s->ws.is_value(s->ws.rs(n)))
      s->ws.set_value(s->ws.rs(n), s->ws.value(s->ws.rs(n)) + 1);
    return n;
  };
  s->run("F", 3);
  EXPECT_EQ(s->output(),
            "\n   Simplifying F_S.     Iteration #  40, w/o algebra (ESC to stop)\n"
            " Attention:    Full simplification NOT achieved after 40 iterations.");
  // Passes 1, 3, ..., 39 ran the stage: the number went up by 20.
  EXPECT_EQ(s->text_of("F_S"), "X+21");
}

TEST(Driver, EscapeStopsAfterThePass) {
  auto s = fresh_system();
  s->define("F", "X", "X*2+1");
  s->keys.keys = {'a', 27};
  s->simplify("F", 3);
  // The first key seen is consumed and ends the poll; ESC comes a pass later.
  EXPECT_EQ(s->output(),
            "\n   Simplifying F_S.     Iteration #   2, w/o algebra (ESC to stop)\n"
            " Simplification stopped by user.");
  EXPECT_TRUE(s->keys.keys.empty());
  EXPECT_EQ(s->text_of("F_S"), "X* 2+ 1");
}

// Level 4 stops on ESC as the others do: before the normal form, or after
// it with the normal form stored.
TEST(Driver, EscapeStopsLevelFour) {
  auto s = fresh_system();
  s->define("F", "X", "(X+1)^2-(X^2+2*X+1)+X^3");
  s->keys.keys = {27};
  s->simplify("F", 4);
  EXPECT_NE(s->output().find(" Simplification stopped by user."), std::string::npos);
  EXPECT_EQ(s->text_of("F_S"), "(X+ 1)^ 2-(X^ 2+ 2*X+ 1)+X^ 3");
  s->keys.keys = {'a', 'b', 27};
  s->simplify("F", 4);
  EXPECT_NE(s->output().find(" Simplification stopped by user."), std::string::npos);
  EXPECT_EQ(s->text_of("F_S"), "X^ 3");
  s->simplify("F", 4);
  EXPECT_NE(s->output().find(" Simplification achieved on iteration# "), std::string::npos);
  EXPECT_EQ(s->text_of("F_S"), "X^ 3");
}

TEST(Driver, NoPollingWithoutATerminal) {
  auto s = fresh_system();
  s->define("F", "X", "X*2+1");
  s->keys.terminal = false;
  s->keys.keys = {27};
  s->simplify("F", 3);
  EXPECT_EQ(s->keys.reads, 0);
  EXPECT_NE(s->output().find("achieved"), std::string::npos);
}

TEST(Driver, AnErrorEndsTheCallAndKeepsTheLastStore) {
  auto s = fresh_system();
  s->define("F", "X", "X+1/0");
  s->output();
  s->simplify("F", 2);
  // The report's empty line ends the progress line.
  EXPECT_EQ(s->output(), "\n   Simplifying F w/name=F_S(X)\n ERROR== ! Divide by 0 \n");
  EXPECT_EQ(s->compare.same_tree(s->root_of("F_S"), s->root_of("F")), 1);
}

// A pass that fails part-way leaves the tree of the previous pass (for a
// first pass, the source's copy): the result lists as a function that reads
// back, and the message names what failed.
TEST(Driver, AFailedPassLeavesThePreviousTree) {
  struct Case {
    const char* body;
    const char* message;
    const char* result;
  };
  const Case cases[] = {
      {"LOG(-(3-1))", " ! CAN NOT TAKE LOG. ", "LOG(-( 3- 1))"},  // the source
      {"SQRT(-(1))*X", " ! Square Root of negative number ", "SQRT(-( 1))*X"},
      {"X+1/(3-3)", " ! Divide by 0 ", "X+ 1/ 0"},  // the tree of pass 1
  };
  for (const Case& c : cases) {
    auto s = fresh_system();
    s->define("F", "X", c.body);
    s->output();
    s->simplify("F", 3);
    std::string out = s->output();
    EXPECT_NE(out.find(" ERROR==" + std::string(c.message)), std::string::npos) << c.body << out;
    EXPECT_EQ(out.find(" ERROR==", out.find(" ERROR==") + 1), std::string::npos) << "one message: " << out;
    EXPECT_EQ(s->text_of("F_S"), c.result) << c.body;
  }
}

TEST(Driver, NoFreeSlotForTheResult) {
  auto s = fresh_system();
  for (int i = 0; i < Functions::kMax - kPermanentCount; ++i) s->define("F" + std::to_string(i), "X", "X*X");
  s->output();
  s->simplify("F0", 2);
  EXPECT_EQ(s->output(), error_text(" ! Too many functions defined "));
  EXPECT_EQ(s->functions.find_function("F0_S"), 0);
}

TEST(Driver, TraceWritesEachRuleThatFires) {
  auto s = fresh_system();
  s->define("F", "X", "-(-(X))+2*3");
  s->simplifier.set_trace(true);
  ::testing::internal::CaptureStderr();
  s->simplify("F", 2);
  std::string log = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(log,
            "rule fold_constants: -(-(V1)) -> (V1)\n"
            "rule fold_constants: 2*3 -> 6\n"
            "rule merge_sign_chain: (V1) -> V1\n");
  s->simplifier.set_trace(false);
  ::testing::internal::CaptureStderr();
  s->simplify("F", 2);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

// The trace into a stream of its own: the lines go there, none to stderr.
TEST(Driver, TraceGoesToTheStreamItIsGiven) {
  auto s = fresh_system();
  s->define("F", "X", "2*3+X");
  std::FILE* to = std::tmpfile();
  ASSERT_NE(to, nullptr);
  s->simplifier.set_trace(true, to);
  ::testing::internal::CaptureStderr();
  s->simplify("F", 2);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  std::rewind(to);
  char line[128] = {};
  ASSERT_NE(std::fgets(line, sizeof line, to), nullptr);
  EXPECT_STREQ(line, "rule fold_constants: 2*3 -> 6\n");
  std::fclose(to);
}

}  // namespace
}  // namespace vorn
