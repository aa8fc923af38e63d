// The parts of the normal form: a tree read into a quotient of polynomials,
// and a quotient written back as a tree.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "simplify/kernels.h"
#include "simplify/rational_function.h"
#include "workspace/nodes.h"

namespace vorn {

// Everything one normal form computes with.
struct NormalSession {
  PolyRing ring;
  Polys polys{ring};
  Kernels kernels{ring};
  RatFuns fun{polys, kernels};
};

// The tree at a node as a quotient, with the kernels it meets added.
class FormReader {
 public:
  static constexpr int kMaxDepth = 300;

  FormReader(Workspace& ws, NormalSession& s) : ws_(ws), s_(s) {}
  RatFun read(int n, int depth = 0);

 private:
  RatFun call(int number, const RatFun& a);
  RatFun exp_of(const RatFun& a);
  RatFun sqrt_of(const RatFun& a);
  RatFun power(int base, int exponent, int depth);
  RatFun whole_power(const RatFun& b, int n);
  Poly poly_power(const Poly& p, int n);
  RatFun kernel(Kernel k, int exponent = 1);

  Workspace& ws_;
  NormalSession& s_;
};

// A tree built outside the workspace first, so that its size is known before
// a node is taken.
struct ShadowTree {
  struct Node {
    Kind kind;
    double value;
    int ls;
    int rs;
  };
  std::vector<Node> nodes;

  int add(Kind kind, double value, int ls = -1, int rs = -1) {
    nodes.push_back({kind, value, ls, rs});
    return static_cast<int>(nodes.size()) - 1;
  }
  const Node& operator[](int i) const { return nodes[static_cast<std::size_t>(i)]; }
  Node& operator[](int i) { return nodes[static_cast<std::size_t>(i)]; }
  bool is_group(int i) const {
    return nodes[static_cast<std::size_t>(i)].kind == Kind::kMathOper &&
           std::abs(nodes[static_cast<std::size_t>(i)].value) == 1.0;
  }
  bool positive_group(int i) const { return is_group(i) && (*this)[i].value > 0; }
  bool binary(int i) const { return (*this)[i].kind == Kind::kMathOper && !is_group(i); }
  // Nodes below and at i: all of them, or those a reader sees.
  int count(int i, bool groups) const;
};

// Quotients written as trees, in the presentation with the fewest nodes:
//   expanded: terms in falling order, coefficients as they are or whole with
//     the common fraction a/b split between numerator and denominator;
//   factored: numerator and denominator each as its number, monomial,
//     content in the first unknown and square-free factors, (X+1)^3;
//   term by term: each term of the numerator over the denominator in lowest
//     terms, those with one denominator together (TANR(T)-G*X/(V0^2*...));
//   and, for sines and cosines, with SIN^2 replaced instead of COS^2, with
//   SIN/COS as TAN, and with the double angle (2*SIN*COS as SIN(2*a)).
// -1 when no presentation has coefficients that are doubles exactly.
class FormWriter {
 public:
  FormWriter(NormalSession& s, ShadowTree& t) : s_(s), t_(t) {}
  int ratfun(const RatFun& f);

 private:
  // p = m * f1^e1 * f2^e2 * ...
  struct Factored {
    Monomial m;
    std::vector<std::pair<Poly, int>> factors;
  };
  Factored factored(const Poly& p);
  const Factored& factored_once(const Poly& p);
  static bool trivial(const Factored& f);
  int product(const Rational& c, std::vector<int> factors);
  int factored_tree(const Rational& c, const Factored& f);
  int presentations(const RatFun& f, bool term_by_term);
  int smallest(std::initializer_list<int> roots);
  int term_by_term(const RatFun& f);
  int tangents(const RatFun& f);
  bool holds_trig(const RatFun& f) const;
  int double_angles(const RatFun& f);
  Poly double_angle(const Poly& p);
  int quotient(const Poly& num, const Poly& den);
  int quotient_trees(int num, int den);
  int poly(const Poly& p);
  int term(const Term& t, const Rational& c);
  std::vector<int> factors(const Monomial& m);
  int kernel_power(int u, int e);
  int kernel_tree(int u);
  int write_kernel(int u);
  int exp_factor(const Monomial& m);
  int group(int x, bool negative = false) { return t_.add(Kind::kMathOper, negative ? -1.0 : 1.0, -1, x); }
  int own_group(int x) { return t_.positive_group(x) ? x : group(x); }
  int binary(int op, int l, int r);
  int call(int number, const RatFun& a);
  int inside(const RatFun& a);
  int number(const Rational& c);

  NormalSession& s_;
  ShadowTree& t_;
  bool failed_ = false;
  std::unordered_map<std::string, int> insides_;  // the tree of each inside, -1 for none
  std::unordered_map<std::string, Factored> factored_;
  static constexpr int kUnwritten = -2;
  std::vector<int> kernel_trees_;  // the tree of each kernel, -1 for none
};

}  // namespace vorn
