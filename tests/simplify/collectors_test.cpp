// Product and sum collection: one application at the root, and the list limits.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "algebra_support.h"
#include "simplify/chain_walk.h"

namespace vorn::algebra_test {
namespace {

int product(System& s, int root) {
  bool quotient = s.ws.oper_of(root) == kOpDiv;
  Builders::SimplifierUse use(s.builders);
  return s.algebra.products().collect_product(
      root, quotient ? ProductCollector::Mode::kQuotient : ProductCollector::Mode::kProduct);
}

int sum(System& s, int root) {
  Builders::SimplifierUse use(s.builders);
  int r = s.algebra.sums().collect_sum(root);
  return r != 0 ? r : root;  // 0: the sum stays where it is
}

// Numbers multiply into one coefficient in front; equal bases add their
// exponents; bases on both sides of a quotient cancel.
TEST(ProductCollector, CoefficientsAndPowers) {
  expect_cases({{"2*X*3", " 6*X"},
                {"X*2", " 2*X"},
                {"-X*Y*2", " -2*(X*Y)"},
                {"(-1*X)*Y", "-X*Y"},
                {"-(2*X)*(-Y)", " 2*(X*Y)"},
                {"2*(X/3)", "  0.6666666666666666*X"},
                {"X*X^2", "(X^ 3)"},
                {"X^A*X^B", "(X^(A+B))"},
                {"X^0.5*X^0.5", "X"},
                {"(X+1)*(X+1)^2", "((X+ 1)^ 3)"},
                {"X*-X", "-(X^ 2)"},
                {"X*0", " 0"}},
               product);
}

TEST(ProductCollector, QuotientsCancelAcross) {
  expect_cases({{"X^2/X", "X"},
                {"(X*Y)/X", "Y"},
                {"X/X^3", "(X^ -2)"},
                {"X*Y/(X*Y)", " 1"},
                {"(A*B)/(A*C)", "(B/C)"},
                {"(2*A)/(4*B)", "(  0.500000*A/B)"},
                {"A*(B/C)", "(A*B/C)"},
                {"A/(B/C)", "(A*C/B)"},
                {"(A/B)/C", "(A/(B*C))"}},
               product);
}

// An even number exponent drops the minus of the base, an odd one moves it to
// the product; any other exponent leaves the base negative, and a base that
// carries its sign needs no group: -X^A reads (-X)^A.
TEST(ProductCollector, SignsOfBases) {
  expect_cases({{"(-X)^2*Y", "(X^ 2)*Y"},
                {"(-X)^3*Y", "-(X^ 3)*Y"},
                {"(-X)^A*Y", "(-X^A)*Y"},
                {"(-2)^X*Y", "( -2^X)*Y"},
                {"(-(X+1))^3*Y", "-((X+ 1)^ 3)*Y"}},
               product);
}

// A remainder keeps the minus of its left operand, where the sign-chain
// rules also put it.
TEST(ProductCollector, RemaindersKeepTheirMinus) {
  expect_cases({{"(-2%Y)*X", "( -2%Y)*X"}, {"X*(Y%Z)*(-(2%Y))", "-X*(Y%Z)*( 2%Y)"}}, product);
}

// A folded factor 1 must not leave a sum without its group: (a+b)*(1)^4 is
// still one term.
TEST(ProductCollector, ProductReducedToASumKeepsItsGroup) {
  expect_cases({{"(A+B)*(1)^4", "(A+B)"}, {"(A-B)*(1)^4/C", "((A-B)/C)"}}, product);
}

TEST(ProductCollector, OnlyItsOwnOperator) {
  auto s = fresh();
  int root = s->parse("X+Y");
  EXPECT_EQ(s->algebra.products().collect_product(root, ProductCollector::Mode::kProduct), 0);
  root = s->parse("X*Y");
  EXPECT_EQ(s->algebra.products().collect_product(root, ProductCollector::Mode::kQuotient), 0);
}

TEST(ProductCollector, ZeroNumericDenominator) {
  for (const char* input : {"X/(0*Y)", "X*(Y/0)"}) {
    auto s = fresh();
    product(*s, s->parse(input));
    EXPECT_EQ(s->output(), "\n ERROR== ! Divide by zero in simplification ") << input;
  }
}

std::string repeated(const char* item, const char* op, int count) {
  std::string text = item;
  for (int i = 1; i < count; ++i) text += std::string(op) + item;
  return text;
}

TEST(ProductCollector, HundredFactorsAndNoMore) {
  auto s = fresh();
  EXPECT_EQ(s->text(product(*s, s->parse(repeated("X", "*", 100)))), "(X^100)");
  EXPECT_EQ(s->output(), "");
  int root = s->parse(repeated("X", "*", 101));
  std::string before = s->text(root);
  EXPECT_EQ(product(*s, root), 0);
  EXPECT_EQ(s->stack.depth(), 0);  // the walk leaves the work stack as it found it
  EXPECT_EQ(s->output(), "\n ERROR== ! Product list too long to simplify ");
  s->errors.clear();
  EXPECT_EQ(s->text(root), before);
}

// Numbers add into one; terms sharing a factor are gathered; the positive
// terms come first and the negative ones follow in one group.
TEST(SumCollector, TermsAndNumbers) {
  expect_cases({{"2+X", " 2+X"},
                {"X+2", " 2+X"},
                {"-X-Y", "-X-Y"},
                {"X/Y+Z/Y", "X/Y+Z/Y"},
                {"3+X-5", "(X- 2)"},
                {"1-3*X-4", "( -3*X- 3)"},
                {"5-X*Y+2", "(-X*Y+ 7)"},
                {"1+(2-3)", " 0"},
                {"X-(Y-Z)", "(X+Z-Y)"},
                {"(A+B)-(C+D)", "(A+B-(C+D))"},
                {"-X*Y-Z*W", "-(X*Y+Z*W)"},
                {"-(X+1)-Y*2", "-( 1+(X+Y* 2))"},
                // numbers that cancel but for rounding leave no number; the
                // number left is listed as it is held
                {"0.1+0.2-0.3+X*Y", "X*Y"},
                {"X*Y+0.30000001-0.3", "(X*Y+ 0.9999999994736442E-08)"}},
               sum);
}

TEST(SumCollector, SharedFactorsAreGathered) {
  expect_cases({{"A*B+A*C", "A*(B+C)"},
                {"A*B+C*B", "B*(A+C)"},
                {"X+3*X", "X*( 1+ 3)"},
                {"X*Y+X", "X*(Y+ 1)"},
                {"3*X+2*X", "X*( 3+ 2)"},
                {"X+Y-X", "X*( 1+ -1)+Y"},
                {"X^2+2*X^2-3", "((X^ 2)*( 1+ 2)- 3)"},
                {"SINR(X)*A+B*SINR(X)", "SINR(X)*(A+B)"}},
               sum);
}

TEST(SumCollector, HundredTermsAndNoMore) {
  auto s = fresh();
  EXPECT_EQ(s->text(sum(*s, s->parse(repeated("X*Y", "+", 100)))), "X*(Y+Y" + repeated("", "+Y", 99) + ")");
  EXPECT_EQ(s->output(), "");
  int root = s->parse(repeated("X*Y", "+", 101));
  std::string before = s->text(root);
  EXPECT_EQ(s->algebra.sums().collect_sum(root), 0);
  EXPECT_EQ(s->stack.depth(), 0);
  EXPECT_EQ(s->output(), "\n ERROR== ! List of A + B .. to long to simplify");
  s->errors.clear();
  EXPECT_EQ(s->text(root), before);
}

// The walk both collectors list their operands with: left to right through
// the chain and its groups, each operand with the signs above it here.
struct SignedOperands {
  explicit SignedOperands(Workspace& w) : ws(w) {}
  Workspace& ws;
  std::vector<std::pair<int, int>> seen;
  bool break_stack = false;
  int sign = 1;
  bool chain(int c) { return ws.is_oper(c, kOpAdd) || ws.is_oper(c, kOpMinus); }
  int tag() const { return sign; }
  void left(int s) { sign *= s; }
  void right(int p, int tag, int s) { sign = (ws.is_oper(p, kOpMinus) ? -tag : tag) * s; }
  bool record(int c) {
    seen.emplace_back(c, sign);
    // An entry of no state the walk knows, as a broken stack would hold.
    if (break_stack) ws.stack().push_i(NIL, 99, 0, 0);
    return true;
  }
  bool spliced(int) { return false; }
};

TEST(ChainWalk, OperandsLeftToRightWithTheirSigns) {
  auto s = fresh();
  int root = s->parse("A-(B+C)-(-(D-E))");
  SignedOperands walk(s->ws);
  ASSERT_TRUE(walk_chain(s->ws, s->signs, root, walk, Msg::kStopSumWalk));
  std::string listed;
  for (auto [node, sign] : walk.seen) listed += (sign > 0 ? "+" : "-") + s->text(node);
  EXPECT_EQ(listed, "+A-B-C+D-E");
  EXPECT_EQ(s->stack.depth(), 0);
}

// An unknown state on the stack is a broken stack, whichever collector
// walks: the program stops with the walk's message.
TEST(ChainWalkDeathTest, ABrokenStackStopsTheProgram) {
  for (Msg broken : {Msg::kStopSumWalk, Msg::kStopProductWalk}) {
    EXPECT_EXIT(
        {
          auto s = fresh();
          int root = s->parse("A+B+C");
          SignedOperands walk(s->ws);
          walk.break_stack = true;
          walk_chain(s->ws, s->signs, root, walk, broken);
        },
        ::testing::ExitedWithCode(2), "");
  }
}

// Long lists find their like terms and bases through keys, short ones by
// comparing every pair: both roads give the same trees, term for term and in
// the same order, on sums and products with many like members, on their
// derivatives, and on the derivative of the sum of i*X^i*SINR(X).
std::string random_member(Rng& r) {
  static const char* const kFactors[] = {"X",     "X^2",      "SINR(X)", "COSR(X)",    "A",      "EXP(X)",
                                         "(X+1)", "(1-X)",    "X^A",     "-X",         "(-X)^3", "2",
                                         "0.5",   "LOG(2+X)", "(X+1)^2", "SQRT(1+X^2)"};
  std::string t;
  int factors = 1 + r.below(3);
  for (int i = 0; i < factors; ++i) {
    if (i > 0) t += r.below(5) == 0 ? "/" : "*";
    t += kFactors[r.below(static_cast<int>(std::size(kFactors)))];
  }
  if (r.below(4) == 0) t = std::to_string(1 + r.below(9)) + "*" + t;
  if (r.below(6) == 0) t = "(" + t + ")";
  return t;
}

std::string random_sum(Rng& r, int terms) {
  std::string s;
  for (int i = 0; i < terms; ++i)
    s += (i == 0 ? (r.below(4) == 0 ? "-" : "") : r.below(3) == 0 ? "-" : "+") + random_member(r);
  return s;
}

std::string random_product(Rng& r, int factors) {
  std::string s = random_member(r);
  for (int i = 1; i < factors; ++i) s += (r.below(4) == 0 ? "/" : "*") + random_member(r);
  return s;
}

struct Simplified {
  std::string function, derivative, output;
};

// F simplified, its derivative D simplified and, with second, D's
// derivative simplified too, by a fresh system that configure sets up first.
template <class Configure>
Simplified simplified_by(const std::string& body, Configure configure, bool second) {
  auto s = fresh();
  configure(*s);
  s->parse(body);
  Simplified out;
  int f = s->simplify("F", 3, "S");
  out.function = f == NIL ? "(none)" : s->text(f);
  s->derive("F", "D");
  int d = s->simplify("D", 3, "T");
  out.derivative = d == NIL ? "(none)" : s->text(d);
  if (second) {
    s->derive("D", "E");
    int e = s->simplify("E", 3, "U");
    out.derivative += " | " + (e == NIL ? "(none)" : s->text(e));
  }
  out.output = s->output();
  return out;
}

Simplified simplified_with_keys_from(const std::string& body, int keyed_from) {
  auto configure = [keyed_from](auto& s) {
    s.algebra.sums().set_keyed_from(keyed_from);
    s.algebra.products().set_keyed_from(keyed_from);
  };
  return simplified_by(body, configure, false);
}

TEST(Collectors, KeysAndPairsGiveTheSameTrees) {
  Rng r(20270103u);
  std::vector<std::string> bodies;
  std::string n_terms = "1*X^1*SINR(X)";
  for (int i = 2; i <= 24; ++i) n_terms += "+" + std::to_string(i) + "*X^" + std::to_string(i) + "*SINR(X)";
  bodies.push_back(n_terms);
  while (bodies.size() < 50) {
    std::string b =
        bodies.size() % 2 == 0 ? random_sum(r, 8 + r.below(30)) : random_product(r, 8 + r.below(10));
    if (b.size() <= 600) bodies.push_back(b);
  }
  int keyed = 0;
  for (const std::string& body : bodies) {
    Simplified pairs = simplified_with_keys_from(body, 1000);
    Simplified keys = simplified_with_keys_from(body, 2);
    EXPECT_EQ(keys.function, pairs.function) << body;
    EXPECT_EQ(keys.derivative, pairs.derivative) << body;
    EXPECT_EQ(keys.output, pairs.output) << body;
    if (keys.output.find("ERROR") == std::string::npos) ++keyed;
  }
  EXPECT_GT(keyed, 40);  // most of them simplified without an error
}

// Keys agree with the comparison and survive every negation in place: a
// sign flipped, a difference's operands exchanged or its left operand's
// minus taken into a sum, a negative group made over a node. The facts give
// the height the comparison counts and whether a NaN is held.
TEST(TreeKeys, AgreeWithTheComparisonAndNegations) {
  auto s = fresh();
  TreeKeys& keys = s->compare.keys();
  auto key = [&](int t) {
    std::uint64_t k = 0;
    EXPECT_TRUE(keys.key(t, Workspace::kNodes, k));
    return k;
  };
  const char* bodies[] = {"X*SINR(X)-(2+X^3)", "(A-B)*(X+1)", "-(A*B)/C+X%2", "-X-Y"};
  for (const char* body : bodies) {
    int a = s->parse(body, "F");
    int b = s->parse(body, "G");
    EXPECT_EQ(key(a), key(b)) << body;
    std::uint64_t before = key(b);
    for (Negate how : {Negate::kAbsorb, Negate::kMayCreate}) {
      int n = b;
      if (s->signs.negate_in_place(n, how)) {
        EXPECT_EQ(key(b), before) << body;
      }
    }
  }
  EXPECT_NE(key(s->parse("X+1", "H")), key(s->parse("X+2", "H")));
  EXPECT_EQ(key(s->parse("X-1", "H")), key(s->parse("1+X", "H")));  // a sum's operands in either order
  int t = s->parse("SINR((X+1)*2)", "H");
  ASSERT_TRUE(keys.learn(t));
  EXPECT_EQ(keys.height(t), 5);  // the call, its group, the product, the sum's group, the sum
  EXPECT_FALSE(keys.holds_nan(t));
  EXPECT_EQ(keys.height(NIL), 0);
}

// What collections keep (the sums they built, the product just built) and
// take again gives what the whole work gives: the same trees and the same
// lines shown, for random sums and products, their first and second
// derivatives, and the chains of i*X^i*SINR(X), with negative terms, with
// numbers, and over quotients.
Simplified simplified_keeping(const std::string& body, bool keep) {
  auto configure = [keep](auto& s) {
    s.algebra.sums().set_memory(keep);
    s.algebra.products().set_memory(keep);
  };
  return simplified_by(body, configure, true);
}

TEST(Collectors, KeptWorkGivesWhatTheWholeWorkGives) {
  Rng r(20270219u);
  std::vector<std::string> bodies = {"EXP(X)*COSR(X)*X^3/A*SINR(2*X)*X^A*X^2"};
  for (const char* sign : {"+", "-"}) {
    std::string chain = "1*X^1*SINR(X)";
    for (int i = 2; i <= 16; ++i)
      chain +=
          (i % 3 == 0 ? std::string(sign) : "+") + std::to_string(i) + "*X^" + std::to_string(i) + "*SINR(X)";
    bodies.push_back(chain);
    bodies.push_back("-(" + chain + ")+7");
    bodies.push_back(chain + "-X/(1+X)+3");
  }
  while (bodies.size() < 40) {
    std::string b =
        bodies.size() % 2 == 0 ? random_sum(r, 6 + r.below(12)) : random_product(r, 3 + r.below(5));
    if (b.size() <= 300) bodies.push_back(b);
  }
  // The two roads take nodes differently: where one fills the workspace,
  // the other may fill it at another step or not at all, so such runs agree
  // up to the simplification that filled it.
  const std::string full = "workspace filled";
  int clean = 0;
  for (const std::string& body : bodies) {
    Simplified whole = simplified_keeping(body, false);
    Simplified kept = simplified_keeping(body, true);
    std::size_t filled = std::min(whole.output.find(full), kept.output.find(full));
    if (filled != std::string::npos) {
      std::size_t start = whole.output.rfind("Simplifying", filled);
      EXPECT_EQ(kept.output.substr(0, start), whole.output.substr(0, start)) << body;
      continue;
    }
    ++clean;
    EXPECT_EQ(kept.function, whole.function) << body;
    EXPECT_EQ(kept.derivative, whole.derivative) << body;
    EXPECT_EQ(kept.output, whole.output) << body;
  }
  EXPECT_GT(clean, 30);
}

}  // namespace
}  // namespace vorn::algebra_test
