// The cash-flow analysis's proposed period and the transfer window's own
// layout, on the worked cases.
#include <gtest/gtest.h>

#include "finance/cash/analysis/w_finance_cash_summary.h"
#include "finance/cash/bills/w_finance_bill_az.h"
#include "finance/cash/cash_demo_rows.h"
#include "finance/cash/cash_record.h"
#include "finance/testing/window_session.h"

namespace fin::cash {
namespace {

using test_support::WindowSession;

// Midnight of the given date. The casts are needed because brace initialisation refuses a
// narrowing from int.
host::dw::CellDateTime day(int y, int m, int d) {
  return host::dw::CellDateTime{
      static_cast<int16_t>(y), static_cast<int8_t>(m), static_cast<int8_t>(d), 0, 0, 0, 0};
}

// The start is today less the given days, at midnight; zero or less counts as thirty. From
// 2008-02-28, thirty days back is 2008-01-29, and tomorrow is the leap day, so the end falls on
// 2008-02-29.
TEST(DefaultPeriod, StartsDaysBackAndEndsAtTheEndOfTomorrow) {
  struct Case {
    const char* id;
    host::dw::CellDateTime today;
    int days;
    const char* from;
    const char* to;
  } cases[] = {
      {"seven days", day(2009, 3, 1), 7, "2009-02-22 00:00:00", "2009-03-02 23:59:59"},
      {"zero is thirty, leap year", day(2008, 2, 28), 0, "2008-01-29 00:00:00",
       "2008-02-29 23:59:59"},
      {"negative is thirty", day(2008, 2, 28), -5, "2008-01-29 00:00:00", "2008-02-29 23:59:59"},
      {"over the year's end", day(2026, 12, 31), 30, "2026-12-01 00:00:00", "2027-01-01 23:59:59"},
      {"one day", day(2026, 12, 14), 1, "2026-12-13 00:00:00", "2026-12-15 23:59:59"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    const auto [from, to] = default_period(c.today, c.days);
    EXPECT_EQ(from.to_string(), c.from);
    EXPECT_EQ(to.to_string(), c.to);
    // The end carries a fraction of 0.9 seconds that the text form leaves out, so it is checked
    // apart.
    EXPECT_EQ(to.micro, 900000);
  }
}

class TransferLayoutTest : public WindowSession {
 protected:
  TransferLayoutTest()
      : WindowSession("cash_layout", &fill_cash_demo_rows, &register_transfer_window) {}
};

TEST_F(TransferLayoutTest, WorkedLayoutAndItsSecondRun) {
  auto& w = open<w_finance_bill_az>("w_finance_bill_az");
  // of_resize works from sizes and places already on the controls, so they are fixed here and the
  // numbers below follow from them.
  w.dw_toolbar->move(0, 0);
  w.dw_toolbar->height = 100;
  w.tab_1->height = 100;
  w.uo_statusbar->height = 80;
  w.st_1->move(0, 104);
  w.dw_browse_up->height = 1000;
  w.is_relative = false;
  w.of_resize(3000, 2000);
  EXPECT_EQ(w.dw_toolbar->width, 3008);
  EXPECT_EQ(w.uo_statusbar->y, 1920);
  EXPECT_FALSE(w.uo_relative->visible);
  // From st_1's top down to the status bar: 1920 - 104 = 1816.
  EXPECT_EQ(w.st_1->height, 1816);
  EXPECT_EQ(w.tab_1->y, 101);
  EXPECT_EQ(w.dw_1->y, 206);
  EXPECT_EQ(w.dw_1->width, 3000);
  EXPECT_EQ(w.dw_1->height, 1800);
  EXPECT_EQ(w.dw_browse_up->x, 805);
  EXPECT_EQ(w.dw_browse_up->width, 2200);
  EXPECT_EQ(w.st_spli->y, 1206);
  EXPECT_EQ(w.dw_browse_detail->y, 1224);
  // 1800 less the browse list's 1000, plus 50. The second run has 1800 in place of the 1000 and is
  // left with 50.
  EXPECT_EQ(w.dw_browse_detail->height, 850);
  EXPECT_EQ(w.dw_2->y, 2016);
  EXPECT_EQ(w.dw_2->height, 0);
  // Again with the same sizes: the browse list is 1800 high now.
  w.of_resize(3000, 2000);
  EXPECT_EQ(w.dw_browse_detail->y, 206 + 1800 + 18);
  EXPECT_EQ(w.dw_browse_detail->height, 50);
  EXPECT_EQ(w.st_spli->y, 2006);
  // The related panel.
  w.is_relative = true;
  w.of_resize(3000, 2000);
  EXPECT_TRUE(w.uo_relative->visible);
  EXPECT_EQ(w.uo_relative->x, 1008);
  EXPECT_EQ(w.uo_relative->y, 1000);
  // Showing the panel costs st_1 1816 - 644 = 1172 of its height.
  EXPECT_EQ(w.st_1->height, 644);
}

}  // namespace
}  // namespace fin::cash
