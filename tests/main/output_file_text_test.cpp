// The output file is a text file: a listing cut at its text limit ends with
// the cut mark as UTF-8 text, with no escape sequence and no DOS byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "main/cli_support.h"

namespace {

// True when s is well-formed UTF-8.
bool utf8(const std::string& s) {
  for (std::size_t i = 0; i < s.size();) {
    auto b = static_cast<unsigned char>(s[i]);
    std::size_t n = b < 0x80             ? 1
                    : (b & 0xE0) == 0xC0 ? 2
                    : (b & 0xF0) == 0xE0 ? 3
                    : (b & 0xF8) == 0xF0 ? 4
                                         : 0;
    if (n == 0 || i + n > s.size()) return false;
    for (std::size_t k = 1; k < n; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += n;
  }
  return true;
}

TEST(OutputFile, CutListingEndsWithTheMarkAsText) {
  cli::Case c;
  c.args = {"/IN=d.eqn"};
  c.files = {{"d.eqn",
              "F(X)=EXP(X)*SIN(X)*COS(X)*SQRT(X)*LOG(X)*(X^2+1)*(X^3+2)*(X^4+3)\n"
              "/DERIV F G\n/DERIV G H\n/OUT d.lst\n/DERIV H K\n"}};
  c.expect_files = {{"d.lst", ""}};
  cli::Result r = cli::run_case(VORN_BINARY, c);
  ASSERT_FALSE(r.timed_out);
  EXPECT_EQ(r.exit_code, 0);
  ASSERT_TRUE(r.files[0].second.has_value());
  const std::string& file = *r.files[0].second;
  EXPECT_EQ(file.rfind(" : K ", 0), 0u) << "the listing of K";
  EXPECT_GT(file.size(), 4500u);
  EXPECT_EQ(file.find('\x1b'), std::string::npos) << "no escape sequence in the file";
  EXPECT_TRUE(utf8(file));
  EXPECT_EQ(file.substr(file.size() - 4), " \xC2\xBB\n") << "the cut mark ends the last line";
  EXPECT_EQ(file.find("\xC2\xBB"), file.size() - 3) << "and only that line";
  // The console in a pipe shows the mark too, without attributes.
  EXPECT_EQ(r.stdout_text.find('\x1b'), std::string::npos);
  EXPECT_NE(r.stdout_text.find(" \xC2\xBB\n"), std::string::npos);
  std::filesystem::remove_all(r.dir);
}

}  // namespace
