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

// The tree of a kernel's inside, chosen on its own: the candidate being
// built around it keeps its own failure.
// Each inside is chosen once: the trees of the presentations share it.
int FormWriter::inside(const RatFun& a) {
  std::string key = s_.kernels.key_of(a);
  auto known = insides_.find(key);
  int tree = -1;
  if (known != insides_.end()) {
    tree = known->second;
  } else {
    bool outer = failed_;
    failed_ = false;
    tree = ratfun(a);
    failed_ = outer;
    insides_.emplace(std::move(key), tree);
  }
  failed_ = failed_ || tree < 0;
  return tree < 0 ? t_.add(Kind::kValue, 0.0) : tree;
}

int FormWriter::call(int number, const RatFun& a) {
  return t_.add(Kind::kFunction, number, -1, own_group(inside(a)));
}

// Each kernel is written once; the trees of the presentations share it.
int FormWriter::kernel_tree(int u) {
  auto su = static_cast<std::size_t>(u);
  if (kernel_trees_.size() <= su) kernel_trees_.resize(su + 1, kUnwritten);
  if (kernel_trees_[su] == kUnwritten) {
    bool outer = failed_;
    failed_ = false;
    int tree = write_kernel(u);
    kernel_trees_[su] = failed_ ? -1 : tree;
    failed_ = outer;
  }
  int tree = kernel_trees_[su];
  if (tree >= 0) return tree;
  failed_ = true;
  return t_.add(Kind::kValue, 0.0);
}

