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
    bool chain(int c) { return products.ws_.is_oper(c, kOpMult); }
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
  bool quotient = ws_.is_oper(f, kOpDiv);
  if (!quotient && !ws_.is_oper(f, kOpPower)) {
    s.nb = f;
    if (!ws_.is_oper(f, kOpMod) && signs_.is_negative(f)) {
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
  if (ws_.is_oper(p.node, kOpPower)) split_power(p.node, s.nb, s.ne, sign);
  else s.nb = p.node;
  Signs::Core q = signs_.strip_signs(ws_.rs(f));
  sign *= q.sign;
  if (ws_.is_oper(q.node, kOpPower)) split_power(q.node, s.db, s.de, sign);
  else s.db = q.node;
  return s;
}

// (-b)^k: an even number k drops the minus, an odd positive one moves it out.
void ProductCollector::split_power(int x, int& base, int& exponent, int& sign) {
  Signs::Core b = signs_.strip_signs(ws_.ls(x));
  base = signs_.apply_sign(b.sign, b.node);
  exponent = ws_.rs(x);
  if (!signs_.is_negative(base) || !ws_.is_value(exponent)) return;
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
    if (ws_.is_binary(b)) b = build_.bracket(b);
    int f = list.other(i) == 0 ? b : build_.build_binary_bare(kOpPower, b, list.other(i));
    if (ws_.is_binary(f)) f = build_.bracket(f);
    product = product == 0 ? f : build_.build_binary_bare(kOpMult, product, f);
  }
  return product;
}

