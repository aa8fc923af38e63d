// The simplification driver: set-up, the pass loop and its messages.
#include "simplify/driver.h"

#include <algorithm>
#include <cmath>

#include "symbols/result_names.h"
#include "workspace/errors.h"
#include "workspace/interrupt.h"
#include "workspace/messages.h"
#include "workspace/text_builder.h"

namespace vorn {

namespace {

// Flags switched on by each level; level 0 keeps the user's table and a
// negative level switches everything off.
constexpr std::array<std::array<int, 8>, 4> kPresets = {{
    {0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 1, 0, 0, 0, 0, 0},
    {0, 0, 1, 1, 1, 0, 0, 0},
    {0, 1, 1, 1, 1, 1, 1, 1},
}};

constexpr int kEsc = 27;
constexpr int kKeyPolls = 255;

bool is_constant(int n) { return n >= Workspace::ZERO && n <= Workspace::TEN; }

}  // namespace

// The user's flags come back on every return, whichever way the call ends.
struct Simplifier::SavedFlags {
  SimpOptions& options;
  std::array<int, 8> saved;
  ~SavedFlags() { options.flag = saved; }
};

Simplifier::Simplifier(Workspace& ws, Functions& functions, Console& console, KeyReader* keys,
                       Builders& builders, Signs& signs, Compare& compare, Collapse& collapse,
                       AlgebraStage* algebra, SimpOptions& options, NormalForm* normal_form,
                       Evaluator* evaluator)
    : ws_(ws),
      functions_(functions),
      console_(console),
      keys_(keys),
      builders_(builders),
      signs_(signs),
      compare_(compare),
      collapse_(collapse),
      algebra_(algebra),
      options_(options),
      normal_form_(normal_form),
      evaluator_(evaluator),
      trace_(ws) {}

int Simplifier::simplify_node(int node) {
  if (node == NIL) return NIL;
  int level = -node;
  simplify(" ", level, " ");
  return level;
}

void Simplifier::simplify(std::string_view name, int& level, std::string_view newname) {
  SavedFlags guard{options_, options_.flag};
  Builders::SimplifierUse user(builders_);  // while it runs, the builders' messages are its own
  if (level != 0) options_.flag = kPresets[static_cast<std::size_t>(level < 0 ? 0 : std::min(level, 3))];
  normal_level_ = level == kMaxLevel && normal_form_ != nullptr;
  normal_rounds_ = 0;
  normal_print_.clear();
  options_.factor_into_quotient = !options_.on(kAlgebra);
  user_ = level >= 0;
  source_ = user_ || level < -Workspace::kNodes ? NIL : -level;
  root_ = NIL;
  // The tree asked for with a negative level may hang from no function.
  collect(source_);
  ws_.stack().reset();
  ws_.errors().clear();
  prev_root_ = NIL;
  collect_below_ = kCollectInPass;
  // A /SIMP holds the key mode from its first line to its last, so keys
  // typed meanwhile are not echoed and the mode is not switched per poll.
  KeyReader::Hold hold(user_ && keys_ != nullptr && keys_->is_terminal() ? keys_ : nullptr);
  if (set_up(name, newname) == End::kMore) {
    builders_.watch_range(root_);
    run_passes();
  }
  if (!user_) level = root_;
}

Simplifier::End Simplifier::set_up(std::string_view name, std::string_view newname) {
  result_ = newname;
  argument_.clear();
  result_number_ = 0;
  if (!user_) {
    root_ = ws_.copy_node(source_, 0);
    return ws_.errors().any() ? End::kStop : End::kMore;
  }
  int f = functions_.find_function(name);
  if (f == 0) {
    TextBuilder<> t;
    t.add(text(Msg::kSimpNoSuchFunction)).add(Name(name).view());
    TextBuilder<> bare;
    bare.add(bare_text(text(Msg::kSimpNoSuchFunction))).add(' ').add(Name(name).trimmed());
    console_.failure(t, bare);
    return End::kStop;
  }
  if (f <= kPermanentCount) {
    ws_.errors().report(Msg::kSimpPermanent);
    return End::kStop;
  }
  argument_ = functions_.argument_name(f);
  if (result_.blank()) result_ = simplified_name(Name(name));
  if (check_names() == End::kStop) return End::kStop;
  if (store_first(functions_.function_root(f)) == End::kStop) return End::kStop;
  print_start(name);
  return End::kMore;
}

// A permanent function has no tree to hold the result: such a result name
// is refused as the source name would be.
Simplifier::End Simplifier::check_names() {
  int r = functions_.find_function(result_.view());
  if (r >= 1 && r <= kPermanentCount) {
    ws_.errors().report(Msg::kSimpPermanent);
    return End::kStop;
  }
  return End::kMore;
}

// The result function gets the copy of the source root as its root: a new
// function, or an existing one whose root node is reused. A constant node
// is never overwritten: that function gets a fresh copy instead.
Simplifier::End Simplifier::store_first(int source_root) {
  int r = functions_.find_function(result_.view());
  if (r == 0) {
    root_ = ws_.copy_node(source_root, 0);
    if (ws_.errors().any()) return End::kStop;
    result_number_ = functions_.add_user_function(result_.view(), root_, argument_.view());
    return ws_.errors().any() ? End::kStop : End::kMore;
  }
  int old = functions_.function_root(r);
  root_ = ws_.copy_node(source_root, is_constant(old) || old == NIL ? 0 : old);
  if (ws_.errors().any()) return End::kStop;
  functions_.store_function(r, result_.view(), argument_.view(), root_);
  result_number_ = r;
  return End::kMore;
}

void Simplifier::print_start(std::string_view name) {
  TextBuilder<> t;
  t.add("  ").add(text(Msg::kSimpSimplifying)).add(Name(name).trimmed());
  t.add(text(Msg::kSimpWithName)).add(result_.trimmed());
  t.add("(").add(argument_.trimmed()).add(")");
  console_.message(t, /*stay=*/true);
}

void Simplifier::run_passes() {
  iter_ = 1;
  with_algebra_ = true;
  while (pass() == End::kMore && after_pass() == End::kMore) {}
}

// Store, compare with the previous pass, decide. The previous tree hangs
// from no root once the new one is stored, so the collection that follows a
// comparison waits for it.
Simplifier::End Simplifier::after_pass() {
  bool iterate = options_.on(kIteratePasses);
  bool compare_next = iterate && iter_ < kMaxPasses;
  if (user_) {
    functions_.store_function(result_number_, result_.view(), argument_.view(), root_);
    if (!compare_next) collect(NIL);
  }
  if (!iterate || ws_.errors().any()) return end_with({});
  if (iter_ >= kMaxPasses) {
    TextBuilder<> t;
    t.add(text(Msg::kSimpAttention)).add(text(Msg::kSimpNotAchieved));
    return end_with(t);
  }
  bool same = compare_.same_tree(root_, prev_root_) == 1;
  if (user_) collect(NIL);
  if (ws_.errors().any()) return end_with({});
  if (finished(same)) {
    TextBuilder<> t;
    t.add(text(Msg::kSimpAchieved)).add_int_width(iter_ - 1, 1);
    return end_with(t);
  }
  if (escape_pressed()) return end_with(text(Msg::kSimpStopped));
  ++iter_;
  prev_root_ = root_;
  root_ = ws_.copy_node(root_, 0);
  if (ws_.errors().any()) return end_with({});
  print_progress();
  return End::kMore;
}

// The call ends: a line end, then the closing message when there is one.
Simplifier::End Simplifier::end_with(std::string_view message) {
  line_end();
  if (!message.empty()) console_.message(message);
  return End::kStop;
}

// With kAlgebra the passes alternate: without the algebra stage until the tree
// is stable, then one with it; a stable pass with it ends the call.
bool Simplifier::finished(bool same) {
  if (!options_.on(kAlgebra)) return same;
  if (same && with_algebra_) return !normal_level_ || normal_form_step();
  with_algebra_ = same;
  options_.factor_into_quotient = !same;
  return false;
}

// Level 4, once level 3 is at rest: its normal form replaces the tree when it
// is no larger, and the passes go on from it; the call ends when the level-3
// tree is the smaller, the normal form is the tree itself or comes back the
// same, or is a number or variable. The tree, not stored yet, is stored now.
bool Simplifier::normal_form_step() {
  NormalForm::Result nf = normal_form_->normal_form(root_);
  if (nf.root == NIL || nf.size > NormalForm::size_of(ws_, root_) ||
      compare_.same_tree(nf.root, root_) == 1 || !defined_where(root_, nf.root))
    return true;
  bool again = nf.print != normal_print_ && ++normal_rounds_ < kMaxNormalRounds && ws_.rs(nf.root) != NIL;
  normal_print_ = std::move(nf.print);
  root_ = nf.root;
  if (user_) functions_.store_function(result_number_, result_.view(), argument_.view(), root_);
  if (!again) return true;
  with_algebra_ = true;
  options_.factor_into_quotient = false;
  return false;
}

// Whether candidate has a value wherever tree has one, at arguments from
// small to large. A tree that may leave the double range is probed: a
// normal form puts quotients over one denominator and so multiplies what
// the tree divided in turn (COSH(X)/SINH(X)^2 overflows at 420, where the
// derivative it came from has a value), which no rule of the form can see.
// Nothing is shown; the argument chain is left as the statements find it.
bool Simplifier::defined_where(int tree, int candidate) {
  if (evaluator_ == nullptr || !builders_.range_at_risk(tree)) return true;
  // Small arguments, then every 25 from 25 to 700, both signs.
  static constexpr auto kProbes = [] {
    std::array<double, 64> p{};
    constexpr double kSmall[] = {0.5, 1.5, 3, 10};
    std::size_t n = 0;
    for (double x : kSmall) p[n++] = x;
    for (int k = 1; k <= 28; ++k) p[n++] = 25.0 * k;
    for (std::size_t i = 0; i < 32; ++i) p[32 + i] = -p[i];
    return p;
  }();
  Errors& errors = ws_.errors();
  errors.set_quiet(true);
  bool kept = true;
  for (double x : kProbes) {
    errors.clear();
    int argument = ws_.make_leaf(x, Kind::kValue);
    if (argument == NIL) break;
    double v = evaluator_->evaluate_tree(tree, argument);
    if (errors.any() || !std::isfinite(v)) continue;
    double w = evaluator_->evaluate_tree(candidate, argument);
    if (errors.any() || !std::isfinite(w)) {
      kept = false;
      break;
    }
  }
  errors.clear();
  evaluator_->evaluate_tree(Workspace::ZERO, NIL);
  errors.set_quiet(false);
  return kept;
}

// Keys can only be pressed into a terminal; a pipe is never read here.
// Ctrl-C in a session stops a /SIMP as ESC does.
bool Simplifier::escape_pressed() {
  if (user_ && interrupt::requested()) return true;
  if (keys_ == nullptr || !keys_->is_terminal()) return false;
  for (int i = 0; i < kKeyPolls; ++i) {
    int k = keys_->read_key();
    if (k != 0) return k == kEsc;
  }
  return false;
}

void Simplifier::print_progress() {
  console_.carriage_return_lines(0);
  console_.erase_to_line_end();
  TextBuilder<> t;
  t.add("  ").add(text(Msg::kSimpSimplifying)).add(result_.trimmed()).add(".").add("    ");
  t.add(text(Msg::kSimpIteration)).add_int_width(iter_, 3).add(", ");
  t.add(text(with_algebra_ ? Msg::kSimpWithAlgebra : Msg::kSimpWithoutAlgebra)).add(text(Msg::kSimpAlgebra));
  t.add(text(Msg::kSimpEscToStop));
  console_.message(t, /*stay=*/true);
}

// The function roots and one extra root that must survive the collection.
void Simplifier::collect(int extra) {
  std::array<int, Functions::kMax - kPermanentCount + 1> roots{};
  std::span<const int> stored = functions_.roots();
  std::size_t n = std::min(stored.size(), roots.size() - 1);
  std::copy_n(stored.begin(), n, roots.begin());
  roots[n] = extra;
  ws_.collect_garbage(std::span<const int>(roots.data(), n + 1));
}

}  // namespace vorn
