// The algebra stage: operand identity rules and the entry to term collection.
#pragma once

#include <array>

#include "simplify/builders.h"
#include "simplify/compare.h"
#include "simplify/options.h"
#include "simplify/power_division.h"
#include "simplify/product_collector.h"
#include "simplify/signs.h"
#include "simplify/simp_rules.h"
#include "simplify/sum_collector.h"

namespace vorn {

// The rules of the algebra stage, in the order the driver applies them to a
// processed node:
//   simp_rules  neutral and absorbing operands, signs, inverse pairs
//     power_rules, division_rules, factor_into_quotient: powers and quotients
//   algebra     A op A and A op -A (1, -1, 0, 2*A, A^2), then
//     collect_sum      sums and differences collected term by term
//     collect_product  products and quotients collected factor by factor
// kSignAndDivision (the sign and division rules) and kAlgebra (identities
// and collection) switch them; the driver's factor_into_quotient option
// switches factor_into_quotient.
class Algebra final : public AlgebraStage {
 public:
  // The stage builds as the simplifier does (its sums of exponents, its
  // messages), also when a caller runs it outside a simplification; so do
  // callers of the parts below, inside a Builders::SimplifierUse.
  Algebra(Workspace& ws, Signs& signs, Compare& compare, Builders& build, const SimpOptions& options);

  int simp_rules(int n) override {
    Builders::SimplifierUse use(build_);
    return rules_.simp_rules(n);
  }
  // A binary node whose operands are equal, or one the negation of the
  // other, becomes 1, -1, 0, 2*A or A^2; otherwise sums go to collect_sum and
  // products and quotients to collect_product. n itself when nothing applies.
  int algebra(int n) override;

  PowerDivision& power_division() { return power_division_; }
  SumCollector& sums() { return sums_; }
  ProductCollector& products() { return products_; }

 private:
  int equal_operands(int n, int l, int ratio);
  bool unlike(int l, int r);
  int collect(int n);

  // The fields of the few nodes a negation in place may change, to put them
  // back exactly. Only the first count are read, each written before, so
  // the nodes are left unset: making the snapshot touches only its count
  // (link/README.md).
  struct Snapshot {
    static constexpr int kNodes = 64;
    struct Saved {
      int n;
      Workspace::NodeFields fields;
    };
    std::size_t count = 0;
    std::array<Saved, kNodes> nodes;  // written before they are read
    bool take(Workspace& ws, Signs& signs, int x);
    void restore(Workspace& ws) const;
  };

  Workspace& ws_;
  const SimpOptions& options_;
  Signs& signs_;
  Compare& compare_;
  Builders& build_;
  PowerDivision power_division_;
  SimpRules rules_;
  Snapshot snapshot_;
  ProductCollector products_;
  SumCollector sums_;  // last: its kept sums are read only once it has kept one
};

}  // namespace vorn