// Plain numbers go into the coefficient: a numerator one multiplies it, a
// denominator one divides it (a zero there is reported and skipped).
void ProductCollector::take_numbers() {
  for (int i = 0; i < factors_; ++i) {
    int nb = num_.base(i);
    if (nb != 0 && num_.other(i) == 0 && ws_.is_value(nb)) {
      coefficient_ *= ws_.value(nb);
      num_.remove(i);
    }
    int db = den_.base(i);
    if (db != 0 && den_.other(i) == 0 && ws_.is_value(db)) {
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
  if (ws_.is_oper(num, kOpAdd) || ws_.is_oper(num, kOpMinus)) num = build_.bracket(num);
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

// The factors of the list that are not numbers.
int ProductCollector::plain_factors(const PairList& list) {
  int count = 0;
  for (int i = 0; i < list.count; ++i)
    if (list.base(i) != 0 && !ws_.is_value(list.base(i))) ++count;
  return count;
}

// A factor as the lists see it, read without changing the tree: a power's
// base and exponent, below their sign chains.
void ProductCollector::note_power(PairList& list, int i, int x) {
  int c = signs_.strip_signs(x).node;
  if (ws_.is_oper(c, kOpPower)) list.set(i, signs_.strip_signs(ws_.ls(c)).node, ws_.rs(c));
  else list.set(i, c, 0);
}

void ProductCollector::note_factor(int c, bool denominator) {
  int i = factors_++;
  PairList& top = denominator ? den_ : num_;
  PairList& bottom = denominator ? num_ : den_;
  top.set(i, 0, 0);
  bottom.set(i, 0, 0);
  if (ws_.is_oper(c, kOpDiv)) {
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
    if (!ws_.is_value(db)) divides = true;
    for (int j = 0; j < num_.count; ++j) {
      if (num_.base(j) == 0 || compare_.same_tree(num_.base(j), db) == 0) continue;
      // b^m / b^n leaves one of them, unless m is n: both stay in the count.
      int ne = num_.other(j), de = den_.other(i);
      if (ne == de || (ne != 0 && de != 0 && compare_.same_tree(ne, de) == 1)) {
        num_.remove(j);
        den_.remove(i);
      }
      break;
    }
  }
  if (!divides) return false;
  compact(num_);
  compact(den_);
  int up = factors_out_of_range(num_);
  int down = factors_out_of_range(den_);
  if (up >= 2 || down >= 2) return true;
  // One such factor on each side: joined with another factor it may still
  // leave the range that the source's quotient came back into
  // ((X^5/(COSH(X)-1))*SINH(X) at 700, where X^5*SINH(X) overflows).
  return up == 1 && down == 1 && (plain_factors(num_) >= 2 || plain_factors(den_) >= 2);
}

// Collecting r again, right after it was built and with no node written
// since, would build it as it stands when it has the very shape the build
// gives a product of plain factors and powers: the coefficient k (unless
// it is 1) times the chain of the factors, left to right, each a factor
// that carries its sign, or one positive group over a sum, difference or
// remainder, or one positive group over a power whose base carries its
// sign or sits in one positive group itself. Then the walk lists those
// factors (no product inside a group, no quotient), the split takes no
// minus off (none is shown; no power's base loses one to an even or odd
// exponent), the numbers give k, no bases merge (none is the same as
// another), and the build makes the same nodes again (no exponent 0 or 1,
// no power of two numbers or of 1).
bool ProductCollector::rebuilds_as_is(int r) {
  double k = built_.coefficient;
  if (!built_.whole || k == -1.0 || k == 0.0 || !ws_.is_oper(r, kOpMult)) return false;
  int chain = r;
  if (k != 1.0) {
    int v = ws_.ls(r);
    if (!ws_.is_value(v) || ws_.value(v) != k) return false;
    chain = ws_.rs(r);
  }
  std::array<int, kFewFactors> bases;
  int count = 0;
  auto positive_group = [this](int x) { return ws_.is_group(x) && ws_.value(x) == 1.0; };
  auto one_of = [this](int x, double v) { return build_.is_number(x) && build_.number_of(x) == v; };
  // One factor as the build makes it; its base into bases.
  auto factor = [&](int f) {
    if (count == kFewFactors) return false;
    if (ws_.is_atom(f)) {
      if (ws_.is_value(f) || signs_.is_negative(f)) return false;
      bases[static_cast<std::size_t>(count++)] = f;
      return true;
    }
    if (!positive_group(f)) return false;
    int c = ws_.rs(f);
    if (ws_.is_oper(c, kOpPower)) {
      int hung = ws_.ls(c);
      int e = ws_.rs(c);
      int b = positive_group(hung) ? ws_.rs(hung) : hung;
      if (ws_.is_binary(b) != (b != hung) || ws_.is_group(b)) return false;
      if (one_of(e, 1.0) || one_of(e, 0.0) || one_of(hung, 1.0) ||
          (build_.is_number(hung) && build_.is_number(e)))
        return false;
      if (signs_.is_negative(b) && ws_.is_value(e)) {
        double m = std::fmod(ws_.value(e), 2.0);
        if (m == 0.0 || m == 1.0) return false;
      }
      bases[static_cast<std::size_t>(count++)] = b;
      return true;
    }
    int op = ws_.oper_of(c);
    if (op != kOpAdd && op != kOpMinus && op != kOpMod) return false;
    if (op != kOpMod && signs_.is_negative(c)) return false;
    bases[static_cast<std::size_t>(count++)] = c;
    return true;
  };
  // The chain left-deep, last factor first.
  while (ws_.is_oper(chain, kOpMult)) {
    if (!factor(ws_.rs(chain))) return false;
    chain = ws_.ls(chain);
  }
  if (!factor(chain)) return false;
  // Bases whose roots differ are different at once; any others are
  // compared only where the comparison has room for their trees.
  TreeKeys& facts = compare_.keys();
  const int room = compare_.path_room();
  if (room < 0) return false;  // a comparison would report the full stack at once
  for (int i = 0; i < count; ++i) {
    int a = bases[static_cast<std::size_t>(i)];
    for (int j = i + 1; j < count; ++j) {
      int b = bases[static_cast<std::size_t>(j)];
      if (ws_.kind(a) != ws_.kind(b) || ws_.value(a) != ws_.value(b)) continue;
      if (!facts.learn(a) || !facts.learn(b) || facts.height(a) > room || facts.height(b) > room)
        return false;
      if (compare_.same_tree(a, b) != 0) return false;
    }
  }
  return true;
}

int ProductCollector::collect_product(int n, Mode mode) {
  if (!ws_.is_oper(n, mode == Mode::kProduct ? kOpMult : kOpDiv)) return 0;
  // The product just built, met again with nothing written since.
  if (memory_ && mode == Mode::kProduct && n == built_.root && ws_.writes() == built_.writes &&
      rebuilds_as_is(n))
    return n;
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
  built_.root = ws_.errors().any() ? NIL : r;
  built_.writes = ws_.writes();
  built_.coefficient = sign_ * coefficient_;
  built_.whole = den_.count == 0 && num_.count <= kFewFactors;
  return r;
}

}  // namespace vorn
