// Level-3 simplification keeps a function's value, and its result comes to rest.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "algebra_support.h"
#include "bench/benchmark_functions.h"

namespace vorn::algebra_test {
namespace {

constexpr const char* kUserVariable = "A";
constexpr const char* kUserValue = "0.45";
constexpr double kPoints[] = {-2.3, -0.6, 0.35, 0.8, 1.45, 2.7};
constexpr double kSingular = 1e10;

// Random function bodies from the operators, numbers, the argument X, the
// user variable A and the radian functions. An inverse trigonometric
// function never gets a trigonometric function inside its argument: the
// rule ARCSINR(SINR(x)) -> x holds only on part of the range, as stated.
// No remainder of a product with a quotient arises at level 3 (factor_into_quotient
// runs only in passes without the algebra stage), so % is generated freely.
class Generator {
 public:
  // x_rich: half of the leaves are X, so that most derivatives are not 0.
  Generator(Rng& rng, bool x_rich) : rng_(rng), x_rich_(x_rich) {}

  // A compound body: an operator or a call at the top.
  std::string body(int depth) { return rng_.below(4) == 0 ? call(depth, false) : binary(depth, false); }

  std::string expr(int depth, bool no_trig) {
    if (depth == 0 || rng_.below(4) == 0) return atom();
    int k = rng_.below(20);
    if (k < 12) return binary(depth, no_trig);
    if (k < 16) return call(depth, no_trig);
    if (k < 18) return "-(" + expr(depth - 1, no_trig) + ")";
    return "(" + expr(depth - 1, no_trig) + ")";
  }

 private:
  std::string atom() {
    static constexpr const char* kAtoms[] = {"X", "X", "X", "A",   "-X",  "-A", "1",
                                             "2", "3", "5", "0.5", "2.5", "-2", "0"};
    if (x_rich_ && rng_.below(2) == 0) return "X";
    return kAtoms[rng_.below(static_cast<int>(std::size(kAtoms)))];
  }

  std::string operand(int depth, bool no_trig) {
    std::string e = expr(depth, no_trig);
    return rng_.below(10) < 7 ? "(" + e + ")" : e;
  }

  std::string exponent(int depth, bool no_trig) {
    static constexpr const char* kExponents[] = {"2", "3", "-1", "-2", "0.5", "4", "A", "X", "1", "0"};
    if (rng_.below(5) == 0) return "(" + expr(depth, no_trig) + ")";
    return kExponents[rng_.below(static_cast<int>(std::size(kExponents)))];
  }

  // A remainder is cut where its quotient is a whole number, and there
  // rounding decides the value (X%(3-(X+3)) is X or 0 by the last bit), so
  // its divisor is a constant that no generated dividend is a multiple of.
  std::string divisor() {
    static constexpr const char* kDivisors[] = {"2.5", "1.7", "A", "(A+3)"};
    return kDivisors[rng_.below(static_cast<int>(std::size(kDivisors)))];
  }

  std::string binary(int depth, bool no_trig) {
    static constexpr const char* kOps[] = {"+", "+", "+", "-", "-", "-", "*", "*",
                                           "*", "*", "/", "/", "^", "^", "%"};
    std::string op = kOps[rng_.below(static_cast<int>(std::size(kOps)))];
    if (op == "^")
      return operand(depth - 1, no_trig) + "^" + exponent(depth - 2 < 0 ? 0 : depth - 2, no_trig);
    if (op == "%") return operand(depth - 1, no_trig) + "%" + divisor();
    return operand(depth - 1, no_trig) + op + operand(depth - 1, no_trig);
  }

  std::string call(int depth, bool no_trig) {
    static constexpr const char* kTrig[] = {"SINR", "COSR", "TANR"};
    static constexpr const char* kInverse[] = {"ARCSINR", "ARCCOSR", "ARCTANR"};
    static constexpr const char* kOther[] = {"EXP", "LOG", "SQRT"};
    int k = rng_.below(no_trig ? 6 : 9);
    if (k < 3) return std::string(kInverse[k]) + "(" + expr(depth - 1, true) + ")";
    if (k < 6) return std::string(kOther[k - 3]) + "(" + expr(depth - 1, no_trig) + ")";
    return std::string(kTrig[k - 6]) + "(" + expr(depth - 1, no_trig) + ")";
  }

