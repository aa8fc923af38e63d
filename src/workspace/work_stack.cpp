// The work stack.
#include "workspace/work_stack.h"

#include <cmath>

namespace vorn {

bool WorkStack::overflow() {
  errors_.report(Msg::kOutOfMemory);
  return false;
}

bool WorkStack::underflow() {
  errors_.report(Msg::kAnalysisProblem);
  return false;
}

}  // namespace vorn
