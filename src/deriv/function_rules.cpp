// The derivatives of the permanent functions, as a table, and the naming rule
// for the derivatives of user functions.
#include <algorithm>
#include <array>

#include "deriv/derivative.h"
#include "symbols/result_names.h"

namespace vorn {

namespace {

// How f'(u) is built. g is the function called in the result; inner is u, or
// DEGTORAD(u) for the degree forms of the inverse functions.
enum class Shape : int {
  call,             // g(u)
  one_over_square,  // 1/g(u)^2
  arc_root,         // k/[SQRT([1 - inner^2])], k = 1 or -1
  arc_tan,          // 1/[1 + inner^2]
  exp10,            // EXP10(u)*LOG([10])
  log,              // 1/u
  log10,            // 1/[u*LOG([10])]
  sqrt,             // 1/[2*SQRT(u)]
  undefined,        // ABS, INT, RADTODEG, DEGTORAD
  fact,             // FACT
};

struct Rule {
  Shape shape;
  int g;        // the function in the result, 0 when none
  int sign;     // the sign of the result group, before the call's own sign
  bool degrees; // inner is DEGTORAD(u)
};

// Indexed by PermanentFunction. The degree forms take no factor for the
// unit: d SIND(u) = COSD(u).
constexpr std::array<Rule, Functions::kPermanent + 1> kRules = {{
    {Shape::undefined, 0, 1, false},
    {Shape::call, COSD, 1, false},              // SIND:    COSD(u)
    {Shape::call, SIND, -1, false},             // COSD:    -SIND(u)
    {Shape::one_over_square, COSD, 1, false},   // TAND:    1/COSD(u)^2
    {Shape::call, COSR, 1, false},              // SINR:    COSR(u)
    {Shape::call, SINR, -1, false},             // COSR:    -SINR(u)
    {Shape::one_over_square, COSR, 1, false},   // TANR:    1/COSR(u)^2
    {Shape::arc_root, 1, 1, true},              // ARCSIND: 1/[SQRT([1-DEGTORAD(u)^2])]
    {Shape::arc_root, -1, 1, true},             // ARCCOSD: -1/[SQRT([1-DEGTORAD(u)^2])]
    {Shape::arc_tan, 0, 1, true},               // ARCTAND: 1/[1+DEGTORAD(u)^2]
    {Shape::arc_root, 1, 1, false},             // ARCSINR: 1/[SQRT([1-u^2])]
    {Shape::arc_root, -1, 1, false},            // ARCCOSR: -1/[SQRT([1-u^2])]
    {Shape::arc_tan, 0, 1, false},              // ARCTANR: 1/[1+u^2]
    {Shape::undefined, 0, 1, false},            // ABS
    {Shape::call, EXP_F, 1, false},             // EXP:     EXP(u)
    {Shape::exp10, EXP10, 1, false},            // EXP10:   EXP10(u)*LOG([10])
    {Shape::log, 0, 1, false},                  // LOG:     1/u
    {Shape::log10, 0, 1, false},                // LOG10:   1/[u*LOG([10])]
    {Shape::undefined, 0, 1, false},            // INT
    {Shape::sqrt, SQRT_F, 1, false},            // SQRT:    1/[2*SQRT(u)]
    {Shape::undefined, 0, 1, false},            // RADTODEG
    {Shape::undefined, 0, 1, false},            // DEGTORAD
    {Shape::call, COSH_F, 1, false},            // SINH:    COSH(u)
    {Shape::call, SINH_F, 1, false},            // COSH:    SINH(u)
    {Shape::one_over_square, COSH_F, 1, false}, // TANH:    1/COSH(u)^2
    {Shape::fact, 0, 1, false},                 // FACT
}};

enum class Msg : int { undefined, fact, no_derivative, count };

constexpr std::array<std::string_view, static_cast<int>(Msg::count)> kMessages = {
    " ! Derivative undefined: ABS,INT,DEGTORAD, or RADTODEG",
    " ! Derivative undefined: FACT ",
    " ! Referencing undefined derivative",
};
static_assert(kMessages.size() == static_cast<std::size_t>(Msg::count));

std::string_view text(Msg m) { return kMessages[static_cast<std::size_t>(m)]; }

}  // namespace

int Deriver::call(int number, int argument) {
  int f = ws_.make_func(static_cast<float>(number));
  ws_.set_rs(f, argument);
  return f;
}

// An operator node as the parser makes it: no simplification, no group.
int Deriver::raw(int op, int a, int b) {
  int n = ws_.make_oper(static_cast<float>(op));
  ws_.set_ls(n, a);
  ws_.set_rs(n, b);
  return n;
}

int Deriver::log_ten() { return call(LOG_F, builders_.bracket(Workspace::TEN)); }

int Deriver::function_derivative(int f, int u) {
  int k = f < 0 ? -f : f;
  int s = f < 0 ? -1 : 1;
  Errors& errors = ws_.errors();
  int tree = NIL;
  int sign = s;
  if (k > Functions::kPermanent) {
    tree = derivative_function(k);
    if (tree == NIL) {
      errors.report(text(Msg::no_derivative));
      return NIL;
    }
    ws_.set_rs(tree, u);
  } else {
    const Rule& rule = kRules[static_cast<std::size_t>(k)];
    sign = s * rule.sign;
    int inner = rule.degrees ? call(DEGTORAD, u) : u;
    switch (rule.shape) {
      case Shape::call: tree = call(rule.g, u); break;
      case Shape::one_over_square:
        tree = raw(DIV, Workspace::ONE, raw(EXP, call(rule.g, u), Workspace::TWO));
        break;
      case Shape::arc_root: {
        int root = call(SQRT_F, builders_.bracket(raw(MINUS, Workspace::ONE, raw(EXP, inner, Workspace::TWO))));
        tree = raw(DIV, rule.g > 0 ? Workspace::ONE : Workspace::MINUS_ONE, builders_.bracket(root));
        break;
      }
      case Shape::arc_tan:
        tree = raw(DIV, Workspace::ONE, builders_.bracket(raw(ADD, Workspace::ONE, raw(EXP, inner, Workspace::TWO))));
        break;
      case Shape::exp10: tree = raw(MULT, call(EXP10, u), log_ten()); break;
      case Shape::log: tree = raw(DIV, Workspace::ONE, u); break;
      case Shape::log10: tree = raw(DIV, Workspace::ONE, builders_.bracket(raw(MULT, u, log_ten()))); break;
      case Shape::sqrt:
        tree = raw(DIV, Workspace::ONE, builders_.bracket(raw(MULT, Workspace::TWO, call(SQRT_F, u))));
        break;
      case Shape::undefined: errors.report(text(Msg::undefined)); return NIL;
      case Shape::fact: errors.report(text(Msg::fact)); return NIL;
    }
  }
  int group = ws_.make_oper(static_cast<float>(sign));
  ws_.set_rs(group, tree);
  return group;
}

// The derivative of user function k is the function named with the first 11
// characters of k's name and "'": the name /DERIV gives by default.
int Deriver::derivative_function(int k) {
  if (k <= Functions::kPermanent || k > Functions::kMax) return NIL;
  if (functions_.function_root(k) == NIL) return NIL;
  const Name& name = functions_.name_of(k);
  if (name.blank()) return NIL;
  int number = functions_.find_function(derivative_name(name).view());
  if (number == 0) return NIL;
  return ws_.make_func(static_cast<float>(number));
}

}  // namespace vorn
