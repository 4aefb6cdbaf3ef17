// Rules the settlement bills share; see settlement_rules.h.
#include "finance/settlement/settlement_rules.h"

#include "finance/host/framework/sql_text.h"
#include "finance/host/value/builtins.h"
#include "finance/host/value/value.h"

namespace fin::settlement {

std::optional<std::string> branch_like(const std::optional<std::string>& branch, AllMatch all) {
  if (!branch) return std::nullopt;
  if (*branch == "ALL") return "%";
  // Under AllMatch::exact, "all" and the empty code fall through to like_prefix and are treated as
  // ordinary codes.
  if (all == AllMatch::any_case &&
      (branch->empty() || host::upper(host::Value(*branch)).as_string() == "ALL")) {
    return "%";
  }
  return host::like_prefix(*branch);
}

TaxShare tax_share(const std::optional<host::dw::CellDecimal>& rate) {
  const host::dw::CellDecimal r = rate.value_or(host::dw::CellDecimal());
  // A rate of 0.17 gives 0.17 / 1.17, about 0.1453; a rate of -1 makes the divisor 0.
  const host::dw::CellDecimal divisor = host::dw::CellDecimal::from_int(1) + r;
  if (divisor.is_zero()) return {true, std::nullopt};
  return {false, host::dw::CellDecimal::divide(r, divisor)};
}

const TaxShare& TaxShareOfRate::of(const std::optional<host::dw::CellDecimal>& rate) {
  // Without m_known, a first call with a missing rate would match the empty m_rate and return a
  // share with no part, where tax_share gives 0 / 1.
  if (!m_known || !same_decimal(rate, m_rate)) {
    m_known = true;
    m_rate = rate;
    m_share = tax_share(rate);
  }
  return m_share;
}

}  // namespace fin::settlement
