// The pipe rendering of DOS characters: a cell goes out as its UTF-8 form,
// the same byte written raw goes out as it stands, also in a column where an
// earlier line held a cell.
#include <gtest/gtest.h>

#include "console/console.h"

namespace vorn {
namespace {

TEST(ConsoleCells, CellsAndRawBytesPerLine) {
  Console c;
  c.raw("a");
  c.dos_char(DosChar::block);
  c.raw("b\n");
  c.raw(
      "a\xDB"
      "b\n");
  c.raw("plain line\n");
  c.raw("x");
  c.dos_char(DosChar::bar);
  c.raw("\n");
  EXPECT_EQ(c.captured(),
            "a\xE2\x96\x88"
            "b\n"
            "a\xDB"
            "b\n"
            "plain line\n"
            "x\xE2\x94\x82\n");
}

}  // namespace
}  // namespace vorn
