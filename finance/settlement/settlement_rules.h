// Rules the settlement bills share that depend on no window: the LIKE
// pattern of a bill's branch, and the share of a tax-inclusive amount that
// is its tax.
#pragma once

#include <optional>
#include <string>

#include "finance/host/dw/item.h"

namespace fin::settlement {

// The LIKE pattern of a bill's branch: "%" for every branch ("ALL"; with
// `AllMatch::any_case` also "all" and the empty code), else the code as a
// literal prefix (its wildcards escaped; the statement needs the ESCAPE
// clause). A missing branch gives no pattern.
enum class AllMatch { exact, any_case };
std::optional<std::string> branch_like(const std::optional<std::string>& branch, AllMatch all);

// The part of a tax-inclusive amount that is its tax at a rate r (0.17 for
// 17 %): r / (1 + r), a missing rate counting 0. `no_share` where 1 + r is
// 0; `part` none where the quotient cannot be had.
struct TaxShare {
  bool no_share = false;
  std::optional<host::dw::CellDecimal> part;
};
TaxShare tax_share(const std::optional<host::dw::CellDecimal>& rate);

// Whether two amounts are the same decimal at the same scale, or both
// missing: what a value worked out of either is the same for both. The same
// value in another scale is not (the places of a product or quotient follow
// its operands').
inline bool same_decimal(const std::optional<host::dw::CellDecimal>& a,
                         const std::optional<host::dw::CellDecimal>& b) {
  return a.has_value() == b.has_value() &&
         (!a || (a->mantissa() == b->mantissa() && a->scale() == b->scale()));
}

// The tax share of the rate last asked for, kept: a generation's lines of
// one item share its rate, and the division is the costly step.
class TaxShareOfRate {
 public:
  const TaxShare& of(const std::optional<host::dw::CellDecimal>& rate);

 private:
  bool m_known = false;
  std::optional<host::dw::CellDecimal> m_rate;
  TaxShare m_share;
};

}  // namespace fin::settlement
