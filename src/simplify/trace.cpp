// The rule trace.
#include "simplify/trace.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>

namespace vorn {

namespace {

// The top node has depth 0, so eight levels of nodes are printed and a node at depth 8 shows as
// "..".
constexpr int kDepth = 8;
// Indexed by operator code modulo 8, so the order of the characters must follow the codes.
constexpr std::string_view kOperChars = "?(+-*/^%";

// Text past the 480th character is dropped without notice, so a large tree gives a cut but still
// usable line.
void put(std::array<char, 480>& c, std::size_t& len, std::string_view s) {
  for (char ch : s) {
    if (len >= c.size()) return;
    c[len++] = ch;
  }
}

}  // namespace

RuleTrace::RuleTrace(Workspace& ws) : ws_(ws) {
  const char* env = std::getenv("VORN_TRACE_RULES");
  // Any non-empty value turns the trace on, even "0"; the environment is read only here.
  on_ = env != nullptr && env[0] != '\0';
}

void RuleTrace::before(int n) {
  in_node_ = n;
  // The text has to be taken before the rule runs, because rules change nodes in place and the old
  // form could not be read back afterwards.
  write_tree(n, in_);
}

void RuleTrace::after(std::string_view rule, int out) {
  write_tree(out, out_);
  std::string_view a(in_.c.data(), in_.len);
  std::string_view b(out_.c.data(), out_.len);
  if (out == in_node_ && a == b) return;
  std::fprintf(to_, "rule %.*s: %.*s -> %.*s\n", static_cast<int>(rule.size()), rule.data(),
               static_cast<int>(a.size()), a.data(), static_cast<int>(b.size()), b.data());
}

// Groups show as (..) and -(..), binary operators below the top as [..], so
// the structure is exact; deeper than kDepth shows "..". The walk keeps its
// own small stack: its depth is bounded by kDepth.
void RuleTrace::write_tree(int n, Buffer& b) {
  struct Step {
    int node;
    int stage;  // 0 enter, 1 after the left son, 2 after a unary operand, 3 after the right son
    int depth;
  };
  std::array<Step, kDepth + 2> st{};
  int top = 0;
  b.len = 0;
  st[0] = {n, 0, 0};
  std::array<char, 32> num{};
  while (top >= 0) {
    Step& s = st[static_cast<std::size_t>(top)];
    int x = s.node;
    bool inner = s.depth > 0;
    if (s.stage == 1) {
      put(b.c, b.len, kOperChars.substr(static_cast<std::size_t>(ws_.oper_of(x) % 8), 1));
      s.stage = 3;
      st[static_cast<std::size_t>(++top)] = {ws_.rs(x), 0, s.depth + 1};
      continue;
    }
    if (s.stage == 2 || s.stage == 3) {
      if (s.stage == 2 && ws_.kind(x) == Kind::kMathOper) put(b.c, b.len, ")");
      if (s.stage == 3 && inner) put(b.c, b.len, "]");
      --top;
      continue;
    }
    if (s.depth >= kDepth) {
      put(b.c, b.len, "..");
      --top;
      continue;
    }
    double v = ws_.value(x);
    switch (ws_.kind(x)) {
      case Kind::kValue: {
        auto r = std::to_chars(num.data(), num.data() + num.size(), v);
        put(b.c, b.len, std::string_view(num.data(), static_cast<std::size_t>(r.ptr - num.data())));
        --top;
        break;
      }
      case Kind::kVariable:
      case Kind::kFunction: {
        bool var = ws_.kind(x) == Kind::kVariable;
        put(b.c, b.len, v < 0 ? (var ? "-V" : "-F") : (var ? "V" : "F"));
        auto r = std::to_chars(num.data(), num.data() + num.size(), static_cast<int>(v < 0 ? -v : v));
        put(b.c, b.len, std::string_view(num.data(), static_cast<std::size_t>(r.ptr - num.data())));
        if (var) {
          --top;
        } else {
          s.stage = 2;
          st[static_cast<std::size_t>(++top)] = {ws_.rs(x), 0, s.depth + 1};
        }
        break;
      }
      case Kind::kMathOper:
        if (ws_.oper_of(x) == kOpGroup) {
          put(b.c, b.len, v < 0 ? "-(" : "(");
          s.stage = 2;
          st[static_cast<std::size_t>(++top)] = {ws_.rs(x), 0, s.depth + 1};
        } else {
          if (inner) put(b.c, b.len, "[");
          s.stage = 1;
          st[static_cast<std::size_t>(++top)] = {ws_.ls(x), 0, s.depth + 1};
        }
        break;
      default:
        put(b.c, b.len, "?");
        --top;
        break;
    }
  }
}

}  // namespace vorn
