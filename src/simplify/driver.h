// The simplification driver: passes over a tree until it stops changing.
//
// Rules applied at every processed node of a pass, in this order (each rule
// takes a node and gives the node that replaces it, its input when it does
// not apply):
//
// Collapsing (fold_constants), every pass:
//   chain of groups over c       -> one group with the net sign      (kSignChains)
//   permanent f(number)          -> its value                        (kFoldFunctions)
//   number op number             -> its value                        (kFoldOperators)
// Sign chains under the node (merge_sign_chain on its sons, and on the root with
// mode 1 at the end of a pass), kSignChains and kSignSons:
//   +(+(x)) with x a leaf/call   -> x;  otherwise one positive group
//   -(x) where x absorbs a minus -> +(x') with x' = -x;  else one -(x)
// Sign and identity rules (simp_rules), passes with the algebra stage, kSignAndDivision:
//   1*x, x*1 -> x;  -1*x -> -x;  x*0, 0*x -> 0;  x * -a -> -x * a
//   x+0, 0+x, x-0 -> x;  0-x -> -x;  x + -a -> x - a;  x - -a -> x + a
//   x + (a+b) -> x + a + b;  x - (a-b) -> x + (b-a);  x - (-a+b) -> x + (a-b)
//   x^1 -> x;  x^0 -> 1;  (-x)^even -> x^even;  (a/b)^-c -> (b/a)^c
//   x/1 -> x;  x/-1 -> -x;  0/x -> 0;  1/x^-1 -> x
//   EXP(LOG(x)), LOG(EXP(x)), EXP10(LOG10(x)), LOG10(EXP10(x)),
//   trig(arctrig(x)) of the same unit -> x (arctrig(trig(x)) stays)
// Power and division rules (from simp_rules), kSignAndDivision:
//   (1/d)^e -> d^-e;  (n/d)^e -> n^e/d^e and (x^y)^e -> x^(y*e) for a
//   whole-number e only (otherwise they change values: (X^2)^0.5 is |X|)
//   numeric factors of a/d cancelled;  (p/q)/d -> p/(q*d);  a/(p/q) -> a*q/p;
//   (p1/q1)/(p2/q2) -> (p1*q2)/(q1*p2)
//   x * (p/q) -> (x*p)/q, x a variable or number, while kAlgebra is off
// Operand identities and term collection (algebra), kAlgebra:
//   A/A -> 1;  A/-A -> -1;  A*A -> A^2;  A-A, A+(-A) -> 0;  A+A, A-(-A) -> 2*A
//   sums: flattened, numbers added (all numbers, 0 included, give their
//   sum), common factors gathered, positives first; one term and a negative
//   number give t - |n|
//   products and quotients: factors collected into powers, numbers multiplied,
//   a base on both sides of the bar cancelled by its exponents; a result that
//   comes down to one sum keeps its group
// The per-node rules repeat up to 3 times while they change the node (kIteratePasses).
// With kAlgebra the passes alternate: cheap passes until the tree is stable,
// then one with the algebra stage; the call ends when such a pass changes
// nothing, after 40 passes, or at ESC.
// Level 4 is level 3 and then the normal form (simplify/normal_form.h) of its
// result, when that is no larger: the passes run on the normal form again,
// and the call ends when the normal form comes back the same (or the level-3
// result is the smaller), after kMaxNormalRounds normal forms at most.
//
// Debug: with VORN_TRACE_RULES set in the environment (or set_trace(true)),
// every rule that changes a node is written to stderr (or the stream
// set_trace names) with its input and its output.
#pragma once

#include <array>
#include <cstdio>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/key_reader.h"
#include "eval/evaluator.h"
#include "simplify/builders.h"
#include "simplify/collapse.h"
#include "simplify/compare.h"
#include "simplify/normal_form.h"
#include "simplify/options.h"
#include "simplify/signs.h"
#include "simplify/trace.h"
#include "symbols/functions.h"
#include "workspace/fixed_text.h"
#include "workspace/nodes.h"

