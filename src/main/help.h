// The program's description.
#pragma once

#include "console/line_out.h"

namespace vorn {

// Writes the 80 lines of the description to one output unit.
void write_description(LineOut& unit);

}  // namespace vorn
