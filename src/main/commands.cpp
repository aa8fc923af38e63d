// The actions of the command words that work on variables and functions:
// /VAR, /DEFINE, /DERIV and /SIMP.
#include <algorithm>

#include "main/vorn.h"
#include "present/number_text.h"
#include "workspace/messages.h"
#include "workspace/text_builder.h"

namespace vorn {

namespace {
constexpr int kConsoleWidth = 40;
constexpr int kFileWidth = 140;
constexpr int kConsoleMax = 40;
constexpr int kFileMax = 4500;
}  // namespace

// " Variables: " on the console, then one line per variable of the unit: all
// of them for a blank text, else only the one named by its first 12
// characters.
void Vorn::list_variables(LineOut& unit, std::string_view text) {
  errors_.clear();
  console_.message(Msg::variables_head);
  Name wanted(text.substr(0, std::min<std::size_t>(text.size(), 12)));
  bool all = trim_right(text).empty();
  for (int i = 2; i <= variables_.variable_count(); ++i) {
    const Name* name = variables_.variable_name(i);
    if (name == nullptr || name->blank()) continue;
    if (!all && !(*name == wanted)) continue;
    char buf[25];
    int w = number_text(variables_.variable_value(i), buf, 25, 6, false);
    TextBuilder<> t;
    t.add(' ').add(name->view()).add(" :==").add(std::string_view(buf, static_cast<std::size_t>(w)));
    unit.line(t);
  }
}

// /DEFINE: a value prompt for each user variable, its value the default.
void Vorn::ask_variable_values() {
  int number = variables_.variable_count() - 3;
  if (number <= 0) {
    console_.message(Msg::no_user_variables);
    return;
  }
  console_.message(Msg::assign_values);
  for (int i = 4; i <= variables_.variable_count(); ++i) {
    const Name* name = variables_.variable_name(i);
    if (name == nullptr) return;
    Name keep = *name;
    double v = variables_.variable_value(i);
    TextBuilder<> prompt;
    prompt.add(text(Msg::variable_prompt)).add(keep.view());
    v = prompts_.ask_value(prompt, v);
    variables_.set_variable(i, keep.view(), v);
  }
}

// The listing of one function on the console and, when open, in the file.
void Vorn::list_function(std::string_view name) {
  listing_.list_functions(console_out_, kConsoleWidth, 6, false, name, kConsoleMax, 0, 1);
  if (output_.is_open()) listing_.list_functions(output_, kFileWidth, 6, false, name, kFileMax, 0, 1);
}

void Vorn::deriv_command() {
  bool named = st_.flag;
  if (named) {
    deriv_function_ = st_.first;
    deriv_name_ = st_.second.sub(1, 12);
  } else if (deriv_function_.blank()) {
    return;
  }
  int f = functions_.find_function(deriv_function_.view());
  // A missing function is reported by the derivative itself; asking for its
  // argument name would only add a misleading message.
  Name arg = f > Functions::kPermanent ? functions_.argument_name(f) : Name();
  if (!named && arg.blank()) arg = "X";
  int status = 1;
  deriver_.derive_function(deriv_function_.view(), deriv_name_.view(), arg.view(), status);
  if (status != 0) return;
  TextBuilder<> t;
  if (named) {
    t.add(" d").add(deriv_function_.view()).add("/ d").add(arg.view()).add(" = ").add(deriv_name_.view()).add(" ==> ");
    console_.message(t);
    list_function(deriv_name_.view());
  } else {
    t.add(text(Msg::new_function)).add(deriv_name_.view()).add(text(Msg::now_defined));
    console_.message(t);
  }
}

// The default result name: the function's first 10 characters and "_S".
static Name default_result(const Name& f) {
  int n = std::min(f.length(), 10);
  Name r(f.sub(1, n));
  r.put(n + 1, "_S");
  return r;
}

void Vorn::simp_command() {
  if (st_.first.blank()) {
    st_.first.upcase();
    if (simp_result_.blank()) simp_result_ = default_result(st_.first);
    simp_result_.upcase();
    console_.message(Msg::simp_options_note);
    st_.level = 0;
  } else {
    simp_result_ = st_.second.sub(1, 12);
  }
  simplifier_.simplify(st_.first.view(), st_.level, simp_result_.view());
  if (simp_result_.blank()) simp_result_ = default_result(st_.first);
  list_function(simp_result_.view());
}

}  // namespace vorn
