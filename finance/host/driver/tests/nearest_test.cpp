#include "finance/host/driver/nearest.h"

#include <gtest/gtest.h>

namespace fin::host::driver {
namespace {

TEST(NearestNames, DistanceCountsCharactersNotBytesAndIgnoresTheCaseOfLetters) {
  struct Case {
    const char* a;
    const char* b;
    std::size_t distance;
  };
  const Case cases[] = {
      {"w_host_test_bil", "w_host_test_bill", 1},  // one left out
      {"DW_1", "dw_1", 0},                         // letters without case
      {"审合", "审核", 1},                         // one Chinese character changed
      {"保存", "审核", 2},
      {"", "abc", 3},
      {"c_bill_sum", "c_sum_bill", 8},
      {"opne", "open", 1},      // two neighbours swapped
      {"审合核", "审核合", 1},  // so with Chinese characters
      {"ab", "ba", 1},
      {"abc", "ca", 3},  // a swap is of neighbours only, never edited again
  };
  for (const Case& c : cases) {
    EXPECT_EQ(name_distance(c.a, c.b), c.distance) << c.a << " / " << c.b;
    EXPECT_EQ(name_distance(c.b, c.a), c.distance) << c.b << " / " << c.a;
  }
}

TEST(NearestNames, OnlyTheNearestAndNothingFarOff) {
  const std::vector<std::string> classes{"w_host_test_bill", "w_host_test_form", "w_host_test_main",
                                         "w_host_test_search"};
  const std::vector<std::string> captions{"新增", "保存", "审核", "删除", "打印"};
  const std::vector<std::string> columns{"c_bill_no", "c_bill_sum", "c_bill_sum_native",
                                         "c_supplier_no", "c_sum_amount"};
  struct Case {
    const char* wanted;
    const std::vector<std::string>* candidates;
    std::vector<std::string> nearest;
  };
  const Case cases[] = {
      // One off; the other test windows are further.
      {"w_host_test_bil", &classes, {"w_host_test_bill"}},
      {"审合", &captions, {"审核"}},
      {"删存", &captions, {"保存", "删除"}},  // a tie: both, in their order
      {"c_suplier_no", &columns, {"c_supplier_no"}},
      {"C_BILL_SUM", &columns, {"c_bill_sum"}},
      {"supplier", &columns, {"c_supplier_no"}},  // five off, but begun
      {"w_no_such_window", &classes, {}},
      {"x", &captions, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(nearest_names(c.wanted, *c.candidates), c.nearest) << c.wanted;
  }
  const std::vector<std::string> many{"ab1", "ab2", "ab3", "ab4"};
  EXPECT_EQ(nearest_names("ab", many), (std::vector<std::string>{"ab1", "ab2", "ab3"}));
  EXPECT_EQ(with_nearest("no window class w_host_test_bil", "w_host_test_bil", classes),
            "no window class w_host_test_bil; nearest: w_host_test_bill");
  EXPECT_EQ(with_nearest("no window class w_x", "w_x", {}), "no window class w_x");
}

}  // namespace
}  // namespace fin::host::driver
