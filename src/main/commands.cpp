// The actions of the command words that work on variables and functions:
// /VAR, /DEFINE, /DERIV and /SIMP.
#include <algorithm>

#include "main/vorn.h"
#include "present/number_text.h"
#include "symbols/result_names.h"
#include "workspace/messages.h"
#include "workspace/text_builder.h"

namespace vorn {

// " Variables: " on the console, then one line per variable of the unit: all
// of them for a blank text, else only the one named by its first 12
// characters.
void Vorn::list_variables(LineOut& unit, std::string_view text) {
  errors().clear();
  console_.message(Msg::kVariablesHead);
  Name wanted(text.substr(0, std::min<std::size_t>(text.size(), Name::kWidth)));
  bool all = trim_right(text).empty();
  for (int i = Variables::kPiSlot; i <= system_.variables.variable_count(); ++i) {
    const Name* name = system_.variables.variable_name(i);
    if (name == nullptr || name->blank()) continue;
    if (!all && !(*name == wanted)) continue;
    char buf[25];
    int w = number_text(system_.variables.variable_value(i), buf, 25, 6, false);
    TextBuilder<> t;
    t.add(' ').add(name->view()).add(" :==").add(std::string_view(buf, static_cast<std::size_t>(w)));
    unit.line(t);
  }
}

// /DEFINE: a value prompt for each user variable, its value the default.
Vorn::Flow Vorn::ask_variable_values() {
  if (system_.variables.user_variable_count() <= 0) {
    console_.message(Msg::kNoUserVariables);
    return Flow::kNext;
  }
  console_.message(Msg::kAssignValues);
  for (int i = Variables::kFirstUser; i <= system_.variables.variable_count(); ++i) {
    const Name* name = system_.variables.variable_name(i);
    if (name == nullptr) return Flow::kNext;
    Name keep = *name;
    double v = system_.variables.variable_value(i);
    TextBuilder<> prompt;
    prompt.add(text(Msg::kVariablePrompt)).add(keep.view());
    v = io_.prompts.ask_value(prompt, v);
    // Ctrl-C in a session: this variable and the ones after it keep their values.
    if (io_.keyboard.interrupted()) return Flow::kNext;
    system_.variables.set_variable(i, keep.view(), v);
  }
  return Flow::kNext;
}

// The listing of one function on the console and, when open, in the file.
void Vorn::list_function(std::string_view name) {
  system_.listing.list_functions(console_out_, FunctionListing::kConsole, name);
  if (output().is_open()) system_.listing.list_functions(output(), FunctionListing::kFile, name);
}

Vorn::Flow Vorn::deriv_command() {
  bool named = st_.flag;
  if (named) {
    deriv_function_ = st_.first;
    deriv_name_ = st_.second.sub(1, Name::kWidth);
  } else if (deriv_function_.blank()) {
    return Flow::kNext;
  }
  int f = functions().find_function(deriv_function_.view());
  // A missing function is reported by the derivative itself; asking for its
  // argument name would only add a misleading message.
  Name arg = f > kPermanentCount ? functions().argument_name(f) : Name();
  if (!named && arg.blank()) arg = "X";
  int status = 1;
  system_.deriver.derive_function(deriv_function_.view(), deriv_name_.view(), arg.view(), status);
  if (status != 0) return Flow::kNext;
  TextBuilder<> t;
  if (named) {
    t.add(" d")
        .add(deriv_function_.view())
        .add("/ d")
        .add(arg.view())
        .add(" = ")
        .add(deriv_name_.view())
        .add(" ==> ");
    console_.message(t);
    list_function(deriv_name_.view());
  } else {
    t.add(text(Msg::kNewFunction)).add(deriv_name_.view()).add(text(Msg::kNowDefined));
    console_.message(t);
  }
  return Flow::kNext;
}

Vorn::Flow Vorn::simp_command() {
  if (st_.first.blank()) {
    st_.first.upcase();
    if (simp_result_.blank()) simp_result_ = simplified_name(st_.first);
    simp_result_.upcase();
    console_.message(Msg::kSimpOptionsNote);
    st_.level = 0;
  } else {
    simp_result_ = st_.second.sub(1, Name::kWidth);
  }
  system_.simplifier.simplify(st_.first.view(), st_.level, simp_result_.view());
  if (simp_result_.blank()) simp_result_ = simplified_name(st_.first);
  list_function(simp_result_.view());
  return Flow::kNext;
}

}  // namespace vorn