  Rng& rng_;
  bool x_rich_;
};

// Past the groups that only group: the text shows each as a bracket, and
// the bracket reads back as a group.
int ungrouped(Workspace& ws, int n) {
  while (n != NIL && ws.kind(n) == Kind::kMathOper && ws.value(n) == static_cast<double>(kOpGroup))
    n = ws.rs(n);
  return n;
}

// Whether the trees at a and b read the same: equal nodes and numbers, the
// same grouping of every operation (a+(b-c) is not (a+b)-c in rounding).
bool same_reading(Workspace& ws, int a, int b) {
  a = ungrouped(ws, a);
  b = ungrouped(ws, b);
  if (a == NIL || b == NIL) return a == b;
  if (ws.kind(a) != ws.kind(b) || ws.value(a) != ws.value(b)) return false;
  if (ws.kind(a) == Kind::kVariable || ws.kind(a) == Kind::kValue) return true;
  return same_reading(ws, ws.rs(a), ws.rs(b)) && (!ws.is_binary(a) || same_reading(ws, ws.ls(a), ws.ls(b)));
}

bool agree(double a, double b, double relative, double absolute) {
  double d = std::fabs(a - b);
  return d <= absolute || d <= relative * std::max(std::fabs(a), std::fabs(b));
}

// Whether the source has a value at x that rounding cannot move far: it is
// defined, and stays within 1E-10 when X or A moves by 1E-12. A point where
// a tiny change matters (the edge of a domain, a denominator that is zero
// but for rounding, TANR of a huge number, a remainder of a huge number)
// has no value that a rewritten form could be held to.
bool well_conditioned(System& s, int root, double x, double v) {
  if (std::fabs(v) > kSingular) return false;
  int a = s.variables.find_variable(kUserVariable);
  double av = s.variables.variable_value(a);
  bool stable = true;
  for (double d : {1e-12, -1e-12}) {
    double dx = x == 0 ? d : x * (1 + d);
    s.variables.set_variable(a, kUserVariable, av * (1 + d));
    bool ok = false;
    double w = s.value_at(root, x, ok);
    stable = stable && ok && agree(v, w, 1e-10, 1e-13);
    s.variables.set_variable(a, kUserVariable, av);
    w = s.value_at(root, dx, ok);
    stable = stable && ok && agree(v, w, 1e-10, 1e-13);
  }
  return stable;
}

// What one function showed: faults found, and whether the result came to rest.
struct Outcome {
  std::vector<std::string> faults;
  int achieved = 0;      // pass count of the first simplification, 0 for none
  int again = 0;         // pass count of simplifying the result again
  int defined = 0;       // points where the source has a value
  bool skipped = false;  // no source to simplify (no derivative)
  bool failed = false;
  bool leaf = false;
  std::string text;
};

std::string describe(const char* what, std::string_view body, const std::string& result, double x, double a,
                     double b) {
  char line[160];
  std::snprintf(line, sizeof line, " at X=%g: %.17g vs %.17g", x, a, b);
  return std::string(what) + ": " + std::string(body) + "  ->  " + result + line;
}

// Simplifies body (or, with derivative set, the derivative of body) at
// level 3 (or 4) and holds the result to the source's values, its text to
// the result's tree, and a second simplification to coming to rest: at
// level 4 to giving the same text again.
Outcome check(std::string_view body, bool derivative = false, int level = 3) {
  Outcome out;
  auto s = fresh();
  int status = -1;
  double last = 0;
  s->statements.assign_text(last, kUserVariable, kUserValue, status, false);
  out.skipped = true;
  int source = s->parse(body, "F");
  if (source == NIL) return out;
  const char* name = "F";
  if (derivative) {
    // A remainder, or a number the derivative cannot fold, has no derivative.
    source = s->derive("F", "D");
    if (source == NIL) return out;
    name = "D";
  }
  out.skipped = false;
  std::size_t before = s->output().size();
  int g = s->simplify(name, level, "G");
  std::string result = g == NIL ? "" : s->text(g);
  bool failed = s->errors.any() || g == NIL;
  out.achieved = s->achieved_on(before);
  out.failed = failed;
  out.leaf = g != NIL && !s->ws.is_binary(g) && !s->ws.is_call(g) && !s->ws.is_group(g);
  out.text = s->output().substr(before);
  for (double x : kPoints) {
    bool ok_source = false;
    double v = s->value_at(source, x, ok_source);
    if (!ok_source || !well_conditioned(*s, source, x, v)) continue;
    ++out.defined;
    if (failed) {
      out.faults.push_back(describe("simplification failed", body, s->output().substr(before), x, v, 0));
      break;
    }
    bool ok_result = false;
    double w = s->value_at(g, x, ok_result);
    if (!ok_result) out.faults.push_back(describe("result undefined", body, result, x, v, 0));
    else if (!agree(v, w, 1e-9, 1e-12))
      out.faults.push_back(describe("value differs", body, result, x, v, w));
  }
  if (failed) return out;
  if (out.achieved > 0) {
    std::size_t mark = s->output().size();
    int k = s->simplify("G", level, "K");
    out.again = s->achieved_on(mark);
    if (level == 4 && (k == NIL || s->text(k) != result))
      out.faults.push_back("not idempotent: " + std::string(body) + "  ->  " + result + "  ->  " +
                           (k == NIL ? std::string("(none)") : s->text(k)));
    else if (level == 4) out.again = 2;  // at rest: the same text, whatever the passes took
  }
  // The listed text reads back as the same function.
  if (result.size() < 600) {
    int h = s->parse(result, "H");
    if (!same_reading(s->ws, g, h))
      out.faults.push_back("text reads back differently: " + std::string(body) + "  ->  " + result);
  }
  return out;
}

using vorn::bench::kFunctions;

// Counts over a set of functions: how simplification ended, whether the
// result came to rest, and every fault.
struct Tally {
  int functions = 0;
  int achieved = 0;
  int at_rest = 0;
  int failed = 0;
  int leaves = 0;
  int other = 0;
  std::vector<std::string> restless;
  std::vector<std::string> endless;
  std::vector<std::string> faults;

