// A whole line is never cut into pieces in a pipe, however long.
#include <gtest/gtest.h>

#include <string>

#include "console/console.h"

namespace vorn {
namespace {

TEST(WholeLine, ALineLongerThanTheKeptLineStaysWhole) {
  for (std::size_t n : {10u, 4090u, 9000u}) {
    Console c;
    std::string text(n, 'a');
    c.line(" before");
    c.whole_line(" " + text);
    c.line(" after");
    c.finish();
    EXPECT_EQ(c.captured(), "before\n" + text + "\nafter\n") << n;
  }
}

TEST(WholeLine, TheEndOfTheRunEndsIt) {
  Console c;
  std::string text(5000, 'b');
  c.whole_line(" " + text);
  c.finish();
  EXPECT_EQ(c.captured(), text + "\n");
}

TEST(WholeLine, AfterARecordThatStayedOnTheLine) {
  Console c;
  std::string text(5000, 'c');
  c.line(" prompt: ", true);
  c.whole_line(" " + text);
  c.message("next");
  c.finish();
  EXPECT_EQ(c.captured(), "prompt: " + text + "\nnext\n");
}

}  // namespace
}  // namespace vorn
