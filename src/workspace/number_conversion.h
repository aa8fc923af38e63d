// Number text to value, knowing the special names PI and E.
#pragma once

#include "workspace/fixed_text.h"

namespace vorn {

// The text (len characters, upper-cased in place) is read as a decimal real:
// optional sign, digits with one decimal point, optional exponent E with an
// optional sign. A text without a point gets one (before its E, or at its
// end), so 3E5 is 3.E5 and 123 is 123. Blank gives 0. Only the first 20
// (double) or 16 (single) characters take part: fraction digits beyond them
// are dropped, and a longer number that the cut would change, or one beyond
// the range of the precision, is refused rather than read wrongly. err is 0
// when converted, 1 when not a number (the value is then 0).
double text_to_double(char* text, int len, int& err);

// A plain decimal number (optional sign, digits with at most one point,
// optional E with an optional sign and digits; upper case) with at most 15
// significant digits and a power of ten up to 22, read exactly: both are
// exact doubles, so one multiplication or division rounds correctly. False
// for any other text, which the full conversion then reads.
bool exact_decimal(std::string_view text, double& value);
float text_to_single(char* text, int len, int& err);

}  // namespace vorn
