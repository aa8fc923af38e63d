// The work stack.
#include "workspace/work_stack.h"

#include <cmath>

namespace vorn {

// The depth stays unchanged, so earlier entries can still be popped.
bool WorkStack::overflow() {
  errors_.report(Msg::out_of_memory);
  return false;
}

// A refused pop leaves its outputs unwritten.
bool WorkStack::underflow() {
  errors_.report(Msg::analysis_problem);
  return false;
}

}  // namespace vorn
