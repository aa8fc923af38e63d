// The program's description and the command-line usage.
#pragma once

#include "console/line_out.h"

namespace vorn {

// Writes the 80 lines of the description to one output unit.
void write_description(LineOut& unit);
// Writes the usage summary of --help: the shapes of a run, the options,
// the lines and command words, and where to read more.
void write_usage(LineOut& unit);

}  // namespace vorn
