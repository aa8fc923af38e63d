// The evaluator: the iterative walk and the user-function calls.
#include "eval/evaluator.h"

#include <cmath>

namespace vorn {

namespace {

bool is_unary(Kind kind, double code) {
  return kind == Kind::Function || (kind == Kind::MathOper && std::fabs(code) == 1.0);
}

bool is_user_call(Kind kind, double code) {
  return kind == Kind::Function && std::fabs(code) > Functions::kPermanent;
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

// One step of the math module. Only the end of a user-function body (its
// CALL_PENDING entry) leaves the call; every other step is the operator.
double Evaluator::apply_step(Kind kind, double code, double x, double y) {
  return math_.apply_operator(kind, code, x, y);
}

bool Evaluator::leaf_value(int n, double& v) const {
  Kind k = ws_.kind(n);
  if (k == Kind::Value) {
    v = ws_.value(n);
    return true;
  }
  if (k == Kind::Variable) {
    v = variables_.variable_value(ws_.value(n));
    return true;
  }
  return false;
}

// The walk, and the one long switch of the system. Descending pushes what is
// pending for the node: LEFT_PENDING (value LS, D = RS) for a two-operand
// node, UNARY_PENDING for a call or a bracket group. Ascending with a value R
// pops the entry: a left value goes on as RIGHT_PENDING while the right
// operand is walked; a right value completes the operator; the single
// operand of a permanent function or bracket completes it; the argument of a
// user function starts its body under a CALL_PENDING entry, whose end gives
// the body's value the sign of the call. The bottom entry (parent NIL)
// returns the value. A leaf operand is read where it is met instead of
// being walked: a number or variable on the left goes on as RIGHT_PENDING at
// once, and an operator over two leaves, or a right operand that is a leaf,
// is applied without an entry, as is a call or bracket over a leaf. Each
// shortcut is taken only where the entry it saves would fit, so the stack
// overflows exactly where the full walk would.
double Evaluator::evaluate_tree(int root, int argument_head) {
  stack_.reset();
  variables_.set_argument_head(argument_head);
  stack_.push(0.0, UNARY_PENDING, NIL, 0.0f);
  int n = root;
  double r = 0.0;
  bool descending = true;
  while (true) {
    if (errors_.any()) return 0.0;
    if (descending) {
      Workspace::NodeFields node = ws_.get_node(n);
      double code = node_code(node.kind, node.value);
      switch (node.kind) {
        case Kind::Value:
          r = node.value;
          descending = false;
          break;
        case Kind::Variable:
          r = variables_.variable_value(code);
          descending = false;
          break;
        default:
          if (is_unary(node.kind, code)) {
            // A leaf operand is read at once, where the walk would have
            // pushed the entry, read the leaf and popped it again.
            if (double v = 0.0; stack_.room() && leaf_value(node.rs, v)) {
              if (errors_.any()) return 0.0;
              if (is_user_call(node.kind, code)) {
                if (!enter_user_function(n, code, v, n)) return 0.0;
              } else {
                r = node.kind == Kind::MathOper ? (code < 0 ? -v : v) : apply_step(node.kind, code, 0.0, v);
                descending = false;
              }
              break;
            }
            stack_.push(0.0, UNARY_PENDING, n, 0.0f);
            n = node.rs;
            break;
          }
          if (double lv = 0.0; stack_.room() && leaf_value(node.ls, lv)) {
            if (double rv = 0.0; leaf_value(node.rs, rv)) {
              r = apply_step(node.kind, code, lv, rv);
              descending = false;
            } else {
              stack_.push(lv, RIGHT_PENDING, n, static_cast<float>(node.rs));
              n = node.rs;
            }
            break;
          }
          stack_.push(node.ls, LEFT_PENDING, n, static_cast<float>(node.rs));
          n = node.ls;
          break;
      }
      continue;
    }
    double v = 0.0;
    int state = 0;
    int parent = NIL;
    float d = 0.0f;
    if (!stack_.pop(v, state, parent, d)) return 0.0;
    if (parent == NIL) return r;
    Workspace::NodeFields p = ws_.get_node(parent);
    double code = node_code(p.kind, p.value);
    if (state == LEFT_PENDING) {
      if (double rv = 0.0; leaf_value(static_cast<int>(d), rv)) {
        r = apply_step(p.kind, code, r, rv);
        continue;
      }
      stack_.push(r, RIGHT_PENDING, parent, d);
      n = static_cast<int>(d);
      descending = true;
      continue;
    }
    switch (state) {
      case CALL_PENDING:
        // The body's value takes the sign of the call.
        if (code < 0) r = -r;
        leave_user_function();
        break;
      case RIGHT_PENDING: r = apply_step(p.kind, code, v, r); break;
      case UNARY_PENDING:
        if (is_user_call(p.kind, code)) {
          if (!enter_user_function(parent, code, r, n)) return 0.0;
          descending = true;
        } else if (p.kind == Kind::MathOper && std::fabs(code) == 1.0) {
          if (code < 0) r = -r;  // a bracket group, negated by -1
        } else {
          r = apply_step(p.kind, code, 0.0, r);
        }
        break;
      default: errors_.stop(Msg::stop_walk_state);
    }
  }
}

bool Evaluator::enter_user_function(int call_node, double code, double argument, int& body_root) {
  body_root = functions_.function_root(function_number(code));
  if (body_root == NIL) {
    errors_.report(Msg::deleted_function);
    return false;
  }
  stack_.push(0.0, CALL_PENDING, call_node, 0.0f);
  int a = ws_.make_leaf(argument, Kind::Value);
  if (errors_.any() || a == NIL) {
    errors_.report(" ");
    return false;
  }
  int outer = variables_.argument_head();
  if (outer != NIL) {
    ws_.set_rs(outer, a);
    ws_.set_ls(a, outer);
  }
  variables_.set_argument_head(a);
  return true;
}

void Evaluator::leave_user_function() {
  int k = variables_.argument_head();
  int outer = ws_.ls(k);
  ws_.free_node(k);
  variables_.set_argument_head(outer);
}

}  // namespace vorn
