// Normalisation of equation text and names before they are read.
#pragma once

#include "workspace/fixed_text.h"

namespace vorn {

// In place, over len characters: one leading "=" is dropped; with squeeze 1
// blanks, ";" and ":" are removed; a..z become A..Z; "[" and "{" become "(",
// "]" and "}" become ")"; the rest of the text is blank-filled.
// Gives the number of characters kept.
int normalise_equation(char* text, int len, int squeeze);

// Only the text up to its last non-blank character can change.
template <std::size_t N>
void normalise_equation(FixedText<N>& text, int squeeze) {
  int n = text.length();
  text.mark_blank_after(normalise_equation(text.data(), n, squeeze));
}

}  // namespace vorn
