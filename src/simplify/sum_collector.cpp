// Sum collection.
#include "simplify/sum_collector.h"

#include <algorithm>
#include <cmath>

#include "simplify/chain_walk.h"

namespace vorn {

namespace {
int magnitude(int x) { return x < 0 ? -x : x; }
int sign_of(int x) { return x < 0 ? -1 : 1; }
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
// groups above it and of the differences it is the right side of.
bool SumCollector::flatten(int n) {
  struct Terms {
    SumCollector& sums;
    int sign = 1;
    bool chain(int c) { return sums.ws_.ismath2(c, kOpAdd) || sums.ws_.ismath2(c, kOpMinus); }
    int tag() const { return sign; }
    void left(int s) { sign *= s; }
    void right(int p, int tag, int s) { sign = (sums.ws_.ismath2(p, kOpMinus) ? -tag : tag) * s; }
    bool record(int c) { return sums.record(c, sign); }
  } terms{*this};
  return walk_chain(ws_, signs_, n, terms, Msg::kStopSumWalk);
}

// Adds the number terms into one new number node (0 when they sum to 0) and
// takes them off the list.
int SumCollector::take_numbers() {
  double sum = 0.0;
  double largest = 0.0;
  for (int i = 0; i < terms_.count; ++i) {
    int t = terms_.base(i);
    if (!ws_.isvalu(t)) continue;
    sum += ws_.value(t) * terms_.other(i);
    largest = std::max(largest, std::fabs(ws_.value(t)));
    terms_.remove(i);
  }
  compact(terms_);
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
// 0) when it is not a product.
void SumCollector::prepare() {
  for (int i = 0; i < terms_.count; ++i) {
    int t = terms_.base(i);
    int s = terms_.other(i);
    if (!ws_.ismath2(t, kOpMult)) {
      if (signs_.is_negative(t)) {
        signs_.negate_in_place(t, Negate::kMayCreate);
        s = -s;
      }
      terms_.set(i, s * t, 0);
      continue;
    }
    int a = signs_.signed_core(ws_.ls(t), s);
    int b = signs_.signed_core(ws_.rs(t), s);
    terms_.set(i, s * a, b);
  }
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
    if (ws_.ismath2(*v, kOpPower) || ws_.ismath2(*v, kOpDiv)) *v = build_.bracket(*v);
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
      if ((first && gather_match(g, x, y)) || (second && gather_match(g, y, x))) terms_.remove(j);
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
    }
    int c = magnitude(g.c);
    if (!ws_.is_atom_or_group(c)) c = build_.bracket(c);
    int b = g.b;
    if (!ws_.is_atom_or_group(b)) b = build_.bracket(b);
    terms_.set(i, build_.build_binary_bare(kOpMult, c, b), sign_of(g.c));
    return;
  }
}

// The keys of both factors of every term, in an index. Gathering changes
// trees in place only by negating them (a cofactor, the shared factor's
// first partner), which leaves every key as it was, also where a negated
// node is shared with another term; the keys made here stay true to the
// end. Such a negation may put a group into a tree, one level more for each:
// a tree that comes within kDepthMargin of the room a comparison has leaves
// the terms to the pairwise road.
bool SumCollector::index_terms() {
  if (terms_.count < keyed_from_) return false;
  index_.clear();
  int room = compare_.path_room() - kDepthMargin;
  for (int j = terms_.count - 1; j >= 0; --j) {
    auto k = static_cast<std::size_t>(j);
    int y = terms_.other(j);
    if (!compare_.keys().key(magnitude(terms_.base(j)), room, first_key_[k])) return false;
    second_key_[k] = 0;
    if (y != 0 && !compare_.keys().key(y, room, second_key_[k])) return false;
    if (y != 0 && second_key_[k] != first_key_[k]) index_.add(second_key_[k], j);
    index_.add(first_key_[k], j);
  }
  return true;
}

// Terms gathered into an earlier one leave the list at the end; the order of
// the others is kept.
void SumCollector::gather() {
  bool keyed = index_terms();
  for (int i = 0; i < terms_.count && !ws_.errors().any(); ++i)
    if (terms_.base(i) != 0) gather_one(i, keyed);
  compact(terms_);
}

// positive terms - (negative terms), the number in front of its side.
int SumCollector::rebuild(int number) {
  if (ws_.errors().any()) return 0;  // the workspace filled while gathering
  int pos = 0;
  int neg = 0;
  auto append = [this](int sum, int x) { return sum == 0 ? x : build_.build_binary_bare(kOpAdd, sum, x); };
  for (int i = 0; i < terms_.count; ++i) {
    int t = terms_.base(i);
    int s = terms_.other(i);
    if (ws_.isneg(t)) {
      signs_.negate_in_place(t, Negate::kMayCreate);
      s = -s;
    }
    if (ws_.ismath2(t, kOpDiv)) t = build_.bracket(t);
    if (s > 0) pos = append(pos, t);
    else neg = append(neg, t);
  }
  if (number != 0) {
    auto in_front = [this](int x, int sum) {
      return sum == 0 ? x : build_.build_binary_bare(kOpAdd, x, sum);
    };
    if (ws_.value(number) < 0) {
      signs_.negate_in_place(number, Negate::kMayCreate);
      neg = in_front(number, neg);
    } else {
      pos = in_front(number, pos);
    }
  }
  if (pos != 0 && neg == 0) return pos;
  if (neg != 0 && pos == 0) {
    signs_.negate_in_place(neg, Negate::kMayCreate);
    return neg;
  }
  if (pos != 0) {
    if (!ws_.is_atom_or_group(neg)) neg = build_.bracket(neg);
    return build_.build_binary(kOpMinus, pos, neg);
  }
  // A builder that found the workspace full has said so already.
  if (!ws_.errors().any()) ws_.errors().report(Msg::kBadPlaceInSum);
  return 0;
}

// Simple operands (numbers, variables, calls, quotients, powers, remainders)
// on both sides are left to the identity rules: only a number on the right
// of a sum moves to the front.
int SumCollector::collect_sum(int n) {
  auto simple = [this](int x) {
    return ws_.is_atom(x) || ws_.ismath2(x, kOpDiv) || ws_.ismath2(x, kOpPower) || ws_.ismath2(x, kOpMod);
  };
  if (simple(ws_.ls(n)) && simple(ws_.rs(n))) {
    if (ws_.ismath2(n, kOpAdd) && ws_.isvalu(ws_.rs(n))) ws_.swap_sons(n);
    return 0;
  }
  if (!ws_.ismath2(n, kOpAdd) && !ws_.ismath2(n, kOpMinus)) return 0;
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
