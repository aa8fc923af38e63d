// End-to-end case files and the runner that carries them out.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace cli {

struct Case {
  std::string name;   // the test's name: file stem and title, sanitized
  std::string where;  // "FILE.case: TITLE", for messages
  std::string error;  // why the case file is malformed; empty when it is sound
  std::vector<std::string> args;
  std::vector<std::string> env;
  std::vector<std::pair<std::string, std::string>> files;
  std::string stdin_text;
  std::string stdout_text;
  std::vector<std::string> stdout_parts;  // stdout-contains: what stdout holds, in order
  std::vector<std::pair<std::string, std::string>> expect_files;
  std::optional<std::string> stderr_text;  // compared when the case gives it
  std::vector<std::string> absent;         // files that must not exist after the run
  std::vector<std::string> fifos;          // FIFOs made in the directory first
  std::string stdin_from;                  // "closed", or a path to read standard input from
  std::string stdout_to;                   // "closed", a path, or "close early"
  std::string signal_name;                 // sent once the expected standard output is read
  int exit_code = 0;
  bool terminal = false;       // run under a pseudo-terminal; bytes compared escaped
  bool keys_together = false;  // the keys go in as one write, not one by one
  int columns = 80;            // terminal width
  bool stdout_pipe = false;    // terminal case: stdin the terminal, stdout a pipe
  std::string pipe_text;       // with stdout_pipe: what the pipe gets
  std::string keys_raw;        // the keys as written, with their job-control marks
};

inline void PrintTo(const Case& c, std::ostream* os) { *os << c.where; }

struct Result {
  std::string scratch;  // a private directory that holds dir and the stderr file
  std::string dir;      // the run's working directory
  std::string stdout_text;
  int exit_code = -1;
  bool timed_out = false;
  std::string stderr_text;
  std::string pipe_text;  // terminal case with stdout a pipe
  // Terminal cases: the terminal's settings (stty -a) at each stop and at the
  // end were those found before the run; the faults otherwise.
  std::string terminal_faults;
  std::vector<std::pair<std::string, std::optional<std::string>>> files;
};

std::vector<Case> load_cases(const std::string& dir);
// A fresh directory of this process's own (mkdtemp) in the temporary
// directory, its name starting with prefix; empty when none can be made.
std::string private_directory(const std::string& prefix);
Result run_case(const std::string& binary, const Case& c);
std::string unescape(const std::string& s);
// The first of parts that text does not hold, each at the start of a line
// and after the one before it; nullptr when it holds them all.
const std::string* missing_part(const std::string& text, const std::vector<std::string>& parts);
std::string escape(const std::string& s);

}  // namespace cli
