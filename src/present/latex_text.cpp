// Equation text in LaTeX: the walk over the tree, its brackets and its products.
#include "present/latex_text.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "symbols/permanent_functions.h"

namespace vorn {

namespace {

constexpr std::string_view kOpen = "\\left(";
constexpr std::string_view kClose = "\\right)";
// What stands for a node the tree does not have (a group with no operand).
constexpr std::string_view kNothing = "{}";

// The signed integer code held in VALUE; 0 (which every table refuses) for a
// value no code can have.
int signed_code(double v) {
  if (!(v > -1.0e6 && v < 1.0e6)) return 0;
  return static_cast<int>(v);
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Where the table puts a call's argument, in the writer's places.
constexpr LatexText::Place place_of(LatexPlace p) {
  switch (p) {
    case LatexPlace::kFree: return LatexText::Place::kFree;
    case LatexPlace::kBase: return LatexText::Place::kBase;
    case LatexPlace::kRightFactor: return LatexText::Place::kTimesRight;
  }
  return LatexText::Place::kFree;
}

}  // namespace

LatexText::LatexText(Workspace& ws, Variables& variables, Functions& functions)
    : ws_(ws), variables_(variables), functions_(functions) {}

void LatexText::function_line(int slot, std::string& out) {
  name(functions_.name_of(slot).view(), out);
  out += '(';
  name(functions_.arg_of(slot).view(), out);
  out += ") = ";
  tree_latex(functions_.function_root(slot), functions_.arg_of(slot).view(), out);
}

void LatexText::tree_latex(int root, std::string_view argument, std::string& out) {
  argument_ = argument;
  tasks_.clear();
  push_node(root, Place::kFree);
  while (!tasks_.empty()) {
    Task t = tasks_.back();
    tasks_.pop_back();
    if (t.node < 0) {
      out += t.text;
    } else {
      expand(t, out);
    }
  }
}

// A bracket group that is not negated only groups: the line brackets what
// its place needs, whatever the tree held.
int LatexText::unwrap(int n) const {
  // A chain of groups is bounded by the workspace.
  for (int steps = 0; steps <= Workspace::kNodes; ++steps) {
    if (n == NIL || ws_.kind(n) != Kind::kMathOper || signed_code(ws_.value(n)) != kOpGroup) return n;
    n = ws_.rs(n);
  }
  return NIL;
}

// The shape of n; positive: as written without the sign the node carries.
LatexText::Shape LatexText::shape_of(int n, bool positive) const {
  switch (ws_.kind(n)) {
    case Kind::kValue: {
      double v = ws_.value(n);
      if (positive) v = std::fabs(v);
      if (v < 0) return Shape::kNegated;
      std::string t;
      number(v, t);
      if (t.find("\\cdot") != std::string::npos) return Shape::kProduct;
      if (t.find('^') != std::string::npos) return Shape::kPower;
      return Shape::kAtom;
    }
    case Kind::kVariable: return ws_.value(n) < 0 && !positive ? Shape::kNegated : Shape::kAtom;
    case Kind::kFunction: {
      int code = signed_code(ws_.value(n));
      if (code < 0 && !positive) return Shape::kNegated;
      code = code < 0 ? -code : code;
      if (code > kPermanentCount || code == 0) return Shape::kCall;
      switch (permanent(code).latex.reads) {
        case LatexReads::kAtom: return Shape::kAtom;
        case LatexReads::kCall: return Shape::kCall;
        case LatexReads::kPower: return Shape::kPower;
        case LatexReads::kProduct: return Shape::kProduct;
        case LatexReads::kFactorial: return Shape::kFactorial;
      }
      return Shape::kCall;
    }
    case Kind::kMathOper:
      switch (signed_code(ws_.value(n))) {
        case kOpAdd:
        case kOpMinus: return Shape::kSum;
        case kOpMult: return Shape::kProduct;
        case kOpMod: return Shape::kRemainder;
        case kOpDiv: return Shape::kQuotient;
        case kOpPower: return Shape::kPower;
        case -kOpGroup: return Shape::kNegated;
        default: return Shape::kAtom;
      }
    default: return Shape::kAtom;
  }
}

// The factors of the product at n, in the order the line writes them:
// products inside it, bracketed or negated, are factors of it too; each
// factor's sign goes to the product's and a factor -1 leaves only its sign;
// numbers come first, then pi and e, then the rest in the tree's order.
// Gives whether the product is negated.
bool LatexText::product_factors(int n, std::vector<Factor>& factors) const {
  factors.clear();
  bool negative = false;
  std::vector<int> todo{ws_.rs(n), ws_.ls(n)};
  // Each node is taken once: the tree bounds the walk.
  for (int steps = 0; !todo.empty() && steps <= Workspace::kNodes; ++steps) {
    int m = unwrap(todo.back());
    todo.pop_back();
    if (m == NIL) {
      factors.push_back({NIL, false});
      continue;
    }
    int code = signed_code(ws_.value(m));
    switch (ws_.kind(m)) {
      case Kind::kMathOper:
        if (code == kOpMult) {
          todo.push_back(ws_.rs(m));
          todo.push_back(ws_.ls(m));
          continue;
        }
        if (code == -kOpGroup) {
          negative = !negative;
          todo.push_back(ws_.rs(m));
          continue;
        }
        break;
      case Kind::kValue:
        if (ws_.value(m) < 0) {
          negative = !negative;
          if (ws_.value(m) != -1.0) factors.push_back({m, true});
          continue;
        }
        break;
      case Kind::kVariable:
      case Kind::kFunction:
        if (code < 0) {
          negative = !negative;
          factors.push_back({m, true});
          continue;
        }
        break;
      default: break;
    }
    factors.push_back({m, false});
  }
  auto rank = [&](const Factor& f) {
    if (f.node == NIL) return 2;
    if (ws_.kind(f.node) == Kind::kValue) return 0;
    if (ws_.kind(f.node) == Kind::kVariable) {
      int index = std::abs(signed_code(ws_.value(f.node)));
      if (index == Variables::kPiSlot || index == Variables::kESlot) return 1;
    }
    return 2;
  };
  std::stable_sort(factors.begin(), factors.end(),
                   [&](const Factor& a, const Factor& b) { return rank(a) < rank(b); });
  return negative;
}

// Whether the text of n starts with a minus sign: a negated node, a
// negated product, or a sum or remainder whose left operand shows one
// without a bracket of its own.
bool LatexText::leads_with_minus(int n) const {
  for (int steps = 0; steps <= Workspace::kNodes; ++steps) {
    n = unwrap(n);
    if (n == NIL) return false;
    Shape s = shape_of(n);
    if (s == Shape::kNegated) return true;
    if (ws_.kind(n) != Kind::kMathOper) return false;
    if (s == Shape::kProduct) {
      std::vector<Factor> factors;
      return product_factors(n, factors);
    }
    if (s != Shape::kSum && s != Shape::kRemainder) return false;
    int l = unwrap(ws_.ls(n));
    if (s == Shape::kRemainder && l != NIL && needs_bracket(l, Place::kModLeft)) return false;
    n = l;
  }
  return false;
}

// Whether n needs a bracket in the place. Sums regroup under a plus
// (a + (b - c) reads as a + b - c) and products under a product; a
// remainder always shows what it takes apart; no operator is followed
// directly by a minus sign.
bool LatexText::needs_bracket(int n, Place p, bool positive) const {
  Shape s = shape_of(n, positive);
  // Only some places ask: a long sum asks once for each of its terms.
  auto minus = [&] { return !positive && leads_with_minus(n); };
  switch (p) {
    case Place::kFree: return false;
    case Place::kTimesLeft: return s == Shape::kSum || s == Shape::kRemainder;
    case Place::kModLeft: return s == Shape::kSum || s == Shape::kProduct || s == Shape::kRemainder;
    case Place::kBase: return s != Shape::kAtom && s != Shape::kCall;
    case Place::kPlusRight: return minus();
    case Place::kMinusRight:
    case Place::kNegated: return s == Shape::kSum || minus();
    case Place::kTimesRight: return s == Shape::kSum || s == Shape::kRemainder || minus();
    case Place::kModRight:
      return s == Shape::kSum || s == Shape::kProduct || s == Shape::kRemainder || minus();
  }
  return false;
}

// The name of the variable leaf n, or nullptr (pi, e, a slot the table
// does not have).
const Name* LatexText::variable_of(int n) const {
  int index = std::abs(signed_code(ws_.value(n)));
  if (index == Variables::kArgumentSlot || index == Variables::kPiSlot || index == Variables::kESlot)
    return nullptr;
  return variables_.name_at(index);
}

// How the text of the factor begins in its place.
LatexText::Lead LatexText::lead_of(Factor f, Place place) const {
  int n = f.node;
  bool positive = f.positive;
  // Each step goes down to a left operand: the tree bounds it.
  for (int steps = 0; steps <= Workspace::kNodes; ++steps) {
    n = unwrap(n);
    if (n == NIL || needs_bracket(n, place, positive)) return Lead::kOther;
    int code = signed_code(ws_.value(n));
    if (code < 0 && !positive && ws_.kind(n) != Kind::kValue) return Lead::kOther;
    switch (ws_.kind(n)) {
      case Kind::kValue: return ws_.value(n) < 0 && !positive ? Lead::kOther : Lead::kDigit;
      case Kind::kVariable: {
        int index = std::abs(code);
        if (index == Variables::kArgumentSlot) return upright(argument_) ? Lead::kUpright : Lead::kOther;
        const Name* v = variable_of(n);
        return v != nullptr && upright(v->view()) ? Lead::kUpright : Lead::kOther;
      }
      case Kind::kFunction: {
        int fn = std::abs(code);
        if (fn > kPermanentCount || fn == 0) {
          bool known = fn > 0 && fn <= functions_.function_count();
          return known && upright(functions_.name_of(fn).view()) ? Lead::kUpright : Lead::kOther;
        }
        const LatexForm& form = permanent(fn).latex;
        if (form.before.empty()) {
          n = ws_.rs(n);
          place = place_of(form.argument);
          positive = false;
          continue;
        }
        if (is_digit(form.before.front())) return Lead::kDigit;
        return form.before.starts_with("\\frac") ? Lead::kFraction : Lead::kOther;
      }
      case Kind::kMathOper: break;
      default: return Lead::kOther;
    }
    positive = false;
    switch (code) {
      case kOpMult: {
        std::vector<Factor> factors;
        if (product_factors(n, factors)) return Lead::kOther;
        if (factors.empty()) return Lead::kDigit;  // the 1 of a product of -1s
        n = factors.front().node;
        positive = factors.front().positive;
        place = Place::kTimesLeft;
        continue;
      }
      case kOpAdd:
      case kOpMinus: place = Place::kFree; break;
      case kOpMod: place = Place::kModLeft; break;
      case kOpPower: place = Place::kBase; break;
      case kOpDiv: return Lead::kFraction;
      default: return Lead::kOther;
    }
    n = ws_.ls(n);
  }
  return Lead::kOther;
}

// Whether the text of the factor ends with a name of upright letters.
bool LatexText::ends_upright(Factor f) const {
  int n = unwrap(f.node);
  if (n == NIL || ws_.kind(n) != Kind::kVariable || (ws_.value(n) < 0 && !f.positive)) return false;
  if (std::abs(signed_code(ws_.value(n))) == Variables::kArgumentSlot) return upright(argument_);
  const Name* v = variable_of(n);
  return v != nullptr && upright(v->view());
}

constexpr std::string_view kSideBySide = " ";
constexpr std::string_view kDot = " \\cdot ";

// What stands between two factors: a blank, or \cdot where the two side by
// side would read as something else (23 for 2 and 3, a mixed number for 2
// and a fraction, one name for two names).
std::string_view LatexText::between(Factor left, Factor right) const {
  Lead lead = lead_of(right, Place::kTimesRight);
  if (lead == Lead::kDigit) return kDot;
  bool number = left.node != NIL && ws_.kind(unwrap(left.node)) == Kind::kValue;
  if (number) return lead == Lead::kFraction ? kDot : kSideBySide;
  return lead == Lead::kUpright || ends_upright(left) ? kDot : kSideBySide;
}

// What stands between a constant factor of a call's form (the 180/pi of
// RADTODEG) and its argument.
std::string_view LatexText::after_constant_factor(int argument) const {
  Lead lead = lead_of({argument, false}, Place::kTimesRight);
  return lead == Lead::kDigit || lead == Lead::kUpright ? kDot : kSideBySide;
}

// Writes what comes before the sons of the task's node and leaves the rest
// as tasks, in the reverse of the order they are written in.
void LatexText::expand(Task t, std::string& out) {
  int n = unwrap(t.node);
  if (n == NIL) {
    out += kNothing;
    return;
  }
  if (needs_bracket(n, t.place, t.positive)) {
    out += kOpen;
    push_text(kClose);
  }
  int code = signed_code(ws_.value(n));
  bool sign = code < 0 && !t.positive;
  switch (ws_.kind(n)) {
    case Kind::kValue: number(t.positive ? std::fabs(ws_.value(n)) : ws_.value(n), out); return;
    case Kind::kVariable: {
      if (sign) out += '-';
      int index = std::abs(code);
      if (index == Variables::kArgumentSlot) {
        name(argument_, out);
      } else if (index == Variables::kPiSlot) {
        out += "\\pi";
      } else if (index == Variables::kESlot) {
        out += 'e';
      } else {
        const Name* v = variables_.variable_name(index);
        if (v != nullptr) name(v->view(), out);
        else out += kNothing;
      }
      return;
    }
    case Kind::kFunction:
      if (sign) out += '-';
      call(n, std::abs(code), out);
      return;
    case Kind::kMathOper: break;
    default: out += kNothing; return;
  }
  int l = ws_.ls(n);
  int r = ws_.rs(n);
  switch (code) {
    case -kOpGroup:
      out += '-';
      push_node(r, Place::kNegated);
      return;
    case kOpAdd:
      push_node(r, Place::kPlusRight);
      push_text(" + ");
      push_node(l, Place::kFree);
      return;
    case kOpMinus:
      push_node(r, Place::kMinusRight);
      push_text(" - ");
      push_node(l, Place::kFree);
      return;
    case kOpMult: product(n, out); return;
    case kOpMod:
      push_node(r, Place::kModRight);
      push_text(" \\bmod ");
      push_node(l, Place::kModLeft);
      return;
    case kOpDiv:
      out += "\\frac{";
      push_text("}");
      push_node(r, Place::kFree);
      push_text("}{");
      push_node(l, Place::kFree);
      return;
    case kOpPower:
      push_text("}");
      push_node(r, Place::kFree);
      push_text("^{");
      push_node(l, Place::kBase);
      return;
    default: out += kNothing; return;
  }
}

// A product: its sign, then its factors with what stands between them.
void LatexText::product(int n, std::string& out) {
  std::vector<Factor> factors;
  if (product_factors(n, factors)) out += '-';
  if (factors.empty()) {
    out += '1';  // only factors -1
    return;
  }
  for (std::size_t i = factors.size() - 1; i > 0; --i) {
    push_node(factors[i].node, Place::kTimesRight, factors[i].positive);
    push_text(between(factors[i - 1], factors[i]));
  }
  push_node(factors[0].node, Place::kTimesLeft, factors[0].positive);
}

// A call of function number f (its sign already written): a user function
// by its name, a permanent one in the form its row of the table gives.
void LatexText::call(int n, int f, std::string& out) {
  int a = ws_.rs(n);
  if (f > kPermanentCount || f == 0) {
    const Name* fname = functions_.function_name(f);
    if (fname != nullptr) name(fname->view(), out);
    else out += kNothing;
    out += kOpen;
    push_text(kClose);
    push_node(a, Place::kFree);
    return;
  }
  const LatexForm& form = permanent(f).latex;
  out += form.before;
  if (form.argument == LatexPlace::kRightFactor) out += after_constant_factor(a);
  if (!form.after.empty()) push_text(form.after);
  push_node(a, place_of(form.argument));
}

}  // namespace vorn
