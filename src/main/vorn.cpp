// The main program: the run shapes, the command loop, equations, assignments
// and definitions.
#include "main/vorn.h"

#include <unistd.h>

#include <cstring>
#include <vector>

#include "main/help.h"
#include "parse/normalise.h"
#include "present/number_text.h"
#include "workspace/text_builder.h"

namespace vorn {

namespace {

constexpr int kFileLine = 230;      // an input-file line
constexpr int kContinuation = 100;  // a continuation line

// Position of the first occurrence of c (1-based), 0 when none.
int find_char(const Line& line, char c) {
  std::size_t p = line.trimmed().find(c);
  return p == std::string_view::npos ? 0 : static_cast<int>(p) + 1;
}

}  // namespace

Vorn::Vorn(Console& console, int stdin_fd)
    : console_(console),
      errors_(console),
      stack_(errors_),
      ws_(errors_, stack_),
      variables_(ws_),
      functions_(ws_),
      math_(errors_),
      lexer_(ws_, variables_, functions_),
      builder_(ws_, functions_, lexer_),
      evaluator_(ws_, variables_, functions_, math_),
      statements_(ws_, variables_, functions_, lexer_, builder_, evaluator_),
      tree_string_(ws_, variables_, functions_),
      listing_(ws_, variables_, functions_, tree_string_, console),
      keyboard_(console, stdin_fd),
      editor_(console, keyboard_),
      prompts_(console, keyboard_),
      output_(console),
      files_(console, editor_, input_, output_),
      builders_(ws_, math_),
      signs_(ws_),
      compare_(ws_),
      collapse_(ws_, signs_, math_, options_),
      algebra_(ws_, math_, options_),
      simplifier_(ws_, functions_, console, &keyboard_, builders_, signs_, compare_, collapse_, &algebra_, options_),
      deriver_(ws_, variables_, functions_, math_, builders_, simplifier_),
      classifier_(errors_),
      console_out_(console) {
  console_.set_stop_hook(&Vorn::on_stop, this);
}

// A stop still keeps everything already written to the output file.
void Vorn::on_stop(void* self) { static_cast<Vorn*>(self)->output_.close(); }

// The arguments are joined, each directly after the last non-blank character
// so far, and upper-cased; "/IN=" anywhere selects the input-file run. The
// file name keeps the case as typed.
int Vorn::read_command_line(std::span<const std::string_view> args, PathText& text) {
  if (args.empty()) return kModeNone;
  Line joined;
  int end = 0;
  for (std::string_view a : args) {
    if (end + static_cast<int>(a.size()) > Line::kWidth) {
      console_.message(" ! Command line longer than 650 characters: not carried out");
      return -1;
    }
    joined.put(end + 1, a);
    end = joined.length();
  }
  raw_ = joined;
  Line up = joined;
  up.upcase();
  std::size_t at = up.view().find("/IN=");
  if (at != std::string_view::npos) {
    text = joined.sub(static_cast<int>(at) + 5, Line::kWidth);
    return kModeFile;
  }
  line_ = joined;
  return kModeLine;
}

int Vorn::run(std::span<const std::string_view> args) {
  PathText file;
  start_mode_ = read_command_line(args, file);
  if (start_mode_ < 0) return end_run();
  if (start_mode_ == kModeNone) {
    console_.message(" This version of VORN is for commandline input only ");
    console_.message("Stop - Program terminated.");
    console_.finish();
    return 0;
  }
  if (start_mode_ == kModeFile) return run_input(file.trimmed());
  prepare_line(Source::keyboard);
  if (line_ == std::string_view("?")) line_ = "HELP";
  if (line_.blank()) return end_run();
  return loop(true);
}

int Vorn::run_input(std::string_view file_name) {
  TextBuilder<800> t;
  t.add(" Using /IN= ").add(trim_right(file_name));
  console_.message(t);
  st_.text = file_name;
  raw_ = file_name;
  line_.clear();
  st_.klass = ST_IN;
  start_mode_ = kModeNone;
  return loop(false);
}

void Vorn::carry_out_line(std::string_view text) {
  line_ = text;
  raw_ = text;
  prepare_line(Source::keyboard);
  errors_.clear();
  if (classifier_.classify_line(line_, st_)) carry_out();
}

int Vorn::run_memory(const void* data, std::size_t size) {
  if (!input_.open_memory(data, size)) return 0;
  source_ = Source::input_file;
  start_mode_ = kModeNone;
  line_.clear();
  raw_.clear();
  st_.klass = ST_INIT;  // the first pass only starts the reading
  return loop(false);
}

// One pass per line: classify, carry out, then the next line or the end.
int Vorn::loop(bool classify_first) {
  bool classify = classify_first;
  while (true) {
    errors_.clear();
    if (!classify || classifier_.classify_line(line_, st_)) {
      if (carry_out() == Flow::end_run) return end_run();
    }
    classify = true;
    if (start_mode_ == kModeLine) return end_run();
    do {
      line_.clear();
      raw_.clear();
      if (source_ == Source::keyboard) return end_of_input();
      bool ended = false;
      if (!next_input_line(raw_.data(), kFileLine, ended) || ended) return end_of_input();
      raw_.mark_blank_after(kFileLine);
      raw_.mark_blank_after(raw_.length());  // later copies and scans stop at the text
      line_ = raw_;
      prepare_line(Source::input_file);
    } while (line_.blank());
    if (line_ == std::string_view("?")) line_ = "HELP";
  }
}

// The end of a command-line run and EXIT: a line of one blank.
int Vorn::end_run() {
  console_.line(" ");
  output_.close();
  console_.finish();
  return 0;
}

int Vorn::end_of_input() {
  source_ = Source::keyboard;
  console_.message("Return code 0");
  output_.close();
  console_.finish();
  return 0;
}

// The next input-file line into out (width characters); ended at the end of
// the file or on a read error (which says so).
bool Vorn::next_input_line(char* out, int width, bool& ended) {
  bool cut = false;
  InputChannel::Read r = input_.read_line(out, width, cut);
  if (r == InputChannel::Read::line) {
    if (cut) {
      TextBuilder<> t;
      t.add(" ! Input line longer than").add_int(width).add(" characters: cut");
      console_.message(t);
    }
    ended = false;
    return true;
  }
  if (r == InputChannel::Read::error) {
    PathText scratch;
    TextBuilder<800> t;
    t.add(" ! Can not read input file:").add(field60(files_.input_name(), scratch));
    console_.message(t);
  }
  source_ = Source::keyboard;
  ended = true;
  return false;
}

// Normalises the line and keeps the case-keeping copy at the same positions.
void Vorn::normalise_both() {
  if (line_.get(1) == '=') {
    std::memmove(raw_.data(), raw_.data() + 1, Line::kWidth - 1);
    raw_.put(Line::kWidth, " ");
  }
  normalise_equation(line_, 0);
}

// Normalises the line and splices continuation lines in place of a "!".
void Vorn::prepare_line(Source source) {
  normalise_both();
  while (true) {
    int bang = find_char(line_, '!');
    if (bang == 0) {
      if (source == Source::keyboard) console_.erase_to_line_end();
      return;
    }
    FixedText<kContinuation> more;
    if (source == Source::keyboard) {
      console_.carriage_return_lines(1);
    } else {
      bool ended = false;
      next_input_line(more.data(), kContinuation, ended);
      more.mark_blank_after(kContinuation);
      if (ended) {
        more.clear();
        source = Source::keyboard;
      }
    }
    FixedText<kContinuation> raw_more = more;
    normalise_equation(more, 0);
    if (raw_more.get(1) == '=') raw_more = raw_more.sub(2, kContinuation);
    line_.blank_from(bang);
    line_.put(bang, more.view());
    raw_.blank_from(bang);
    raw_.put(bang, raw_more.view());
    normalise_both();
  }
}

// The text of the statement with the case as typed: statement texts are
// the tail of the line, so they sit at the same positions in the copy.
std::string_view Vorn::typed_case(std::string_view text) {
  int last = line_.length();
  int n = trimmed_length(text);
  if (n == 0) return {};
  return raw_.sub(last - n + 1, last);
}

Vorn::Flow Vorn::carry_out() {
  switch (st_.klass) {
    case ST_EXIT: return Flow::end_run;
    case ST_EQUATION: equation(); break;
    case ST_ASSIGN: assignment(); break;
    case ST_DEFINE_FUNCTION: definition(); break;
    case ST_HELP:
      write_description(console_out_);
      if (output_.is_open()) write_description(output_);
      break;
    case ST_INIT: case ST_FUN: break;
    case ST_DEFINE: ask_variable_values(); break;
    case ST_RADIANS:
      functions_.set_angle_mode(true);
      console_.message(" Default trig arguments :: RADIANS ");
      break;
    case ST_DEGREES:
      functions_.set_angle_mode(false);
      console_.message(" Default trig arguments :: DEGREES ");
      break;
    case ST_VAR:
      list_variables(console_out_, st_.text.view());
      if (output_.is_open()) list_variables(output_, st_.text.view());
      break;
    case ST_OUT: files_.out_action(typed_case(st_.text.view())); break;
    case ST_IN: {
      std::string_view name = line_.blank() ? raw_.trimmed() : typed_case(st_.text.view());
      files_.in_action(name, source_);
      // A command line that opened an input file goes on with its lines.
      if (start_mode_ == kModeLine && source_ == Source::input_file) start_mode_ = kModeNone;
      break;
    }
    case ST_SUM:
      sum_to_expression(st_.text);
      // Back to the start of the line only where nothing is shown on it yet:
      // in a file run it would overwrite the answer before.
      if (source_ == Source::keyboard) {
        console_.carriage_return_lines(0);
        console_.erase_to_line_end();
      }
      if (st_.text.blank()) {
        errors_.report(" ! List of terms MUST follow /SUM ");
      } else {
        st_.klass = ST_EQUATION;
        equation();
      }
      break;
    case ST_REM:
      console_.carriage_return_lines(1);
      if (output_.is_open()) {
        FixedText<651> rem;
        rem.put(2, st_.text.view());
        output_.line(rem.view());
      }
      break;
    case ST_DERIV: deriv_command(); break;
    case ST_SIMP: simp_command(); break;
    default: break;
  }
  return Flow::next;
}

// The last result as number text, or " Cant print number." when it does not fit.
void Vorn::number_field(TextBuilder<1024>& t) {
  char buf[24];
  int w = number_text(last_result_, buf, 24, 6, false);
  if (w == 0) t.add(" Cant print number.     ");
  else t.add(std::string_view(buf, static_cast<std::size_t>(w)));
}

void Vorn::answer(std::string_view record) {
  console_.line(record);
  if (output_.is_open()) output_.line(record);
}

void Vorn::equation() {
  int status = 1;
  statements_.evaluate_text(last_result_, st_.text.trimmed(), status);
  if (status != 0) return;
  TextBuilder<1024> t;
  t.add(' ').add(st_.text.trimmed()).add(" == ");
  number_field(t);
  if (start_mode_ == kModeLine) {
    console_.carriage_return_lines(0);
    console_.erase_to_line_end();
  }
  answer(t);
}

void Vorn::assignment() {
  int status = 1;
  statements_.assign_text(last_result_, st_.first.view(), st_.text.trimmed(), status, st_.flag);
  if (status != 0) return;
  TextBuilder<1024> t;
  t.add(' ').add(st_.first.trimmed()).add(" :== ");
  number_field(t);
  answer(t);
}

void Vorn::definition() {
  int status = 1;
  statements_.define_text(st_.first.view(), st_.second.sub(1, 12), st_.text.trimmed(), status);
  if (status != 0) return;
  TextBuilder<1024> t;
  t.add(" Function :: ").add(line_.trimmed());
  if (output_.is_open()) output_.line(t);
  console_.line(t);
}

namespace {

// How the Linux command line is used, after the description for --help.
constexpr std::string_view kUsage[] = {
    "",
    " Usage:",
    "   vorn EQUATION            evaluate one line: vorn '2+3*PI', vorn X=5,",
    "                            vorn 'F(X)=X^2' (the arguments are joined",
    "                            without blanks, so quote a line with blanks)",
    "   vorn /IN=FILE            carry out every line of FILE in turn",
    "   vorn --help | -h         this description",
    "   vorn --version           the version",
    " Exit status: 0 at every normal end.",
};

// Linux habits: --help, -h and --version as the only argument.
bool linux_option(std::string_view a, Console& console) {
  if (a == "--version") {
    console.message("vorn " VORN_VERSION);
  } else if (a == "--help" || a == "-h") {
    ConsoleOut out(console);
    write_description(out);
    for (std::string_view u : kUsage) console.line(u);
  } else {
    return false;
  }
  console.finish();
  return true;
}

}  // namespace

int run_main(int argc, char** argv) {
  OutputChannel::keep_on_signals();
  Console console = Console::for_stdout();
  if (argc == 2 && linux_option(argv[1], console)) return 0;
  std::vector<std::string_view> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  auto vorn = std::make_unique<Vorn>(console, STDIN_FILENO);
  return vorn->run(args);
}

}  // namespace vorn
