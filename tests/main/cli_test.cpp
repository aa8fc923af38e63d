// Runs every end-to-end case under tests/cli against the built vorn.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "main/cli_support.h"

namespace {

// Runs each loaded case as its own parameterized test and checks the case reader itself against
// small files written on the spot. In the first path load_cases supplies the parameters, run_case
// carries one out in a directory, and the test compares the Result with what the Case expects. The
// CliCaseFormat tests stop at load_cases and never start the binary.
class Cli : public testing::TestWithParam<cli::Case> {};

TEST_P(Cli, Runs) {
  const cli::Case& c = GetParam();
  ASSERT_TRUE(c.error.empty()) << c.error;
  cli::Result r = cli::run_case(VORN_BINARY, c);
  ASSERT_FALSE(r.dir.empty()) << "no private directory for the run";
  EXPECT_FALSE(r.timed_out) << "vorn did not end";
  if (c.terminal) {
    EXPECT_EQ(cli::escape(r.stdout_text), cli::escape(c.stdout_text));
    EXPECT_EQ(r.terminal_faults, "") << "stty -a changed";
    if (c.stdout_pipe) {
      EXPECT_EQ(r.pipe_text, c.pipe_text);
    }
  } else if (!c.stdout_parts.empty()) {
    const std::string* missing = cli::missing_part(r.stdout_text, c.stdout_parts);
    EXPECT_EQ(missing, nullptr) << "stdout lacks, at a line start after the parts before it:\n"
                                << (missing ? *missing : "") << "stdout was:\n"
                                << r.stdout_text;
  } else {
    EXPECT_EQ(r.stdout_text, c.stdout_text);
  }
  EXPECT_EQ(r.exit_code, c.exit_code);
  if (c.stderr_text) {
    EXPECT_EQ(r.stderr_text, *c.stderr_text);
  }
  for (const std::string& name : c.absent) EXPECT_FALSE(std::filesystem::exists(r.dir + "/" + name)) << name;
  for (std::size_t i = 0; i < c.expect_files.size(); ++i) {
    const auto& [name, got] = r.files[i];
    ASSERT_TRUE(got.has_value()) << "no file " << name;
    EXPECT_EQ(*got, c.expect_files[i].second) << "file " << name;
  }
  if (!HasFailure()) std::filesystem::remove_all(r.scratch);
}

// GoogleTest needs these names to be unique and made only of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, Cli, testing::ValuesIn(cli::load_cases(VORN_CLI_CASES)),
                         [](const testing::TestParamInfo<cli::Case>& param) { return param.param.name; });

// The reader of the case files: a line it does not know fails its case,
// naming the file, the case and the key.
struct FormatCase {
  const char* text;
  const char* error;  // part of the message; "" for a sound case
};

TEST(CliCaseFormat, NamesWhatIsWrong) {
  const FormatCase table[] = {
      {"=== sound\nargs: 'a b' c\nexit: 3\n--- stdout\nx\n", ""},
      {"=== typo\nargz: 1\n",
       "t.case: case 'typo': unknown header key 'argz' (known: args, exit, env, mode, keys, stdin, stdout, "
       "columns, signal, fifo, absent)"},
      {"=== no colon\nmode terminal\n", "case 'no colon': unknown header key 'mode terminal'"},
      {"=== bad mode\nmode: pipe\n", "case 'bad mode': bad value 'pipe' for header key 'mode'"},
      {"=== bad exit\nexit: 2x\n", "bad value '2x' for header key 'exit'"},
      {"=== odd section\n--- stdrr\n",
       "case 'odd section': unknown section 'stdrr' (known: file, expect-file, "
       "expect-bytes, stdin, stdout, stdout-contains, keys, terminal, stderr, bytes)"},
      {"=== both\n--- stdout\nx\n--- stdout-contains\nx\n",
       "case 'both': sections 'stdout' and 'stdout-contains' exclude each other"},
      {"=== on a terminal\nmode: terminal\n--- stdout-contains\nx\n",
       "case 'on a terminal': section 'stdout-contains' is for pipe cases"},
      {"=== cut short\nstdout: close early\n--- stdout-contains\nx\n", "does not go with header keys"},
      {"=== parts\n--- stdout-contains\nx\n--- stdout-contains\ny\n", ""},
      {"=== bad signal\nsignal: KILL\n", "bad value 'KILL' for header key 'signal'"},
      {"=== nameless\n--- file\nx\n", "section 'file' needs a file name"},
      {"stray\n=== later\n", "case 'before the first case': line 'stray' before the first '=== TITLE'"},
      {"=== twice\n=== twice\n", "case 'twice': a case named 'twice' comes before it (t.case: twice)"},
  };
  for (const FormatCase& f : table) {
    std::filesystem::path dir = cli::private_directory("vorn-case-format");
    ASSERT_FALSE(dir.empty());
    std::ofstream(dir / "t.case") << "# what the file holds\n" << f.text;
    std::vector<cli::Case> cases = cli::load_cases(dir.string());
    std::string error;
    for (const cli::Case& c : cases) error += c.error;
    if (*f.error == '\0') EXPECT_EQ(error, "") << f.text;
    else EXPECT_NE(error.find(f.error), std::string::npos) << f.text << "gave: " << error;
    std::filesystem::remove_all(dir);
  }
}

TEST(CliCaseFormat, ReadsHeaderAndSections) {
  std::filesystem::path dir = cli::private_directory("vorn-case-sections");
  ASSERT_FALSE(dir.empty());
  std::ofstream(dir / "t.case") << "=== one\n# a note\nargs: /IN=a.eqn 'x y'\nenv: A=1\nexit: 2\n"
                                   "--- file: a.eqn no-final-newline\n1+1\n\n--- stdout\nok\n\n";
  std::vector<cli::Case> cases = cli::load_cases(dir.string());
  std::filesystem::remove_all(dir);
  ASSERT_EQ(cases.size(), 1u);
  const cli::Case& c = cases[0];
  EXPECT_EQ(c.error, "");
  EXPECT_EQ(c.name, "t_one");
  EXPECT_EQ(c.args, (std::vector<std::string>{"/IN=a.eqn", "x y"}));
  EXPECT_EQ(c.env, (std::vector<std::string>{"A=1"}));
  EXPECT_EQ(c.exit_code, 2);
  ASSERT_EQ(c.files.size(), 1u);
  EXPECT_EQ(c.files[0], (std::pair<std::string, std::string>{"a.eqn", "1+1"}));
  EXPECT_EQ(c.stdout_text, "ok\n");
}

// A part of stdout counts only at the start of a line and after the parts
// before it.
TEST(CliCaseFormat, StdoutContainsFindsPartsInOrderAtLineStarts) {
  const std::string out = "one\ntwo three\nfour\n";
  struct PartsCase {
    std::vector<std::string> parts;
    int missing;  // index of the part reported, -1 for none
  };
  const PartsCase table[] = {
      {{}, -1},
      {{"one\n"}, -1},
      {{"one\ntwo", "four\n"}, -1},
      {{"two three\nfour\n"}, -1},
      {{"three\n"}, 0},          // inside a line
      {{"four\n", "one\n"}, 1},  // out of order
      {{"two", "two"}, 1},       // a part is used once
      {{"four\n\n"}, 0},
  };
  for (const PartsCase& p : table) {
    const std::string* missing = cli::missing_part(out, p.parts);
    if (p.missing < 0) EXPECT_EQ(missing, nullptr) << testing::PrintToString(p.parts);
    else EXPECT_EQ(missing, &p.parts[static_cast<std::size_t>(p.missing)]) << testing::PrintToString(p.parts);
  }
}

}  // namespace