namespace vorn {

class Simplifier {
 public:
  static constexpr int kMaxPasses = 40;
  static constexpr int kMaxRepeats = 3;
  static constexpr int kMaxLevel = 4;
  static constexpr int kMaxNormalRounds = 4;

  // keys may be null (nothing polls for ESC); so may algebra (the algebra
  // stage then changes nothing), normal_form (level 4 is level 3) and
  // evaluator (a normal form is then kept without its values probed).
  Simplifier(Workspace& ws, Functions& functions, Console& console, KeyReader* keys, Builders& builders,
             Signs& signs, Compare& compare, Collapse& collapse, AlgebraStage* algebra, SimpOptions& options,
             NormalForm* normal_form = nullptr, Evaluator* evaluator = nullptr);

  // Level 0 or more: simplifies user function name into user function
  // newname (blank: name cut to 10 characters and "_S"), with the option
  // preset of the level (0 keeps the user's flags; 4 is level 3 and the
  // normal form). A negative level
  // simplifies the tree at node -level once, with every option off, and
  // gives its new root back in level; nothing is stored then. The user's
  // flags are restored on every return.
  void simplify(std::string_view name, int& level, std::string_view newname);
  // The root of a copy of the tree at node, simplified with every option
  // off; the tree at node is not changed.
  int simplify_node(int node);

  void set_trace(bool on, std::FILE* to = stderr) { trace_.set(on, to); }
  // Another algebra stage from now on, or none (null): a test of the rules
  // around it.
  void set_algebra_stage(AlgebraStage* algebra) { algebra_ = algebra; }

 private:
  enum class End { kMore, kStop };
  enum class Next { kDescend, kClimb, kDone, kStop };
  struct SavedFlags;

  End set_up(std::string_view name, std::string_view newname);
  End check_names();
  End store_first(int source_root);
  void print_start(std::string_view name);
  void run_passes();
  End after_pass();
  End end_with(std::string_view message);
  bool finished(bool same);
  bool normal_form_step();
  bool defined_where(int tree, int candidate);
  bool escape_pressed();
  void print_progress();
  void collect(int extra);
  void line_end() { console_.carriage_return_lines(1); }

  // One pass: the tree at root_ rebuilt bottom-up from fresh copies.
  End pass();
  Next leaf_reached(int& c);
  Next climb(int& c);
  Next right_son(int p, int& c);
  bool descend(int& c);
  int process(int p);
  int apply_rules(int c);
  int copy_operand(int next);
  void collect_in_pass(int c);
  End fail();
  template <class Rule>
  int traced(std::string_view rule, int n, Rule&& apply);

  Workspace& ws_;
  Functions& functions_;
  Console& console_;
  KeyReader* keys_;
  Builders& builders_;
  Signs& signs_;
  Compare& compare_;
  Collapse& collapse_;
  AlgebraStage* algebra_;
  SimpOptions& options_;
  NormalForm* normal_form_;
  Evaluator* evaluator_;
  RuleTrace trace_;

  // State of one call.
  bool user_ = false;  // a user function (level 0 or more)
  int iter_ = 1;
  int root_ = NIL;
  int prev_root_ = NIL;
  int source_ = NIL;  // the node given with a negative level
  // The fields of root_ as the pass found them: a pass that fails gives them
  // back, so the root reads as the previous pass's tree again.
  struct Fields {
    Kind kind = Kind::kUnused;
    double value = 0.0;
    int ls = NIL;
    int rs = NIL;
  } root_before_;
  bool with_algebra_ = true;
  // A pass collects its garbage when fewer nodes than this are free.
  static constexpr int kCollectInPass = 1000;
  int collect_below_ = kCollectInPass;
  // The live roots of one collection in a pass, written before the
  // collection reads them; left unset (link/README.md).
  std::array<int, Functions::kMax + WorkStack::kEntries + 8> pass_roots_;
  bool normal_level_ = false;  // level 4
  int normal_rounds_ = 0;
  std::string normal_print_;  // the last normal form made
  Name result_;
  Name argument_;
  int result_number_ = 0;
};

}  // namespace vorn
