// The main program: wires every subsystem and runs the command loop.
#pragma once

#include <memory>
#include <span>
#include <string_view>

#include "console/console.h"
#include "console/file_actions.h"
#include "console/files.h"
#include "console/keyboard.h"
#include "console/line_editor.h"
#include "console/value_prompt.h"
#include "deriv/derivative.h"
#include "eval/evaluator.h"
#include "eval/math.h"
#include "eval/statements.h"
#include "main/classify.h"
#include "parse/lexer.h"
#include "parse/tree_builder.h"
#include "present/function_listing.h"
#include "present/tree_string.h"
#include "simplify/algebra.h"
#include "simplify/builders.h"
#include "simplify/compare.h"
#include "simplify/driver.h"
#include "simplify/kollapse.h"
#include "simplify/options.h"
#include "simplify/signs.h"
#include "symbols/functions.h"
#include "symbols/variables.h"
#include "workspace/errors.h"
#include "workspace/nodes.h"
#include "workspace/work_stack.h"

namespace vorn {

// One whole system. Subsystems are members in dependency order, so a fresh
// Vorn is a fresh run: nothing is shared between two of them.
class Vorn {
 public:
  Vorn(Console& console, int stdin_fd);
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

  // Output files only in the working directory (fuzzing).
  void confine_output_files() { output_.confine_to_working_directory(); }

  Functions& functions() { return functions_; }
  Workspace& workspace() { return ws_; }
  Errors& errors() { return errors_; }

 private:
  enum class Flow { next, end_run };
  static constexpr int kModeNone = 0, kModeLine = 1, kModeFile = 4;

  int read_command_line(std::span<const std::string_view> args, PathText& text);
  int loop(bool classify_first);
  Flow carry_out();
  void prepare_line(Source source);
  void normalise_both();
  bool next_input_line(char* out, int width, bool& ended);
  int end_run();
  int end_of_input();
  int finish(int code);
  bool name_cut();

  void equation();
  void assignment();
  void definition();
  void answer(std::string_view record);
  void number_field(TextBuilder<1024>& t);
  void list_variables(LineOut& unit, std::string_view text);
  void ask_variable_values();
  void deriv_command();
  void simp_command();
  void list_function(std::string_view name);
  std::string_view typed_case(std::string_view text);

  static void on_stop(void* self);

  Console& console_;
  Errors errors_;
  WorkStack stack_;
  Workspace ws_;
  Variables variables_;
  Functions functions_;
  MathModule math_;
  Lexer lexer_;
  TreeBuilder builder_;
  Evaluator evaluator_;
  Statements statements_;
  TreeString tree_string_;
  FunctionListing listing_;
  Keyboard keyboard_;
  LineEditor editor_;
  ValuePrompt prompts_;
  InputChannel input_;
  OutputChannel output_;
  FileActions files_;
  SimpOptions options_;
  Builders builders_;
  Signs signs_;
  Compare compare_;
  Collapse collapse_;
  Algebra algebra_;
  Simplifier simplifier_;
  Deriver deriver_;
  Classifier classifier_;
  ConsoleOut console_out_;

  int start_mode_ = kModeNone;
  Source source_ = Source::keyboard;
  Line line_;
  Line raw_;  // the line with the case as typed, position for position
  bool line_cut_ = false;  // the line limit cut a file line of this line
  Statement st_;
  double last_result_ = 0.0;
  Name deriv_function_;
  Name deriv_name_;
  Name simp_result_;
};

int run_main(int argc, char** argv);

}  // namespace vorn
