// The command words: one row each, with how a line matches it, what the
// statement takes from the rest of the line and what carrying it out does.
// A new command word is one row here and its action in Vorn.
#pragma once

#include <array>
#include <string_view>

#include "main/classify.h"
#include "main/vorn.h"

namespace vorn {

// How a line (trimmed) matches a command word.
enum class Match {
  first_chars,  // the line starts with the word: /OUTPUT is /OUT
  whole_line,   // the line is the word: /RADIANS X is an equation
};

// What the statement takes from the line after the word.
enum class Operands {
  none,
  rest_of_line,  // the text after the word and its separators, blank when glued (/OUTX.LST)
  deriv_words,   // the function and the derivative's name
  simp_words,    // a level digit, the function and the result's name, each optional
};

struct CommandWord {
  std::string_view word;
  Match match;
  Operands operands;
  StatementClass klass;
  Vorn::Flow (Vorn::*action)();  // nullptr: the word is read and does nothing
};

// The table (a friend of Vorn, whose actions it names).
struct CommandWords {
  // Tested in this order; the first match wins (so /INIT and /OUT come
  // before /IN).
  static constexpr CommandWord kRows[] = {
      {"HELP", Match::first_chars, Operands::none, ST_HELP, &Vorn::help_command},
      {"/INIT", Match::first_chars, Operands::none, ST_INIT, nullptr},
      {"/DEFINE", Match::first_chars, Operands::none, ST_DEFINE, &Vorn::ask_variable_values},
      {"/DERIV", Match::first_chars, Operands::deriv_words, ST_DERIV, &Vorn::deriv_command},
      {"/RADIANS", Match::whole_line, Operands::none, ST_RADIANS, &Vorn::radians_command},
      {"/DEGREES", Match::whole_line, Operands::none, ST_DEGREES, &Vorn::degrees_command},
      {"/OUT", Match::first_chars, Operands::rest_of_line, ST_OUT, &Vorn::out_command},
      {"/IN", Match::first_chars, Operands::rest_of_line, ST_IN, &Vorn::in_command},
      {"/VAR", Match::first_chars, Operands::rest_of_line, ST_VAR, &Vorn::var_command},
      {"/FUN", Match::first_chars, Operands::none, ST_FUN, nullptr},
      {"/SUM", Match::first_chars, Operands::rest_of_line, ST_SUM, &Vorn::sum_command},
      {"/REM", Match::first_chars, Operands::rest_of_line, ST_REM, &Vorn::rem_command},
      {"/SIMP", Match::first_chars, Operands::simp_words, ST_SIMP, &Vorn::simp_command},
      {"/LATEX", Match::first_chars, Operands::rest_of_line, ST_LATEX, &Vorn::latex_command},
      {"/PLOT", Match::first_chars, Operands::rest_of_line, ST_PLOT, &Vorn::plot_command},
      {"EXIT", Match::whole_line, Operands::none, ST_EXIT, &Vorn::exit_command},
      {"QUIT", Match::whole_line, Operands::none, ST_EXIT, &Vorn::exit_command},
  };
};

// The characters a command word starts with: most lines are equations, and
// their first character tells.
inline constexpr std::array<bool, 256> kCommandStarts = [] {
  std::array<bool, 256> starts{};
  for (const CommandWord& w : CommandWords::kRows) starts[static_cast<unsigned char>(w.word[0])] = true;
  return starts;
}();

// The row of the first word the trimmed line t matches, or nullptr.
constexpr const CommandWord* command_word(std::string_view t) {
  if (t.empty() || !kCommandStarts[static_cast<unsigned char>(t[0])]) return nullptr;
  for (const CommandWord& w : CommandWords::kRows) {
    if (w.word[0] != t[0]) continue;  // EXP(...) is compared with EXIT only
    if (w.match == Match::whole_line ? t == w.word : t.substr(0, w.word.size()) == w.word) return &w;
  }
  return nullptr;
}

// The first row of statement class klass, or nullptr.
constexpr const CommandWord* command_word_of_class(int klass) {
  for (const CommandWord& w : CommandWords::kRows)
    if (w.klass == klass) return &w;
  return nullptr;
}

}  // namespace vorn
