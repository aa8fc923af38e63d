// The variable table.
#include "symbols/variables.h"

#include <cmath>
#include <cstdint>

namespace vorn {

Variables::Variables(Workspace& ws) : ws_(ws) {
  key_.fill(Name().head_word());
  set_name(kPiSlot, "PI");
  value_[kPiSlot] = PI;
  set_name(kESlot, "E");
  value_[kESlot] = E;
}

// Slot 1 is always compared, so while a function is being defined its
// argument wins over a user variable of the same name.
// Names are blank-padded to the same width, so whole fields compare.
namespace {
constexpr std::uint64_t kBlankWord = 0x2020202020202020ULL;  // eight blanks
}  // namespace

int Variables::find_variable(NameKey n) const {
  std::uint64_t key = n.head;
  for (int i = index_.first(key); i != 0 && i <= count_; i = index_.next(i)) {
    if (key_[static_cast<std::size_t>(i)] != key) continue;
    const Name& slot = name_[static_cast<std::size_t>(i)];
    if (!n.same_field(slot, key)) continue;
    // The fields are equal: a head word with a character in it is no blank name.
    if (i != 1 && key == kBlankWord && slot.blank()) continue;
    return i;
  }
  return 0;
}

void Variables::rename(int index, std::string_view name) {
  auto k = static_cast<std::size_t>(index);
  index_.rename(index, name_[k], key_[k], name);
}

int Variables::find_or_add_variable(std::string_view name) {
  int i = find_variable(name);
  if (i != 0) return i;
  if (count_ < kSlots) {
    ++count_;
    set_variable(count_, name, 0.0);
    return count_;
  }
  for (int j = 3; j <= kSlots; ++j) {
    if (name_[static_cast<std::size_t>(j)].blank()) {
      set_variable(j, name, 0.0);
      return j;
    }
  }
  ws_.errors().report(Msg::kTooManyVariables);
  return 0;
}

void Variables::set_variable(int index, std::string_view name, double value) {
  if (index < 1 || index > kSlots) return;
  set_name(index, name);
  value_[static_cast<std::size_t>(index)] = value;
}

const Name* Variables::variable_name(int index) {
  int k = index < 0 ? -index : index;
  if (k > count_ || k < 1) {
    ws_.errors().report(Msg::kNonexistentVariable);
    return nullptr;
  }
  return &name_[static_cast<std::size_t>(k)];
}

}  // namespace vorn
