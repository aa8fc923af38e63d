// What is listed is what is stored: every derivative and simplified function,
// listed as the output file shows it and typed back in, has the listed
// function's values; and derivatives of sign-heavy functions evaluate
// wherever their source is smooth.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "algebra_support.h"
#include "present/function_listing.h"
#include "simplify/numeric_slope.h"

namespace vorn::algebra_test {
namespace {

// Bodies full of minus signs and brackets: -(A-(X+1)), X*-(X+X-1),
// -(T1+-(T2-T3)), bracketed and negated constants such as (0), -(2), ((3)).
class SignedBodies {
 public:
  explicit SignedBodies(std::uint64_t seed) : rng_(seed) {}

  std::string body(int depth) { return binary(depth); }

 private:
  std::string leaf() {
    static constexpr const char* kLeaves[] = {"X",   "X",   "X",    "-X",    "A",    "-A",   "1",    "2", "3",
                                              "0.5", "(0)", "-(2)", "((3))", "-(0)", "(-2)", "-(X)", "PI"};
    return kLeaves[rng_.below(static_cast<int>(std::size(kLeaves)))];
  }

  std::string expr(int depth) {
    if (depth <= 0 || rng_.below(4) == 0) return leaf();
    int k = rng_.below(10);
    if (k < 5) return binary(depth);
    if (k < 7) return "-(" + expr(depth - 1) + ")";
    if (k < 8) return "(" + expr(depth - 1) + ")";
    return call(depth);
  }

  std::string binary(int depth) {
    static constexpr const char* kOps[] = {"+", "-", "-", "*", "*-", "/", "-", "+-", "^"};
    std::string op = kOps[rng_.below(static_cast<int>(std::size(kOps)))];
    if (op == "^") {
      static constexpr const char* kExponents[] = {"2", "3", "-(2)", "(2)", "-1", "(A+1)"};
      return "(" + expr(depth - 1) + ")^" + kExponents[rng_.below(static_cast<int>(std::size(kExponents)))];
    }
    std::string l = expr(depth - 1), r = expr(depth - 1);
    if (op == "*-" || op == "+-") return l + op + "(" + r + ")";
    return l + op + r;
  }

  std::string call(int depth) {
    static constexpr const char* kCalls[] = {"SINR", "COSR", "ARCTANR", "EXP", "SQRT", "LOG"};
    std::string f = kCalls[rng_.below(static_cast<int>(std::size(kCalls)))];
    std::string arg = expr(depth - 1);
    if (f == "SQRT" || f == "LOG") arg = "1+(" + arg + ")^2";
    if (f == "EXP") arg = "ARCTANR(" + arg + ")";
    return f + "(" + arg + ")";
  }

