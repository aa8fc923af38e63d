// The simplification option flags and the algebra stage the driver calls.
#pragma once

#include <array>

namespace vorn {

enum SimpFlag : int {
  kIteratePasses = 1,    // repeated passes, up to 3 repetitions of the node rules
  kSignChains = 2,       // collapsing of sign chains
  kSignSons = 3,         // with 2: normalising the chains under each node
  kFoldOperators = 4,    // folding an operator of two numbers
  kFoldFunctions = 5,    // evaluating a permanent function of a number
  kSignAndDivision = 6,  // the sign and division rules
  kAlgebra = 7,          // operand identities, term collection, alternation
};

// All seven flags start on. Only the driver changes them, for one call.
struct SimpOptions {
  std::array<int, 8> flag{0, 1, 1, 1, 1, 1, 1, 1};  // index 1..7
  // Whether the sign and division rules move a factor into a quotient
  // (x * (p/q) -> (x*p)/q): not in the passes with the algebra stage, whose
  // collection does better (while kAlgebra is on).
  bool factor_into_quotient = true;

  bool on(SimpFlag f) const { return flag[static_cast<std::size_t>(f)] != 0; }
  bool all_off() const {
    for (int i = 1; i <= 7; ++i)
      if (flag[static_cast<std::size_t>(i)] != 0) return false;
    return true;
  }
};

// The algebra stage of a pass: the sign and identity rules, then the
// operand identity rules and term collection. Each takes the node being
// processed and gives the node that replaces it.
class AlgebraStage {
 public:
  virtual ~AlgebraStage() = default;
  virtual int simp_rules(int n) = 0;
  virtual int algebra(int n) = 0;
};

}  // namespace vorn
