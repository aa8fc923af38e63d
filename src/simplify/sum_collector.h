// Sum collection: a sum or difference rewritten at once from its list of signed terms.
#pragma once

#include "simplify/builders.h"
#include "simplify/compare.h"
#include "simplify/product_collector.h"
#include "simplify/signs.h"
#include "simplify/tree_keys.h"

namespace vorn {

// A sum that a collection built, kept as the collection of a sum that
// holds it would list it (its terms and their signs, as the walk from root
// meets them, the number apart), with what that collection's preparing and
// gathering would make of each term, and the chain of each side as it was
// built, term by term. It holds while no node it was read from changes: those
// nodes carry its guard tag (or an earlier one) in the workspace.
struct BuiltSum {
  static constexpr int kEntries = PairList::kEntries;
  // Set when it is made; read only while its slot's tag says it keeps a
  // sum, so a collector's kept sums take no page a short run touches.
  int root;                                  // the sum or difference a walk enters
  std::uint32_t tag;                         // its guard tag
  std::uint32_t changes;                     // the workspace's count of guarded changes when it was made
  int count;                                 // terms, the number apart
  int plus;                                  // terms [0, plus) are listed with +1, the others with -1
  int number;                                // the number node, 0 for none
  bool number_first;                         // listed first with +1, else before term plus with -1
  std::array<std::int16_t, kEntries> node;   // the term as the walk lists it
  std::array<std::int16_t, kEntries> chain;  // its side's chain once the term is on it
  // For a stable term: preparing gives (s * first, second) for the sign s it
  // is listed with, and gathering, when no other term shares a key with it,
  // gives (node, s) back (a product is rebuilt as it stands).
  std::array<std::int16_t, kEntries> first;
  std::array<std::int16_t, kEntries> second;
  std::array<bool, kEntries> stable;
  bool all_stable;
  // The keys of each term's factors as preparing splits it (a negation in
  // place leaves them), while the fact stamps are of epoch keys_epoch; the
  // highest of their trees, which tells whether keys may be used at all;
  // and, when indexed, the index of the terms by those keys, in their order.
  bool keyed;
  std::uint32_t keys_epoch;
  int key_height;
  std::array<std::uint64_t, kEntries> first_key;
  std::array<std::uint64_t, kEntries> second_key;
  bool indexed;
  KeyIndex index;
};

// Flattens a tree of sums and differences (looking through bracket groups)
// into signed terms, adds the numbers into one, gathers terms that share a
// factor (a*b + a*c -> a*(b + c), x + x*3 -> x*(1 + 3)) and rebuilds the
// positive terms minus the bracketed negative ones, the number in front. The
// terms keep the order of the flattened list.
//
// A long sum is mostly collected again and again: the driver collects each
// level of a chain (((a+b)+c)+d)... in turn, every pass, and the next level
// lists the terms the last one built. So each collection keeps what it built
// (BuiltSum), and the next one that meets it first on its walk takes its
// terms from there, with their prepared pairs and keys, passes a stable term
// whose keys no other term shares through gathering as it is, and links the
// chains it would build again term for term as they stand. Each of these
// steps gives what the whole work gives, node for node in value and
// structure, as long as none of the nodes read changed (the workspace logs
// it); a step after such a change does the whole work.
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
  // Whether collections take from what earlier ones built; the results are
  // the same either way: a test switches it off to compare.
  void set_memory(bool on) { memory_ = on; }

 private:
  bool flatten(int n);
  bool record(int c, int sign);
  bool splice(int c, int sign);
  const BuiltSum* find_built(int c);
  bool still_known() const;
  // still_known() as of the last step that may have changed a node.
  void check_known() { known_ok_ = still_known(); }
  int take_numbers();
  int single_term(int number);
  void prepare();
  void prepare_term(int i, int t, int s);
  void set_known_pair(int i);
  void gather();
  bool index_terms();
  bool key_term(int j, int room);
  void gather_one(int i, bool keyed);
  int rebuild(int number);

  // One side of a rebuilt sum: the terms of a side of the kept sum it
  // starts with, as they stand ([from, next) of the kept terms), then the
  // terms it chains itself.
  struct Side {
    int chain = 0;
    int from = 0, to = 0, next = 0;
    bool sharing = false;
    int count = 0;  // the terms it chains itself
    std::array<std::int16_t, BuiltSum::kEntries> node;
    std::array<std::int16_t, BuiltSum::kEntries> appended;
    std::array<std::int16_t, BuiltSum::kEntries> chain_at;
    void reset() {
      chain = from = to = next = count = 0;
      sharing = false;
    }
  };
  void start_sharing(Side& side, int from, int to);
  void stop_sharing(Side& side);
  void append(Side& side, int t);
  void remember(int number);
  bool fill_side(BuiltSum& b, const Side& side, bool listed_keys);
  void learn_term(BuiltSum& b, int i, int core);
  bool learn_keys(BuiltSum& b, int i, int core);
  void guard_read(int x, std::uint32_t tag);

  Workspace& ws_;
  Signs& signs_;
  Compare& compare_;
  Builders& build_;

  PairList terms_;
  int keyed_from_ = kKeyedFrom;
  bool memory_ = true;

  // The sums built last; the one the present collection took its first
  // terms from, with the sign it was met with, how many of the list's terms
  // are its own (with its number), and the workspace's count of changes
  // then. While its terms are lazy they still read (node, sign): their
  // prepared pairs are set where they are needed.
  static constexpr int kKept = 8;
  // Sums of fewer terms are not kept: collecting them again costs little,
  // keeping them costs more.
  static constexpr int kKeptFrom = 6;
  std::array<std::uint32_t, kKept> built_tags_{};  // a slot's tag, 0 while it keeps nothing
  std::uint32_t kept_slots_ = 0;                   // a bit for each slot that keeps a sum
  bool keeping_ = false;                           // the sum being rebuilt will be kept
  int next_built_ = 0;
  const BuiltSum* known_ = nullptr;
  int known_sign_ = 1;
  int known_count_ = 0;
  int known_listed_ = 0;
  std::uint32_t known_changes_ = 0;
  bool known_ok_ = false;
  bool lazy_ = false;
  // What gathering did: the kept terms at the front that it passed through
  // as they were, whether it merged any terms, whether it had keys.
  int untouched_ = 0;
  bool merged_ = false;
  bool keyed_ = false;
  int key_height_ = 0;             // the highest tree the keys were made of
  std::uint32_t index_epoch_ = 0;  // the fact stamps' epoch they were made in
  // Whether every positive term came before every negative one.
  bool ordered_ = true;
  // How the rebuilt sum hangs together: the node a walk enters, the number's
  // side and the node that puts it in front, the group over the negative
  // side, and whether the whole was a negative side made -(chain).
  struct Shape {
    int root = 0;
    bool number_negative = false;
    int front = 0;
    int bracket = 0;
    bool negated = false;
  } shape_;
  // Made when the first sum is kept.
  std::unique_ptr<std::array<BuiltSum, kKept>> built_;
  Side pos_side_;
  Side neg_side_;
  // Two negations for each term gathered, each at most one group deeper.
  static constexpr int kDepthMargin = 2 * PairList::kEntries + 8;
  static_assert(2 * PairList::kEntries <= KeyIndex::kKeys);
  static_assert(PairList::kEntries <= KeyIndex::kEntries);
  KeyIndex index_;
  // The keys of each term's two bases, written by index_terms (or copied
  // from a kept sum) before any is read; left unset.
  std::array<std::uint64_t, PairList::kEntries> first_key_;
  std::array<std::uint64_t, PairList::kEntries> second_key_;
};

}  // namespace vorn