  void add(std::string_view body, const Outcome& o) {
    if (o.skipped) return;
    ++functions;
    for (const std::string& f : o.faults) faults.push_back(f);
    if (o.failed) ++failed;
    else if (o.leaf) ++leaves;
    else if (o.achieved == 0) {
      ++other;
      endless.push_back(std::string(body));
    }
    if (o.achieved == 0) return;
    ++achieved;
    if (o.again == 2) ++at_rest;
    else restless.push_back(std::string(body) + "  (again: " + std::to_string(o.again) + ")");
  }
  void report(const char* what) const {
    std::printf(
        "%s: %d functions; %d achieved, %d of them at rest when simplified again; %d stopped by an "
        "error; %d ended as a number or variable; %d ended otherwise (40 passes)\n",
        what, functions, achieved, at_rest, failed, leaves, other);
    for (const std::string& r : restless) std::printf("  not at rest: %s\n", r.c_str());
    for (const std::string& r : endless) std::printf("  40 passes: %s\n", r.c_str());
  }
};

TEST(AlgebraProperty, SimplifiedFunctionsKeepTheirValue) {
  const char* seed = std::getenv("ALGEBRA_SEED");
  const char* count = std::getenv("ALGEBRA_COUNT");
  Rng rng(seed != nullptr ? std::strtoull(seed, nullptr, 10) : 20261222);
  Generator gen(rng, false);
  Tally tally;
  int n = count != nullptr ? std::atoi(count) : 3000;
  for (int i = 0; i < n; ++i) {
    std::string body = gen.body(3 + i % 4);
    tally.add(body, check(body));
  }
  tally.report("random functions");
  for (const std::string& f : tally.faults) ADD_FAILURE() << f;
}

TEST(AlgebraProperty, BenchmarkFunctionsKeepTheirValue) {
  Tally tally;
  for (std::string_view body : kFunctions) tally.add(body, check(body));
  tally.report("benchmark functions");
  Tally derivatives;
  for (std::string_view body : kFunctions) derivatives.add(body, check(body, true));
  derivatives.report("derivatives of the benchmark functions");
  for (const std::string& f : tally.faults) ADD_FAILURE() << f;
  for (const std::string& f : derivatives.faults) ADD_FAILURE() << f;
}

// Level 4 on the same random functions and derivatives: values kept,
// texts that read back, and a second /SIMP 4 that changes nothing.
TEST(AlgebraProperty, NormalFormsKeepTheirValueAndComeToRest) {
  const char* seed = std::getenv("ALGEBRA_SEED");
  const char* count = std::getenv("ALGEBRA_COUNT");
  Rng rng(seed != nullptr ? std::strtoull(seed, nullptr, 10) + 2 : 20261224);
  Generator gen(rng, false);
  Generator rich(rng, true);
  Tally tally, derivatives;
  int n = count != nullptr ? std::atoi(count) : 1500;
  for (int i = 0; i < n; ++i) {
    std::string body = gen.body(3 + i % 4);
    tally.add(body, check(body, false, 4));
    std::string d = rich.body(2 + i % 3);
    derivatives.add(d, check(d, true, 4));
  }
  for (std::string_view body : kFunctions) derivatives.add(body, check(body, true, 4));
  tally.report("random functions, level 4");
  derivatives.report("derivatives, level 4");
  for (const std::string& f : tally.faults) ADD_FAILURE() << f;
  for (const std::string& f : derivatives.faults) ADD_FAILURE() << f;
}

// Derivatives are the trees the algebra stage meets most: long products and
// sums with shared factors, numbers to fold and signs to move.
TEST(AlgebraProperty, SimplifiedDerivativesKeepTheirValue) {
  const char* seed = std::getenv("ALGEBRA_SEED");
  const char* count = std::getenv("ALGEBRA_COUNT");
  Rng rng(seed != nullptr ? std::strtoull(seed, nullptr, 10) + 1 : 20261223);
  Generator gen(rng, true);
  Tally tally;
  int n = count != nullptr ? std::atoi(count) : 1000;
  for (int i = 0; i < n; ++i) {
    std::string body = gen.body(2 + i % 3);
    tally.add(body, check(body, true));
  }
  tally.report("derivatives of random functions");
  for (const std::string& f : tally.faults) ADD_FAILURE() << f;
}

}  // namespace
}  // namespace vorn::algebra_test
