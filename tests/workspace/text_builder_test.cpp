// The line builder: pieces that fit, pieces cut at the capacity, and the
// text of a blank-padded field copied by its fixed move.
#include "workspace/text_builder.h"

#include <gtest/gtest.h>

#include <string>

#include "workspace/fixed_text.h"

namespace vorn {
namespace {

TEST(TextBuilder, CutsWhatDoesNotFit) {
  TextBuilder<8> b;
  b.add("abc").add(std::string_view()).add("defghij").add('x');
  EXPECT_EQ(b.view(), "abcdefgh");
  b.clear();
  b.add_int(-42).add_int_width(7, 4);
  EXPECT_EQ(b.view(), " -42   7");
}

TEST(TextBuilder, FieldTextIsItsTrimmedText) {
  const std::string long_text(70, 'L');
  for (std::string text : {std::string(), std::string("hello"), std::string(64, 'S'), long_text}) {
    FixedText<100> field(text);
    TextBuilder<200> wide;
    wide.add("> ").add_text(field).add('<');
    EXPECT_EQ(wide.view(), "> " + text + "<") << text.size();
    // Near the end of the buffer the fixed move does not fit: the piece is
    // copied at its size, or cut.
    TextBuilder<66> narrow;
    narrow.add("0123456789").add_text(field);
    EXPECT_EQ(narrow.view(), ("0123456789" + text).substr(0, 66)) << text.size();
  }
}

}  // namespace
}  // namespace vorn
