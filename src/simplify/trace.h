// The rule trace: a debug log of every rule that changes a node.
#pragma once

#include <array>
#include <cstddef>
#include <cstdio>
#include <string_view>

#include "workspace/nodes.h"

namespace vorn {

// Off unless VORN_TRACE_RULES is set (not empty) when the trace is made, or
// set(true) is called. When off, a rule pays one test of a flag. Each line
// goes to stderr (or the stream set() names): the rule's name, the node's
// text before, " -> ", the text after; texts are cut at a depth of 8 and at
// 480 characters.
class RuleTrace {
 public:
  explicit RuleTrace(Workspace& ws);

  void set(bool on, std::FILE* to = stderr) {
    on_ = on;
    to_ = to;
  }
  bool on() const { return on_; }

  // Remembers the text of the tree at n before a rule runs.
  void before(int n);
  // Writes the line when the rule gave another node or changed the text.
  void after(std::string_view rule, int out);

 private:
  static constexpr std::size_t kText = 480;
  struct Buffer {
    std::array<char, kText> c;
    std::size_t len = 0;
  };
  void write_tree(int n, Buffer& b);

  Workspace& ws_;
  bool on_ = false;
  std::FILE* to_ = stderr;
  int in_node_ = NIL;
  Buffer in_;
  Buffer out_;
};

}  // namespace vorn
