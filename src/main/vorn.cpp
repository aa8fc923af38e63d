// The main program.
#include "main/vorn.h"

namespace vorn {

int run_main(int, char**) { return 0; }

}  // namespace vorn
