// Equation text in LaTeX: the walk, the numbers and the names.
#include "present/latex_text.h"

#include <cmath>
#include <cstdio>

#include "symbols/permanent_functions.h"
#include "workspace/number_conversion.h"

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

bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// One character of a name inside \mathrm{...}.
void name_char(char c, std::string& out) {
  if (is_letter(c) || is_digit(c)) {
    out += c;
    return;
  }
  switch (c) {
    case '\'': out += "'"; return;
    case '_': out += "\\_"; return;
    case '$': out += "\\$"; return;
    case '#': out += "\\#"; return;
    case '%': out += "\\%"; return;
    case '&': out += "\\&"; return;
    case '{': out += "\\{"; return;
    case '}': out += "\\}"; return;
    case '\\': out += "\\backslash{}"; return;
    case '^': out += "\\wedge{}"; return;
    case '~': out += "\\sim{}"; return;
    case ' ': out += "\\ "; return;
    default: break;
  }
  unsigned char u = static_cast<unsigned char>(c);
  if (u > 0x20 && u < 0x7f) {
    out += c;
  } else {
    out += '?';  // a byte outside ASCII or a control: no safe glyph for it
  }
}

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

void LatexText::number(double v, std::string& out) {
  if (std::isnan(v)) {
    out += "\\mathrm{NaN}";
    return;
  }
  if (v < 0) {
    out += '-';
    v = -v;
  }
  if (std::isinf(v)) {
    out += "\\infty";
    return;
  }
  char buf[64];
  if (v == std::trunc(v) && v < 2.0e9) {
    std::snprintf(buf, sizeof buf, "%.0f", v);
    out += buf;
    return;
  }
  // The fewest digits that read back as v; their power of ten picks the
  // layout: plain from 1E-4 to below 1E6, else d.ddd \cdot 10^{k}.
  DecimalDigits d;
  shortest_digits(v, d);
  std::string_view digits(d.digits.data(), static_cast<std::size_t>(d.count));
  int exponent = d.exponent - 1;  // of the first digit
  if (exponent >= -4 && exponent < 6) {
    if (d.exponent <= 0) {
      out += "0.";
      out.append(static_cast<std::size_t>(-d.exponent), '0');
      out += digits;
      return;
    }
    auto whole = static_cast<std::size_t>(d.exponent);
    out += digits.substr(0, whole);
    if (digits.size() < whole) out.append(whole - digits.size(), '0');
    if (digits.size() > whole) out.append(".").append(digits.substr(whole));
    return;
  }
  if (digits != "1") {
    out += digits.front();
    if (digits.size() > 1) out.append(".").append(digits.substr(1));
    out += " \\cdot ";
  }
  std::snprintf(buf, sizeof buf, "10^{%d}", exponent);
  out += buf;
}