  Rng rng_;
};

// READBACK_COUNT runs more functions than the 1000 of the test run.
int function_count() {
  const char* n = std::getenv("READBACK_COUNT");
  return n != nullptr ? std::atoi(n) : 1000;
}
constexpr double kPoints[] = {-1.7, -0.6, 0.35, 0.9, 2.2};

void assign_a(System& s) {
  double r = 0;
  int status = -1;
  s.statements.assign_text(r, "A", "1.3", status, false);
  ASSERT_EQ(status, 0);
}

// The records of the output file.
struct FileLines final : LineOut {
  std::vector<std::string> lines;
  void line(std::string_view record) override { lines.emplace_back(record); }
};

// The equation text of a listing in the output file: the pieces of its
// lines joined (the first after ") = ", the others at column 34).
std::string listed_text(System& s, std::string_view name, bool& cut) {
  FileLines file;
  s.listing.list_functions(file, FunctionListing::kFile, name);
  cut = s.trees.text_cut();
  std::string text;
  for (std::size_t i = 0; i < file.lines.size(); ++i) {
    std::size_t from = i == 0 ? 32 : 33;
    if (file.lines[i].size() > from) text += file.lines[i].substr(from, FunctionListing::kFileWidth);
  }
  return std::string(trim_right(text));
}

// The same double to the last bit. The two zeros count as one: no
// operation shows them apart (both print as 0, both divide by zero).
bool same_bits(double a, double b) {
  return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b) || (a == 0 && b == 0);
}

std::string exact(double v) {
  std::array<char, 40> b;
  return std::string(b.data(), std::to_chars(b.data(), b.data() + b.size(), v).ptr);
}

struct ReadBack {
  int listings = 0;
  int points = 0;
  std::vector<std::string> faults;
};

// The listing of name, typed back in as P(X), has name's values to the last
// bit.
void check_read_back(System& s, std::string_view name, const std::string& body, ReadBack& t) {
  int root = s.functions.function_root(s.functions.find_function(name));
  if (root == NIL) return;
  bool cut = false;
  std::string text = listed_text(s, name, cut);
  if (cut || text.size() > 600) return;
  s.errors.clear();
  int status = -1;
  s.statements.define_text("P", "X", text, status);
  if (status != 0) {
    t.faults.push_back("F(X)=" + body + ": " + std::string(name) + " lists as " + text +
                       ", which does not read back");
    return;
  }
  ++t.listings;
  int p = s.functions.function_root(s.functions.find_function("P"));
  for (double x : kPoints) {
    bool ok_s = false, ok_p = false;
    double v = s.value_at(root, x, ok_s);
    if (!ok_s || !std::isfinite(v)) continue;
    double w = s.value_at(p, x, ok_p);
    ++t.points;
    if (!ok_p || !same_bits(v, w)) {
      t.faults.push_back("F(X)=" + body + ": " + std::string(name) + " = " + text + " at " +
                         std::to_string(x) + ": " + exact(v) + " but read back " +
                         (ok_p ? exact(w) : "fails"));
      return;
    }
  }
}

TEST(ReadBackProperty, EveryListingReadsBackAsTheListedFunction) {
  SignedBodies gen(8080u);
  ReadBack t;
  for (int i = 0, n = function_count(); i < n; ++i) {
    std::string body = gen.body(4);
    auto s = fresh();
    assign_a(*s);
    s->parse(body);
    if (s->derive("F", "G") == NIL && s->functions.find_function("G") == 0) continue;
    check_read_back(*s, "G", body, t);
    for (const char* src : {"F", "G"}) {
      for (int level = 1; level <= 4; ++level) {
        std::string result = std::string(src) + std::to_string(level);
        s->simplify(src, level, result);
        check_read_back(*s, result, body, t);
      }
    }
  }
  for (std::size_t i = 0; i < t.faults.size() && i < 40; ++i) ADD_FAILURE() << t.faults[i];
  std::cout << "listings that read back as another function: " << t.faults.size() << " of " << t.listings
            << "\n";
  EXPECT_EQ(t.faults.size(), 0u);
  EXPECT_GT(t.listings, 1200);
  EXPECT_GT(t.points, 4000);
}

// The numbers of a tree in the order the walk meets them, left side first.
void numbers_of(System& s, int n, std::vector<double>& out) {
  if (n == NIL) return;
  if (s.ws.kind(n) == Kind::kValue) {
    out.push_back(std::fabs(s.ws.value(n)));
    return;
  }
  if (s.ws.kind(n) == Kind::kMathOper && s.ws.is_binary(n)) numbers_of(s, s.ws.ls(n), out);
  if (s.ws.kind(n) != Kind::kVariable) numbers_of(s, s.ws.rs(n), out);
}

// A constant from 1E-300 to 1E300: 1 to 9 significant digits as a user
// types them, or all 17 of a double that needs them.
std::string constant(Rng& rng) {
  int power = rng.below(601) - 300;
  if (rng.below(2) == 0) {
    double mantissa = 1 + rng.below(1 << 30) / static_cast<double>(1 << 30) * 8.999;
    std::array<char, 40> b;
    auto r = std::to_chars(b.data(), b.data() + b.size(), mantissa * std::pow(10.0, power),
                           std::chars_format::scientific, 16);
    std::string t(b.data(), r.ptr);
    t[t.find('e')] = 'E';
    return t;
  }
  std::string digits = std::to_string(1 + rng.below(9));
  for (int i = rng.below(9); i > 0; --i) digits += static_cast<char>('0' + rng.below(10));
  return digits.substr(0, 1) + "." + digits.substr(1) + "E" + std::to_string(power);
}

// Every constant of a listing reads back to the last bit, whatever its size
// and its digits: a function of constants from 1E-300 to 1E300, listed and
// typed back, has the same constants in the same places, and the same
// values at the sample points. Simplified, its constants are folded into
// new ones (quotients, products, sums of the typed ones), which read back
// the same way.
TEST(ReadBackProperty, ConstantsReadBackToTheLastBit) {
  Rng rng(1717u);
  static constexpr const char* kShapes[] = {"X+(C)^X",       "X/(C+X^2)", "C*X-C",      "SINR(C*X)/C",
                                            "(X-C)*(C+X)/C", "C/C*X+C*C", "X*C/(C*X+C)"};
  int constants = 0, points = 0;
  for (int i = 0; i < 600; ++i) {
    std::string body;
    for (const char* c = kShapes[rng.below(static_cast<int>(std::size(kShapes)))]; *c != 0; ++c)
      body += *c == 'C' ? constant(rng) : std::string(1, *c);
    auto s = fresh();
    int status = -1;
    s->statements.define_text("F", "X", body, status);
    ASSERT_EQ(status, 0) << body;
    s->simplify("F", 3, "S");
    for (const char* name : {"F", "S"}) {
      bool cut = false;
      std::string text = listed_text(*s, name, cut);
      ASSERT_FALSE(cut) << body;
      s->errors.clear();
      s->statements.define_text("P", "X", text, status);
      ASSERT_EQ(status, 0) << body << ": " << name << " lists as " << text;
      int root = s->functions.function_root(s->functions.find_function(name));
      int p = s->functions.function_root(s->functions.find_function("P"));
      std::vector<double> typed, read;
      numbers_of(*s, root, typed);
      numbers_of(*s, p, read);
      ASSERT_EQ(typed.size(), read.size()) << body << ": " << name << " lists as " << text;
      for (std::size_t k = 0; k < typed.size(); ++k) {
        EXPECT_TRUE(same_bits(read[k], typed[k]))
            << body << ": " << name << " lists as " << text << ", constant " << exact(typed[k])
            << " reads back as " << exact(read[k]);
        ++constants;
      }
      for (double x : kPoints) {
        bool ok_f = false, ok_p = false;
        double v = s->value_at(root, x, ok_f);
        double w = s->value_at(p, x, ok_p);
        EXPECT_EQ(ok_f, ok_p) << body << ": " << name << " lists as " << text << " at " << x;
        if (!ok_f || !ok_p) continue;
        EXPECT_TRUE(same_bits(v, w)) << body << ": " << name << " lists as " << text << " at " << x << ": "
                                     << exact(v) << " but read back " << exact(w);
        ++points;
      }
    }
  }
  EXPECT_GT(constants, 1500);
  EXPECT_GT(points, 2000);
}

// The slope of the tree f at x; NaN values where f has none.
bool numeric_slope(System& s, int f, double x, double& slope, double& tolerance) {
  auto at = [&](double y) {
    bool ok = false;
    double v = s.value_at(f, y, ok);
    return ok ? v : std::nan("");
  };
  return testing::numeric_slope(at, x, slope, tolerance);
}

// Derivatives of the same bodies evaluate wherever the source is smooth, and
// agree with its slope there. Functions whose derivative cannot be made or
// cannot be evaluated at such a point are counted.
TEST(ReadBackProperty, DerivativesEvaluateWhereTheSourceIsSmooth) {
  SignedBodies gen(8080u);
  int functions = 0, failing = 0, checks = 0;
  std::vector<std::string> faults;
  for (int i = 0, n = function_count(); i < n; ++i) {
    std::string body = gen.body(4);
    auto s = fresh();
    assign_a(*s);
    int f = s->parse(body);
    int g = s->derive("F", "G");
    std::string failure;
    for (double x : kPoints) {
      double slope, tolerance;
      if (!numeric_slope(*s, f, x, slope, tolerance)) continue;
      if (g == NIL) {
        failure = "no derivative: " + s->output().substr(s->output().rfind("ERROR==") + 7);
        break;
      }
      bool ok = false;
      double d = s->value_at(g, x, ok);
      if (!ok) {
        failure = "G fails at " + std::to_string(x) + ", G(X)=" + s->text(g);
        break;
      }
      ++checks;
      if (std::fabs(d - slope) > tolerance)
        faults.push_back("F(X)=" + body + " at " + std::to_string(x) + ": G=" + std::to_string(d) +
                         ", slope " + std::to_string(slope));
    }
    ++functions;
    if (!failure.empty()) {
      ++failing;
      faults.push_back("F(X)=" + body + ": " + failure);
    }
  }
  std::cout << "derivatives failing where the source is smooth: " << failing << " of " << functions << "\n";
  for (std::size_t i = 0; i < faults.size() && i < 10; ++i) ADD_FAILURE() << faults[i];
  EXPECT_EQ(faults.size(), 0u);
  EXPECT_GT(checks, 600);
}

}  // namespace
}  // namespace vorn::algebra_test
