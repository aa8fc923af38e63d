// The statement operations on one equation line.
#include "eval/statements.h"

#include <algorithm>

#include "parse/normalise.h"

namespace vorn {

namespace {

constexpr std::string_view kNoArgument = " ";

bool permanent_name(const Name& name) {
  std::string_view t = name.trimmed();
  return t.empty() || t == "E" || t == "PI";
}

Name normalised_name(std::string_view text) {
  Name name(text);
  normalise_equation(name, Squeeze::kRemove);
  return name;
}

}  // namespace

Statements::Statements(Workspace& ws, Variables& variables, Functions& functions, Lexer& lexer,
                       TreeBuilder& builder, Evaluator& evaluator)
    : errors_(ws.errors()),
      variables_(variables),
      functions_(functions),
      lexer_(lexer),
      builder_(builder),
      evaluator_(evaluator) {}

// Copies the text into the equation buffer and normalises it, keeping
// blanks. Normalising only shortens the text, so the view need not cover
// the blank tail of the buffer.
std::string_view Statements::load(std::string_view text) {
  Line& buffer = lexer_.buffer();
  buffer.assign(text);
  int n = std::min(static_cast<int>(text.size()), Line::kWidth);
  int kept = normalise_equation(buffer.writable(), n, Squeeze::kKeep, Line::kWidth);
  buffer.mark_blank_after(kept);
  return buffer.view().substr(0, static_cast<std::size_t>(kept));
}

bool Statements::read_tree(std::string_view equation, std::string_view argname) {
  lexer_.scan_equation(equation, argname);
  if (errors_.any()) return false;
  builder_.build_tree(root_);
  return !errors_.any();
}

bool Statements::evaluate(double& value) {
  value = evaluator_.evaluate_tree(root_, NIL);
  return !errors_.any();
}

void Statements::evaluate_text(double& result, std::string_view text, int& status) {
  lexer_.set_auto_create(false);
  errors_.clear();
  status = 1;
  std::string_view equation = load(text);
  double value = 0.0;
  if (!read_tree(equation, kNoArgument) || !evaluate(value)) return;
  result = value;
  status = 0;
}

// The target is looked up with the argument slot unnamed, so a name left
// there by a definition or a listing cannot take the value.
void Statements::assign_text(double& result, std::string_view name, std::string_view text, int& status,
                             bool save) {
  std::string_view equation = load(text);
  Name target = normalised_name(name);
  lexer_.set_auto_create(false);
  errors_.clear();
  status = 1;
  if (permanent_name(target)) {
    errors_.report(Msg::kRedefinePermanentVariable);
    return;
  }
  double value = result;
  if (!save && (!read_tree(equation, kNoArgument) || !evaluate(value))) return;
  variables_.set_argument_name(kNoArgument);
  int index = variables_.find_or_add_variable(target);
  if (index == 0) return;
  variables_.set_variable(index, target, value);
  result = value;
  status = 0;
}

// While the body is read every new name becomes a variable, and the
// argument name is variable 1.
void Statements::define_text(std::string_view fname, std::string_view argname, std::string_view text,
                             int& status) {
  std::string_view equation = load(text);
  Name function = normalised_name(fname);
  Name argument = normalised_name(argname);
  lexer_.set_auto_create(true);
  errors_.clear();
  status = 1;
  if (permanent_name(argument)) {
    errors_.report(Msg::kPermanentArgument);
    return;
  }
  int number = functions_.find_function(function);
  if (number >= 1 && number <= kPermanentCount) {
    errors_.report(Msg::kRedefinePermanentFunction);
    return;
  }
  if (!read_tree(equation, argument)) return;
  if (number == 0) {
    functions_.add_user_function(function, root_, argument);
  } else {
    functions_.store_function(number, function, argument, root_);
  }
  if (!errors_.any()) status = 0;
}

}  // namespace vorn
