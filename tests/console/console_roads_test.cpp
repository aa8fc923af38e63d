// The pipe's one-step road for a record and the general road agree: the
// same records, once as line() (which takes the one-step road where it
// can) and once as message() (always the general road), leave the same
// output, over random texts of plain, control, ESC and high bytes and
// records that stay on their line.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "console/console.h"

namespace vorn {
namespace {

std::string random_text(std::mt19937& rng) {
  static constexpr char kSpecial[] = {'\r', '\b', '\n',   '\f',   '\x1b', '[',   'K',
                                      '\t', '\0', '\x7f', '\x80', '\xc2', '\xff'};
  std::uniform_int_distribution<int> length(0, 90);
  std::uniform_int_distribution<int> kind(0, 19);
  std::uniform_int_distribution<int> plain(0x20, 0x7e);
  std::uniform_int_distribution<std::size_t> special(0, sizeof kSpecial - 1);
  std::string t(static_cast<std::size_t>(length(rng)), ' ');
  for (char& c : t) c = kind(rng) == 0 ? kSpecial[special(rng)] : static_cast<char>(plain(rng));
  return t;
}

TEST(ConsoleRoads, OneStepRecordsAgreeWithTheGeneralRoad) {
  std::mt19937 rng(19);
  std::uniform_int_distribution<int> coin(0, 3);
  for (int run = 0; run < 300; ++run) {
    Console fast;
    Console general;
    for (int r = 0; r < 12; ++r) {
      std::string text = random_text(rng);
      bool stay = coin(rng) == 0;
      if (coin(rng) == 0) {  // a DOS character now and then
        fast.dos_char(DosChar::kBar);
        general.dos_char(DosChar::kBar);
      }
      fast.line(" " + text, stay);
      general.message(text, stay);
    }
    fast.finish();
    general.finish();
    ASSERT_EQ(fast.captured(), general.captured()) << "run " << run;
  }
}

// An editor's redraw on a pipe (keys from a terminal, output to a pipe):
// the prompt was flushed, then back to the start and an erase to the line
// end. What went out stays out (what is typed over it cannot show in a
// pipe), and the line ends whole.
TEST(ConsoleRoads, AnEraseAfterAFlushKeepsWhatWentOut) {
  Console c;
  c.line(" Name: abc", true);
  c.flush();
  c.raw("\r");
  c.erase_to_line_end();
  c.raw("xy");
  c.carriage_return_lines(1);
  c.line(" next");
  EXPECT_EQ(c.captured(), "Name: abc\nnext");
}

}  // namespace
}  // namespace vorn
