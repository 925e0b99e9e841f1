// A remembered cast answers as dynamic_cast does, whatever classes it meets in turn.
#include <gtest/gtest.h>

#include "stg/builtin/owner_cast.h"

namespace {

struct Base {
  virtual ~Base() = default;
  int base = 1;
};
struct Other {
  virtual ~Other() = default;
  int other = 2;
};
// Other comes first, so a Base* of it points past the start and the sideways cast moves the pointer.
struct Both : Other, Base {
  int both = 3;
};
struct OnlyBase : Base {};
struct DerivedBoth : Both {
  double more = 4;
};

TEST(RememberedCast, AnswersAsDynamicCastAcrossClassesMetInTurn) {
  Both a, b;
  OnlyBase plain;
  DerivedBoth derived;
  Base* sequence[] = {&a, &b, &plain, &a, &plain, &plain, &derived, &b, nullptr, &derived, &plain, &a};
  for (Base* from : sequence) {
    SCOPED_TRACE(from == nullptr ? "null" : typeid(*from).name());
    EXPECT_EQ(stg::builtin::RememberedCast<Other>(from), dynamic_cast<Other*>(from));
    EXPECT_EQ(stg::builtin::RememberedCast<Both>(from), dynamic_cast<Both*>(from));
  }
  EXPECT_NE(stg::builtin::RememberedCast<Other>(static_cast<Base*>(&a)), nullptr);
  EXPECT_EQ(stg::builtin::RememberedCast<Other>(static_cast<Base*>(&a))->other, 2);
}

}  // namespace
