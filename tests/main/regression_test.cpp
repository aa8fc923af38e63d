// Regressions found by fuzzing, named for what they guard.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <string>

#include "main/vorn.h"
#include "support/program_run.h"

namespace vorn {
namespace {

std::string run(const std::string& lines) { return testing::run_lines(lines); }

// A level-3 simplification that fills the workspace while it collects a
// product: the builders give no node, and the rules must stop on the error
// count instead of asking a predicate about node 0.
TEST(Regression, WorkspaceFilledDuringProductCollectionEndsTheCommand) {
  std::string out =
      run("K(X)=(X+0)^3*(X-2)^3/(X^22+3)\n"
          "/DERIV K K\n/DERIV K K\n/DERIV K K\n"
          "/DERIV K\n/SIMP 2 K\n/SIMP 3 K\n/DERIV K'\n/SIMP 2 K'\n/SIMP 3 K'\n"
          "K(1)\n");
  EXPECT_NE(out.find("workspace filled"), std::string::npos);
  EXPECT_EQ(out.find("Stop - Program terminated."), std::string::npos);
  EXPECT_NE(out.find("Return code 0"), std::string::npos);
}

// The same while a sum is collected: the term list is left half made, with
// signed node numbers in it, and must not be rebuilt.
TEST(Regression, WorkspaceFilledDuringSumCollectionEndsTheCommand) {
  std::string out =
      run("K(X)=(X+1)^3*(X-22*X^X^2+2*X^2-+5NX*1+5X+2*X^2-+5X*1+5X+2*X^2-+5X*1+52-+5X*-2-+5X)^1/(X^:1+3)\n"
          "/DERIV K K (X+2+3)\n/DERIV K K K/VAR\n"
          "/DERIV K\n/SIMP 2 K\n/SIMP 3 K\n/DERIV K'\n/SIMP 2 K'\n/SIMP 3 K'\n");
  EXPECT_NE(out.find("workspace filled"), std::string::npos);
  EXPECT_EQ(out.find("Stop - Program terminated."), std::string::npos);
  EXPECT_NE(out.find("Return code 0"), std::string::npos);
}

}  // namespace
}  // namespace vorn
