// The evaluator: the iterative walk and the user-function calls.
#include "eval/evaluator.h"

#include <cmath>

#include "workspace/interrupt.h"

namespace vorn {

namespace {

// Field A of the walk's entries: what is pending, with what the step needs
// that the node would otherwise be read again for (a bracket's or a call's
// sign; a function's code, kept in the entry's value).
enum Pending : std::int16_t {
  kBottom,          // the value of the tree
  kLeft,            // the left operand of node B
  kRight,           // the right operand of node B; VALUE holds the left value
  kBracket,         // a bracket group
  kNegatedBracket,  // a bracket group negated by -1
  kFunction,        // the argument of a permanent function of code VALUE
  kUserArgument,    // the argument of user call B of code VALUE
  kBody,            // the body of a user call
  kNegatedBody,     // the body of a negated user call
};

bool is_user_call(Kind kind, double code) {
  return kind == Kind::kFunction && std::fabs(code) > kPermanentCount;
}

// A function code as a table number; codes beyond the table name no slot.
int function_number(double code) {
  double a = std::fabs(code);
  return a <= Functions::kMax ? static_cast<int>(a) : 0;
}

}  // namespace

Evaluator::Evaluator(Workspace& ws, Variables& variables, Functions& functions, MathModule& math)
    : ws_(ws),
      stack_(ws.stack()),
      errors_(ws.errors()),
      variables_(variables),
      functions_(functions),
      math_(math) {}

// The walk, and the one long switch of the system. Descending pushes what is
// pending for the node: its left operand for a two-operand node, its
// argument for a call or a bracket group. Ascending with a value R pops the
// entry: a left value goes on as the pending right operand (the same entry,
// replaced in place) while the right operand is walked; a right value
// completes the operator; the single operand of a permanent function or
// bracket completes it; the argument of a user function starts its body
// under an entry whose end gives the body's value the sign of the call. The
// bottom entry returns the value. A leaf operand is read where it is met
// instead of being walked: a number or variable on the left goes on as the
// pending right operand at once, and an operator over two leaves, or a right
// operand that is a leaf, is applied without an entry, as is a call or
// bracket over a leaf. Each shortcut is taken only where the entry it saves
// would fit, so the stack overflows exactly where the full walk would.
//
// The walk holds the top entry of the stack (WorkStack::top) and gives it
// back on the way out.
// The error count is tested after the steps that can report: the math
// module's, a call's start, and a push.
double Evaluator::evaluate_tree(int root, int argument_head) {
  double v = walk(root, argument_head);
  if (holding_keys_) [[unlikely]]
    release_keys();
  return v;
}

double Evaluator::walk(int root, int argument_head) {
  WorkStack& stack = stack_;
  Workspace& ws = ws_;
  stack.reset();
  variables_.set_argument_head(argument_head);
  WorkStack::Entry* top = stack.top();
  const WorkStack::Entry* const last = stack.last_usable();
  ++top;
  top->a = kBottom;
  auto done = [&](double v) {
    stack.set_top(top);
    return v;
  };
  if (errors_.any()) [[unlikely]]
    return done(0.0);
  Variables& variables = variables_;
  // Whether node n is a number or a variable, and then its value in v.
  // The walk's steps are inlined in it, whatever else the program holds.
  auto leaf_value = [&ws, &variables ](int n, double& v) __attribute__((always_inline)) {
    Kind k = ws.kind(n);
    if (k == Kind::kValue) {
      v = ws.value(n);
      return true;
    }
    if (k == Kind::kVariable) {
      v = variables.variable_value(ws.value(n));
      return true;
    }
    return false;
  };
  // Whether node n is a bracket group over a number or a variable, and then
  // its value in v.
  auto bracketed_leaf = [&ws, &leaf_value ](int n, double& v) __attribute__((always_inline)) {
    if (ws.kind(n) != Kind::kMathOper) return false;
    double sign = ws.value(n);
    if (sign != 1.0 && sign != -1.0) return false;
    double y = 0.0;
    if (!leaf_value(ws.rs(n), y)) return false;
    v = sign < 0 ? -y : y;
    return true;
  };
  // A completed step: false when the math module reported.
  auto binary = [&](Kind kind, double code, double x, double y, double& r) {
    if (kind == Kind::kMathOper && MathModule::common_operator(code, x, y, r)) return true;
    r = math_.apply_operator(kind, code, x, y);
    return !errors_.any();
  };
  // A permanent function's step: false when the math module reported.
  auto function_step = [&](double code, double y, double& r) {
    if (MathModule::common_function(code, y, r)) return true;
    r = math_.permanent_function(code, y);
    return !errors_.any();
  };
  int n = root;
  double r = 0.0;
  while (true) {
    // Down from n to the first value.
    while (true) {
      Workspace::NodeFields node = ws.get_node(n);
      const double code = node.value;
      // Operators first: a leaf is walked only at the root or where no
      // shortcut took it.
      bool unary = false;
      if (node.kind == Kind::kMathOper) {
        unary = std::fabs(code) == 1.0;
      } else if (node.kind == Kind::kFunction) {
        unary = true;
      } else if (node.kind == Kind::kValue) {
        r = code;
        break;
      } else if (node.kind == Kind::kVariable) {
        r = variables.variable_value(code);
        break;
      }
      // Every other node needs an entry unless a shortcut saves it, and a
      // shortcut is taken only where the entry would fit.
      if (top == last) {
        stack.overflow();
        return done(0.0);
      }
      if (unary) {
        // A call's argument is a bracket group: over a leaf, it is read at
        // once where its entry would fit too.
        if (double v = 0.0; leaf_value(node.rs, v) ||
                            (node.kind == Kind::kFunction && last - top >= 2 && bracketed_leaf(node.rs, v))) {
          if (node.kind == Kind::kMathOper) {
            r = code < 0 ? -v : v;  // a bracket group, negated by -1
            break;
          }
          if (is_user_call(node.kind, code)) {
            top = enter_call(top, code, v, n);
            if (top == nullptr) [[unlikely]]
              return 0.0;
            continue;
          }
          if (!function_step(code, v, r)) [[unlikely]]
            return done(0.0);
          break;
        }
        ++top;
        if (node.kind == Kind::kMathOper) {
          top->a = code < 0 ? kNegatedBracket : kBracket;
        } else {
          top->a = is_user_call(node.kind, code) ? kUserArgument : kFunction;
          top->value = code;
        }
        n = node.rs;
        continue;
      }
      if (double lv = 0.0; leaf_value(node.ls, lv)) {
        if (double rv = 0.0; leaf_value(node.rs, rv)) {
          if (!binary(node.kind, code, lv, rv, r)) [[unlikely]]
            return done(0.0);
          break;
        }
        ++top;
        top->value = lv;
        top->a = kRight;
        top->b = static_cast<std::int16_t>(n);
        n = node.rs;
        continue;
      }
      ++top;
      top->a = kLeft;
      top->b = static_cast<std::int16_t>(n);
      n = node.ls;
    }
    // Up with the value r until a right operand or a body is to be walked.
    bool up = true;
    while (up) {
      const WorkStack::Entry& e = *top;
      switch (e.a) {
        case kBottom: --top; return done(r);
        case kLeft: {
          const int parent = e.b;
          const int right = ws.rs(parent);
          if (double rv = 0.0; leaf_value(right, rv)) {
            --top;
            if (!binary(ws.kind(parent), ws.value(parent), r, rv, r)) [[unlikely]]
              return done(0.0);
            break;
          }
          // The entry stays where it is, as the right operand's.
          top->value = r;
          top->a = kRight;
          n = right;
          up = false;
          break;
        }
        case kRight: {
          --top;
          const int parent = e.b;
          if (!binary(ws.kind(parent), ws.value(parent), e.value, r, r)) [[unlikely]]
            return done(0.0);
          break;
        }
        case kNegatedBracket: r = -r; [[fallthrough]];
        case kBracket: --top; break;
        case kFunction:
          --top;
          if (!function_step(e.value, r, r)) [[unlikely]]
            return done(0.0);
          break;
        case kUserArgument:
          --top;
          top = enter_call(top, e.value, r, n);
          if (top == nullptr) [[unlikely]]
            return 0.0;
          up = false;
          break;
        case kNegatedBody: r = -r; [[fallthrough]];  // the body's value takes the sign of the call
        case kBody:
          --top;
          leave_user_function();
          break;
        default: errors_.stop(Msg::kStopWalkState);
      }
    }
  }
}

bool Evaluator::enter_user_function(double code, double argument, int& body_root) {
  WorkStack::Entry* top = enter_call(stack_.top(), code, argument, body_root);
  if (top == nullptr) return false;
  stack_.set_top(top);
  return true;
}

// Ctrl-C in a session stops an evaluation at its next call: only user
// functions calling one another make an evaluation long.
WorkStack::Entry* Evaluator::enter_call(WorkStack::Entry* top, double code, double argument, int& body_root) {
  if (interrupt::requested()) [[unlikely]]
    return interrupted(top);
  if (--calls_left_ == 0 && escape_pressed()) [[unlikely]] {
    errors_.report(Msg::kEvaluationStopped);
    stack_.set_top(top);
    return nullptr;
  }
  body_root = functions_.function_root(function_number(code));
  if (body_root == NIL) {
    errors_.report(Msg::kDeletedFunction);
    stack_.set_top(top);
    return nullptr;
  }
  if (top == stack_.last_usable()) {
    stack_.overflow();
  } else {
    ++top;
    top->a = code < 0 ? kNegatedBody : kBody;
  }
  int a = ws_.make_leaf(argument, Kind::kValue);
  if (errors_.any() || a == NIL) {
    errors_.report_input_ignored();
    stack_.set_top(top);
    return nullptr;
  }
  int outer = variables_.argument_head();
  if (outer != NIL) {
    ws_.set_rs(outer, a);
    ws_.set_ls(a, outer);
  }
  variables_.set_argument_head(a);
  return top;
}

WorkStack::Entry* Evaluator::interrupted(WorkStack::Entry* top) {
  errors_.report(Msg::kInterrupted);
  stack_.set_top(top);
  return nullptr;
}

bool Evaluator::escape_pressed() {
  constexpr int kEsc = 27;
  constexpr int kKeyPolls = 255;
  calls_left_ = kCallsPerPoll;
  if (keys_ == nullptr || !keys_->is_terminal()) return false;
  if (!holding_keys_) {
    keys_->hold_keys();
    holding_keys_ = true;
  }
  for (int i = 0; i < kKeyPolls; ++i) {
    int k = keys_->read_key();
    if (k == 0) return false;
    if (k == kEsc) {
      stopped_ = true;
      return true;
    }
  }
  return false;
}

void Evaluator::release_keys() {
  holding_keys_ = false;
  keys_->release_keys();
}

void Evaluator::leave_user_function() {
  int k = variables_.argument_head();
  int outer = ws_.ls(k);
  ws_.free_node(k);
  variables_.set_argument_head(outer);
}

}  // namespace vorn
