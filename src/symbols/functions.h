// The function tables: the permanent functions, numbered 1 to kPermanentCount,
// then the user function slots, kPermanentCount + 1 to kMax.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "symbols/name_index.h"
#include "symbols/permanent_functions.h"
#include "workspace/fixed_text.h"
#include "workspace/nodes.h"

namespace vorn {

class Functions {
 public:
  static constexpr int kUserSlots = 34;
  static constexpr int kMax = kPermanentCount + kUserSlots;

  explicit Functions(Workspace& ws);

  // SIN, COS, TAN and their inverses resolve to the degree or radian form in
  // force when an equation is read.
  void set_angle_mode(bool radians) { radians_ = radians; }
  bool radians() const { return radians_; }

  // The function number of a name (aliases resolved), 0 when none.
  int find_function(std::string_view name) const { return find_function(NameKey(name)); }
  int find_function(NameKey name) const;
  // FROOT of a user function slot, NIL for any other number.
  int function_root(int number) const;
  // Stores a new user function in the first free slot; reports " ! Too many
  // functions defined " and stores nothing when every slot is used. Gives the
  // slot, or 0.
  int add_user_function(std::string_view name, int root, std::string_view argument);
  void store_function(int number, std::string_view name, std::string_view argument, int root);
  // Report their messages and give a blank name / nullptr on a bad number.
  Name argument_name(int number);
  const Name* function_name(int number);

  int function_count() const { return count_; }
  const Name& name_of(int number) const { return name_[static_cast<std::size_t>(number)]; }
  const Name& arg_of(int number) const { return arg_[static_cast<std::size_t>(number)]; }
  // The roots of the user slots in use, for the collector.
  std::span<const int> roots() const {
    return {root_.data() + kPermanentCount + 1, static_cast<std::size_t>(count_ - kPermanentCount)};
  }

 private:
  Workspace& ws_;
  int count_ = kPermanentCount;
  bool radians_ = false;
  void set_name(int number, std::string_view name);

  std::array<Name, kMax + 1> name_{};
  // The first eight characters of each name as one word, so that the
  // search compares one word per slot before the whole field.
  std::array<std::uint64_t, kMax + 1> key_{};
  NameIndex<kMax> index_{Name().head_word()};
  std::array<Name, kMax + 1> arg_{};
  std::array<int, kMax + 1> root_{};
};

}  // namespace vorn
