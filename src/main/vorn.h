// The main program: wires every subsystem and runs the command loop.
#pragma once

#include <cstdio>
#include <memory>
#include <span>
#include <string_view>

#include "console/console.h"
#include "console/failure_notes.h"
#include "console/line_out.h"
#include "main/classify.h"
#include "main/system.h"
#include "main/typed_line.h"
#include "symbols/functions.h"
#include "workspace/errors.h"
#include "workspace/fixed_text.h"
#include "workspace/nodes.h"

namespace vorn {

// The words of /PLOT and /TABLE, read (main/document_commands.cpp).
struct DocumentLine;

// One whole program: the subsystems, wired once, and the command loop's
// state. A fresh Vorn is a fresh run: nothing is shared between two of them.
class Vorn {
 public:
  // Ctrl-E at a prompt hands its command line to interpreter.
  Vorn(Console& console, int stdin_fd, CommandInterpreter& interpreter);
  ~Vorn();
  Vorn(const Vorn&) = delete;
  Vorn& operator=(const Vorn&) = delete;

  // The whole run for a command line; gives the exit code.
  int run(std::span<const std::string_view> args);
  // Runs the lines of an input file already open on the input channel, as a
  // run started with /IN= would (used by the fuzz target).
  int run_input(std::string_view file_name);
  // Carries out one line as a command-line run would, without ending the
  // run (benchmarks and tests).
  void carry_out_line(std::string_view text);
  // Runs lines held in memory as the lines of an input file (fuzzing).
  int run_memory(const void* data, std::size_t size);
  // The interactive session (vorn -i, main/session.cpp): each line typed at
  // the terminal is carried out as a line of an input file, until EXIT,
  // QUIT or Ctrl-D on an empty line; gives the exit code as the end of a
  // file run does. Standard input that is not a terminal is the input file,
  // as without -i.
  [[gnu::cold]] int run_session();

  // --strict: a run in which a statement failed exits with 1.
  void set_strict(bool strict) { strict_ = strict; }
  // Each failure is also noted on fd (standard error) with its place, unless
  // fd is where the console writes, console_fd.
  void note_failures_on(int fd, int console_fd) { notes_.open(fd, console_fd); }

  // Output files only in the working directory, and the keys never from the
  // controlling terminal (fuzzing).
  void confine_output_files() {
    output().confine_to_working_directory();
    io_.keyboard.keep_off_terminal();
  }

  // Keys that stop a long evaluation with ESC in place of the keyboard's
  // (fuzzing: a user who presses ESC when an evaluation takes long).
  void set_stop_keys(KeyReader* keys) { system_.evaluator.set_stop_keys(keys); }

  // The simplifier's rule trace on, into to (fuzzing: a stream that keeps
  // nothing).
  void trace_rules(std::FILE* to) { system_.simplifier.set_trace(true, to); }

  Functions& functions() { return system_.functions; }
  Errors& errors() { return system_.errors; }

  // After a statement: on with the next line, or the end of the run.
  enum class Flow { kNext, kEndRun };

 private:
  friend struct CommandWords;  // the command words' actions
  static constexpr int kModeNone = 0, kModeLine = 1, kModeSession = 2, kModeFile = 4;
  static constexpr int kFileLine = 230;      // an input-file line
  static constexpr int kContinuation = 100;  // a continuation line
  struct Session;                            // main/session.cpp

  int read_command_line(std::span<const std::string_view> args, PathText& text);
  int loop(bool classify_first);
  bool next_statement();
  bool resume_input();
  // Where the statement being carried out starts in the input file; 0: on
  // the command line.
  int statement_line() const;
  void open_start_output();
  Flow carry_out();
  // Inlined in the command loop, whatever else the program holds.
  [[gnu::always_inline]] inline void prepare_line(Source source);
  [[gnu::noinline]] void join_continuations(Source source, int bang);
  bool next_input_line(char* out, int width, bool& ended, int* length = nullptr);
  [[gnu::noinline]] bool input_line_news(InputChannel::Read r, char* out, int width, bool& ended);
  [[gnu::noinline]] void refuse_cut_line();
  int end_run();
  int end_of_input();
  int finish(int code);
  int exit_code(int code) const;

