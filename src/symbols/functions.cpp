// The function tables, the name lookup and its aliases.
#include "symbols/functions.h"

#include <cmath>

namespace vorn {

Functions::Functions(Workspace& ws) : ws_(ws) {
  key_.fill(Name().head_word());
  for (const Permanent& p : kPermanentFunctions) set_name(p.number, p.name);
}

void Functions::set_name(int number, std::string_view name) {
  auto k = static_cast<std::size_t>(number);
  name_[k] = name;
  std::uint64_t old = key_[k];
  key_[k] = name_[k].head_word();
  index_.move(number, old, key_[k]);
}

// Names are blank-padded to the same width, so whole fields compare.
int Functions::find_function(std::string_view name) const {
  std::string_view t = trim_right(name.substr(0, static_cast<std::size_t>(Name::kWidth)));
  PermanentFunction a = resolve_alias(t, radians_);
  NameKey n(a != NO_FUNCTION ? permanent(a).name : name);
  for (int i = index_.first(n.head); i != 0 && i <= count_; i = index_.next(i)) {
    auto k = static_cast<std::size_t>(i);
    if (key_[k] != n.head) continue;
    if (i > kPermanent && root_[k] == NIL) continue;
    if (n.same_field(name_[k], key_[k])) return i;
  }
  return 0;
}

int Functions::function_root(int number) const {
  int k = number < 0 ? -number : number;
  if (k <= kPermanent || k > kMax) return NIL;
  return root_[static_cast<std::size_t>(k)];
}

int Functions::add_user_function(std::string_view name, int root, std::string_view argument) {
  int slot = 0;
  if (count_ < kMax) {
    slot = ++count_;
  } else {
    for (int i = kPermanent + 1; i <= count_; ++i) {
      if (root_[static_cast<std::size_t>(i)] == NIL) {
        slot = i;
        break;
      }
    }
  }
  if (slot == 0) {
    ws_.errors().report(Msg::too_many_functions);
    return 0;
  }
  store_function(slot, name, argument, root);
  return slot;
}

void Functions::store_function(int number, std::string_view name, std::string_view argument, int root) {
  if (number <= kPermanent || number > kMax) return;
  set_name(number, name);
  arg_[static_cast<std::size_t>(number)] = argument;
  root_[static_cast<std::size_t>(number)] = root;
}

Name Functions::argument_name(int number) {
  if (number <= kPermanent) {
    ws_.errors().report(Msg::no_argname_permanent);
    return Name();
  }
  if (number > count_) {
    ws_.errors().report(Msg::no_argname_missing);
    return Name();
  }
  return arg_[static_cast<std::size_t>(number)];
}

const Name* Functions::function_name(int number) {
  int k = number < 0 ? -number : number;
  if (k > count_ || k <= 0) {
    ws_.errors().report(Msg::nonexistent_function);
    return nullptr;
  }
  return &name_[static_cast<std::size_t>(k)];
}

}  // namespace vorn
