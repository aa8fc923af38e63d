// Runs every end-to-end case under tests/cli against the built vorn.
#include <gtest/gtest.h>

#include <filesystem>

#include "main/cli_support.h"

namespace {

class Cli : public testing::TestWithParam<cli::Case> {};

TEST_P(Cli, Runs) {
  const cli::Case& c = GetParam();
  cli::Result r = cli::run_case(VORN_BINARY, c);
  EXPECT_FALSE(r.timed_out) << "vorn did not end";
  if (c.terminal) {
    EXPECT_EQ(cli::escape(r.stdout_text), cli::escape(c.stdout_text));
    EXPECT_EQ(r.terminal_faults, "") << "stty -a changed";
    if (c.stdout_pipe) EXPECT_EQ(r.pipe_text, c.pipe_text);
  } else {
    EXPECT_EQ(r.stdout_text, c.stdout_text);
  }
  EXPECT_EQ(r.exit_code, c.exit_code);
  for (std::size_t i = 0; i < c.expect_files.size(); ++i) {
    const auto& [name, got] = r.files[i];
    ASSERT_TRUE(got.has_value()) << "no file " << name;
    EXPECT_EQ(*got, c.expect_files[i].second) << "file " << name;
  }
  if (!HasFailure()) std::filesystem::remove_all(r.dir);
}

INSTANTIATE_TEST_SUITE_P(Cases, Cli, testing::ValuesIn(cli::load_cases(VORN_CLI_CASES)),
                         [](const testing::TestParamInfo<cli::Case>& info) { return info.param.name; });

}  // namespace
