// Sum collection.
#include "simplify/sum_collector.h"

#include <algorithm>
#include <cmath>

#include "simplify/chain_walk.h"

namespace vorn {

namespace {
int magnitude(int x) { return x < 0 ? -x : x; }
int sign_of(int x) { return x < 0 ? -1 : 1; }

// Removes the entries from `from` on whose first member is 0, keeping the order.
void compact_from(PairList& list, int from) {
  int kept = from;
  for (int i = from; i < list.count; ++i)
    if (list.base(i) != 0) list.set(kept++, list.base(i), list.other(i));
  list.count = kept;
}
}  // namespace

bool SumCollector::record(int c, int sign) {
  if (terms_.count >= PairList::kEntries) {
    ws_.errors().report(Msg::kTooManyTerms);
    return false;
  }
  terms_.set(terms_.count++, c, sign);
  return true;
}

// The terms left to right, each with the product of the signs of the
// groups above it and of the differences it is the right side of. A sum an
// earlier collection built, met first, lists its terms from what it kept.
bool SumCollector::flatten(int n) {
  struct Terms {
    SumCollector& sums;
    int sign = 1;
    bool chain(int c) { return sums.ws_.is_oper(c, kOpAdd) || sums.ws_.is_oper(c, kOpMinus); }
    int tag() const { return sign; }
    void left(int s) { sign *= s; }
    void right(int p, int tag, int s) { sign = (sums.ws_.is_oper(p, kOpMinus) ? -tag : tag) * s; }
    bool record(int c) { return sums.record(c, sign); }
    bool spliced(int c) { return sums.terms_.count == 0 && sums.splice(c, sign); }
  } terms{*this};
  known_ = nullptr;
  known_count_ = 0;
  known_listed_ = 0;
  known_ok_ = false;
  lazy_ = false;
  return walk_chain(ws_, signs_, n, terms, Msg::kStopSumWalk);
}

// A kept sum holds while its root is still the node it guarded (not taken
// again since, which clears the guard) and no node it guards changed. The
// walk may meet it, or a copy of its top node (a group over a sum is
// collapsed so): the copy lists what the root lists.
const BuiltSum* SumCollector::find_built(int c) {
  if (!memory_ || kept_slots_ == 0) return nullptr;
  for (std::size_t slot = 0; slot < kKept; ++slot) {
    if (built_tags_[slot] == 0) continue;
    BuiltSum& b = (*built_)[slot];
    if (b.root != c) {
      int r = b.root;
      if (ws_.kind(r) != ws_.kind(c) || ws_.value(r) != ws_.value(c) || ws_.ls(r) != ws_.ls(c) ||
          ws_.rs(r) != ws_.rs(c))
        continue;
    }
    std::uint32_t t = ws_.guard_tag(b.root);
    if (ws_.kind(b.root) == Kind::kUnused || t == 0 || t > b.tag || ws_.changed_since(b.changes, b.tag)) {
      built_tags_[slot] = 0;
      kept_slots_ &= ~(1u << slot);
      continue;
    }
    return &b;
  }
  return nullptr;
}

// The terms of the kept sum at c, met with the sign `sign`, in the order the
// walk would list them, when the walk would not fill the list or the work
// stack on its way through them (it then goes on and says so itself): it
// would take an entry for each sum or difference on its way down, and a
// kept sum has fewer of them than it lists terms, plus three.
bool SumCollector::splice(int c, int sign) {
  const BuiltSum* b = find_built(c);
  if (b == nullptr) return false;
  int listed = b->count + (b->number != 0 ? 1 : 0);
  if (terms_.count + listed > PairList::kEntries) return false;
  if (ws_.stack().depth() + listed + 4 >= WorkStack::kUsable) return false;
  known_ = b;
  auto put = [this](int from, int to, int s) {
    auto* node = terms_.first.data() + terms_.count;
    auto* signs = terms_.second.data() + terms_.count;
    std::copy(known_->node.begin() + from, known_->node.begin() + to, node);
    std::fill(signs, signs + (to - from), static_cast<std::int16_t>(s));
    terms_.count += to - from;
  };
  if (b->number != 0 && b->number_first) terms_.set(terms_.count++, b->number, sign);
  put(0, b->plus, sign);
  if (b->number != 0 && !b->number_first) terms_.set(terms_.count++, b->number, -sign);
  put(b->plus, b->count, -sign);
  known_sign_ = sign;
  known_count_ = b->count;
  known_listed_ = listed;
  known_changes_ = ws_.guarded_changes();
  known_ok_ = true;
  return true;
}

// Whether the kept sum the list started from still reads as it was kept.
bool SumCollector::still_known() const {
  return known_ != nullptr && !ws_.changed_since(known_changes_, known_->tag);
}

// Adds the number terms into one new number node (0 when they sum to 0) and
// takes them off the list. The kept sum's terms hold no number; its own
// number is the first one listed.
int SumCollector::take_numbers() {
  double sum = 0.0;
  double largest = 0.0;
  int from = 0;
  if (known_ != nullptr) {
    from = known_count_;
    if (known_->number != 0) {
      int at = known_->number_first ? 0 : known_->plus;
      int t = terms_.base(at);
      sum += ws_.value(t) * terms_.other(at);
      largest = std::fabs(ws_.value(t));
      std::copy(terms_.first.begin() + at + 1, terms_.first.begin() + terms_.count,
                terms_.first.begin() + at);
      std::copy(terms_.second.begin() + at + 1, terms_.second.begin() + terms_.count,
                terms_.second.begin() + at);
      --terms_.count;
    }
  }
  for (int i = from; i < terms_.count; ++i) {
    int t = terms_.base(i);
    if (!ws_.is_value(t)) continue;
    sum += ws_.value(t) * terms_.other(i);
    largest = std::max(largest, std::fabs(ws_.value(t)));
    terms_.remove(i);
  }
  compact_from(terms_, from);
  sum = collected_sum(sum, largest);
  return sum != 0.0 ? ws_.make_leaf(sum, Kind::kValue) : 0;
}

// One term t, with the number (if any) after it: t + number, or t - |number|
// for a negative one. (t + -2 would become t - 2 by the sign rules and then
// t + -2 again here, every pass, for any t but a simple one.)
int SumCollector::single_term(int number) {
  int t = terms_.base(0);
  if (terms_.other(0) == -1) signs_.negate_in_place(t, Negate::kMayCreate);
  if (number == 0) return t;
  if (ws_.value(number) < 0) {
    ws_.set_value(number, -ws_.value(number));
    return build_.build_binary(kOpMinus, t, number);
  }
  return build_.build_binary(kOpAdd, t, number);
}

// Each term becomes (signed first factor, second factor), or (signed term,
// 0) when it is not a product. A stable kept term's pair is known; when all
// of them are stable, preparing them changes nothing, and their pairs are
// set only where they are needed (lazy).
void SumCollector::prepare() {
  int from = 0;
  if (known_ok_ && known_->all_stable) {
    lazy_ = true;
    from = known_count_;
  }
  std::uint32_t before = ws_.guarded_changes();
  for (int i = from; i < terms_.count; ++i) {
    int t = terms_.base(i);
    int s = terms_.other(i);
    if (i >= known_count_ || !known_ok_) {
      prepare_term(i, t, s);
    } else if (known_->stable[static_cast<std::size_t>(i)]) {
      set_known_pair(i);
    } else {
      prepare_term(i, t, s);
      check_known();
    }
  }
  if (known_ok_ && ws_.guarded_changes() != before) check_known();
}

// The pair of kept term i as preparing makes it, from the sign it is listed
// with (the list may hold the pair already).
void SumCollector::set_known_pair(int i) {
  auto k = static_cast<std::size_t>(i);
  int s = i < known_->plus ? known_sign_ : -known_sign_;
  terms_.set(i, s * known_->first[k], known_->second[k]);
}

void SumCollector::prepare_term(int i, int t, int s) {
  if (!ws_.is_oper(t, kOpMult)) {
    if (signs_.is_negative(t)) {
      signs_.negate_in_place(t, Negate::kMayCreate);
      s = -s;
    }
    terms_.set(i, s * t, 0);
    return;
  }
  int a = signs_.signed_core(ws_.ls(t), s);
  int b = signs_.signed_core(ws_.rs(t), s);
  terms_.set(i, s * a, b);
}

bool SumCollector::gather_match(Gather& g, int x, int y) {
  if (x == 0) return false;
  if (compare_.same_tree(magnitude(g.c), magnitude(x)) == 0) return false;
  if (y == 0) y = ws_.make_leaf(1.0, Kind::kValue);
  if (x < 0) y = -y;
  if (g.merged == 0) {
    int one = ws_.make_leaf(1.0, Kind::kValue);
    g.b = g.c < 0 ? -one : one;
    g.c = magnitude(g.c);
    g.merged = 1;
  } else if (g.merged == 1 && g.c < 0) {
    g.b = -g.b;
    g.c = -g.c;
  }
  g.b = signed_sum(g.b, y);
  ++g.merged;
  return true;
}

int SumCollector::signed_sum(int p, int q) {
  int m = ws_.make_oper(kOpAdd);
  for (int* v : {&p, &q}) {
    if (*v >= 0) continue;
    *v = -*v;
    if (ws_.is_oper(*v, kOpPower) || ws_.is_oper(*v, kOpDiv)) *v = build_.bracket(*v);
    signs_.negate_in_place(*v, Negate::kMayCreate);
  }
  ws_.set_ls(m, p);
  ws_.set_rs(m, q);
  return m;
}

// Term i against every later term, with either factor as the shared one:
//   a*b + a*c -> a*(b + c);  x + x*k -> x*(1 + k)
// A product that finds no partner tries again with its factors swapped; a
// term that stays alone goes back to (term, sign). The later terms are those
// still in the list, in its order; with keys, only those whose factor has
// the key of term i's shared one are tried, the others could not match.
void SumCollector::gather_one(int i, bool keyed) {
  int t0 = terms_.base(i);
  int s0 = terms_.other(i);
  // A stable kept product that meets no partner is built as it stands.
  auto at = static_cast<std::size_t>(i);
  int as_built = i < known_count_ && known_->stable[at] ? known_->node[at] : 0;
  for (int pass = 1;; ++pass) {
    Gather g{terms_.base(i), terms_.other(i), 0};
    if (g.b < 0) ws_.errors().stop(Msg::kStopNegativeSecond);
    g.merged = g.b > 0 ? 1 : 0;
    // A factor whose key is not the shared one's is no match: its test
    // would change nothing, so it is not made.
    std::uint64_t key = 0;
    if (keyed) key = (pass == 1 ? first_key_ : second_key_)[static_cast<std::size_t>(i)];
    auto try_term = [&](int j) {
      if (j <= i) return true;
      int x = terms_.base(j);
      int y = terms_.other(j);
      if (x == 0) return true;  // gathered already
      auto k = static_cast<std::size_t>(j);
      bool first = !keyed || first_key_[k] == key;
      bool second = !keyed || (y != 0 && second_key_[k] == key);
      if ((first && gather_match(g, x, y)) || (second && gather_match(g, y, x))) {
        terms_.remove(j);
        merged_ = true;
      }
      return true;
    };
    if (keyed) {
      index_.each(key, try_term);
    } else {
      for (int j = i + 1; j < terms_.count; ++j) try_term(j);
    }
    if (g.merged == 0) {
      terms_.set(i, magnitude(t0), sign_of(t0));
      return;
    }
    if (g.merged == 1 && pass == 1) {
      terms_.set(i, sign_of(t0) * s0, magnitude(t0));
      continue;
    }
    if (g.merged == 1) {
      g.c = t0;
      g.b = s0;
      if (as_built != 0 && known_ok_) {
        terms_.set(i, as_built, sign_of(g.c));
        return;
      }
    }
    int c = magnitude(g.c);
    if (!ws_.is_atom_or_group(c)) c = build_.bracket(c);
    int b = g.b;
    if (!ws_.is_atom_or_group(b)) b = build_.bracket(b);
    terms_.set(i, build_.build_binary_bare(kOpMult, c, b), sign_of(g.c));
    return;
  }
}

// The keys of term j's pair; false when a tree is too deep for keys.
bool SumCollector::key_term(int j, int room) {
  auto k = static_cast<std::size_t>(j);
  TreeKeys& keys = compare_.keys();
  int x = magnitude(terms_.base(j));
  int y = terms_.other(j);
  if (!keys.key(x, room, first_key_[k])) return false;
  second_key_[k] = 0;
  if (y != 0 && !keys.key(y, room, second_key_[k])) return false;
  key_height_ = std::max({key_height_, keys.height(x), keys.height(y)});
  return true;
}

// The keys of both factors of every term, in an index. Gathering changes
// trees in place only by negating them (a cofactor, the shared factor's
// first partner), which leaves every key as it was, also where a negated
// node is shared with another term; the keys made here stay true to the
// end. Such a negation may put a group into a tree, one level more for each:
// a tree that comes within kDepthMargin of the room a comparison has leaves
// the terms to the pairwise road. The kept sum's terms have their keys from
// when it was built, while no stamp has gone stale since, and its index
// with them when it has one.
bool SumCollector::index_terms() {
  key_height_ = 0;
  index_epoch_ = ws_.facts_epoch();
  auto materialize = [this] {
    if (!lazy_) return;
    for (int i = 0; i < known_count_; ++i) set_known_pair(i);
    lazy_ = false;
  };
  if (terms_.count < keyed_from_) {
    materialize();
    return false;
  }
  int room = compare_.path_room() - kDepthMargin;
  int start = 0;
  if (known_ != nullptr && known_->keyed && known_->keys_epoch == ws_.facts_epoch() &&
      (known_->key_height == 0 || known_->key_height <= room)) {
    std::copy_n(known_->first_key.begin(), known_count_, first_key_.begin());
    std::copy_n(known_->second_key.begin(), known_count_, second_key_.begin());
    key_height_ = known_->key_height;
    if (known_->indexed) {
      index_.copy_from(known_->index);
    } else {
      index_.clear();
      for (int j = 0; j < known_count_; ++j) {
        auto k = static_cast<std::size_t>(j);
        int y = lazy_ ? known_->second[k] : terms_.other(j);
        index_.add(first_key_[k], j);
        if (y != 0 && second_key_[k] != first_key_[k]) index_.add(second_key_[k], j);
      }
    }
    start = known_count_;
  } else {
    materialize();
    index_.clear();
  }
  for (int j = start; j < terms_.count; ++j) {
    if (!key_term(j, room)) {
      materialize();
      return false;
    }
    auto k = static_cast<std::size_t>(j);
    index_.add(first_key_[k], j);
    if (terms_.other(j) != 0 && second_key_[k] != first_key_[k]) index_.add(second_key_[k], j);
  }
  return true;
}

// Terms gathered into an earlier one leave the list at the end; the order of
// the others is kept. A stable kept term that shares no key with another
// term meets no partner, and comes out as it went in. A lazy kept term gets
// its pair before it is gathered, or tried as a partner.
void SumCollector::gather() {
  merged_ = false;
  untouched_ = 0;
  bool keyed = index_terms();
  keyed_ = keyed;
  if (lazy_)
    for (int i = 0; i < known_count_; ++i)
      if (index_.shared(i)) set_known_pair(i);
  bool front = true;
  for (int i = 0; i < terms_.count && !ws_.errors().any(); ++i) {
    if (terms_.base(i) == 0) {
      front = false;
      continue;
    }
    bool known = i < known_count_;
    auto k = static_cast<std::size_t>(i);
    int sign = known && i < known_->plus ? known_sign_ : -known_sign_;
    if (known) {
      if (keyed && known_ok_ && known_->stable[k] && !index_.shared(i)) {
        if (!lazy_) terms_.set(i, known_->node[k], sign);
        if (front) ++untouched_;
        continue;
      }
      if (lazy_) set_known_pair(i);
    }
    std::uint32_t before = ws_.guarded_changes();
    gather_one(i, keyed);
    if (known_ok_ && ws_.guarded_changes() != before) check_known();
    // A kept term that met no partner and came out as it stood.
    if (front && known && terms_.base(i) == known_->node[k] && terms_.other(i) == sign) ++untouched_;
    else front = false;
  }
  lazy_ = false;
  if (merged_) compact(terms_);
}

void SumCollector::start_sharing(Side& side, int from, int to) {
  side.from = from;
  side.to = to;
  side.next = from;
  side.sharing = from < to;
}

// The side's chain as the kept sum built it up to its last shared term.
void SumCollector::stop_sharing(Side& side) {
  if (!side.sharing) return;
  side.sharing = false;
  if (side.next > side.from) side.chain = known_->chain[static_cast<std::size_t>(side.next - 1)];
}

// A quotient goes on its side inside a group.
void SumCollector::append(Side& side, int t) {
  int a = ws_.is_oper(t, kOpDiv) ? build_.bracket(t) : t;
  side.chain = side.chain == 0 ? a : build_.build_binary_bare(kOpAdd, side.chain, a);
  if (!keeping_) return;
  auto k = static_cast<std::size_t>(side.count++);
  side.node[k] = static_cast<std::int16_t>(t);
  side.appended[k] = static_cast<std::int16_t>(a);
  side.chain_at[k] = static_cast<std::int16_t>(side.chain);
}

// positive terms - (negative terms), the number in front of its side. Each
// term first shows no minus of its own (its sign goes to its side); then
// the sides are chained. A side that begins with the terms of a side of the
// kept sum, in its order and as they stand, takes that side's chain up to
// there; the chain it would build again is the same, node for node. The
// kept terms gathering passed through at the front are such terms.
int SumCollector::rebuild(int number) {
  if (ws_.errors().any()) return 0;  // the workspace filled while gathering
  int u = known_ok_ ? untouched_ : 0;
  int plus = known_ != nullptr ? known_->plus : 0;
  bool positive = number != 0 && !(ws_.value(number) < 0);
  if (known_sign_ > 0 ? std::min(u, plus) > 0 : u > plus) positive = true;
  ordered_ = !(known_sign_ < 0 && u > plus && plus > 0);
  bool negatives = known_sign_ > 0 ? u > plus : plus > 0 && u > 0;
  for (int i = u; i < terms_.count; ++i) {
    int t = terms_.base(i);
    int s = terms_.other(i);
    if (ws_.is_negated(t)) {
      signs_.negate_in_place(t, Negate::kMayCreate);
      s = -s;
    }
    terms_.set(i, t, s);
    if (s > 0) {
      positive = true;
      if (negatives) ordered_ = false;
    } else {
      negatives = true;
    }
  }
  pos_side_.reset();
  neg_side_.reset();
  // What the sides hold is recorded only for a sum that will be kept.
  keeping_ = memory_ && terms_.count >= kKeptFrom;
  // A sum of negative terms alone is negated at the end, which would change
  // a chain it shared.
  int from = 0;
  if (positive && still_known()) {
    Side& a = known_sign_ > 0 ? pos_side_ : neg_side_;
    Side& b = known_sign_ > 0 ? neg_side_ : pos_side_;
    start_sharing(a, 0, plus);
    start_sharing(b, plus, known_->count);
    a.next = std::min(u, plus);
    b.next = std::max(u, plus);
    from = u;
  }
  for (int i = from; i < terms_.count; ++i) {
    int t = terms_.base(i);
    Side& side = terms_.other(i) > 0 ? pos_side_ : neg_side_;
    if (side.sharing && side.next < side.to && t == known_->node[static_cast<std::size_t>(side.next)]) {
      ++side.next;
      continue;
    }
    stop_sharing(side);
    append(side, t);
  }
  stop_sharing(pos_side_);
  stop_sharing(neg_side_);
  int pos = pos_side_.chain;
  int neg = neg_side_.chain;
  Shape& shape = shape_;
  shape = Shape{};
  if (number != 0) {
    auto in_front = [this](int x, int sum) {
      return sum == 0 ? x : build_.build_binary_bare(kOpAdd, x, sum);
    };
    if (ws_.value(number) < 0) {
      signs_.negate_in_place(number, Negate::kMayCreate);
      neg = in_front(number, neg);
      shape.number_negative = true;
      if (neg != number) shape.front = neg;
    } else {
      pos = in_front(number, pos);
      if (pos != number) shape.front = pos;
    }
  }
  int result = 0;
  if (pos != 0 && neg == 0) {
    result = pos;
    shape.root = pos;
  } else if (neg != 0 && pos == 0) {
    int top = neg;
    signs_.negate_in_place(neg, Negate::kMayCreate);
    result = neg;
    // A chain made -(chain): its top node now holds the group, over a copy.
    if (result == top && ws_.is_group(top) && ws_.is_negated(top) && ws_.is_oper(ws_.rs(top), kOpAdd)) {
      shape.root = ws_.rs(top);
      shape.negated = true;
      if (shape.front == top) shape.front = shape.root;
    }
  } else if (pos != 0) {
    if (!ws_.is_atom_or_group(neg)) {
      neg = build_.bracket(neg);
      shape.bracket = neg;
    }
    result = build_.build_binary(kOpMinus, pos, neg);
    if (ws_.is_group(result) && ws_.is_oper(ws_.rs(result), kOpMinus)) shape.root = ws_.rs(result);
  } else if (!ws_.errors().any()) {
    // A builder that found the workspace full has said so already.
    ws_.errors().report(Msg::kBadPlaceInSum);
  }
  if (shape.root != 0 && !ws_.errors().any()) remember(number);
  return result;
}

// The nodes the walk, the preparing and the gathering of a term read: the
// groups from where it hangs to its core, the core, a product's left son
// (its sign is the product's), and for a product that is split the same for
// each factor.
void SumCollector::guard_read(int x, std::uint32_t tag) {
  auto groups = [&](int n) {
    while (ws_.is_group(n)) {
      ws_.guard(n, tag);
      n = ws_.rs(n);
    }
    ws_.guard(n, tag);
    int op = ws_.oper_of(n);
    if (op == kOpMult || op == kOpDiv || op == kOpMod) ws_.guard(ws_.ls(n), tag);
    return n;
  };
  int core = groups(x);
  if (!ws_.is_oper(core, kOpMult)) return;
  groups(ws_.ls(core));
  groups(ws_.rs(core));
}

// What preparing and gathering would make of the term listed at i with the
// sign +1 (the sign s multiplies the pair's first member): a term that is
// not a product, or a product whose factors are read without a minus, is
// left as it is; such a product is stable when its factors hang from it as
// gathering builds a product that meets no partner (a factor that carries
// its sign directly, any other inside one positive group), so that it is
// built again as it stands. A number 0 or 1 as a factor, or two numbers,
// would be built into something else.
void SumCollector::learn_term(BuiltSum& b, int i, int core) {
  auto k = static_cast<std::size_t>(i);
  b.stable[k] = false;
  b.first[k] = 0;
  b.second[k] = 0;
  if (!ws_.is_oper(core, kOpMult)) {
    if (signs_.is_negative(core)) return;
    b.first[k] = static_cast<std::int16_t>(core);
    b.stable[k] = true;
    return;
  }
  int l = ws_.ls(core);
  int r = ws_.rs(core);
  Signs::Core a = signs_.strip_signs(l);
  Signs::Core c = signs_.strip_signs(r);
  if (a.sign != 1 || c.sign != 1 || signs_.is_negative(a.node) || signs_.is_negative(c.node)) return;
  auto as_built = [this](int hung, int f) {
    if (ws_.is_atom_or_group(f)) return hung == f;
    return ws_.is_group(hung) && ws_.value(hung) == 1.0 && ws_.rs(hung) == f;
  };
  if (!as_built(l, a.node) || !as_built(r, c.node)) return;
  auto unit = [this](int f) { return ws_.is_value(f) && (ws_.value(f) == 0.0 || ws_.value(f) == 1.0); };
  if (unit(a.node) || unit(c.node) || (ws_.is_value(a.node) && ws_.is_value(c.node))) return;
  b.first[k] = static_cast<std::int16_t>(a.node);
  b.second[k] = static_cast<std::int16_t>(c.node);
  b.stable[k] = true;
}

// The keys preparing's split of a term would be indexed with: its factors'
// cores for a product, the term itself otherwise.
bool SumCollector::learn_keys(BuiltSum& b, int i, int core) {
  auto k = static_cast<std::size_t>(i);
  TreeKeys& keys = compare_.keys();
  int first = core;
  int second = 0;
  if (ws_.is_oper(core, kOpMult)) {
    first = signs_.strip_signs(ws_.ls(core)).node;
    second = signs_.strip_signs(ws_.rs(core)).node;
  }
  constexpr int kAny = Workspace::kNodes;
  b.second_key[k] = 0;
  if (!keys.key(first, kAny, b.first_key[k]) || (second != 0 && !keys.key(second, kAny, b.second_key[k])))
    return false;
  b.key_height = std::max({b.key_height, keys.height(first), keys.height(second)});
  return true;
}

// The terms of one side as the walk lists them, after those of the sides
// before: the terms taken from the kept sum (the first ones) keep what was
// learnt of them. With listed_keys, the keys the list was indexed with are
// the terms' own. false when a term would not list as itself (a number, a
// sum, a minus left on it).
bool SumCollector::fill_side(BuiltSum& b, const Side& side, bool listed_keys) {
  int shared = side.next - side.from;
  if (shared > 0) {
    auto copy = [&](const auto& src, auto& dst) {
      std::copy_n(src.begin() + side.from, shared, dst.begin() + b.count);
    };
    copy(known_->node, b.node);
    copy(known_->chain, b.chain);
    copy(known_->first, b.first);
    copy(known_->second, b.second);
    copy(known_->stable, b.stable);
    if (!listed_keys) {
      copy(known_->first_key, b.first_key);
      copy(known_->second_key, b.second_key);
    }
    b.all_stable = b.all_stable && known_->all_stable;
    b.count += shared;
  }
  for (int j = 0; j < side.count; ++j) {
    auto k = static_cast<std::size_t>(j);
    auto i = static_cast<std::size_t>(b.count++);
    Signs::Core c = signs_.strip_signs(side.appended[k]);
    if (c.sign != 1 || ws_.is_value(c.node) || ws_.is_oper(c.node, kOpAdd) || ws_.is_oper(c.node, kOpMinus))
      return false;
    b.node[i] = static_cast<std::int16_t>(c.node);
    b.chain[i] = side.chain_at[k];
    learn_term(b, static_cast<int>(i), c.node);
    b.all_stable = b.all_stable && b.stable[i];
    if (!listed_keys && b.keyed) b.keyed = learn_keys(b, static_cast<int>(i), c.node);
    guard_read(side.appended[k], b.tag);
    ws_.guard(side.chain_at[k], b.tag);
  }
  return true;
}

// The sum just built, kept in a slot other than the one it was taken from.
// When the list kept its order and lost or merged no term, its keys and its
// index are the kept sum's.
void SumCollector::remember(int number) {
  if (!keeping_ || (known_ != nullptr && !still_known())) return;
  if (built_ == nullptr) built_.reset(new std::array<BuiltSum, kKept>);  // written before they are read
  int slot = next_built_;
  if (known_ == &(*built_)[static_cast<std::size_t>(slot)]) slot = (slot + 1) % kKept;
  next_built_ = (slot + 1) % kKept;
  BuiltSum& b = (*built_)[static_cast<std::size_t>(slot)];
  built_tags_[static_cast<std::size_t>(slot)] = 0;
  kept_slots_ &= ~(1u << slot);
  b.tag = ws_.new_guard_tag();
  b.root = shape_.root;
  b.count = 0;
  b.number = number;
  b.number_first = shape_.negated || !shape_.number_negative;
  b.all_stable = true;
  // Keys kept from the sum it started from hold while their epoch does.
  b.keys_epoch = ws_.facts_epoch();
  bool listed_keys = keyed_ && !merged_ && ordered_;
  if (listed_keys) {
    b.keyed = true;
    b.keys_epoch = index_epoch_;
    b.key_height = key_height_;
  } else {
    b.keyed = known_ == nullptr || (known_->keyed && known_->keys_epoch == b.keys_epoch);
    b.key_height = known_ != nullptr ? known_->key_height : 0;
  }
  const Side& first = shape_.negated ? neg_side_ : pos_side_;
  if (!fill_side(b, first, listed_keys)) return;
  b.plus = b.count;
  if (!shape_.negated && !fill_side(b, neg_side_, listed_keys)) return;
  if (b.keys_epoch != ws_.facts_epoch()) b.keyed = false;
  b.indexed = listed_keys && b.keyed && b.count == terms_.count;
  if (listed_keys) {
    std::copy_n(first_key_.begin(), b.count, b.first_key.begin());
    std::copy_n(second_key_.begin(), b.count, b.second_key.begin());
    if (b.indexed) b.index.copy_from(index_);
  }
  // The top of a chain that was negated as a whole is the copy below its group.
  if (shape_.negated && number == 0 && b.count > 0)
    b.chain[static_cast<std::size_t>(b.count - 1)] = static_cast<std::int16_t>(b.root);
  for (int x : {b.root, number, shape_.front, shape_.bracket})
    if (x != 0) ws_.guard(x, b.tag);
  b.changes = ws_.guarded_changes();
  built_tags_[static_cast<std::size_t>(slot)] = b.tag;
  kept_slots_ |= 1u << slot;
  // A long sum is compared again and again as it grows: its facts are made
  // now, for its new nodes only, the chain it shares has them.
  compare_.keys().learn(b.root);
}

// Simple operands (numbers, variables, calls, quotients, powers, remainders)
// on both sides are left to the identity rules: only a number on the right
// of a sum moves to the front.
int SumCollector::collect_sum(int n) {
  auto simple = [this](int x) {
    return ws_.is_atom(x) || ws_.is_oper(x, kOpDiv) || ws_.is_oper(x, kOpPower) || ws_.is_oper(x, kOpMod);
  };
  if (simple(ws_.ls(n)) && simple(ws_.rs(n))) {
    if (ws_.is_oper(n, kOpAdd) && ws_.is_value(ws_.rs(n))) ws_.swap_sons(n);
    return 0;
  }
  if (!ws_.is_oper(n, kOpAdd) && !ws_.is_oper(n, kOpMinus)) return 0;
  terms_.count = 0;
  if (!flatten(n)) return 0;
  int number = take_numbers();
  // Terms that are all numbers give their sum, 0 included.
  if (terms_.count == 0) return number != 0 ? number : ws_.make_leaf(0.0, Kind::kValue);
  if (terms_.count == 1) return single_term(number);
  // A builder that found the workspace full leaves the term list half
  // made: the sum stays as it is and the error ends the simplification.
  prepare();
  if (ws_.errors().any()) return 0;
  gather();
  if (ws_.errors().any()) return 0;
  return rebuild(number);
}

}  // namespace vorn
