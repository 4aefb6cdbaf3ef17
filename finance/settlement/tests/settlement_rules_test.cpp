// The rules the settlement bills share: the branch LIKE pattern, the days
// of a generation's lines.
#include "finance/settlement/settlement_rules.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "finance/settlement/settlement_cells.h"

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

// The days of a generation made their cells once are each what its own
// reading gives: a day again, with a time after it, the same day of another
// year (kept in the same place), days that are no dates, texts too short or
// not of digits, and a null.
TEST(DayItems, AreEachWhatTheDaysOwnReadingGives) {
  const char* const days[] = {
      "2025-03-05", "2025-03-05 10:11:12", "2024-03-05", "2025-03-05", "2025-02-29",
      "2024-02-29", "2025-13-01",          "2025-ab-cd", "2025-1-1",   "2025-01-1x",
      "",           " 2025-03-0",          nullptr,      "2024-03-05", "2025-03-05 00:00:00"};
  DayItems kept;
  for (const char* day : days) {
    SCOPED_TRACE(day ? day : "null");
    const host::dw::Item text = day ? host::dw::Item(day) : host::dw::Item();
    const host::dw::Item own = day_item(text);
    const host::dw::Item got = kept.of(text);
    EXPECT_TRUE(got == own) << (own.is_null() ? "null" : own.dt().to_string());
  }
}

}  // namespace
}  // namespace fin::settlement
