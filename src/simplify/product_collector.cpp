// Product collection.
#include "simplify/product_collector.h"

#include <algorithm>
#include <cmath>

#include "simplify/chain_walk.h"

namespace vorn {

void compact(PairList& list) {
  int kept = 0;
  for (int i = 0; i < list.count; ++i)
    if (list.base(i) != 0) list.set(kept++, list.base(i), list.other(i));
  list.count = kept;
}

// The factors left to right; in quotient mode the top quotient's marker
// switches to the denominator once its left side is done.
bool ProductCollector::flatten(int n, Mode mode) {
  struct Factors {
    ProductCollector& products;
    int marker;
    bool denominator = false;
    bool chain(int c) { return products.ws_.ismath2(c, kOpMult); }
    int tag() {
      int t = marker;
      marker = 0;
      return t;
    }
    void left(int s) { products.sign_ *= s; }
    void right(int, int tag, int s) {
      if (tag == 1) denominator = true;
      products.sign_ *= s;
    }
    bool record(int c) { return products.record(c, denominator); }
    bool spliced(int) { return false; }
  } factors{*this, mode == Mode::kQuotient ? 1 : 0};
  return walk_chain(ws_, signs_, n, factors, Msg::kStopProductWalk);
}

bool ProductCollector::record(int c, bool denominator) {
  if (factors_ >= PairList::kEntries) {
    ws_.errors().report(Msg::kTooManyFactors);
    return false;
  }
  if (dry_run_) {
    note_factor(c, denominator);
    return true;
  }
  Split s = split_factor(c, sign_);
  int i = factors_++;
  if (!denominator) {
    num_.set(i, s.nb, s.ne);
    den_.set(i, s.db, s.de);
  } else {
    num_.set(i, s.db, s.de);
    den_.set(i, s.nb, s.ne);
  }
  return true;
}

// A plain factor loses its minus; a power is split; a quotient p/q gives
// p's power to the numerator and q's to the denominator. A remainder keeps
// the minus of its left operand: taken out, it would come back as -(a%b),
// which the sign-chain pass turns into (-a%b) again, and the passes would
// never agree.
ProductCollector::Split ProductCollector::split_factor(int f, int& sign) {
  Split s;
  bool quotient = ws_.ismath2(f, kOpDiv);
  if (!quotient && !ws_.ismath2(f, kOpPower)) {
    s.nb = f;
    if (!ws_.ismath2(f, kOpMod) && signs_.is_negative(f)) {
      signs_.negate_in_place(s.nb, Negate::kMayCreate);
      sign = -sign;
    }
    return s;
  }
  if (!quotient) {
    split_power(f, s.nb, s.ne, sign);
    return s;
  }
  Signs::Core p = signs_.strip_signs(ws_.ls(f));
  sign *= p.sign;
  if (ws_.ismath2(p.node, kOpPower)) split_power(p.node, s.nb, s.ne, sign);
  else s.nb = p.node;
  Signs::Core q = signs_.strip_signs(ws_.rs(f));
  sign *= q.sign;
  if (ws_.ismath2(q.node, kOpPower)) split_power(q.node, s.db, s.de, sign);
  else s.db = q.node;
  return s;
}

// (-b)^k: an even number k drops the minus, an odd positive one moves it out.
void ProductCollector::split_power(int x, int& base, int& exponent, int& sign) {
  Signs::Core b = signs_.strip_signs(ws_.ls(x));
  base = signs_.apply_sign(b.sign, b.node);
  exponent = ws_.rs(x);
  if (!signs_.is_negative(base) || !ws_.isvalu(exponent)) return;
  double m = std::fmod(ws_.value(exponent), 2.0);
  if (m == 0.0) {
    signs_.negate_in_place(base, Negate::kMayCreate);
  } else if (m == 1.0) {
    signs_.negate_in_place(base, Negate::kMayCreate);
    sign = -sign;
  }
}

int ProductCollector::exponent_sum(int e1, int e2, int op) {
  if (e1 == 0) e1 = ws_.make_leaf(1.0, Kind::kValue);
  if (e2 == 0) e2 = ws_.make_leaf(1.0, Kind::kValue);
  return build_.build_binary(op, e1, e2);
}

// Equal bases are found through their keys when the list is long: only a
// base with the key of base i can be the same expression. Nothing here
// changes a base, so the keys stay true while the list is merged.
bool ProductCollector::index_bases(const PairList& list) {
  if (list.count < keyed_from_) return false;
  index_.clear();
  int room = compare_.path_room();
  for (int j = 0; j < list.count; ++j) {
    int b = list.base(j);
    if (b == 0) continue;
    if (!compare_.keys().key(b, room, key_[static_cast<std::size_t>(j)])) return false;
    index_.add(key_[static_cast<std::size_t>(j)], j);
  }
  return true;
}

void ProductCollector::merge_bases(PairList& list) {
  bool keyed = index_bases(list);
  for (int i = 0; i + 1 < list.count; ++i) {
    int bi = list.base(i);
    if (bi == 0) continue;
    int ei = list.other(i);
    auto try_base = [&](int j) {
      if (j <= i) return true;
      int bj = list.base(j);
      if (bj == 0 || compare_.same_tree(bi, bj) == 0) return true;
      ei = exponent_sum(ei, list.other(j), kOpAdd);
      list.remove(j);
      return true;
    };
    if (keyed) index_.each(key_[static_cast<std::size_t>(i)], try_base);
    else
      for (int j = i + 1; j < list.count; ++j) try_base(j);
    list.set(i, bi, ei);
  }
}

// A base that carries its own minus (a number, variable, call or group) reads
// right without a group of its own: -X^3 is (-X)^3. Such a group would only
// be dropped again by the sign-chain pass that follows, and put back by the
// next collection, so the passes would never agree.
int ProductCollector::power_product(const PairList& list) {
  int product = 0;
  for (int i = 0; i < list.count; ++i) {
    int b = list.base(i);
    if (ws_.ismath(b)) b = build_.bracket(b);
    int f = list.other(i) == 0 ? b : build_.build_binary_bare(kOpPower, b, list.other(i));
    if (ws_.ismath(f)) f = build_.bracket(f);
    product = product == 0 ? f : build_.build_binary_bare(kOpMult, product, f);
  }
  return product;
}

// Plain numbers go into the coefficient: a numerator one multiplies it, a
// denominator one divides it (a zero there is reported and skipped).
void ProductCollector::take_numbers() {
  for (int i = 0; i < factors_; ++i) {
    int nb = num_.base(i);
    if (nb != 0 && num_.other(i) == 0 && ws_.isvalu(nb)) {
      coefficient_ *= ws_.value(nb);
      num_.remove(i);
    }
    int db = den_.base(i);
    if (db != 0 && den_.other(i) == 0 && ws_.isvalu(db)) {
      if (ws_.value(db) == 0.0) ws_.errors().report(Msg::kDivideByZeroInSimplification);
      else coefficient_ /= ws_.value(db);
      den_.remove(i);
    }
  }
}

// b^m / b^n -> b^(m-n); b / b -> nothing on either side. Each denominator
// base cancels against the first numerator base that is the same
// expression; with keys, only those of its key are tried.
void ProductCollector::cancel_across() {
  bool keyed = index_bases(num_);
  for (int i = 0; i < den_.count; ++i) {
    int db = den_.base(i);
    if (db == 0) ws_.errors().stop(Msg::kStopZeroBase);
    auto try_base = [&](int j) {
      int nb = num_.base(j);
      if (nb == 0 || compare_.same_tree(nb, db) == 0) return true;
      int ne = num_.other(j);
      int de = den_.other(i);
      if (ne != 0 || de != 0) num_.set(j, nb, exponent_sum(ne, de, kOpMinus));
      else num_.remove(j);
      den_.remove(i);
      return false;
    };
    std::uint64_t key = 0;
    if (keyed && compare_.keys().key(db, compare_.path_room(), key)) index_.each(key, try_base);
    else
      for (int j = 0; j < num_.count && try_base(j); ++j) {}
  }
}

// coefficient * numerator / denominator, the denominator grouped when it has
// more than one factor.
int ProductCollector::build_result() {
  if (coefficient_ == 0.0) return ws_.make_leaf(0.0, Kind::kValue);
  double k = sign_ * coefficient_;
  int num;
  if (num_.count == 0) {
    num = ws_.make_leaf(k, Kind::kValue);
  } else {
    num = power_product(num_);
    if (k == -1.0) signs_.negate_in_place(num, Negate::kMayCreate);
    else if (k != 1.0) num = build_.build_binary_bare(kOpMult, ws_.make_leaf(k, Kind::kValue), num);
  }
  // A product that came down to one sum (a factor 1 from a folded power took
  // the other's group with it) keeps the group it needs to read as one term.
  if (ws_.ismath2(num, kOpAdd) || ws_.ismath2(num, kOpMinus)) num = build_.bracket(num);
  if (den_.count == 0) return num;
  int den = power_product(den_);
  if (den_.count > 1) den = build_.bracket(den);
  return build_.build_binary(kOpDiv, num, den);
}

// How many factors of the list may leave the double range, a power
// counting its whole exponent (any other exponent counts 2); stops at 2.
int ProductCollector::factors_out_of_range(const PairList& list) {
  int count = 0;
  for (int i = 0; i < list.count && count < 2; ++i) {
    if (!build_.may_leave_range(list.base(i))) continue;
    int e = list.other(i);
    if (e == 0) ++count;
    else if (build_.is_number(e)) count += std::fabs(build_.number_of(e)) > 1.0 ? 2 : 1;
    else count += 2;
  }
  return count;
}

// A factor as the lists see it, read without changing the tree: a power's
// base and exponent, below their sign chains.
void ProductCollector::note_power(PairList& list, int i, int x) {
  int c = signs_.strip_signs(x).node;
  if (ws_.ismath2(c, kOpPower)) list.set(i, signs_.strip_signs(ws_.ls(c)).node, ws_.rs(c));
  else list.set(i, c, 0);
}

void ProductCollector::note_factor(int c, bool denominator) {
  int i = factors_++;
  PairList& top = denominator ? den_ : num_;
  PairList& bottom = denominator ? num_ : den_;
  top.set(i, 0, 0);
  bottom.set(i, 0, 0);
  if (ws_.ismath2(c, kOpDiv)) {
    note_power(top, i, ws_.ls(c));
    note_power(bottom, i, ws_.rs(c));
  } else {
    note_power(top, i, c);
  }
}

// Whether the collected quotient would hold, in its numerator or its
// denominator, two factors that may leave the double range: evaluated
// together they overflow where the source's own order of operations does
// not ((SINH(X/2)/COSH(X))/(SINH(X)/X) at 700, where COSH(X)*SINH(X) is
// beyond the range; (1/EXP(X))/EXP(X) underflows to a value at 400, where
// EXP(X)^2 overflows). Such a product stays as it is. A plain product
// multiplies the same factors either way, and a base found on both sides
// of the bar cancels. The factors are listed by a first walk that changes
// nothing, as the collection itself moves minus signs in the tree.
bool ProductCollector::joins_what_may_leave_range(int n, Mode mode) {
  factors_ = 0;
  sign_ = 1;
  dry_run_ = true;
  bool listed = flatten(n, mode);
  dry_run_ = false;
  if (!listed) return true;
  num_.count = factors_;
  den_.count = factors_;
  compact(num_);
  compact(den_);
  bool divides = false;
  for (int i = 0; i < den_.count; ++i) {
    int db = den_.base(i);
    if (!ws_.isvalu(db)) divides = true;
    for (int j = 0; j < num_.count; ++j) {
      if (num_.base(j) == 0 || compare_.same_tree(num_.base(j), db) == 0) continue;
      num_.remove(j);
      den_.remove(i);
      break;
    }
  }
  if (!divides) return false;
  compact(num_);
  compact(den_);
  return factors_out_of_range(num_) >= 2 || factors_out_of_range(den_) >= 2;
}

// Collecting r again, right after it was built from the lists: the walk
// would meet its factors as built (each a number, a plain factor or a power
// below positive groups), take the one number as the coefficient, split
// every power into the base and exponent it was built from, and find no
// base twice (their keys differ), so that the same lists build the same
// tree. Each factor must split as it stands: no quotient (it would be
// split), no plain product or power (its factors would be listed), no
// minus a split would take off, no power whose base's minus its exponent
// would drop. The nodes the walk reads are guarded with tag.
bool ProductCollector::rebuilds_as_is(int r, std::uint32_t tag) {
  double k = sign_ * coefficient_;
  if (den_.count != 0 || k == -1.0 || !ws_.ismath2(r, kOpMult) || num_.count + 1 >= PairList::kEntries)
    return false;
  std::array<int, PairList::kEntries + 1> pending{};
  std::size_t top = 0;
  pending[top++] = r;
  int numbers = 0;
  int bases = 0;
  TreeKeys& keys = compare_.keys();
  auto groups = [&](int x) {
    while (ws_.isiopr(x)) {
      ws_.guard(x, tag);
      if (ws_.isneg(x)) return NIL;
      x = ws_.rs(x);
    }
    ws_.guard(x, tag);
    return x;
  };
  auto base = [&](int b) {
    int op = ws_.oper_of(b);
    if (op == kOpMult || op == kOpDiv || op == kOpMod) ws_.guard(ws_.ls(b), tag);
    if (bases > PairList::kEntries) return false;
    return keys.key(b, Workspace::kNodes, base_keys_[static_cast<std::size_t>(bases++)]);
  };
  while (top > 0) {
    int c = groups(pending[--top]);
    if (c == NIL) return false;
    if (ws_.ismath2(c, kOpMult)) {
      if (top + 2 > pending.size()) return false;
      pending[top++] = ws_.rs(c);
      pending[top++] = ws_.ls(c);
      continue;
    }
    if (ws_.isvalu(c)) {
      if (++numbers > 1 || ws_.value(c) != k) return false;
      continue;
    }
    if (ws_.ismath2(c, kOpDiv)) return false;
    if (ws_.ismath2(c, kOpPower)) {
      int b = groups(ws_.ls(c));
      int e = ws_.rs(c);
      ws_.guard(e, tag);
      if (b == NIL || ws_.ismath2(b, kOpMult) || !base(b)) return false;
      if (signs_.is_negative(b) && ws_.isvalu(e)) {
        double m = std::fmod(ws_.value(e), 2.0);
        if (m == 0.0 || m == 1.0) return false;
      }
      continue;
    }
    if (!ws_.ismath2(c, kOpMod) && signs_.is_negative(c)) return false;
    if (!base(c)) return false;
  }
  if (numbers != (k == 1.0 ? 0 : 1)) return false;
  std::sort(base_keys_.begin(), base_keys_.begin() + bases);
  return std::adjacent_find(base_keys_.begin(), base_keys_.begin() + bases) == base_keys_.begin() + bases;
}

void ProductCollector::keep(int r) {
  Kept& kept = kept_[static_cast<std::size_t>(next_kept_)];
  kept.tag = ws_.new_guard_tag();
  kept.epoch = ws_.facts_epoch();
  if (!rebuilds_as_is(r, kept.tag) || kept.epoch != ws_.facts_epoch()) {
    kept.tag = 0;
    return;
  }
  ws_.guard(r, kept.tag);
  kept.root = r;
  kept.changes = ws_.guarded_changes();
  next_kept_ = (next_kept_ + 1) % kKept;
}

// A kept product holds while its root is still the node it guarded (not
// taken again since, which clears the guard), no node it guards changed
// and the keys of its bases hold.
bool ProductCollector::kept(int n) {
  for (Kept& k : kept_) {
    if (k.tag == 0 || k.root != n) continue;
    std::uint32_t t = ws_.guard_tag(n);
    if (ws_.kind(n) == Kind::kUnused || t == 0 || t > k.tag || ws_.changed_since(k.changes, k.tag) ||
        k.epoch != ws_.facts_epoch()) {
      k.tag = 0;
      continue;
    }
    return true;
  }
  return false;
}

int ProductCollector::collect_product(int n, Mode mode) {
  if (!ws_.ismath2(n, mode == Mode::kProduct ? kOpMult : kOpDiv)) return 0;
  if (memory_ && mode == Mode::kProduct && kept(n)) return n;
  if (build_.range_at_risk(n) && joins_what_may_leave_range(n, mode)) return 0;
  factors_ = 0;
  sign_ = 1;
  coefficient_ = 1.0;
  if (!flatten(n, mode)) return 0;
  take_numbers();
  num_.count = factors_;
  den_.count = factors_;
  compact(num_);
  compact(den_);
  cancel_across();
  compact(num_);
  compact(den_);
  merge_bases(num_);
  merge_bases(den_);
  compact(num_);
  compact(den_);
  if (ws_.errors().any()) return 0;  // a full workspace: the product stays
  int r = build_result();
  if (memory_ && r != 0 && !ws_.errors().any()) keep(r);
  return r;
}

}  // namespace vorn
