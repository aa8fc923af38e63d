// The texts of the messages, beside their codes.
#include "workspace/messages.h"

#include <array>
#include <cstddef>

namespace vorn {

namespace {

struct Entry {
  Msg code;
  std::string_view text;
};

// In the order of the enum; the checks below hold each text beside its code.
constexpr std::array kEntries = {
    // workspace: the error reporter
    Entry{Msg::input_ignored, " Error :: Input ignored. "},
    Entry{Msg::error_head, " ERROR=="},
    // workspace: nodes and the work stack
    Entry{Msg::workspace_full, " ! VORN workspace filled, try deleting functions with /INIT"},
    Entry{Msg::bad_node_in_change, " ! Bad node # in change node "},
    Entry{Msg::bad_node_address, " ! Bad NodeAddress: "},
    Entry{Msg::out_of_memory, " ! OUT OF MEMORY (PERHAPS A SELF REFERENCING USER FUNCTION)"},
    Entry{Msg::analysis_problem, " ! PROBLEM DURING EQUATION ANALYSIS "},
    // workspace: stops
    Entry{Msg::stop_bad_address, " Bad Address for node: "},
    Entry{Msg::stop_bad_node, " Error, bad node # in "},
    Entry{Msg::stop_bad_node_number, "node="},
    Entry{Msg::stop_bad_node_oper, " oper="},
    Entry{Msg::check_free_list, " Workspace check: bad free list"},
    Entry{Msg::check_free_count, " Workspace check: free count differs from the free list"},
    Entry{Msg::check_constant, " Workspace check: constant node changed"},
    Entry{Msg::check_link_outside, " Workspace check: link outside the workspace"},
    Entry{Msg::check_free_linked, " Workspace check: a stored tree links a free node"},
    // console
    Entry{Msg::program_stopped, "Stop - Program terminated."},
    Entry{Msg::dos_enter_command, " Enter one DOS command."},
    Entry{Msg::dos_hint_command, "   (Hint: for temporary exit to DOS, enter COMMAND,"},
    Entry{Msg::dos_hint_return, "        and then enter EXIT to return to "},
    Entry{Msg::dos_command_prompt, " ... ? "},
    Entry{Msg::dos_cannot_start, " Can not start the command interpreter: "},
    Entry{Msg::value_bad_input, "$ %BAD INPUT -- REENTER :: "},
    Entry{Msg::value_help_enter, " Enter a value."},
    Entry{Msg::value_help_special, "    Special values are: E= 2.7182   PI=3.1413 "},
    Entry{Msg::value_help_formats, "    Any entry format may be used (real,integer,exponential)"},
    Entry{Msg::value_help_dos, "    Note: For temporary exit to DOS, Enter ^E "},
    Entry{Msg::value_help_reenter, "$ REENTER::"},
    Entry{Msg::value_default_head, "(<CR>="},
    Entry{Msg::value_default_tail, ") ?"},
    // console: files
    Entry{Msg::input_already_read, " ! Input file already read in this run:"},
    Entry{Msg::too_many_input_files, " ! More than 256 input files in this run:"},
    Entry{Msg::output_is_input, " ! Output file is the input file being read:"},
    Entry{Msg::output_locked, " ! Output file in use by another run:"},
    Entry{Msg::user_input, " User Input of equations."},
    Entry{Msg::ask_input_file, " Enter name for input file ?"},
    Entry{Msg::not_reading_input, " Results will NOT be read from input file"},
    Entry{Msg::input_from, " Input from:"},
    Entry{Msg::cannot_open_input, " Can not open input file:"},
    Entry{Msg::closing_output_prompted, " Closing output file :"},
    Entry{Msg::ask_output_file, " Enter name for output file ?"},
    Entry{Msg::not_saving_output, " Results will NOT be saved to output file"},
    Entry{Msg::closing_output, " Closing output file: "},
    Entry{Msg::saving_to, " Saving results to: "},
    Entry{Msg::cannot_open_output, " Can not open output file:"},
    Entry{Msg::no_such_file, " No such file: Reenter. "},
    Entry{Msg::cannot_write_output, " ! Can not write to output file:"},
    // symbols
    Entry{Msg::too_many_functions, " ! Too many functions defined "},
    Entry{Msg::no_argname_permanent, " ! No argument name for permanent functions"},
    Entry{Msg::no_argname_missing, " !No argname for non existent function "},
    Entry{Msg::nonexistent_function, " !non existent function "},
    Entry{Msg::too_many_variables, " ! TOO MANY VARIABLES SPECIFIED "},
    Entry{Msg::nonexistent_variable, " ! referencing nonexistent variable "},
    // parse
    Entry{Msg::bad_specification, " ! BAD EQUATION SPECIFICATION "},
    Entry{Msg::bad_equation_short, " !Bad Equation "},
    Entry{Msg::bad_number, " ! BAD NUMBER SPECIFIED "},
    Entry{Msg::unspecified_function, " ! UNSPECIFIED FUNCTION "},
    Entry{Msg::undefined_variable, " ! REFERENCING UNDEFINED VARIABLE "},
    Entry{Msg::bad_equation, " ! Bad equation specification "},
    // eval: the math module
    Entry{Msg::trig_large, " ! Trig Function fails with large numbers"},
    Entry{Msg::tangent_degrees, " ! Bad argument to tangent (DEGREES) "},
    Entry{Msg::tangent_radians, " ! Bad argument to tangent (RADIAN) "},
    Entry{Msg::arcsin_degrees, " ! IMPOSSIBLE ARCSIN "},
    Entry{Msg::arcsin_radians, " ! IMPOSSIBLE ARCSINR "},
    Entry{Msg::arccos_degrees, " ! IMPOSSIBLE ARCCOS "},
    Entry{Msg::arccos_radians, " ! IMPOSSIBLE ARCCOSR "},
    Entry{Msg::exponent_large, " ! Value to large to exponentiate"},
    Entry{Msg::log_refused, " ! CAN NOT TAKE LOG. "},
    Entry{Msg::log10_refused, " ! CAN NOT TAKE LOG10 "},
    Entry{Msg::sqrt_negative, " ! Square Root of negative number "},
    Entry{Msg::factorial_range, "  !  > 170 or <0, can Not take factorial "},
    Entry{Msg::factorial_fraction, "  ! Can Not take factorial of fraction "},
    Entry{Msg::math_failure, " ! Failure in Math Module "},
    Entry{Msg::zero_over_zero, " ! 0/0 is undefined "},
    Entry{Msg::divide_by_0, " ! Divide by 0 "},
    Entry{Msg::unknown_math_operator, " ! Unrecognized math operator "},
    Entry{Msg::zero_power, " ! Bad Exponentiation of 0.0 "},
    Entry{Msg::power_too_large, "! Exponentiation error: too large"},
    Entry{Msg::power_negative, "! Exponentiation error: negative number"},
    Entry{Msg::overflow, " ! Result too large (overflow) "},
    // eval: evaluation and statements
    Entry{Msg::deleted_function, " ! Accessing deleted function "},
    Entry{Msg::stop_walk_state, " Evaluation: unknown walk state on the work stack"},
    Entry{Msg::redefine_permanent_variable, "  ! ATTEMPT TO REDEFINE PERMANENT VARIABLE"},
    Entry{Msg::permanent_argument, " ! Can Not Use Permanent Variable as Function Argument"},
    Entry{Msg::redefine_permanent_function, " ! Attempt to redefine permanent function"},
    // present
    Entry{Msg::no_user_functions, " No user functions"},
    Entry{Msg::cannot_print_number, " Cant print number.     "},
    // simplify: builders, signs, comparison
    Entry{Msg::divide_by_0_in_derivative, " ! Divide by 0 in derivative "},
    Entry{Msg::divide_by_zero_in_simplification, " ! Divide by zero in simplification "},
    Entry{Msg::non_value, " ! Unexpected non-value in get_val8 "},
    Entry{Msg::stop_compare_node, " Bad Node #  kompare_nodes:"},
    // simplify: rules
    Entry{Msg::bracket_after_function, " ! ( does not follow function. "},
    Entry{Msg::function_memory, " ! Out of memory on Function simplifcation"},
    Entry{Msg::math_memory, " ! Out of memory on math simplifcation"},
    Entry{Msg::plus_without_bracket, " Trying to make + but not ( "},
    Entry{Msg::minus_without_bracket, " Trying to make - but not ( "},
    Entry{Msg::in_kollapse_iopr, " ! In Kollapse_iopr "},
    Entry{Msg::too_many_terms, " ! List of A + B .. to long to simplify"},
    Entry{Msg::bad_location_mondo_add, " ! bad location in  mondo_add "},
    Entry{Msg::stop_mondo_add, " IMPOSSIBLE in Mondo_add "},
    Entry{Msg::stop_negative_second, " TMPNODE < 0 "},
    Entry{Msg::too_many_factors, " ! Product list too long to simplify "},
    Entry{Msg::stop_zero_base, " Zero bnode in mondo mult "},
    Entry{Msg::divide_by_zero, " ! Divide by zero "},
    Entry{Msg::stop_simp_1div, " Impossible in simp_1div "},
    Entry{Msg::stop_ferret, " Error in ferret abs "},
    Entry{Msg::times_negative, " ! Error in x * -a . "},
    Entry{Msg::times_negative_right, " ! Error in x * -a "},
    Entry{Msg::plus_negative, " ! Error in A + -B "},
    Entry{Msg::over_minus_one, " ! problem in A/1 "},
    // simplify: the pass and the driver
    Entry{Msg::terminal_status, " ! Impossible status of Terminal node"},
    Entry{Msg::stop_simplification, " Impossible in Simplification "},
    Entry{Msg::simp_no_such_function, " No such function:"},
    Entry{Msg::simp_permanent, " Can`t simplify permanent function"},
    Entry{Msg::simp_achieved, " Simplification achieved on iteration# "},
    Entry{Msg::simp_attention, " Attention: "},
    Entry{Msg::simp_not_achieved, "   Full simplification NOT achieved after 40 iterations."},
    Entry{Msg::simp_stopped, " Simplification stopped by user."},
    Entry{Msg::simp_simplifying, " Simplifying "},
    Entry{Msg::simp_with_name, " w/name="},
    Entry{Msg::simp_iteration, " Iteration # "},
    Entry{Msg::simp_with_algebra, "w/ "},
    Entry{Msg::simp_without_algebra, "w/o"},
    Entry{Msg::simp_algebra, " algebra"},
    Entry{Msg::simp_esc_to_stop, " (ESC to stop)"},
    // deriv
    Entry{Msg::no_such_function, " No such function"},
    Entry{Msg::not_user_function, " Not A USER function "},
    Entry{Msg::derivative_of_mod, " ! Can not take derivative of Mod operator"},
    Entry{Msg::deriv_unknown_operator, " ! Unrecognized operator in Deriv routine "},
    Entry{Msg::stop_deriv_continuation, " Impossible continuation in Deriv routine "},
    Entry{Msg::derivative_undefined, " ! Derivative undefined: ABS or INT"},
    Entry{Msg::derivative_undefined_fact, " ! Derivative undefined: FACT "},
    Entry{Msg::undefined_derivative, " ! Referencing undefined derivative"},
    // main: commands
    Entry{Msg::bad_function_definition, " Bad Function definition "},
    Entry{Msg::variables_head, " Variables: "},
    Entry{Msg::no_user_variables, " No user variables."},
    Entry{Msg::assign_values, " Please assign numeric values to current variables:"},
    Entry{Msg::variable_prompt, " Variable :"},
    Entry{Msg::new_function, " New function: "},
    Entry{Msg::now_defined, " now defined."},
    Entry{Msg::simp_options_note, " Note: you can set simplification options with /INIT "},
    Entry{Msg::function_echo, " Function :: "},
    Entry{Msg::sum_needs_terms, " ! List of terms MUST follow /SUM "},
    Entry{Msg::trig_radians, " Default trig arguments :: RADIANS "},
    Entry{Msg::trig_degrees, " Default trig arguments :: DEGREES "},
    Entry{Msg::file_name_cut, " ! File name cut at the line limit: not carried out"},
    Entry{Msg::latex_needs_name, " ! Name a user function after /LATEX "},
    Entry{Msg::plot_needs_name, " ! Name a user function after /PLOT "},
    Entry{Msg::plot_bad_range, " ! The range of /PLOT is two numbers, from < to "},
    Entry{Msg::plot_too_many, " ! Too many functions for one plot "},
    Entry{Msg::plot_written, " Plot written to: "},
    Entry{Msg::plot_not_written, " ! Can not write the plot file "},
    Entry{Msg::plot_no_values, " No value could be computed in the range for: "},
    Entry{Msg::plot_title, "VORN plot of "},
    // main: the run
    Entry{Msg::command_line_too_long, " ! Command line longer than 650 characters: not carried out"},
    Entry{Msg::commandline_only, " This version of VORN is for commandline input only "},
    Entry{Msg::using_input, " Using /IN= "},
    Entry{Msg::return_code, "Return code "},
    Entry{Msg::input_line_cut, " ! Input line longer than"},
    Entry{Msg::input_line_cut_tail, " characters: cut"},
    Entry{Msg::cannot_read_input, " ! Can not read input file:"},
    Entry{Msg::joined_line_too_long, " ! Joined line longer than 650 characters: not carried out"},
    Entry{Msg::version_head, "vorn "},
    Entry{Msg::write_error, "vorn: write error: "},
};

constexpr bool in_code_order() {
  for (std::size_t i = 0; i < kEntries.size(); ++i)
    if (static_cast<std::size_t>(kEntries[i].code) != i) return false;
  return true;
}

// One code per message: two codes of one text would drift apart.
constexpr bool texts_differ() {
  for (std::size_t i = 0; i < kEntries.size(); ++i)
    for (std::size_t j = i + 1; j < kEntries.size(); ++j)
      if (kEntries[i].text == kEntries[j].text) return false;
  return true;
}

static_assert(kEntries.size() == static_cast<std::size_t>(Msg::count), "one text per message code");
static_assert(in_code_order(), "each text sits beside its code, in the order of the enum");
static_assert(texts_differ(), "each text has one code");

}  // namespace

std::string_view text(Msg m) { return kEntries[static_cast<std::size_t>(m)].text; }

}  // namespace vorn
