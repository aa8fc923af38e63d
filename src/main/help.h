// The program's description and the command-line usage.
#pragma once

#include "console/line_out.h"

namespace vorn {

// Writes the 80 lines of the description to one output unit.
void write_description(LineOut& unit);
// Writes the lines on how the command line is used (after the description
// for --help).
void write_usage(LineOut& unit);

}  // namespace vorn
