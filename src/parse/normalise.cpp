// Normalisation of equation text and names before they are read.
#include "parse/normalise.h"

#include <algorithm>
#include <cstring>

#include "workspace/bytes.h"

namespace vorn {

namespace {

constexpr bool squeezed(char c) { return c == ' ' || c == ';' || c == ':'; }

// The map as one table over every byte.
struct Map {
  char to[256];
  constexpr Map() : to{} {
    for (int i = 0; i < 256; ++i) to[i] = bytes::case_and_bracket(static_cast<char>(i));
  }
};
constexpr Map kMap;

}  // namespace

int normalise_equation(char* text, int len, Squeeze squeeze, int field) {
  if (len <= 0) return 0;
  if (text[0] == '=') {
    std::memmove(text, text + 1, static_cast<std::size_t>(len - 1));
    text[len - 1] = ' ';
  }
  int kept_in = trimmed_length(std::string_view(text, static_cast<std::size_t>(len)));
  if (squeeze == Squeeze::kKeep) {
    // Nothing is dropped: the text maps in place, a block at a time.
    bytes::map_case_and_brackets(text, static_cast<std::size_t>(kept_in),
                                 static_cast<std::size_t>(std::max(len, field)));
    return kept_in;
  }
  int out = 0;
  for (int i = 0; i < kept_in; ++i) {
    char c = text[i];
    if (squeezed(c)) continue;
    text[out++] = kMap.to[static_cast<unsigned char>(c)];
  }
  std::fill(text + out, text + kept_in, ' ');  // beyond kept_in it is blank already
  return out;
}

}  // namespace vorn
