// The main program: the run shapes, the command loop, equations, assignments
// and definitions.
#include "main/vorn.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <vector>

#include "console/ending_signals.h"
#include "console/write_all.h"
#include "main/command_words.h"
#include "main/help.h"
#include "parse/normalise.h"
#include "parse/words.h"
#include "present/number_text.h"
#include "workspace/messages.h"
#include "workspace/text_builder.h"

namespace vorn {

Vorn::Vorn(Console& console, int stdin_fd, CommandInterpreter& interpreter)
    : console_(console),
      console_out_(console),
      io_(console, stdin_fd, interpreter),
      system_(console, &io_.keyboard),
      classifier_(system_.errors) {
  console_.set_stop_hook(&Vorn::on_stop, this);
  console_.set_flush_hook(&Vorn::on_console_flush, this);
  console_.set_failure_hook(&Vorn::on_failure, this);
}

Vorn::~Vorn() {
  console_.set_failure_hook(nullptr, nullptr);
  console_.set_flush_hook(nullptr, nullptr);
  console_.set_stop_hook(nullptr, nullptr);
}

// A stop still keeps everything already written to the output file.
void Vorn::on_stop(void* self) { static_cast<Vorn*>(self)->output().close(); }

// Whenever the console is written out (before a prompt waits, before a
// command runs), the output file is too: what the user has seen so far is
// in it.
void Vorn::on_console_flush(void* self) { static_cast<Vorn*>(self)->output().flush(); }

// A failure is counted, kept in the output file at its place among the
// answers, as the console shows it, and noted with its place.
void Vorn::on_failure(void* self, std::string_view shown, std::string_view bare, bool spaced) {
  auto* v = static_cast<Vorn*>(self);
  ++v->failures_;
  if (v->output().is_open()) {
    if (spaced) v->output().line("");
    v->output().line(shown);
  }
  v->notes_.note(v->files().input_name().trimmed(), v->statement_line(), bare);
}

// Worked out only for a failure, so that a line's road keeps no more than
// the count of lines read: the statement starts at the line read last,
// unless that was the last continuation of a joined line. No line read from
// the file: the statement came from the command line.
int Vorn::statement_line() const {
  int n = io_.input.lines();
  if (n == joined_last_) return joined_first_;
  return n;
}

namespace {

// An argument /OUT=NAME of its own (any case) names the output file.
bool output_argument(std::string_view a) {
  if (a.size() <= 5) return false;
  Line head(a.substr(0, 5));
  head.upcase();
  return head == std::string_view("/OUT=");
}

}  // namespace

// The arguments are joined, each directly after the last non-blank character
// so far, and upper-cased; "/IN=" anywhere selects the input-file run. The
// file name keeps the case as typed. An argument /OUT=NAME is no part of the
// line: it names the output file of the run.
int Vorn::read_command_line(std::span<const std::string_view> args, PathText& text) {
  Line joined;
  int end = 0;
  bool any = false;
  for (std::string_view a : args) {
    if (output_argument(a)) {
      start_output_ = true;
      start_output_name_ = a.substr(5);
      continue;
    }
    any = true;
    if (end + static_cast<int>(a.size()) > Line::kWidth) {
      console_.failure(vorn::text(Msg::kCommandLineTooLong), bare_text(vorn::text(Msg::kCommandLineTooLong)));
      return -1;
    }
    joined.put(end + 1, a);
    end = joined.length();
  }
  if (!any) return kModeNone;
  Line up = joined;
  up.upcase();
  std::size_t at = up.view().find("/IN=");
  if (at != std::string_view::npos) {
    text = joined.sub(static_cast<int>(at) + 5, Line::kWidth);
    return kModeFile;
  }
  line_.set(joined.view());
  return kModeLine;
}

int Vorn::run(std::span<const std::string_view> args) {
  PathText file;
  start_mode_ = read_command_line(args, file);
  if (start_mode_ < 0) {
    status_ = 2;
    return end_run();
  }
  if (start_mode_ == kModeNone) {
    // Standard input that is not a terminal is the input file.
    if (!io_.keyboard.is_terminal()) return run_input("-");
    console_.message(Msg::kCommandlineOnly);
    console_.message(Msg::kProgramStopped);
    return finish(0);
  }
  if (start_mode_ == kModeFile) return run_input(file.trimmed());
  prepare_line(Source::kKeyboard);
  if (line_.is("?")) line_.set("HELP");
  if (line_.blank()) return end_run();
  open_start_output();
  return loop(true);
}

// The output file of an argument /OUT=NAME, as the line /OUT NAME opens it:
// after the input file, which it must not replace.
void Vorn::open_start_output() {
  if (!start_output_) return;
  start_output_ = false;
  start_output_shown_ = true;
  files().out_action(start_output_name_.trimmed());
}

int Vorn::run_input(std::string_view file_name) {
  TextBuilder<800> t;
  t.add(text(Msg::kUsingInput)).add(trim_right(file_name));
  console_.message(t);
  st_.text = file_name;
  line_.hold_name(file_name);
  st_.kind = StatementKind::kIn;
  st_.flag = false;
  start_mode_ = kModeNone;
  start_input_ = true;
  return loop(false);
}

void Vorn::carry_out_line(std::string_view text) {
  line_.set(text);
  prepare_line(Source::kKeyboard);
  errors().clear();
  if (classifier_.classify_line(line_.line(), st_)) carry_out();
}

int Vorn::run_memory(const void* data, std::size_t size) {
  if (!input().open_memory(data, size)) return 0;
  source_ = Source::kInputFile;
  start_mode_ = kModeNone;
  line_.clear();
  st_.kind = StatementKind::kInit;  // the first pass only starts the reading
  return loop(false);
}

// One pass per line: classify, carry out, then the next line or the end.
int Vorn::loop(bool classify_first) {
  bool classify = classify_first;
  while (true) {
    errors().clear();
    if (cut_width_ != 0) [[unlikely]] {
      refuse_cut_line();
    } else if (!classify || classifier_.classify_line(line_.line(), st_)) {
      // The common statement straight away, the others through their switch.
      if (st_.kind == StatementKind::kEquation) equation();
      else if (carry_out() == Flow::kEndRun) return end_run();
    }
    classify = true;
    // An output file that is not written in blocks gets the records of a
    // statement with it; a failing console ends the run.
    output().flush_statement();
    if (console_.write_error() != 0) return finish(0);
    if (start_mode_ != kModeNone) [[unlikely]] {
      if (start_mode_ == kModeLine) return end_run();
      session_between_lines();
    }
    if (!next_statement()) return session_ == nullptr ? end_of_input() : end_run();
    if (line_.is("?")) line_.set("HELP");
  }
}

// The next line of the input files that holds a statement: blank lines are
// passed over (comments are statements that do nothing: the classifier
// tells them), and at the end of a file that another one named, that one
// goes on; in a session a file read from it ends back at the keyboard.
// False at the end of the input.
bool Vorn::next_statement() {
  auto read = [this](char* out, int width, int& got) {
    bool ended = false;
    return next_input_line(out, width, ended, &got) && !ended;
  };
  while (true) {
    line_.clear();
    cut_width_ = 0;
    // The end of the input; in a session, the next line typed (false when
    // the session ends).
    if (source_ == Source::kKeyboard && !resume_input()) return session_ != nullptr && session_line();
    // At the end of a file the source is the keyboard: see above.
    if (!line_.read(kFileLine, read)) continue;
    prepare_line(Source::kInputFile);
    // A line that was cut is refused as it stands, also when it is blank.
    if (!line_.blank() || cut_width_ != 0) return true;
  }
}

bool Vorn::resume_input() {
  if (!files().resume()) return false;
  source_ = Source::kInputFile;
  joined_last_ = -1;  // the lines of a joined line were another file's
  return true;
}

// The end of a command-line run and EXIT: a line of one blank.
int Vorn::end_run() {
  console_.line(" ");
  return finish(0);
}

// The Return code line shows the status the run exits with: the output
// file is closed first, since its last records may still fail.
int Vorn::end_of_input() {
  source_ = Source::kKeyboard;
  output().close();
  TextBuilder<> t;
  t.add(text(Msg::kReturnCode)).add_int_width(exit_code(0), 1);
  console_.message(t);
  return finish(0);
}

// A console that could not be written, output-file records that were lost,
// or with --strict a statement that failed make the exit code 1; a named
// file that did not open or was refused, or a refused command line, 2.
int Vorn::exit_code(int code) const {
  if (status_ != 0 || io_.files.refused()) return 2;
  if (io_.output.lost() || console_.write_error() != 0) return 1;
  if (strict_ && failures_ > 0) return 1;
  return code;
}

// Every end of a run: the files are closed and the console written out; a
// closed pipe ends quietly with its own status.
int Vorn::finish(int code) {
  output().close();
  console_.finish();
  return exit_code(code);
}

// The next input-file line into out (width characters, blank already);
// ended at the end of the file or on a read error (which says so).
bool Vorn::next_input_line(char* out, int width, bool& ended, int* length) {
  bool cut = false;
  InputChannel::Read r = input().read_line_over_blanks(out, width, cut, length);
  if (r == InputChannel::Read::kLine && !cut) {
    ended = false;
    return true;
  }
  return input_line_news(r, out, width, ended);
}

// What the common read does not meet, apart from it: a line longer than
// width (which is still given, its width characters in out, so that the
// statement is read whole and then refused), the end of the file and a read
// error.
bool Vorn::input_line_news(InputChannel::Read r, char* out, int width, bool& ended) {
  if (r == InputChannel::Read::kLine) {
    if (cut_width_ == 0) cut_width_ = width;
    // A "!" in the part cut off would have joined the next line to this
    // one: the joined statement is refused as a whole.
    if (input().skip_cut_rest()) out[width - 1] = '!';
    ended = false;
    return true;
  }
  if (r == InputChannel::Read::kError) {
    // Noted at the line that could not be read.
    joined_last_ = -1;
    int error = input().error();
    status_ = 2;
    file_failure(console_, Msg::kCannotReadInput, files().input_name(), error, true, error == 0);
  }
  source_ = Source::kKeyboard;
  ended = true;
  return false;
}

// Normalises the line and splices continuation lines in place of a "!". A
// line that would join to more than the line's width is refused whole: its
// continuation lines are read and none of it runs. A comment joins nothing.
inline void Vorn::prepare_line(Source source) {
  line_.normalise();
  int bang = line_.line().position_of('!');
  if (bang != 0 && !line_.comment()) {
    join_continuations(source, bang);
  } else if (source == Source::kKeyboard) {
    console_.erase_to_line_end();
  }
}

// The continuations of a line with a "!" at position bang; apart from the
// common line, which has none.
void Vorn::join_continuations(Source source, int bang) {
  // The erase belongs to a line typed at the keyboard; a file that ends
  // while a continuation waits has shown nothing on the line to erase.
  const bool typed = source == Source::kKeyboard;
  bool too_long = false;
  // The statement starts at the line read last; a failure says that line.
  joined_first_ = io_.input.lines();
  joined_last_ = joined_first_;
  while (true) {
    FixedText<kContinuation> more;
    if (source == Source::kKeyboard) {
      // A session asks for the continuation; a command line has none.
      if (session_ != nullptr) more = session_continuation();
      else console_.carriage_return_lines(1);
    } else {
      bool ended = false;
      next_input_line(more.writable(), kContinuation, ended);
      more.mark_blank_after(kContinuation);
      // A comment line is no continuation: the next line is.
      while (!ended && is_comment(more.view())) {
        more.clear();
        next_input_line(more.writable(), kContinuation, ended);
        more.mark_blank_after(kContinuation);
      }
      joined_last_ = io_.input.lines();
      if (ended) {
        more.clear();
        source = Source::kKeyboard;
      }
    }
    FixedText<kContinuation> raw_more = more;
    normalise_equation(more, Squeeze::kKeep);
    if (raw_more.get(1) == '=') raw_more = raw_more.sub(2, kContinuation);
    if (too_long || bang - 1 + more.length() > Line::kWidth) {
      // Only the continuation is kept, to see whether another one follows.
      too_long = true;
      line_.replace(more, raw_more);
    } else {
      line_.splice(bang, more, raw_more);
    }
    bang = line_.line().position_of('!');
    if (bang == 0) {
      if (too_long) {
        console_.failure(text(Msg::kJoinedLineTooLong), bare_text(text(Msg::kJoinedLineTooLong)));
        line_.clear();
      }
      if (typed && session_ == nullptr) console_.erase_to_line_end();
      return;
    }
  }
}

// The text of the statement with the case as typed.
std::string_view Vorn::typed_case(std::string_view text) { return line_.typed_tail(text); }

// Equations, assignments and definitions, or the action of the statement's
// command word.
Vorn::Flow Vorn::carry_out() {
  switch (st_.kind) {
    case StatementKind::kEquation: equation(); return Flow::kNext;
    case StatementKind::kAssign: assignment(); return Flow::kNext;
    case StatementKind::kDefineFunction: definition(); return Flow::kNext;
    default: break;
  }
  const CommandWord* w = command_word_of_kind(st_.kind);
  return w != nullptr && w->action != nullptr ? (this->*w->action)() : Flow::kNext;
}

Vorn::Flow Vorn::exit_command() { return Flow::kEndRun; }

Vorn::Flow Vorn::help_command() {
  write_description(console_out_);
  if (output().is_open()) write_description(output());
  return Flow::kNext;
}

Vorn::Flow Vorn::radians_command() {
  functions().set_angle_mode(true);
  console_.message(Msg::kTrigRadians);
  return Flow::kNext;
}

Vorn::Flow Vorn::degrees_command() {
  functions().set_angle_mode(false);
  console_.message(Msg::kTrigDegrees);
  return Flow::kNext;
}

Vorn::Flow Vorn::var_command() {
  // A name longer than a name is no variable's: refused, not cut to another's.
  if (check_name(st_.text.trimmed()) == NameCheck::kTooLong && refuse_name(st_.text.trimmed(), errors()))
    return Flow::kNext;
  list_variables(console_out_, st_.text.view());
  if (output().is_open()) list_variables(output(), st_.text.view());
  return Flow::kNext;
}

Vorn::Flow Vorn::out_command() {
  files().out_action(typed_case(st_.text.view()));
  return Flow::kNext;
}

// /IN=NAME in an input file reads NAME and then goes on with the rest of the
// file; /IN NAME goes on with NAME instead.
Vorn::Flow Vorn::in_command() {
  std::string_view name = line_.blank() ? line_.typed_trimmed() : typed_case(st_.text.view());
  const bool at_start = start_input_;
  start_input_ = false;
  if (st_.flag && source_ == Source::kInputFile && !trim_right(name).empty()) files().nest_action(name);
  else files().in_action(name, source_);
  joined_last_ = -1;  // the line counts of another file may follow
  if (at_start && source_ == Source::kInputFile) open_start_output();
  // A command line that opened an input file goes on with its lines.
  if (start_mode_ == kModeLine && source_ == Source::kInputFile) start_mode_ = kModeNone;
  return Flow::kNext;
}

Vorn::Flow Vorn::sum_command() {
  sum_to_expression(st_.text);
  // Back to the start of the line only where nothing is shown on it yet:
  // in a file run it would overwrite the answer before.
  if (source_ == Source::kKeyboard) {
    console_.carriage_return_lines(0);
    console_.erase_to_line_end();
  }
  if (st_.text.blank()) {
    errors().report(Msg::kSumNeedsTerms);
  } else {
    st_.kind = StatementKind::kEquation;
    equation();
  }
  return Flow::kNext;
}

Vorn::Flow Vorn::rem_command() {
  console_.carriage_return_lines(1);
  if (output().is_open()) {
    FixedText<651> rem;
    rem.put(2, st_.text.view());
    output().line(rem.view());
  }
  return Flow::kNext;
}

// A statement with a line longer than an input line holds is not carried
// out: cut, it would do something else than it says.
void Vorn::refuse_cut_line() {
  TextBuilder<> t;
  t.add(text(Msg::kInputLineCut)).add_int(cut_width_).add(text(Msg::kInputLineCutTail));
  errors().report(t);
  // A file named on such a line is a named file that did not open.
  std::string_view typed = line_.line().trimmed();
  while (!typed.empty() && typed.front() == ' ') typed.remove_prefix(1);
  const CommandWord* w = command_word(typed);
  if (w != nullptr && (w->kind == StatementKind::kIn || w->kind == StatementKind::kOut)) status_ = 2;
}

// The last result as number text, or " Cant print number." when it does not fit.
void Vorn::number_field(TextBuilder<1024>& t) {
  constexpr int kField = 24;
  char buf[kField];
  char* at = t.room(kField);
  int w = number_field_text(last_result_, at != nullptr ? at : buf, kField, 6, false);
  if (w == 0) t.add(text(Msg::kCannotPrintNumber));
  else if (at != nullptr) t.grow(static_cast<std::size_t>(w));
  else t.add(std::string_view(buf, static_cast<std::size_t>(w)));
}

void Vorn::answer(std::string_view record) {
  console_.line(record);
  if (output().is_open()) output().line(record);
}

void Vorn::equation() {
  int status = 1;
  statements().evaluate_text(last_result_, st_.text.trimmed(), status);
  if (status != 0) return;
  TextBuilder<1024> t;
  t.add(' ').add_text(st_.text).add(" == ");
  number_field(t);
  // The line of a command-line run is cleared first, unless the message of
  // the output file it names is shown there.
  if (start_mode_ == kModeLine && !start_output_shown_) {
    console_.carriage_return_lines(0);
    console_.erase_to_line_end();
  }
  answer(t);
}

void Vorn::assignment() {
  int status = 1;
  statements().assign_text(last_result_, st_.first.trimmed(), st_.text.trimmed(), status, st_.flag);
  if (status != 0) return;
  TextBuilder<1024> t;
  t.add(' ').add(st_.first.trimmed()).add(" :== ");
  number_field(t);
  answer(t);
}

void Vorn::definition() {
  int status = 1;
  statements().define_text(st_.first.view(), st_.second.sub(1, Name::kWidth), st_.text.trimmed(), status);
  if (status != 0) return;
  TextBuilder<1024> t;
  t.add(text(Msg::kFunctionEcho)).add(line_.line().trimmed());
  if (output().is_open()) output().line(t);
  console_.line(t);
}

namespace {

// What the options of the command line ask for.
struct Options {
  enum class Show { kRun, kHelp, kVersion, kRefused };
  Show show = Show::kRun;
  bool strict = false;
  std::string_view refused;  // the argument that is no option
};

// Linux habits: every argument that starts with "--" is an option, up to an
// argument "--", after which every argument is part of the line (so that
// vorn -- --help carries out the line --HELP); -3+4 is an equation, -h
// alone is --help, and --interactive is -i. The other arguments are the
// line's.
Options read_options(int argc, char** argv, std::vector<std::string_view>& args) {
  Options o;
  bool options = true;
  for (int i = 1; i < argc; ++i) {
    std::string_view a = argv[i];
    if (!options || a.substr(0, 2) != "--") {
      args.push_back(a);
      continue;
    }
    if (a == "--") {
      options = false;
    } else if (a == "--strict") {
      o.strict = true;
    } else if (a == "--interactive") {
      args.push_back(a);  // the session's, as -i
    } else if (a == "--help" || a == "--version") {
      o.show = a == "--help" ? Options::Show::kHelp : Options::Show::kVersion;
      return o;
    } else {
      o.show = Options::Show::kRefused;
      o.refused = a;
      return o;
    }
  }
  if (argc == 2 && args.size() == 1 && args[0] == "-h") o.show = Options::Show::kHelp;
  return o;
}

// --help and --version write to standard output; an argument that is no
// option is refused on standard error.
int show_options(const Options& o, Console& console) {
  if (o.show == Options::Show::kRefused) {
    TextBuilder<800> t;
    t.add(text(Msg::kUnknownOption)).add(o.refused.substr(0, 600)).add(text(Msg::kUnknownOptionTail));
    t.add('\n').add(text(Msg::kTryHelp)).add('\n');
    std::string_view v = t;
    [[maybe_unused]] ssize_t written = ::write(STDERR_FILENO, v.data(), v.size());
    return 2;
  }
  if (o.show == Options::Show::kVersion) {
    TextBuilder<> t;
    console.message(t.add(text(Msg::kVersionHead)).add(VORN_VERSION));
  } else {
    ConsoleOut out(console);
    write_usage(out);
  }
  console.finish();
  return 0;
}

// Standard descriptors that are closed are opened on /dev/null before
// anything else is opened, so that no file of the run takes their place (an
// input file as standard input would feed the prompts). Gives whether
// standard output was closed: output to it is still lost.
bool open_standard_streams() {
  bool out_closed = false;
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    if (fd == STDOUT_FILENO) out_closed = true;
    // The lowest free descriptor is this one; "/" holds the place where
    // there is no /dev/null (reads and writes on it fail).
    int got = ::open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    if (got < 0) got = ::open("/", O_RDONLY | O_DIRECTORY);
    if (got >= 0 && got != fd) {
      dup2(got, fd);
      ::close(got);
    }
  }
  return out_closed;
}

// The exit status: a console that could not be written ends with a message
// on standard error and 1, as other tools do; a closed pipe quietly with the
// status of one (when SIGPIPE is ignored; else the signal itself ends it).
int exit_status(const Console& console, int code) {
  int err = console.write_error();
  if (err == 0) return code;
  if (err == EPIPE) return 128 + SIGPIPE;
  TextBuilder<> t;
  t.add(text(Msg::kWriteError)).add(std::strerror(err)).add('\n');
  std::string_view v = t;
  write_all(STDERR_FILENO, v.data(), v.size());
  return 1;
}

// -i and --interactive open a session (Vorn::run_session).
bool is_session_option(std::string_view a) { return a == "-i" || a == "--interactive"; }

bool asks_for_session(std::span<const std::string_view> args) {
  for (std::string_view a : args)
    if (is_session_option(a)) return true;
  return false;
}

// A session, apart from the road of the other runs; the option stands
// alone: with other arguments it is refused on standard error, status 2.
[[gnu::noinline, gnu::cold]] int session_main(Vorn& vorn, std::span<const std::string_view> args) {
  if (args.size() != 1) {
    TextBuilder<> t;
    t.add(text(Msg::kSessionAlone)).add('\n');
    std::string_view v = t;
    if (::write(STDERR_FILENO, v.data(), v.size()) < 0) return 2;
    return 2;
  }
  return vorn.run_session();
}

}  // namespace

int run_main(int argc, char** argv, CommandInterpreter& interpreter, bool confine_output) {
  bool out_closed = open_standard_streams();
  ending_signals::install();
  Console console = Console::for_stdout();
  if (out_closed) console.fail(EBADF);
  std::vector<std::string_view> args;
  Options options = read_options(argc, argv, args);
  if (options.show != Options::Show::kRun) return exit_status(console, show_options(options, console));
  auto vorn = std::make_unique<Vorn>(console, STDIN_FILENO, interpreter);
  vorn->set_strict(options.strict);
  vorn->note_failures_on(STDERR_FILENO, STDOUT_FILENO);
  if (confine_output) vorn->confine_output_files();
  int code = asks_for_session(args) ? session_main(*vorn, args) : vorn->run(args);
  return exit_status(console, code);
}

}  // namespace vorn
