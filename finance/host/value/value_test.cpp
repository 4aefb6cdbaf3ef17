// Scenario tables for values, nulls, logic and the built-ins.
#include "finance/host/value/value.h"

#include <gtest/gtest.h>

#include "finance/host/value/builtins.h"
#include "finance/host/value/logic.h"
#include "finance/host/value/script_error.h"

namespace fin::host {
namespace {

TEST(ValueScenario, CoreRules) {
  EXPECT_EQ(left(Value("PI"), Value(-1)), Value(""));
  EXPECT_EQ(mid(Value("已审核"), Value(1), Value(5)), Value("已审"));
  EXPECT_EQ(len(Value("已审核")), Value(6));
  EXPECT_EQ(Decimal::from_double(0.15 * 200), Decimal(30));
  EXPECT_FALSE(Value(DateTime()).is_null());
}

}  // namespace
}  // namespace fin::host
