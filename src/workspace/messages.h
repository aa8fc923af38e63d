// Every message the system shows: one code per text. Callers name the code;
// a message with a name or a number after it keeps its fixed head here and
// the caller appends the rest.
#pragma once

#include <cstdint>
#include <string_view>

namespace vorn {

enum class Msg : std::uint8_t {
  // Workspace: the error reporter
  input_ignored,
  error_head,

  // Workspace: nodes and the work stack
  workspace_full,
  bad_node_in_change,
  bad_node_address,
  out_of_memory,
  analysis_problem,

  // Workspace: stops
  stop_bad_address,
  stop_bad_node,
  stop_bad_node_number,
  stop_bad_node_oper,
  check_free_list,
  check_free_count,
  check_constant,
  check_link_outside,
  check_free_linked,

  // Console
  program_stopped,
  dos_enter_command,
  dos_hint_command,
  dos_hint_return,
  dos_command_prompt,
  dos_cannot_start,
  value_bad_input,
  value_help_enter,
  value_help_special,
  value_help_formats,
  value_help_dos,
  value_help_reenter,
  value_default_head,
  value_default_tail,

  // Console: files
  input_already_read,
  too_many_input_files,
  output_is_input,
  output_locked,
  user_input,
  ask_input_file,
  not_reading_input,
  input_from,
  cannot_open_input,
  closing_output_prompted,
  ask_output_file,
  not_saving_output,
  closing_output,
  saving_to,
  cannot_open_output,
  no_such_file,
  cannot_write_output,

  // Symbols
  too_many_functions,
  no_argname_permanent,
  no_argname_missing,
  nonexistent_function,
  too_many_variables,
  nonexistent_variable,

  // Parse
  bad_specification,
  bad_equation_short,
  bad_number,
  unspecified_function,
  undefined_variable,
  bad_equation,

  // Eval: the math module
  trig_large,
  tangent_degrees,
  tangent_radians,
  arcsin_degrees,
  arcsin_radians,
  arccos_degrees,
  arccos_radians,
  exponent_large,
  log_refused,
  log10_refused,
  sqrt_negative,
  factorial_range,
  factorial_fraction,
  math_failure,
  zero_over_zero,
  divide_by_0,
  unknown_math_operator,
  zero_power,
  power_too_large,
  power_negative,
  overflow,

  // Eval: evaluation and statements
  deleted_function,
  stop_walk_state,
  redefine_permanent_variable,
  permanent_argument,
  redefine_permanent_function,

  // Present
  no_user_functions,
  cannot_print_number,

  // Simplify: builders, signs, comparison
  divide_by_0_in_derivative,
  divide_by_zero_in_simplification,
  non_value,
  stop_compare_node,

  // Simplify: rules
  bracket_after_function,
  function_memory,
  math_memory,
  plus_without_bracket,
  minus_without_bracket,
  in_kollapse_iopr,
  too_many_terms,
  bad_location_mondo_add,
  stop_mondo_add,
  stop_negative_second,
  too_many_factors,
  stop_zero_base,
  divide_by_zero,
  stop_simp_1div,
  stop_ferret,
  times_negative,
  times_negative_right,
  plus_negative,
  over_minus_one,

  // Simplify: the pass and the driver
  terminal_status,
  stop_simplification,
  simp_no_such_function,
  simp_permanent,
  simp_achieved,
  simp_attention,
  simp_not_achieved,
  simp_stopped,
  simp_simplifying,
  simp_with_name,
  simp_iteration,
  simp_with_algebra,
  simp_without_algebra,
  simp_algebra,
  simp_esc_to_stop,

  // Deriv
  no_such_function,
  not_user_function,
  derivative_of_mod,
  deriv_unknown_operator,
  stop_deriv_continuation,
  derivative_undefined,
  derivative_undefined_fact,
  undefined_derivative,

  // Main: commands
  bad_function_definition,
  variables_head,
  no_user_variables,
  assign_values,
  variable_prompt,
  new_function,
  now_defined,
  simp_options_note,
  function_echo,
  sum_needs_terms,
  trig_radians,
  trig_degrees,
  file_name_cut,
  latex_needs_name,
  plot_needs_name,
  plot_bad_range,
  plot_too_many,
  plot_written,
  plot_not_written,
  plot_no_values,
  plot_title,

  // Main: the run
  command_line_too_long,
  commandline_only,
  using_input,
  return_code,
  input_line_cut,
  input_line_cut_tail,
  cannot_read_input,
  joined_line_too_long,
  version_head,
  write_error,
  count
};

// The text of message m, exactly as shown, blanks included.
std::string_view text(Msg m);

}  // namespace vorn