  void equation();
  void assignment();
  void definition();
  void answer(std::string_view record);
  void number_field(TextBuilder<1024>& t);
  void list_variables(LineOut& unit, std::string_view text);
  void list_function(std::string_view name);
  int user_function(std::string_view word);
  bool document_line(DocumentLine& d);
  bool write_document(std::string_view file, std::string_view content, Msg written, Msg not_written);

  // The session's own road (main/session.cpp), apart from the others: the
  // command loop takes its lines from here where the input has ended.
  [[gnu::noinline, gnu::cold]] bool session_line();
  [[gnu::noinline, gnu::cold]] void session_between_lines();
  [[gnu::cold]] void prepare_session_line();
  [[gnu::noinline, gnu::cold]] std::string_view session_continuation();

  // The actions of the command words (main/command_words.h).
  Flow exit_command();
  Flow help_command();
  Flow ask_variable_values();
  Flow radians_command();
  Flow degrees_command();
  Flow var_command();
  Flow out_command();
  Flow in_command();
  Flow sum_command();
  Flow rem_command();
  Flow deriv_command();
  Flow simp_command();
  Flow latex_command();
  Flow plot_command();
  Flow table_command();
  std::string_view typed_case(std::string_view text);

  static void on_stop(void* self);
  static void on_console_flush(void* self);
  static void on_failure(void* self, std::string_view shown, std::string_view bare, bool spaced);

  // The parts the command loop speaks to most.
  Statements& statements() { return system_.statements; }
  InputChannel& input() { return io_.input; }
  OutputChannel& output() { return io_.output; }
  FileActions& files() { return io_.files; }

  // Each member is made from the members above it only (link/README.md
  // says why this order).
  Console& console_;
  ConsoleOut console_out_;

  int start_mode_ = kModeNone;
  // The input file the command line names is still to be opened.
  bool start_input_ = false;
  // The output file an argument /OUT=NAME names is still to be opened; its
  // message has been shown.
  bool start_output_ = false;
  bool start_output_shown_ = false;
  bool strict_ = false;
  // The exit status when nothing else goes wrong: 2 once the command line
  // was refused or a file name was cut (the file actions keep their own).
  int status_ = 0;
  int failures_ = 0;  // messages that said a statement failed
  // The lines of the input file that the joined line last read is made of.
  int joined_first_ = 0;
  int joined_last_ = -1;
  Source source_ = Source::kKeyboard;
  TypedLine line_;
  // The width of the first file line of this statement that was longer
  // than an input line holds (230, or 100 for a continuation); 0 when none.
  int cut_width_ = 0;
  Statement st_;
  double last_result_ = 0.0;
  Name deriv_function_;
  Name deriv_name_;
  Name simp_result_;
  FailureNotes notes_;
  PathText start_output_name_;
  Session* session_ = nullptr;  // while a session runs

  KeyboardSystem io_;
  System system_;
  Classifier classifier_;
};

// A whole program on a console of its own, reading keys from in_fd: the one
// way tests, benchmarks and the fuzz target make a system to run lines in.
// Without a mode the console keeps what it shows (captured()). Its command
// interpreter runs nothing: Ctrl-E's command lines are only recorded.
struct Program {
  explicit Program(int in_fd) : vorn(console, in_fd, commands) {}
  Program(Console::Mode mode, int out_fd, bool color, int in_fd, bool escapes = true)
      : console(mode, out_fd, color, escapes), vorn(console, in_fd, commands) {}
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  Console console;
  RecordingInterpreter commands;
  Vorn vorn;
};

// The whole process for a command line, on the standard descriptors; Ctrl-E
// hands its command lines to interpreter. confine_output keeps output files
// in the working directory (fuzzing).
int run_main(int argc, char** argv, CommandInterpreter& interpreter, bool confine_output = false);

}  // namespace vorn
