// The work stack.
#include "workspace/work_stack.h"

#include <cmath>

namespace vorn {

bool WorkStack::overflow() {
  errors_.report(" ! OUT OF MEMORY (PERHAPS A SELF REFERENCING USER FUNCTION)");
  return false;
}

bool WorkStack::underflow() {
  errors_.report(" ! PROBLEM DURING EQUATION ANALYSIS ");
  return false;
}

}  // namespace vorn
