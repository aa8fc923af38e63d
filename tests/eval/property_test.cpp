// Random expressions: VORN's value against a reference computed over the
// same random tree, which is printed to text for VORN.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "parse/system_support.h"

namespace vorn {
namespace {

using testing::fresh_system;
using testing::System;

constexpr double kPi = 3.141592653589793;
constexpr double kE = 2.718281828459045;

enum class Type { kNumber, kConstant, kBinary, kCall, kGroup };
// The order must match kFuncNames, which these values index; kFuncs stays last because it sizes
// that array and bounds the random pick.
enum Func { SQRT, ABSF, INTF, SINR_F, COSR_F, SIND_F, COS_ALIAS, EXPF, LOGF, LN_ALIAS, kFuncs };
const char* const kFuncNames[kFuncs] = {"SQRT", "ABS", "INT", "SINR", "COSR",
                                        "SIND", "COS", "EXP", "LOG",  "LN"};

// Children are indices, which stay valid when the node vector grows. Calls and groups keep their
// only child in right. Nodes are initialised by position, so the field order matters.
struct Expr {
  Type type;
  double value = 0;  // number
  std::string text;  // number text
  char op = 0;       // binary: + - * / % ^
  int func = 0;      // call
  // Applied to the operand before the operator around it: -3^2 stands for (-3)^2 = 9.
  bool neg = false;  // a sign folded into an operand
  int left = -1, right = -1;
};

struct Result {
  bool ok;
  double v;
};

// The reference: the meaning of each operator on doubles, with the refusals
// of the system (division by zero, powers out of range, domains, limits).
class Reference {
 public:
  explicit Reference(const std::vector<Expr>& e) : e_(e) {}

  Result eval(int i) const {
    const Expr& x = e_[static_cast<std::size_t>(i)];
    Result r{true, 0};
    switch (x.type) {
      case Type::kNumber: r.v = x.value; break;
      case Type::kConstant: r.v = x.value; break;
      case Type::kGroup: r = eval(x.right); break;
      case Type::kCall: r = call(x.func, eval(x.right)); break;
      case Type::kBinary: r = binary(x.op, eval(x.left), eval(x.right)); break;
    }
    if (x.neg) r.v = -r.v;
    return r;
  }

 private:
  static Result fail() { return {false, 0}; }
  static Result finite(double v) { return std::isfinite(v) ? Result{true, v} : fail(); }

  static Result call(int f, Result a) {
    if (!a.ok) return a;
    double y = a.v;
    double r = (y / 360.0) * (2.0 * kPi);
    bool trig = f == SINR_F || f == COSR_F || f == SIND_F || f == COS_ALIAS;
    // The limit is tested on the converted value even for SINR and COSR, which use y itself, so
    // those are refused only from about 5.7E11 up.
    if (trig && std::fabs(r) >= 1.0E10) return fail();
    switch (f) {
      case SQRT: return y < 0 ? fail() : Result{true, std::sqrt(y)};
      case ABSF: return {true, std::fabs(y)};
      case INTF: return {true, std::trunc(y)};
      case SINR_F: return {true, std::sin(y)};
      case COSR_F: return {true, std::cos(y)};
      case SIND_F: return {true, std::sin(r)};
      case COS_ALIAS: return {true, std::cos(r)};
      // Arguments from about 709.8 up to 750 overflow a double, and finite() turns the infinity
      // into a refusal.
      case EXPF: return y >= 750 ? fail() : finite(std::exp(y));
      default: return y <= 0 ? fail() : Result{true, std::log(y)};
    }
  }

  static Result power(double x, double y) {
    if (x == 0) return y < 0 ? fail() : Result{true, y == 0 ? 1.0 : 0.0};
    if (y == 0) return {true, 1.0};
    if (y == 1) return {true, x};
    if (y == -1) return finite(1.0 / x);
    // This also refuses some results a double could hold: 10^304 gives 699.99 and passes, 10^305
    // gives 702.3 and does not.
    if (y * std::log(std::fabs(x)) > 700) return fail();  // an underflow is a value
    if (x < 0 && y != std::trunc(y)) return fail();
    if (y != std::trunc(y)) return finite(std::pow(x, y));
    double p = 1.0;  // a whole power is its product of factors
    // Whole exponents come from exponent() and are at most 4 in size, so the cast and the loop
    // stay small. 2^-3 multiplies up to 8, then yields 1/8.
    for (int i = 0; i < std::abs(static_cast<int>(y)); ++i) p *= x;
    return finite(y < 0 ? 1.0 / p : p);
  }

  static Result binary(char op, Result a, Result b) {
    if (!a.ok) return a;
    if (!b.ok) return b;
    double x = a.v, y = b.v;
    switch (op) {
      case '+': return finite(x + y);
      case '-': return finite(x - y);
      case '*': return finite(x * y);
      case '/': return y == 0 ? fail() : finite(x / y);
      case '%':
        if (y == 0) return x == 0 ? Result{true, 0.0} : fail();
        // The remainder takes the sign of x: -15 % 6 is -15 - 6 * trunc(-2.5) = -3.
        return finite(x - y * std::trunc(x / y));
      default: return power(x, y);
    }
  }

  const std::vector<Expr>& e_;
};

int level(char op) {
  switch (op) {
    case '+':
    case '-': return 1;
    case '^': return 3;
    default: return 2;
  }
}

class Generator {
 public:
  // A fixed seed repeats the run within one build. The standard leaves the distributions'
  // algorithms open, so another library may produce other expressions.
  explicit Generator(unsigned seed) : rng_(seed) {}

  std::vector<Expr> nodes;

