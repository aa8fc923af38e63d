// The command words: one row each, with how a line matches it, what the
// statement takes from the rest of the line and what carrying it out does.
// A new command word is one row here and its action in Vorn.
#pragma once

#include <algorithm>
#include <array>
#include <string_view>

#include "main/classify.h"
#include "main/vorn.h"
#include "workspace/messages.h"

namespace vorn {

// How a line (trimmed) matches a command word.
enum class Match {
  kFirstChars,  // the line starts with the word: /OUTPUT is /OUT
  kWholeLine,   // the line is the word: /RADIANS X is an equation
};

// What the statement takes from the line after the word.
enum class Operands {
  kNone,
  kRestOfLine,  // the text after the word and its separators, blank when glued (/OUTX.LST)
  kFileName,    // as kRestOfLine, and the text after an "=" glued to the word (/OUT=X.LST), with the flag
  kDerivWords,  // the function and the derivative's name
  kSimpWords,   // a level digit, the function and the result's name, each optional
};

struct CommandWord {
  std::string_view word;
  Match match;
  Operands operands;
  StatementKind kind;
  Vorn::Flow (Vorn::*action)();  // nullptr: the word is read and does nothing
  // For the usage summary: what may follow the word, and what it does.
  std::string_view shape;
  Msg summary;
};

// The table (a friend of Vorn, whose actions it names).
struct CommandWords {
  // Tested in this order; the first match wins (so /INIT and /OUT come
  // before /IN).
  static constexpr CommandWord kRows[] = {
      {"HELP", Match::kFirstChars, Operands::kNone, StatementKind::kHelp, &Vorn::help_command, "",
       Msg::kWordHelp},
      {"/INIT", Match::kFirstChars, Operands::kNone, StatementKind::kInit, nullptr, "", Msg::kWordNoEffect},
      {"/DEFINE", Match::kFirstChars, Operands::kNone, StatementKind::kDefine, &Vorn::ask_variable_values, "",
       Msg::kWordDefine},
      {"/DERIV", Match::kFirstChars, Operands::kDerivWords, StatementKind::kDeriv, &Vorn::deriv_command,
       "[function [name]]", Msg::kWordDeriv},
      {"/RADIANS", Match::kWholeLine, Operands::kNone, StatementKind::kRadians, &Vorn::radians_command, "",
       Msg::kWordRadians},
      {"/DEGREES", Match::kWholeLine, Operands::kNone, StatementKind::kDegrees, &Vorn::degrees_command, "",
       Msg::kWordDegrees},
      {"/OUT", Match::kFirstChars, Operands::kFileName, StatementKind::kOut, &Vorn::out_command, "[file]",
       Msg::kWordOut},
      {"/IN", Match::kFirstChars, Operands::kFileName, StatementKind::kIn, &Vorn::in_command, "[file]",
       Msg::kWordIn},
      {"/VAR", Match::kFirstChars, Operands::kRestOfLine, StatementKind::kVar, &Vorn::var_command, "[name]",
       Msg::kWordVar},
      {"/FUN", Match::kFirstChars, Operands::kNone, StatementKind::kFun, nullptr, "", Msg::kWordNoEffect},
      {"/SUM", Match::kFirstChars, Operands::kRestOfLine, StatementKind::kSum, &Vorn::sum_command, "n1 .. nN",
       Msg::kWordSum},
      {"/REM", Match::kFirstChars, Operands::kRestOfLine, StatementKind::kRem, &Vorn::rem_command, "text",
       Msg::kWordRem},
      {"/SIMP", Match::kFirstChars, Operands::kSimpWords, StatementKind::kSimp, &Vorn::simp_command,
       "[level] [function [name]]", Msg::kWordSimp},
      {"/LATEX", Match::kFirstChars, Operands::kRestOfLine, StatementKind::kLatex, &Vorn::latex_command,
       "function ...", Msg::kWordLatex},
      {"/PLOT", Match::kFirstChars, Operands::kRestOfLine, StatementKind::kPlot, &Vorn::plot_command,
       "function ... [x1 x2] [/Y y1 y2] [/LOGY] [/TO f.svg]", Msg::kWordPlot},
      {"/TABLE", Match::kFirstChars, Operands::kRestOfLine, StatementKind::kTable, &Vorn::table_command,
       "function ... x1 x2 step [/TO t.csv]", Msg::kWordTable},
      {"#", Match::kFirstChars, Operands::kNone, StatementKind::kComment, nullptr, "text", Msg::kWordComment},
      {"EXIT", Match::kWholeLine, Operands::kNone, StatementKind::kExit, &Vorn::exit_command, "",
       Msg::kWordExit},
      {"QUIT", Match::kWholeLine, Operands::kNone, StatementKind::kExit, &Vorn::exit_command, "",
       Msg::kWordExit},
  };
};

// The characters a command word starts with: most lines are equations, and
// their first character tells. A blank may come before the "#" of a
// comment.
inline constexpr std::array<bool, 256> kCommandStarts = [] {
  std::array<bool, 256> starts{};
  for (const CommandWord& w : CommandWords::kRows) starts[static_cast<unsigned char>(w.word[0])] = true;
  starts[' '] = true;
  return starts;
}();

// The row of the first word the trimmed line t matches, or nullptr.
constexpr const CommandWord* command_word(std::string_view t) {
  if (t.empty() || !kCommandStarts[static_cast<unsigned char>(t[0])]) return nullptr;
  if (t[0] == ' ') {
    // Only a comment is told after blanks.
    t.remove_prefix(std::min(t.find_first_not_of(' '), t.size()));
    if (t.empty() || t[0] != '#') return nullptr;
  }
  for (const CommandWord& w : CommandWords::kRows) {
    if (w.word[0] != t[0]) continue;  // EXP(...) is compared with EXIT only
    if (w.match == Match::kWholeLine ? t == w.word : t.substr(0, w.word.size()) == w.word) return &w;
  }
  return nullptr;
}

// The first row of statement kind, or nullptr.
constexpr const CommandWord* command_word_of_kind(StatementKind kind) {
  for (const CommandWord& w : CommandWords::kRows)
    if (w.kind == kind) return &w;
  return nullptr;
}

}  // namespace vorn
