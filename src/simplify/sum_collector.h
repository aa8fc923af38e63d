// Sum collection: a sum or difference rewritten at once from its list of signed terms.
#pragma once

#include "simplify/builders.h"
#include "simplify/compare.h"
#include "simplify/product_collector.h"
#include "simplify/signs.h"
#include "simplify/tree_keys.h"

namespace vorn {

// Flattens a tree of sums and differences (looking through bracket groups)
// into signed terms, adds the numbers into one, gathers terms that share a
// factor (a*b + a*c -> a*(b + c), x + x*3 -> x*(1 + 3)) and rebuilds the
// positive terms minus the bracketed negative ones, the number in front. The
// terms keep the order of the flattened list.
class SumCollector {
 public:
  SumCollector(Workspace& ws, Signs& signs, Compare& compare, Builders& build)
      : ws_(ws), signs_(signs), compare_(compare), build_(build) {}

  // The new sum, or 0 when n stays in place (perhaps changed in place).
  int collect_sum(int n);

  // One term being gathered: c carries the term's sign as the sign of its
  // node number, b is its second factor (0 for none) or, once merged, the
  // signed sum of the merged cofactors.
  struct Gather {
    int c;
    int b;
    int merged;
  };
  // True when the candidate's x is the same expression as g.c; y (the
  // cofactor, signed with x) is then added into g.b.
  bool gather_match(Gather& g, int x, int y);
  // A new kOpAdd node p' + q', a negative number standing for the negated node.
  int signed_sum(int p, int q);

  // Lists of at least this many terms find like terms through keys; shorter
  // ones compare every pair, which is cheaper there. Both give the same
  // result: a test sets it to compare the two.
  static constexpr int kKeyedFrom = 8;
  void set_keyed_from(int count) { keyed_from_ = count; }

 private:
  bool flatten(int n);
  bool record(int c, int sign);
  int take_numbers();
  int single_term(int number);
  void prepare();
  void gather();
  bool index_terms();
  void gather_one(int i, bool keyed);
  int rebuild(int number);

  Workspace& ws_;
  Signs& signs_;
  Compare& compare_;
  Builders& build_;

  PairList terms_;
  int keyed_from_ = kKeyedFrom;
  // Two negations for each term gathered, each at most one group deeper.
  static constexpr int kDepthMargin = 2 * PairList::kEntries + 8;
  static_assert(2 * PairList::kEntries <= KeyIndex::kKeys);
  KeyIndex index_;
  std::array<std::uint64_t, PairList::kEntries> first_key_{};
  std::array<std::uint64_t, PairList::kEntries> second_key_{};
};

}  // namespace vorn
