#include <gtest/gtest.h>

#include "core/util/result.h"

namespace velta {
namespace {

// A value whose unary & is overloaded and empties it, as WRL's ComPtr does for out-parameters.
struct Emptied {
  int value = 0;
  Emptied* operator&() {
    value = 0;
    return this;
  }
};

TEST(Result, ArrowReachesTheValueWithoutItsAddressOperator) {
  Result<Emptied> r(Emptied{7});
  EXPECT_EQ(r->value, 7);
  EXPECT_EQ(r->value, 7);
  const Result<Emptied>& c = r;
  EXPECT_EQ(c->value, 7);
  EXPECT_EQ((*r).value, 7);
}

}  // namespace
}  // namespace velta
