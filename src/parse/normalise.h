// Normalisation of equation text and names before they are read.
#pragma once

#include "workspace/fixed_text.h"

namespace vorn {

// Whether normalising removes blanks, ";" and ":" (names) or keeps them
// (equations, whose positions the typed copy of a line follows).
enum class Squeeze { kKeep, kRemove };

// In place, over len characters: one leading "=" is dropped; with
// Squeeze::kRemove blanks, ";" and ":" are removed; a..z become A..Z; "[" and "{" become "(",
// "]" and "}" become ")"; the rest of the text is blank-filled.
// Gives the number of characters kept. The positions from len to field
// (when field is larger) are blank, and may be looked at on the way.
int normalise_equation(char* text, int len, Squeeze squeeze, int field = 0);

// Only the text up to its last non-blank character can change.
template <std::size_t N>
void normalise_equation(FixedText<N>& text, Squeeze squeeze) {
  int n = text.length();
  text.mark_blank_after(normalise_equation(text.writable(), n, squeeze, FixedText<N>::kWidth));
}

}  // namespace vorn
