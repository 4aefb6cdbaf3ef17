// Line entries shared by the bill windows; see line_entry.h.
#include "finance/bill/line_entry.h"

#include "finance/host/value/builtins.h"

namespace fin::bill {

bool discount_valid(std::string_view data) {
  const host::Value text{std::string(data)};
  if (!host::isnumber(text).as_boolean()) return false;
  const host::Decimal d = host::dec(text).to_decimal();
  return d > host::Decimal(0) && d <= host::Decimal(1);
}

std::string amount_text(const host::dw::CellDecimal& a) { return a.to_string(); }

}  // namespace fin::bill
