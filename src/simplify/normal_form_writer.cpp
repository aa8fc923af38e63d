// A quotient of polynomials written back as a tree, in the presentation with
// the fewest nodes.
#include <cmath>
#include <cstdlib>

#include "simplify/normal_form_parts.h"
#include "symbols/permanent_functions.h"

namespace vorn {

int ShadowTree::count(int i, bool groups) const {
  int n = 0;
  std::vector<int> todo{i};
  while (!todo.empty()) {
    int x = todo.back();
    todo.pop_back();
    if (x < 0) continue;
    const Node& node = (*this)[x];
    if (groups || !positive_group(x)) ++n;
    todo.push_back(node.ls);
    todo.push_back(node.rs);
  }
  return n;
}

// A binary node, with a group around an operand that the text would
// otherwise read into its neighbour: a sum under a product, a compound
// denominator, base or exponent.
int FormWriter::binary(int op, int l, int r) {
  auto binding = [this](int x) {
    if (!t_.binary(x)) return 9;
    int o = static_cast<int>(t_[x].value);
    return o == kOpAdd || o == kOpMinus ? 1 : o == kOpPower ? 3 : 2;
  };
  int bp = op == kOpAdd || op == kOpMinus ? 1 : op == kOpPower ? 3 : 2;
  if (binding(l) < bp || (op == kOpPower && t_.binary(l))) l = group(l);
  bool right_regroups = (op == kOpAdd && binding(r) == 1 && t_[r].value == static_cast<double>(kOpAdd)) ||
                        (op == kOpMult && binding(r) == 2 && t_[r].value == static_cast<double>(kOpMult));
  if (binding(r) < bp || (binding(r) == bp && !right_regroups) || (op == kOpPower && t_.binary(r)))
    r = group(r);
  return t_.add(Kind::kMathOper, op, l, r);
}

int FormWriter::number(const Rational& c) {
  double v = 0;
  if (!c.to_double(v)) {
    failed_ = true;
    return t_.add(Kind::kValue, 0.0);
  }
  return t_.add(Kind::kValue, v);
}

int FormWriter::call(int number, const RatFun& a) {
  int arg = ratfun(a);
  if (arg < 0) {
    failed_ = true;
    arg = t_.add(Kind::kValue, 0.0);
  }
  return t_.add(Kind::kFunction, number, -1, own_group(arg));
}

int FormWriter::kernel_tree(int u) {
  const Kernel& k = s_.kernels[u];
  switch (k.kind) {
    case KernelKind::kArgument:
    case KernelKind::kVariable: return t_.add(Kind::kVariable, k.code);
    case KernelKind::kCall:
    case KernelKind::kSqrt: return call(k.code, k.a);
    case KernelKind::kExp: return call(kExp, k.a);
    case KernelKind::kPowerOfSum: return group(poly(k.a.num));
    case KernelKind::kPower:
    case KernelKind::kRemainder: {
      int a = ratfun(k.a), b = ratfun(k.b);
      if (a < 0 || b < 0) {
        failed_ = true;
        return t_.add(Kind::kValue, 0.0);
      }
      return binary(k.kind == KernelKind::kPower ? kOpPower : kOpMod, a, b);
    }
  }
  return -1;
}

int FormWriter::kernel_power(int u, int e) {
  int base = kernel_tree(u);
  if (e == 1) return base;
  return binary(kOpPower, base, t_.add(Kind::kValue, e));
}

// The EXPs of a monomial are one: EXP(e1*a1 + e2*a2 + ...).
int FormWriter::exp_factor(const Monomial& m) {
  RatFun sum = RatFuns::constant(Rational(0));
  for (int u = 0; u < s_.kernels.count(); ++u) {
    int e = m.e[static_cast<std::size_t>(u)];
    if (e == 0 || s_.kernels[u].kind != KernelKind::kExp) continue;
    sum = s_.fun.add(sum, s_.fun.scale(s_.kernels[u].a, Rational(e)));
  }
  if (RatFuns::is_zero(sum)) return -1;
  return call(kExp, sum);
}

// The factors in reading order: the other variables, the argument, then the
// calls and powers by rank, the EXPs together where the first stands.
std::vector<int> FormWriter::factors(const Monomial& m) {
  std::vector<int> out;
  for (int rank : {1, 0, 2}) {
    bool exp_done = false;
    for (int u : s_.ring.order()) {
      int e = m.e[static_cast<std::size_t>(u)];
      const Kernel& k = s_.kernels[u];
      if (e == 0 || k.rank != rank) continue;
      if (k.kind == KernelKind::kExp) {
        if (exp_done) continue;
        exp_done = true;
        int f = exp_factor(m);
        if (f >= 0) out.push_back(f);
        continue;
      }
      out.push_back(kernel_power(u, e));
    }
  }
  return out;
}

// c times the monomial: c*f1*f2, f1*f2 for c = 1, and for c = -1 the minus
// on the first factor when it carries its sign (-X*Y), else on the whole.
int FormWriter::term(const Term& t, const Rational& c) {
  std::vector<int> f = factors(t.m);
  if (f.empty()) return number(c);
  int acc = -1;
  std::size_t i = 0;
  if (c.is_one() || c.is_minus_one()) {
    acc = f[0];
    i = 1;
  } else {
    acc = number(c);
  }
  for (; i < f.size(); ++i) acc = binary(kOpMult, acc, f[i]);
  if (!c.is_minus_one()) return acc;
  int first = f[0];
  Kind k = t_[first].kind;
  if (k == Kind::kVariable || k == Kind::kFunction) {
    t_[first].value = -t_[first].value;
    return acc;
  }
  return group(acc, true);
}

// Terms in falling order, each later one added or subtracted; a sum of two
// whose first is negative and second positive starts with the second.
int FormWriter::poly(const Poly& p) {
  if (p.empty()) return t_.add(Kind::kValue, 0.0);
  std::vector<const Term*> terms;
  for (const Term& x : p) terms.push_back(&x);
  if (terms.size() == 2 && terms[0]->c.sign() < 0 && terms[1]->c.sign() > 0) std::swap(terms[0], terms[1]);
  int acc = term(*terms[0], terms[0]->c);
  for (std::size_t i = 1; i < terms.size(); ++i) {
    bool minus = terms[i]->c.sign() < 0;
    acc = binary(minus ? kOpMinus : kOpAdd, acc, term(*terms[i], terms[i]->c.abs()));
  }
  return acc;
}

int FormWriter::quotient(const Poly& num, const Poly& den) {
  int n = poly(num);
  if (Polys::is_constant(den) && Polys::constant_of(den).is_one()) return n;
  return binary(kOpDiv, n, poly(den));
}

// num/den as it is, and with whole coefficients and their common fraction
// a/b: a*num'/(b*den').
int FormWriter::presentations(const RatFun& f) {
  int best = -1, best_size = 0;
  auto consider = [&](int root) {
    if (failed_) {
      failed_ = false;
      return;
    }
    int size = t_.count(root, false);
    if (best < 0 || size < best_size) {
      best = root;
      best_size = size;
    }
  };
  consider(quotient(f.num, f.den));
  Rational cn = Polys::content(f.num), cd = Polys::content(f.den);
  if (!f.num.empty() && f.num[0].c.sign() < 0) cn = -cn;
  if (f.num.empty()) return best;
  Rational k = cn / cd;
  Poly num = s_.polys.scale(f.num, Rational(k.num(), BigInt(1)) / cn);
  Poly den = s_.polys.scale(f.den, Rational(k.den(), BigInt(1)) / cd);
  if (!s_.polys.equal(num, f.num) || !s_.polys.equal(den, f.den)) consider(quotient(num, den));
  return best;
}

int FormWriter::ratfun(const RatFun& f) {
  int best = presentations(f);
  if (!s_.kernels.has_trig_pairs()) return best;
  bool saved = s_.kernels.sine_squares();
  s_.kernels.set_sine_squares(true);
  RatFun other = s_.fun.lowest_terms(s_.kernels.reduce(s_.polys, f.num), s_.kernels.reduce(s_.polys, f.den));
  int alt = presentations(other);
  s_.kernels.set_sine_squares(saved);
  if (alt >= 0 && (best < 0 || t_.count(alt, false) < t_.count(best, false))) return alt;
  return best;
}

}  // namespace vorn
