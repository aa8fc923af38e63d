// Product collection: a product or quotient rewritten at once from its list of powers.
#pragma once

#include <array>
#include <cstdint>

#include "simplify/builders.h"
#include "simplify/compare.h"
#include "simplify/signs.h"
#include "simplify/tree_keys.h"

namespace vorn {

// A scratch list of up to 100 pairs of node numbers; a first member of 0
// marks a removed entry. Powers are (base, exponent) with exponent 0 for a
// plain factor; the terms of a sum are (term, second). Only the first count
// entries are read, each set before, so the entries are left unset: making
// a collector writes none of them (link/README.md).
struct PairList {
  static constexpr int kEntries = 100;
  std::array<std::int16_t, kEntries> first;
  std::array<std::int16_t, kEntries> second;
  int count = 0;

  int base(int i) const { return first[static_cast<std::size_t>(i)]; }
  int other(int i) const { return second[static_cast<std::size_t>(i)]; }
  void set(int i, int a, int b) {
    first[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(a);
    second[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(b);
  }
  void remove(int i) { first[static_cast<std::size_t>(i)] = 0; }
};

// Removes the entries whose first member is 0, keeping the order.
void compact(PairList& list);

// Flattens a product (looking through bracket groups, splitting quotient
// factors) into numerator and denominator lists of powers, multiplies the
// numbers into one coefficient, cancels bases found on both sides by
// subtracting exponents, adds the exponents of equal bases on one side, and
// rebuilds coefficient * numerator / denominator.
class ProductCollector {
 public:
  enum class Mode { kProduct, kQuotient };

  ProductCollector(Workspace& ws, Signs& signs, Compare& compare, Builders& build)
      : ws_(ws), signs_(signs), compare_(compare), build_(build) {}

  // Product mode for a kOpMult node, quotient mode for a kOpDiv node. The new tree,
  // or 0 when n is not of the mode's kind or an error was reported.
  int collect_product(int n, Mode mode);

  // The numerator and denominator powers of one factor; a minus taken off a
  // factor flips sign.
  struct Split {
    int nb = 0, ne = 0, db = 0, de = 0;
  };
  Split split_factor(int f, int& sign);
  // Base and exponent of b^e; an even number exponent drops the minus of the
  // base, an odd one moves it to sign.
  void split_power(int x, int& base, int& exponent, int& sign);
  int exponent_sum(int e1, int e2, int op);  // e1 op e2, op kOpAdd or kOpMinus; 0 stands for 1
  // Equal bases merged in place: the first keeps the sum of the exponents.
  void merge_bases(PairList& list);
  // The product of the powers of the list, 0 for an empty list.
  int power_product(const PairList& list);

  // Lists of at least this many bases find like bases through keys; shorter
  // ones compare every pair, which is cheaper there. Both give the same
  // result: a test sets it to compare the two.
  static constexpr int kKeyedFrom = 8;
  void set_keyed_from(int count) { keyed_from_ = count; }
  // Whether a product this collector built and found it would build again
  // as it stands is given back as it stands when it is collected again; the
  // results are the same either way: a test switches it off to compare.
  void set_memory(bool on) { memory_ = on; }

 private:
  bool flatten(int n, Mode mode);
  bool record(int c, bool denominator);
  void take_numbers();
  void cancel_across();
  int factors_out_of_range(const PairList& list);
  int plain_factors(const PairList& list);
  void note_power(PairList& list, int i, int x);
  void note_factor(int c, bool denominator);
  bool joins_what_may_leave_range(int n, Mode mode);
  bool index_bases(const PairList& list);
  int build_result();
  bool rebuilds_as_is(int r);

  Workspace& ws_;
  Signs& signs_;
  Compare& compare_;
  Builders& build_;

  PairList num_;
  PairList den_;
  double coefficient_ = 1.0;
  int sign_ = 1;
  int factors_ = 0;
  bool dry_run_ = false;  // flatten lists the factors as they stand
  int keyed_from_ = kKeyedFrom;
  // The product built last, with the workspace's count of writes then
  // (it stands as built while no node is written), its coefficient, and
  // whether it has no denominator and at most kFewFactors factors (a
  // product of more is collected again in full).
  static constexpr int kFewFactors = 8;
  struct Built {
    int root = NIL;
    std::uint32_t writes = 0;
    double coefficient = 1.0;
    bool whole = false;
  } built_;
  bool memory_ = true;
  static_assert(PairList::kEntries <= KeyIndex::kKeys);
  // The index's count follows the small members above and the keys end the
  // collector, so making it touches the page of its small members only
  // (link/README.md).
  KeyIndex index_;
  // The key of each base, written by index_bases before any is read; left
  // unset.
  std::array<std::uint64_t, PairList::kEntries> key_;
};

}  // namespace vorn
