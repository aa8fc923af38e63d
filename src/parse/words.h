// Word cutting shared by the command reader and the lexer. Separators are
// blank, ":" and ";". Positions are 1-based.
#pragma once

#include <string_view>

#include "workspace/fixed_text.h"

namespace vorn {

inline bool is_separator(char c) { return c == ' ' || c == ':' || c == ';'; }

// The first position after p, up to limit, that holds a separator; limit + 1
// when there is none (p + 1 when p is already at or past limit).
inline int next_separator(int limit, std::string_view line, int p) {
  if (p >= limit) return p + 1;
  for (int i = p + 1; i <= limit; ++i) {
    if (i <= static_cast<int>(line.size()) && is_separator(line[static_cast<std::size_t>(i - 1)])) return i;
  }
  return limit + 1;
}

struct Found {
  char c;   // the character, blank when none
  int pos;  // its position, or the text's declared length when none
};

// The first character after p, up to the last non-blank one, that is not a
// separator.
inline Found next_nonseparator(std::string_view text, int p) {
  int last = static_cast<int>(trim_right(text).size());
  for (int i = p + 1; i <= last; ++i) {
    char c = text[static_cast<std::size_t>(i - 1)];
    if (!is_separator(c)) return {c, i};
  }
  return {' ', static_cast<int>(text.size())};
}

}  // namespace vorn
