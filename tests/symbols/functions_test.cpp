// Function look-up: every permanent name and alias in both angle units, names
// that only begin like one, and user functions beside them.
#include "symbols/functions.h"

#include <gtest/gtest.h>

#include <memory>

#include "support/systems.h"

namespace vorn {
namespace {

using testing::CoreSystem;

TEST(Functions, EveryPermanentNameAndAliasInBothUnits) {
  auto s = std::make_unique<CoreSystem>();
  for (bool radians : {false, true}) {
    s->functions.set_angle_mode(radians);
    for (const Permanent& p : kPermanentFunctions) {
      EXPECT_EQ(s->functions.find_function(p.name), p.number) << p.name;
      if (p.alias.empty() || p.unit == (radians ? AngleUnit::kDegrees : AngleUnit::kRadians)) continue;
      EXPECT_EQ(s->functions.find_function(p.alias), p.number) << p.alias << " radians " << radians;
    }
  }
}

// Names that share the first eight characters with a permanent name, or are
// one character short of it, or hold it behind blanks, name nothing.
TEST(Functions, NamesThatOnlyBeginLikeAPermanentOneAreNone) {
  auto s = std::make_unique<CoreSystem>();
  for (const char* name : {"RADTODEGX", "RADTODEG   X", "DEGTORAD1234", "SINDX", "SI", "ARCSI", "LOG1", "LN2",
                           " SIND", "sind", "", "        "}) {
    EXPECT_EQ(s->functions.find_function(name), 0) << '"' << name << '"';
  }
  // Only the first twelve characters are the name.
  EXPECT_EQ(s->functions.find_function("SIND        X"), kSind);
}

TEST(Functions, UserFunctionsBesideThePermanentNames) {
  auto s = std::make_unique<CoreSystem>();
  int root = Workspace::ONE;
  int longer = s->functions.add_user_function("RADTODEGX", root, "X");
  int shadow = s->functions.add_user_function("SIND", root, "X");
  int alias = s->functions.add_user_function("LN", root, "X");
  ASSERT_NE(longer, 0);
  EXPECT_EQ(s->functions.find_function("RADTODEGX"), longer);
  EXPECT_EQ(s->functions.find_function("RADTODEG"), kRadToDeg);
  // A permanent name or an alias keeps its function.
  EXPECT_NE(shadow, 0);
  EXPECT_EQ(s->functions.find_function("SIND"), kSind);
  EXPECT_NE(alias, 0);
  EXPECT_EQ(s->functions.find_function("LN"), kLog);
  // A slot without a tree is no function.
  s->functions.store_function(longer, "RADTODEGX", "X", NIL);
  EXPECT_EQ(s->functions.find_function("RADTODEGX"), 0);
}

}  // namespace
}  // namespace vorn
