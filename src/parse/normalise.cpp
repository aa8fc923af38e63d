// Normalisation of equation text and names before they are read.
#include "parse/normalise.h"

#include <algorithm>
#include <cstring>

namespace vorn {

namespace {

bool squeezed(char c) { return c == ' ' || c == ';' || c == ':'; }

char one_bracket_kind(char c) {
  if (c == '[' || c == '{') return '(';
  if (c == ']' || c == '}') return ')';
  return c;
}

char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

void normalise_equation(char* text, int len, int squeeze) {
  if (len <= 0) return;
  if (text[0] == '=') {
    std::memmove(text, text + 1, static_cast<std::size_t>(len - 1));
    text[len - 1] = ' ';
  }
  int kept_in = trimmed_length(std::string_view(text, static_cast<std::size_t>(len)));
  int out = 0;
  for (int i = 0; i < kept_in; ++i) {
    char c = text[i];
    if (squeeze == 1 && squeezed(c)) continue;
    text[out++] = one_bracket_kind(upper(c));
  }
  std::fill(text + out, text + len, ' ');
}

}  // namespace vorn
