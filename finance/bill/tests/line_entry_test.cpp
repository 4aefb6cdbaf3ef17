// The line entries the bill windows share: which discount entries pass, and
// the text an amount is given back as.
#include "finance/bill/line_entry.h"

#include <gtest/gtest.h>

namespace fin::bill {
namespace {

TEST(LineEditing, DiscountRange) {
  struct Case {
    const char* data;
    bool valid;
  };
  const Case cases[] = {{"1", true},     {"0.85", true}, {" 0.5 ", true}, {"0", false},
                        {"-0.5", false}, {"1.5", false}, {"abc", false},  {"", false}};
  for (const Case& c : cases) EXPECT_EQ(discount_valid(c.data), c.valid) << '"' << c.data << '"';
}

}  // namespace
}  // namespace fin::bill
