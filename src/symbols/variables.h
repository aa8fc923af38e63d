// The variable table: PI, E, the user variables and the argument slot.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>

#include "symbols/name_index.h"
#include "workspace/fixed_text.h"
#include "workspace/nodes.h"

namespace vorn {

// Slot 1 is the argument slot: its name is the argument of the function being
// defined or listed (blank otherwise), its value the node number of the
// innermost call's argument node. Slots 2 and 3 are PI and E; 4..100 are user
// variables, created with 0.0. A slot other than 1 whose name is blank is free.
class Variables {
 public:
  static constexpr int kSlots = 100;
  static constexpr int kArgumentSlot = 1;
  static constexpr int kPiSlot = 2;  // the first slot a listing of the variables shows
  static constexpr int kESlot = 3;
  static constexpr int kFirstUser = 4;
  static constexpr double PI = 3.141592653589793;  // the doubles nearest to pi and e
  static constexpr double E = 2.718281828459045;

  explicit Variables(Workspace& ws);

  void set_argument_name(std::string_view name) { set_name(kArgumentSlot, name); }
  // Index of the slot with that name, 0 when there is none.
  int find_variable(std::string_view name) const { return find_variable(NameKey(name)); }
  int find_variable(NameKey name) const;
  // Creates the variable when needed; 0 (after " ! TOO MANY VARIABLES
  // SPECIFIED ") when the table is full.
  int find_or_add_variable(std::string_view name);
  void set_variable(int index, std::string_view name, double value);
  // The value of |reference|, negated for a negative reference; index 1 reads
  // the innermost call's argument node.
  double variable_value(double reference) const;
  // The 12-character name of slot |index|; reports " ! referencing
  // nonexistent variable " and gives nullptr beyond the count.
  const Name* variable_name(int index);
  // The same without a message: nullptr beyond the count.
  const Name* name_at(int index) const {
    int k = index < 0 ? -index : index;
    return k > count_ || k < 1 ? nullptr : &name_[static_cast<std::size_t>(k)];
  }
  int variable_count() const { return count_; }
  int user_variable_count() const { return count_ - (kFirstUser - 1); }

  // The argument slot's value: the node number of the innermost argument.
  int argument_head() const { return static_cast<int>(value_[kArgumentSlot]); }
  void set_argument_head(int node) { value_[kArgumentSlot] = node; }

 private:
  Workspace& ws_;
  int count_ = kFirstUser - 1;
  [[gnu::always_inline]] void set_name(int index, std::string_view name) {
    auto k = static_cast<std::size_t>(index);
    // A variable given a new value mostly keeps its name.
    if (NameKey(name).same_field(name_[k], key_[k])) return;
    rename(index, name);
  }
  void rename(int index, std::string_view name);

  std::array<Name, kSlots + 1> name_{};
  // The first eight characters of each name as one word, compared first.
  std::array<std::uint64_t, kSlots + 1> key_{};
  NameIndex<kSlots> index_{Name().head_word()};
  std::array<double, kSlots + 1> value_{};
};

// Inline: the evaluator reads a variable at every leaf.
[[gnu::always_inline]] inline double Variables::variable_value(double reference) const {
  double a = std::fabs(reference);
  int k = a <= kSlots ? static_cast<int>(a) : 0;
  double v = 0.0;
  if (k == 1) {
    v = ws_.value(argument_head());
  } else if (k >= 2 && k <= kSlots) {
    v = value_[static_cast<std::size_t>(k)];
  }
  return reference < 0 ? -v : v;
}

}  // namespace vorn