// A copy: writing an inside may add kernels (a double angle, a tangent).
int FormWriter::write_kernel(int u) {
  const Kernel k = s_.kernels[u];
  switch (k.kind) {
    case KernelKind::kArgument:
    case KernelKind::kVariable: return t_.add(Kind::kVariable, k.code);
    case KernelKind::kCall:
    case KernelKind::kSqrt: return call(k.code, k.a);
    case KernelKind::kExp: return call(kExp, k.a);
    case KernelKind::kPowerOfSum: return group(poly(k.a.num));
    case KernelKind::kPower:
    case KernelKind::kRemainder: {
      int a = inside(k.a);
      int b = inside(k.b);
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
  const std::vector<int> order(s_.ring.order().begin(), s_.ring.order().end());
  for (int rank : {1, 0, 2}) {
    bool exp_done = false;
    for (int u : order) {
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

// c times the factors: c*f1*f2, f1*f2 for c = 1, and for c = -1 the minus
// on the first factor when it carries its sign (-X*Y), else on the whole.
int FormWriter::product(const Rational& c, std::vector<int> f) {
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
  // The first factor may be shared with other trees: a negated copy of it.
  ShadowTree::Node first = t_[f[0]];
  if (first.kind != Kind::kVariable && first.kind != Kind::kFunction) return group(acc, true);
  int negated = t_.add(first.kind, -first.value, first.ls, first.rs);
  if (f.size() == 1) return negated;
  int chain = acc;
  while (t_[chain].ls != f[0]) chain = t_[chain].ls;
  t_[chain].ls = negated;
  return acc;
}

int FormWriter::term(const Term& t, const Rational& c) { return product(c, factors(t.m)); }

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

int FormWriter::quotient_trees(int num, int den) {
  if (den < 0) return num;
  return binary(kOpDiv, num, den);
}

int FormWriter::quotient(const Poly& num, const Poly& den) {
  int n = poly(num);
  if (Polys::is_constant(den) && Polys::constant_of(den).is_one()) return n;
  return binary(kOpDiv, n, poly(den));
}

// A primitive p with a positive leading coefficient: its monomial, its
// content in the first unknown (factored in turn), and the square-free
// factors of the rest.
FormWriter::Factored FormWriter::factored(const Poly& p) {
  Factored out;
  out.m = Polys::lowest(p);
  Poly rest = s_.polys.mul_monomial(p, out.m, true);
  int u = s_.polys.main_unknown(rest);
  if (u < 0) return out;
  Poly content = s_.polys.content_in(rest, u);
  if (!Polys::is_constant(content)) {
    Poly q;
    if (!s_.polys.divide(rest, content, q)) throw NormalFormBound{};
    rest = std::move(q);
    Factored inner = factored(content);
    for (auto& f : inner.factors) out.factors.push_back(std::move(f));
    for (std::size_t i = 0; i < kMaxUnknowns; ++i)
      out.m.e[i] = static_cast<std::int16_t>(out.m.e[i] + inner.m.e[i]);
  }
  // A polynomial of the first degree in u is square-free as it is.
  if (Polys::degree(rest, u) <= 1) {
    if (!Polys::is_constant(rest)) out.factors.emplace_back(std::move(rest), 1);
    return out;
  }
  std::vector<Poly> parts = s_.polys.square_free(rest, u);
  for (std::size_t i = 0; i < parts.size(); ++i)
    if (!Polys::is_constant(parts[i])) out.factors.emplace_back(std::move(parts[i]), static_cast<int>(i + 1));
  return out;
}

// The presentations meet the same polynomials again and again.
const FormWriter::Factored& FormWriter::factored_once(const Poly& p) {
  std::string key = s_.kernels.key_of(p);
  auto known = factored_.find(key);
  if (known != factored_.end()) return known->second;
  return factored_.emplace(std::move(key), factored(p)).first->second;
}

int FormWriter::factored_tree(const Rational& c, const Factored& f) {
  std::vector<int> trees = factors(f.m);
  for (const auto& [q, e] : f.factors) {
    int base = q.size() == 1 ? product(q[0].c, factors(q[0].m)) : group(poly(q));
    trees.push_back(e == 1 ? base : binary(kOpPower, base, t_.add(Kind::kValue, e)));
  }
  return product(c, std::move(trees));
}

// The candidate with the fewest nodes (the first of equals); candidates
// with a coefficient that is no double were dropped as -1.
int FormWriter::smallest(std::initializer_list<int> roots) {
  int best = -1, best_size = 0;
  for (int r : roots) {
    if (r < 0) continue;
    int size = t_.count(r, false);
    if (best < 0 || size < best_size) {
      best = r;
      best_size = size;
    }
  }
  return best;
}

// A factored form that is the polynomial itself (one factor to the first
// power, no monomial) writes as the expanded one.
bool FormWriter::trivial(const Factored& f) {
  return f.m.is_one() && f.factors.size() <= 1 && (f.factors.empty() || f.factors[0].second == 1);
}

int FormWriter::presentations(const RatFun& f, bool by_terms) {
  auto candidate = [this](int root) {
    bool bad = failed_;
    failed_ = false;
    return bad ? -1 : root;
  };
  if (f.num.empty()) return candidate(quotient(f.num, f.den));
  Rational cn = Polys::content(f.num), cd = Polys::content(f.den);
  if (f.num[0].c.sign() < 0) cn = -cn;
  Rational k = cn / cd, a(k.num(), BigInt(1)), b(k.den(), BigInt(1));
  Poly n1 = s_.polys.scale(f.num, Rational(1) / cn), d1 = s_.polys.scale(f.den, Rational(1) / cd);
  bool polynomial = Polys::is_constant(d1);
  // As it is, unless that is the plain form with the whole fraction in front.
  int best = cd.is_one() ? -1 : candidate(quotient(f.num, f.den));
  const Factored& fn = factored_once(n1);
  const Factored& fd = polynomial ? Factored{} : factored_once(d1);
  auto den = [&](bool fact, const Rational& c) {
    if (polynomial) return c.is_one() ? -1 : number(c);
    return fact ? factored_tree(c, fd) : poly(s_.polys.scale(d1, c));
  };
  for (bool fact_num : {false, true}) {
    if (fact_num && trivial(fn)) continue;
    for (bool fact_den : {false, true}) {
      if (fact_den && (polynomial || trivial(fd))) continue;
      auto num = [&](const Rational& c) {
        return fact_num ? factored_tree(c, fn) : poly(s_.polys.scale(n1, c));
      };
      int whole_k = candidate(quotient_trees(num(k), den(fact_den, Rational(1))));
      int split = b.is_one() ? -1 : candidate(quotient_trees(num(a), den(fact_den, b)));
      best = smallest({best, whole_k, split});
    }
  }
  if (by_terms && !polynomial && f.num.size() >= 2) best = smallest({best, term_by_term(f)});
  return best;
}

// Each term over the denominator in lowest terms; terms that keep the same
// denominator are one quotient, in the order of their first term.
int FormWriter::term_by_term(const RatFun& f) {
  std::vector<RatFun> parts;
  for (const Term& t : f.num) {
    RatFun r = s_.fun.lowest_terms(Poly{t}, f.den);
    bool joined = false;
    for (RatFun& p : parts) {
      if (!s_.polys.equal(p.den, r.den)) continue;
      p.num = s_.polys.add(p.num, r.num);
      joined = true;
      break;
    }
    if (!joined) parts.push_back(std::move(r));
  }
  if (parts.size() < 2) return -1;
  int acc = -1;
  for (RatFun& p : parts) {
    if (p.num.empty()) continue;
    bool minus = acc >= 0 && RatFuns::reads_negative(p);
    int tree = presentations(minus ? RatFuns::neg(p) : p, false);
    if (tree < 0) return -1;
    acc = acc < 0 ? tree : binary(minus ? kOpMinus : kOpAdd, acc, tree);
  }
  return acc;
}

// SIN(a)^j/COS(a)^k with both in the lowest powers: TAN(a)^min(j,k) times
// the rest.
int FormWriter::tangents(const RatFun& f) {
  RatFun g = f;
  bool any = false;
  std::vector<std::pair<int, int>> pairs = s_.kernels.pairs();
  for (const auto& [sine, cosine] : pairs) {
    int j = Polys::lowest(g.num).e[static_cast<std::size_t>(sine)];
    int k = Polys::lowest(g.den).e[static_cast<std::size_t>(cosine)];
    int m = std::min(j, k);
    if (m <= 0) continue;
    Kernel t;
    t.kind = KernelKind::kCall;
    t.code = s_.kernels[cosine].code == kCosr ? kTanr : kTand;
    t.a = s_.kernels[cosine].a;
    int tan = s_.kernels.find_or_add(std::move(t));
    Monomial ms, mc;
    ms.e[static_cast<std::size_t>(sine)] = static_cast<std::int16_t>(m);
    mc.e[static_cast<std::size_t>(cosine)] = static_cast<std::int16_t>(m);
    g.num = s_.polys.mul(s_.polys.mul_monomial(g.num, ms, true), s_.polys.unknown(tan, m));
    g.den = s_.polys.mul_monomial(g.den, mc, true);
    any = true;
  }
  return any ? presentations(s_.fun.lowest_terms(g.num, g.den), true) : -1;
}

// In each term, SIN(a)*COS(a) -> SIN(2a)/2, SIN(a)^2 -> (1 - COS(2a))/2,
// COS(a)^2 -> (1 + COS(2a))/2, as long as two of them are left.
Poly FormWriter::double_angle(const Poly& p) {
  std::vector<std::pair<int, int>> pairs = s_.kernels.pairs();
  Poly out;
  for (const Term& t : p) {
    Poly x{t};
    for (const auto& [sine, cosine] : pairs) {
      auto si = static_cast<std::size_t>(sine), ci = static_cast<std::size_t>(cosine);
      int es = t.m.e[si], ec = t.m.e[ci];
      if (es + ec < 2) continue;
      Kernel c2 = s_.kernels[cosine];
      c2.a = s_.fun.scale(c2.a, Rational(2));
      int cos2 = s_.kernels.find_or_add(c2);
      int sin2 = s_.kernels.pair_of(cos2);
      Poly half_sin2 = s_.polys.scale(s_.polys.unknown(sin2), Rational(BigInt(1), BigInt(2)));
      Poly half = Polys::constant(Rational(BigInt(1), BigInt(2)));
      Poly half_cos2 = s_.polys.scale(s_.polys.unknown(cos2), Rational(BigInt(1), BigInt(2)));
      Poly factor = Polys::constant(Rational(1));
      while (es + ec >= 2) {
        if (es >= 1 && ec >= 1) {
          factor = s_.polys.mul(factor, half_sin2);
          --es;
          --ec;
        } else if (es >= 2) {
          factor = s_.polys.mul(factor, s_.polys.sub(half, half_cos2));
          es -= 2;
        } else {
          factor = s_.polys.mul(factor, s_.polys.add(half, half_cos2));
          ec -= 2;
        }
      }
      Monomial rest;
      rest.e[si] = static_cast<std::int16_t>(t.m.e[si] - es);
      rest.e[ci] = static_cast<std::int16_t>(t.m.e[ci] - ec);
      x = s_.polys.mul(s_.polys.mul_monomial(x, rest, true), factor);
    }
    out = s_.polys.add(out, x);
  }
  return out;
}

int FormWriter::double_angles(const RatFun& f) {
  Poly num = double_angle(f.num), den = double_angle(f.den);
  if (s_.polys.equal(num, f.num) && s_.polys.equal(den, f.den)) return -1;
  return presentations(s_.fun.lowest_terms(num, den), true);
}

// Whether f holds a sine or cosine of a pair.
bool FormWriter::holds_trig(const RatFun& f) const {
  for (const auto& [sine, cosine] : s_.kernels.pairs())
    for (const Poly* p : {&f.num, &f.den})
      for (const Term& t : *p)
        if (t.m.e[static_cast<std::size_t>(sine)] != 0 || t.m.e[static_cast<std::size_t>(cosine)] != 0)
          return true;
  return false;
}

int FormWriter::ratfun(const RatFun& f) {
  int best = presentations(f, true);
  if (!holds_trig(f)) return best;
  bool saved = s_.kernels.sine_squares();
  s_.kernels.set_sine_squares(true);
  RatFun other = s_.fun.lowest_terms(s_.kernels.reduce(s_.polys, f.num), s_.kernels.reduce(s_.polys, f.den));
  int alt = presentations(other, true);
  s_.kernels.set_sine_squares(saved);
  return smallest({best, alt, tangents(f), tangents(other), double_angles(f)});
}

}  // namespace vorn
