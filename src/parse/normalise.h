// Normalisation of equation text and names before they are read.
#pragma once

#include "workspace/fixed_text.h"

namespace vorn {

// In place, over len characters: one leading "=" is dropped; with squeeze 1
// blanks, ";" and ":" are removed; a..z become A..Z; "[" and "{" become "(",
// "]" and "}" become ")"; the rest of the text is blank-filled.
void normalise_equation(char* text, int len, int squeeze);

template <std::size_t N>
void normalise_equation(FixedText<N>& text, int squeeze) {
  normalise_equation(text.data(), FixedText<N>::kWidth, squeeze);
}

}  // namespace vorn
