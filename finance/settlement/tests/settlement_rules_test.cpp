// The rules the settlement bills share: the branch LIKE pattern.
#include "finance/settlement/settlement_rules.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace fin::settlement {
namespace {

TEST(BranchLike, AllCodesOrALiteralPrefix) {
  struct Case {
    const char* branch;
    AllMatch all;
    const char* expected;  // nullptr: no pattern
  };
  const Case cases[] = {
      {"ALL", AllMatch::exact, "%"},
      {"all", AllMatch::exact, "all%"},
      {"all", AllMatch::any_case, "%"},
      {"", AllMatch::any_case, "%"},
      {"01", AllMatch::exact, "01%"},
      // Wildcards in a code are matched as themselves.
      {"0_%", AllMatch::exact, "0\\_\\%%"},
      {nullptr, AllMatch::exact, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.branch ? c.branch : "null");
    const auto got =
        branch_like(c.branch ? std::optional<std::string>(c.branch) : std::nullopt, c.all);
    if (c.expected == nullptr) {
      EXPECT_FALSE(got.has_value());
    } else {
      EXPECT_EQ(got.value_or("<none>"), c.expected);
    }
  }
}

}  // namespace
}  // namespace fin::settlement
