// The names a function's results get when the user gives none.
#pragma once

#include <algorithm>
#include <string_view>

#include "workspace/fixed_text.h"

namespace vorn {

// The first `kept` characters of name, then suffix.
inline Name name_with_suffix(const Name& name, int kept, std::string_view suffix) {
  int n = std::min(name.length(), kept);
  Name r(name.sub(1, n));
  r.put(n + 1, suffix);
  return r;
}

// The simplified function: the first 10 characters and "_S".
inline Name simplified_name(const Name& f) { return name_with_suffix(f, 10, "_S"); }

// The derivative: the first 11 characters and "'".
inline Name derivative_name(const Name& f) { return name_with_suffix(f, 11, "'"); }

}  // namespace vorn