void LatexText::name(std::string_view text, bool variable, std::string& out) {
  text = trim_right(text);
  std::size_t primes = 0;
  while (primes < text.size() && text[text.size() - 1 - primes] == '\'') ++primes;
  std::string_view body = text.substr(0, text.size() - primes);
  if (body.empty()) {
    out += kNothing;
  } else if (body.size() == 1 && is_letter(body[0])) {
    char c = body[0];
    if (variable && c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    out += c;
  } else if (body.size() == 1) {
    name_char(body[0], out);
  } else {
    out += "\\mathrm{";
    for (char c : body) name_char(c, out);
    out += '}';
  }
  out.append(primes, '\'');
}

void LatexText::function_line(int slot, std::string& out) {
  name(functions_.name_of(slot).view(), false, out);
  out += '(';
  name(functions_.arg_of(slot).view(), true, out);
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
      expand(t.node, t.place, out);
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

LatexText::Shape LatexText::shape_of(int n) const {
  switch (ws_.kind(n)) {
    case Kind::kValue: {
      double v = ws_.value(n);
      if (v < 0) return Shape::kNegated;
      std::string t;
      number(v, t);
      if (t.find("\\cdot") != std::string::npos) return Shape::kProduct;
      if (t.find('^') != std::string::npos) return Shape::kPower;
      return Shape::kAtom;
    }
    case Kind::kVariable: return ws_.value(n) < 0 ? Shape::kNegated : Shape::kAtom;
    case Kind::kFunction: {
      int code = signed_code(ws_.value(n));
      if (code < 0) return Shape::kNegated;
      if (code > kPermanentCount) return Shape::kCall;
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

// Whether the text of n starts with a minus sign: a negated node, or a sum
// or product whose left operand shows one without a bracket of its own.
bool LatexText::leads_with_minus(int n) const {
  for (int steps = 0; steps <= Workspace::kNodes; ++steps) {
    n = unwrap(n);
    if (n == NIL) return false;
    Shape s = shape_of(n);
    if (s == Shape::kNegated) return true;
    bool binary = ws_.kind(n) == Kind::kMathOper;
    if (!binary || (s != Shape::kSum && s != Shape::kProduct && s != Shape::kRemainder)) return false;
    int l = unwrap(ws_.ls(n));
    Shape left = l == NIL ? Shape::kAtom : shape_of(l);
    if (s == Shape::kProduct && (left == Shape::kSum || left == Shape::kRemainder)) return false;
    if (s == Shape::kRemainder &&
        (left == Shape::kSum || left == Shape::kProduct || left == Shape::kRemainder))
      return false;
    n = l;
  }
  return false;
}

// Whether n needs a bracket in the place. Sums regroup under a plus
// (a + (b - c) reads as a + b - c) and products under a product; a
// remainder always shows what it takes apart; no operator is followed
// directly by a minus sign.
bool LatexText::needs_bracket(int n, Place p) const {
  Shape s = shape_of(n);
  switch (p) {
    case Place::kFree:
    case Place::kTimesLeft: return p == Place::kTimesLeft && (s == Shape::kSum || s == Shape::kRemainder);
    case Place::kModLeft: return s == Shape::kSum || s == Shape::kProduct || s == Shape::kRemainder;
    case Place::kBase: return s != Shape::kAtom && s != Shape::kCall;
    case Place::kPlusRight: return leads_with_minus(n);
    case Place::kMinusRight:
    case Place::kNegated: return s == Shape::kSum || leads_with_minus(n);
    case Place::kTimesRight: return s == Shape::kSum || s == Shape::kRemainder || leads_with_minus(n);
    case Place::kModRight:
      return s == Shape::kSum || s == Shape::kProduct || s == Shape::kRemainder || leads_with_minus(n);
  }
  return false;
}

// Writes what comes before the sons of n and leaves the rest as tasks, in
// the reverse of the order they are written in.
void LatexText::expand(int n, Place place, std::string& out) {
  n = unwrap(n);
  if (n == NIL) {
    out += kNothing;
    return;
  }
  if (needs_bracket(n, place)) {
    out += kOpen;
    push_text(kClose);
  }
  switch (ws_.kind(n)) {
    case Kind::kValue: number(ws_.value(n), out); return;
    case Kind::kVariable: {
      int code = signed_code(ws_.value(n));
      if (code < 0) out += '-';
      int index = code < 0 ? -code : code;
      if (index == Variables::kArgumentSlot) {
        name(argument_, true, out);
      } else if (index == Variables::kPiSlot) {
        out += "\\pi";
      } else if (index == Variables::kESlot) {
        out += 'e';
      } else {
        const Name* v = variables_.variable_name(index);
        if (v != nullptr) name(v->view(), true, out);
        else out += kNothing;
      }
      return;
    }
    case Kind::kFunction: {
      int code = signed_code(ws_.value(n));
      if (code < 0) out += '-';
      call(n, code < 0 ? -code : code, out);
      return;
    }
    case Kind::kMathOper: break;
    default: out += kNothing; return;
  }
  int l = ws_.ls(n);
  int r = ws_.rs(n);
  switch (signed_code(ws_.value(n))) {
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
    case kOpMult:
      push_node(r, Place::kTimesRight);
      push_text(" \\cdot ");
      push_node(l, Place::kTimesLeft);
      return;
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

// A call of function number f (its sign already written): a user function
// by its name, a permanent one in the form its row of the table gives.
void LatexText::call(int n, int f, std::string& out) {
  int a = ws_.rs(n);
  if (f > kPermanentCount) {
    const Name* fname = functions_.function_name(f);
    if (fname != nullptr) name(fname->view(), false, out);
    else out += kNothing;
    out += kOpen;
    push_text(kClose);
    push_node(a, Place::kFree);
    return;
  }
  const LatexForm& form = permanent(f).latex;
  out += form.before;
  if (!form.after.empty()) push_text(form.after);
  push_node(a, place_of(form.argument));
}

}  // namespace vorn
