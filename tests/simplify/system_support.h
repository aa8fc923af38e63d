// A fresh system with the parser, the evaluator, the printer, the
// simplifier and the derivative, for the simplification and derivative tests.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <deque>
#include <memory>
#include <string>
#include <string_view>

#include "support/systems.h"

namespace vorn::testing {

// Keys queued by a test; a terminal unless told otherwise.
class QueuedKeys final : public KeyReader {
 public:
  int read_key() override {
    ++reads;
    if (held == 0) ++reads_not_held;
    if (keys.empty()) return 0;
    int k = keys.front();
    keys.pop_front();
    return k;
  }
  bool is_terminal() const override { return terminal; }
  void hold_keys() override {
    ++held;
    ++holds;
  }
  void release_keys() override { --held; }

  std::deque<int> keys;
  bool terminal = true;
  int reads = 0;
  int held = 0;            // key mode held now (nesting depth)
  int holds = 0;           // times it was taken
  int reads_not_held = 0;  // polls outside a held key mode
};

// The keys come before the system that reads them.
struct Keys {
  QueuedKeys keys;
};

// The simplifier runs without its algebra stage: these tests hold the rules
// below it.
struct System : Keys, FullSystem {
  // Something has been shown already, as in a real run: a line end that a
  // command writes then ends that line instead of opening an empty one.
  System() : FullSystem(&keys) {
    simplifier.set_algebra_stage(nullptr);
    ws.set_checking(true);
    console.message(" VORN");
    output();
  }

  // F(X)=body; expects success.
  void define(std::string_view f, std::string_view arg, std::string_view body) {
    int status = -1;
    statements.define_text(f, arg, body, status);
    ASSERT_EQ(status, 0) << f << "(" << arg << ")=" << body << ": " << console.captured();
  }
  // NAME=text; expects success.
  void assign(std::string_view name, std::string_view text) {
    double r = 0;
    int status = -1;
    statements.assign_text(r, name, text, status, false);
    ASSERT_EQ(status, 0) << name << "=" << text;
  }
  int derive(std::string_view f, std::string_view g, std::string_view arg = "X") {
    int status = -1;
    deriver.derive_function(f, g, arg, status);
    return status;
  }
  // The simplifier's algebra stage back on, for the tests that run level 3
  // as a user does.
  void with_algebra() { simplifier.set_algebra_stage(&algebra); }
  void simplify(std::string_view f, int level, std::string_view g = " ") {
    int l = level;
    simplifier.simplify(f, l, g);
  }

  // The value of an equation; NaN after an error.
  double value(std::string_view text) {
    double r = 0;
    int status = -1;
    statements.evaluate_text(r, text, status);
    return status == 0 ? r : std::nan("");
  }
  // f at x, the argument written with enough digits to be exact enough.
  double at(std::string_view f, double x) {
    char arg[64];
    std::snprintf(arg, sizeof arg, "(%.12f)", x);
    return value(std::string(f) + arg);
  }

  // The typed-style text of a tree, trailing blanks dropped.
  // The printer does not start after an error: the count is cleared first.
  std::string text(int root, std::string_view argument = "X") {
    errors.clear();
    variables.set_argument_name(argument);
    std::string buffer(4000, ' ');
    trees.tree_string(buffer.data(), static_cast<int>(buffer.size()), root, 6, false, 0, 1);
    return std::string(trim_right(buffer));
  }
  int root_of(std::string_view f) { return functions.function_root(functions.find_function(f)); }
  std::string text_of(std::string_view f) { return text(root_of(f)); }

  // Everything shown since the previous call.
  std::string output() {
    std::string all = console.captured();
    std::string fresh = all.substr(seen_);
    seen_ = all.size();
    return fresh;
  }

  // Hand-built nodes.
  int num(double v) { return ws.make_leaf(v, Kind::kValue); }
  int var(int index) { return ws.make_leaf(index, Kind::kVariable); }
  int op(int code, int l, int r) {
    int n = ws.make_oper(static_cast<float>(code));
    ws.set_ls(n, l);
    ws.set_rs(n, r);
    return n;
  }
  int group(int inner, bool negated = false) {
    int n = ws.make_oper(negated ? -1.0f : 1.0f);
    ws.set_rs(n, inner);
    return n;
  }
  int call(int number, int argument) {
    int n = ws.make_func(static_cast<float>(number));
    ws.set_rs(n, argument);
    return n;
  }

 private:
  std::size_t seen_ = 0;
};

// What one error report shows after the line before it: an empty line, then
// the message.
inline std::string error_text(std::string_view message) {
  std::string text = "\n\n ERROR==";
  text += message;
  return text;
}

inline std::unique_ptr<System> fresh_system() { return std::make_unique<System>(); }

}  // namespace vorn::testing
