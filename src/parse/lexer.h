// The lexer: equation text to the flat token list that the tree builder reads.
#pragma once

#include <array>
#include <string_view>

#include "parse/words.h"
#include "symbols/functions.h"
#include "symbols/variables.h"
#include "workspace/fixed_text.h"
#include "workspace/nodes.h"

namespace vorn {

// Tokens carry the node kind codes: Value (the number, sign folded in),
// MathOper (2..7, always positive), Paren (1 open, -1 open after a unary
// minus, 2 close), Function (number, negative after a unary minus), Variable
// (index, negative after a unary minus) and a final Eqend.
class Lexer {
 public:
  static constexpr int kTokens = 600;
  // The token index that is refused: at most 594 tokens of text, 595 with
  // the Eqend token.
  static constexpr int kTokenLimit = 595;
  // Characters of a number text handed to the conversion.
  static constexpr int kNumberChars = 24;
  // Characters of a comma-free number text.
  static constexpr int kNumberValueChars = 35;

  Lexer(Workspace& ws, Variables& variables, Functions& functions);

  // The equation buffer the statement operations copy their text into.
  Line& buffer() { return buffer_; }

  // Names the argument slot, tokenises text and appends the Eqend token.
  void scan_equation(std::string_view text, std::string_view argname);
  // Fills the token list; errors go to the reporter, the caller tests the
  // count.
  void lex_equation(std::string_view text);

  // Commas removed, then converted; bad is set (value 0) on failure.
  double number_value(std::string_view number_text, bool& bad) const;

  void set_auto_create(bool flag) { auto_create_ = flag; }

  // Tokens 1 to token_count(); beyond the list, an unused kind and 0.
  int token_count() const { return count_; }
  Kind token_kind(int i) const { return in_list(i) ? kind_[static_cast<std::size_t>(i)] : Kind::kUnused; }
  double token_value(int i) const { return in_list(i) ? value_[static_cast<std::size_t>(i)] : 0.0; }

 private:
  bool in_list(int i) const { return i >= 1 && i <= count_; }
  // The index of a name read in an equation (a function number when call),
  // 0 after its message; the name is the characters from name to after
  // (at most twelve), key its field.
  int look_up(const char* name, const char* after, NameKey key, bool call) {
    int index = call ? functions_.find_function(key) : variables_.find_variable(key);
    return index != 0 ? index : missing_name(name, after, call);
  }
  // A name that is no function or variable: its message, or the variable
  // made for it.
  int missing_name(const char* name, const char* after, bool call);
  // Any number text that starts at p, in a text that ends at end: its value
  // in v (0 after " ! BAD NUMBER SPECIFIED "); gives where the number ends.
  const char* general_number(const char* p, const char* end, double& v);

  Workspace& ws_;
  Variables& variables_;
  Functions& functions_;
  Line buffer_;
  bool auto_create_ = false;

  // The token list; only the first count_ slots hold this run's tokens,
  // and no slot is read before a run has written it.
  int count_ = 0;
  std::array<Kind, kTokens + 1> kind_;
  std::array<double, kTokens + 1> value_;
};

}  // namespace vorn