  int expression(int depth) {
    if (depth == 0 || chance(0.25)) return atom(depth);
    if (chance(0.15)) return call(depth);
    if (chance(0.1)) return group(depth);
    const char ops[] = "+-*/%^";
    char op = ops[pick(6)];
    int left = expression(depth - 1);
    int right = op == '^' ? exponent() : expression(depth - 1);
    return add({Type::kBinary, 0, "", op, 0, false, left, right});
  }

  std::string print(int i) {
    const Expr& x = nodes[static_cast<std::size_t>(i)];
    std::string s = x.neg ? "-" : "";
    switch (x.type) {
      case Type::kNumber:
      case Type::kConstant: s += x.text; break;
      case Type::kGroup: s += bracketed(print(x.right)); break;
      case Type::kCall: s += std::string(kFuncNames[x.func]) + "(" + print(x.right) + ")"; break;
      case Type::kBinary: s += binary(x); break;
    }
    if (x.type != Type::kBinary && !x.neg && chance(0.05)) s = bracketed(s);  // a redundant bracket
    return s;
  }

 private:
  bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(rng_) < p; }
  int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
  int add(Expr e) {
    nodes.push_back(std::move(e));
    return static_cast<int>(nodes.size()) - 1;
  }

  int atom(int depth) {
    if (depth > 0 && chance(0.3)) return chance(0.5) ? call(depth) : group(depth);
    if (chance(0.15)) {
      bool pi = chance(0.5);
      return add({Type::kConstant, pi ? kPi : kE, pi ? "PI" : "E", 0, 0, chance(0.2), -1, -1});
    }
    std::string text = number_text();
    std::string plain;
    for (char c : text)
      if (c != ',') plain += c;
    return add({Type::kNumber, std::strtod(plain.c_str(), nullptr), text, 0, 0, chance(0.2), -1, -1});
  }

  std::string number_text() {
    char buf[32];
    switch (pick(5)) {
      case 0: std::snprintf(buf, sizeof buf, "%d", pick(10)); break;
      case 1: std::snprintf(buf, sizeof buf, "%d", pick(1000)); break;
      case 2: std::snprintf(buf, sizeof buf, "%d.%03d", pick(100), pick(1000)); break;
      case 3: std::snprintf(buf, sizeof buf, "%d.%dE%d", 1 + pick(9), pick(10), pick(7) - 3); break;
      default: std::snprintf(buf, sizeof buf, "%d,%03d", 1 + pick(99), pick(1000)); break;
    }
    return buf;
  }

  int exponent() {
    if (chance(0.1)) return add({Type::kNumber, 0.5, "0.5", 0, 0, false, -1, -1});
    int k = pick(5);
    return add({Type::kNumber, static_cast<double>(k), std::to_string(k), 0, 0, chance(0.3), -1, -1});
  }

  int call(int depth) {
    int f = pick(kFuncs);
    int arg = expression(depth - 1);
    return add({Type::kCall, 0, "", 0, f, chance(0.2), -1, arg});
  }

  int group(int depth) {
    int inner = expression(depth - 1);
    return add({Type::kGroup, 0, "", 0, 0, chance(0.4), -1, inner});
  }

  std::string bracketed(const std::string& s) {
    const char* open = "([{";
    const char* close = ")]}";
    // The two marks are picked independently, so mixed pairs such as {1+2] occur.
    return std::string(1, open[pick(3)]) + s + close[pick(3)];
  }

  // Brackets where the grammar needs them: a lower level on either side, or
  // the same level on the right (every level associates to the left). A
  // product is sometimes written as two operands side by side.
  std::string binary(const Expr& x) {
    std::string l = operand_text(x.left, level(x.op), false);
    std::string r = operand_text(x.right, level(x.op), true);
    // With a minus in front of the right operand, 3 -4 would read as a subtraction.
    if (x.op == '*' && r[0] != '-' && chance(0.3)) return l + " " + r;
    std::string s = l;
    if (chance(0.2)) s += " ";
    s += x.op;
    if (chance(0.2)) s += " ";
    return s + r;
  }

  std::string operand_text(int i, int parent, bool right) {
    const Expr& c = nodes[static_cast<std::size_t>(i)];
    std::string s = print(i);
    if (c.type != Type::kBinary) return s;
    int l = level(c.op);
    return (l < parent || (right && l == parent)) ? bracketed(s) : s;
  }

  std::mt19937 rng_;
};

TEST(Property, RandomExpressionsMatchTheReference) {
  Generator gen(20240611u);
  std::unique_ptr<System> s;
  int compared = 0;
  int refused = 0;
  for (int i = 0; i < 6000; ++i) {
    if (i % 200 == 0) s = fresh_system();
    gen.nodes.clear();
    int root = gen.expression(5);
    std::string text = gen.print(root);
    if (text.size() > 400) continue;
    Result want = Reference(gen.nodes).eval(root);
    int status = s->eval(text);
    // A system serves up to 200 passes, and the success branch expects an empty string, so no
    // message from an earlier refusal may still be held here.
    std::string shown = s->output();
    if (want.ok) {
      ASSERT_EQ(status, 0) << text << shown;
      EXPECT_EQ(shown, "") << text;
      // The tolerance is relative above 1 and absolute below: 5000 allows 5E-9, 0.001 allows
      // 1E-12.
      double tolerance = 1e-12 * std::max(1.0, std::fabs(want.v));
      ASSERT_NEAR(s->last, want.v, tolerance) << text;
      ++compared;
    } else {
      ASSERT_EQ(status, 1) << text << " gave " << s->last;
      EXPECT_NE(shown.find(" ERROR=="), std::string::npos) << text;
      ++refused;
    }
  }
  EXPECT_GT(compared, 3000);  // the property is not vacuous
  EXPECT_GT(refused, 100);
}

}  // namespace
}  // namespace vorn
