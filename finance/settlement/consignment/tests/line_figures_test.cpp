// A line's figures of fetched cells against the script's arithmetic on the
// variables those cells were fetched from: the same kind, value and scale.
#include "finance/settlement/consignment/line_figures.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "finance/host/dw/value_bridge.h"
#include "finance/host/value/decimal.h"
#include "finance/host/value/value.h"

namespace fin::settlement {
namespace {

using host::Value;
using host::dw::Item;

// The variable a decimal column is fetched into; null for none.
Value fetched(const char* text) {
  if (text == nullptr) return Value::null(host::Kind::Decimal);
  return Value(*host::Decimal::parse(text));
}

std::string shown(const Item& i) {
  if (i.is_null()) return "null";
  if (!i.is_decimal()) return "not a decimal";
  return i.dec().to_string() + " scale " + std::to_string(i.dec().scale());
}

TEST(LineFigures, AreWhatTheScriptsArithmeticOnTheFetchedVariablesGives) {
  const char* const operands[][2] = {
      {"5", "2"},
      {"2.5", "1.5"},  // a whole difference keeps no places
      {"0.1", "0.1"},  // zero
      {"12.5", "0.25"},
      {"-3.75", "8.8"},
      {"1.05", "20"},                // a product whose last places are zeros
      {"9223372036854775807", "1"},  // past 64 bits
      {"-9223372036854775808", "1"},
      {"123456789012.345678", "0.000001"},        // scales apart by more than 64 bits hold
      {"0.0000000000000000001", "3"},             // a scale beyond 18
      {"4294967296", "4294967296"},               // a product past 64 bits
      {"0.00000000000001", "0.000000000000001"},  // a product of 29 places
      {"99999999999999999999999999.5", "1"},      // 28 digits
      {nullptr, "1"},
      {"1", nullptr},
  };
  for (const auto& [x, y] : operands) {
    const Value a = fetched(x), b = fetched(y);
    const Item ca = host::dw::from_value(a), cb = host::dw::from_value(b);
    SCOPED_TRACE(std::string(x ? x : "null") + " and " + (y ? y : "null"));
    EXPECT_EQ(shown(cell_sum(ca, cb)), shown(host::dw::from_value(a + b)));
    EXPECT_EQ(shown(cell_difference(ca, cb)), shown(host::dw::from_value(a - b)));
    EXPECT_EQ(shown(cell_difference(cb, ca)), shown(host::dw::from_value(b - a)));
    EXPECT_EQ(shown(cell_product(ca, cb)), shown(host::dw::from_value(a * b)));
  }
}

}  // namespace
}  // namespace fin::settlement
