// The normal-form stage: read, write the smallest presentation, and build it
// in the workspace when there is room.
#include "simplify/normal_form.h"

#include <cstring>
#include <new>
#include <vector>

#include "simplify/normal_form_parts.h"

namespace vorn {

namespace {

// The shadow tree at i built in the workspace; the room was checked.
int materialise(Workspace& ws, const ShadowTree& t, int i) {
  if (i < 0) return NIL;
  const ShadowTree::Node& n = t[i];
  int ls = materialise(ws, t, n.ls);
  int rs = materialise(ws, t, n.rs);
  int node = NIL;
  switch (n.kind) {
    case Kind::kValue:
    case Kind::kVariable: node = ws.make_leaf(n.value, n.kind); break;
    case Kind::kFunction: node = ws.make_func(static_cast<float>(n.value)); break;
    default: node = ws.make_oper(static_cast<float>(n.value)); break;
  }
  ws.set_ls(node, ls);
  ws.set_rs(node, rs);
  return node;
}

// Kinds, values and shape, in the order of a walk.
void fingerprint(const ShadowTree& t, int i, std::string& out) {
  if (i < 0) {
    out += '.';
    return;
  }
  const ShadowTree::Node& n = t[i];
  char buf[sizeof(double) + 1];
  buf[0] = static_cast<char>('0' + static_cast<int>(n.kind));
  std::memcpy(buf + 1, &n.value, sizeof(double));
  out.append(buf, sizeof buf);
  fingerprint(t, n.ls, out);
  fingerprint(t, n.rs, out);
}

}  // namespace

NormalForm::Result NormalForm::normal_form(int root) {
  Result r;
  try {
    NormalSession s;
    FormReader reader(ws_, s);
    RatFun f = reader.read(root);
    ShadowTree t;
    FormWriter writer(s, t);
    int top = writer.ratfun(f);
    if (top < 0) return r;
    if (t.positive_group(top)) top = t[top].rs;
    int nodes = t.count(top, true);
    if (3 * nodes + 50 > ws_.free_count()) return r;
    r.size = t.count(top, false);
    fingerprint(t, top, r.print);
    r.root = materialise(ws_, t, top);
  } catch (const NormalFormBound&) {
    r = Result{};
  } catch (const std::bad_alloc&) {
    r = Result{};
  }
  return r;
}

int NormalForm::size_of(Workspace& ws, int root) {
  int n = 0;
  std::vector<int> todo{root};
  while (!todo.empty()) {
    int x = todo.back();
    todo.pop_back();
    if (x == NIL || ws.kind(x) == Kind::kUnused) continue;
    bool group = ws.kind(x) == Kind::kMathOper && ws.oper_of(x) == kOpGroup;
    if (!group || ws.value(x) < 0) ++n;
    if (ws.kind(x) == Kind::kMathOper && !group) todo.push_back(ws.ls(x));
    if (ws.kind(x) != Kind::kValue && ws.kind(x) != Kind::kVariable) todo.push_back(ws.rs(x));
  }
  return n;
}

}  // namespace vorn
