// Number text: every number VORN shows, in the integer, fixed or exponent layout.
#pragma once

namespace vorn {

// Writes x into the L characters of text, left part of the buffer, the rest
// blank, and returns the width of the field. The field is sized from the
// magnitude of x and right-justified, so it normally starts with a blank:
//  - integer layout, for an integral |x| < 2.0E9 (or any x with decimals 0):
//    " 5", "50", " -5";
//  - fixed layout with `decimals` digits after the point: "  2.500000";
//  - exponent layout (exp_form, or too many digits for the fixed layout):
//    " 0.500000E+01", d = max(1, decimals) significant digits, width d + 7
//    (+1 for a negative x). A three-digit exponent (1E100 and above, below
//    1E-99) drops the 0 before the point instead: " .100000E+101". The width
//    stays the same and the text still reads back as the same number, which
//    the Fortran-style " 0.100000+101" would not (it reads as 0.1 + 101).
// A nonzero value that the fixed (or integer) layout would show as zeros
// only takes the exponent layout: 2/3*1E-7 is " 0.666667E-07", never
// "  0.000000".
// A number that does not fit leaves asterisks (7, 6 or 5 by layout) and gives
// width 0; a value that is not finite is shown the same way, as five.
// decimals is taken in 0..100.
int number_text(double x, char* text, int L, int decimals, bool exp_form);

// Whether the fixed layout with `decimals` digits after the point would show
// x with fewer than 6 significant digits, or fewer than `decimals` when that
// is less (1E-7 as 0.000000, 1.5E-6 as 0.000002). Never for a value the
// integer layout shows exactly, nor for one that takes the exponent layout
// anyway. A listing writes such a number in the exponent layout, so that it
// reads back to 6 significant digits.
bool fixed_loses_digits(double x, int decimals);

// A number as a listing writes it, so that the listing typed back is the
// function it lists: the text number_text gives (the exponent layout where
// fixed_loses_digits) when it reads back as x to the last bit; otherwise the
// same layout with the fewest significant digits, up to 17, that do
// ("  0.12050276936736662", " 0.12345678901234567E-05"), the fixed layout
// with at least `decimals` decimals, the exponent layout with at least as
// many digits. A value that is not finite, or a field wider than L, gives
// the asterisks of number_text.
int listed_number_text(double x, char* text, int L, int decimals, bool exp_form);

// The same field without the blanks after it: only the field's characters
// of text are written, and its width given; 0 when it does not fit.
int number_field_text(double x, char* text, int L, int decimals, bool exp_form);

}  // namespace vorn
