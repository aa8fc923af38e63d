// The messages of the rule of names.
#include "parse/words.h"

#include "workspace/text_builder.h"

namespace vorn {

bool refuse_name(std::string_view text, Errors& errors) {
  NameCheck check = check_name(text);
  if (check == NameCheck::kName || check == NameCheck::kBlank) return false;
  TextBuilder<> t;
  t.add(vorn::text(check == NameCheck::kTooLong ? Msg::kNameTooLong : Msg::kNotAName));
  while (!text.empty() && is_separator(text.front())) text.remove_prefix(1);
  t.add(trim_right(text));
  errors.report(t);
  return true;
}

}  // namespace vorn
