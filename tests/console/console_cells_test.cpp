// The pipe rendering of DOS characters: a cell goes out as its UTF-8 form,
// the same byte written raw goes out as it stands, also in a column where an
// earlier line held a cell; and the records around them.
#include <gtest/gtest.h>

#include "console/console.h"

namespace vorn {
namespace {

TEST(ConsoleCells, CellsAndRawBytesPerLine) {
  Console c;
  c.raw("a");
  c.dos_char(DosChar::kBlock);
  c.raw("b\n");
  c.raw(
      "a\xDB"
      "b\n");
  c.raw("plain line\n");
  c.raw("x");
  c.dos_char(DosChar::kBar);
  c.raw("\n");
  EXPECT_EQ(c.captured(),
            "a\xE2\x96\x88"
            "b\n"
            "a\xDB"
            "b\n"
            "plain line\n"
            "x\xE2\x94\x82\n");
}

// Records one after another: plain ones, ones whose text holds control or
// high bytes, one that stays on its line, one after a line with a cell, and
// line controls.
TEST(ConsoleCells, RecordsAfterRecords) {
  Console c;
  c.line(" first");
  c.line(" a\x1b[Kb");
  c.line(" x\ry");
  c.line(" caf\xc3\xa9");
  c.line(" stays", true);
  c.line(" next");
  c.dos_char(DosChar::kBar);
  c.message("");  // ends the stay: the next record ends the line of the cell
  c.line(" after the cell");
  c.line("0zero");
  c.line("");
  c.line(" last");
  EXPECT_EQ(c.captured(), "first\nab\ny\ncaf\xc3\xa9\nstaysnext\xE2\x94\x82\nafter the cell\n\nzero\n\nlast");
}

}  // namespace
}  // namespace vorn
