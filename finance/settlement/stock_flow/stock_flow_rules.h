// Rules of the stock-flow and daily-summary settlement bills that depend on
// no window: which supplier a header takes, the period bounds of the two
// engines, a line's share and tax, the header arithmetic and the limits of
// a typed rate. Amounts are decimals; a missing operand (nullopt) makes
// the result missing, as null does in the scripts.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "finance/host/dw/item.h"
#include "finance/settlement/settlement_rules.h"

namespace fin::settlement {

using Amount = std::optional<host::dw::CellDecimal>;

// Inline: a generation works out several a line, and the decimal's own
// operators are inline for the amounts of 64 bits.
inline Amount add(const Amount& a, const Amount& b) {
  if (!a || !b) return std::nullopt;
  return *a + *b;
}
inline Amount sub(const Amount& a, const Amount& b) {
  if (!a || !b) return std::nullopt;
  return *a - *b;
}
inline Amount mul(const Amount& a, const Amount& b) {
  if (!a || !b) return std::nullopt;
  return *a * *b;
}

// ---- Supplier entry.

// The supplier row as the header's check reads it; `found` is false when
// the single-row read found nothing or failed.
struct SupplierFacts {
  bool found = false;
  std::optional<std::string> pay_tag;        // "1" frozen
  std::optional<std::string> sale_way;       // c_sale_way
  std::optional<std::string> settle_branch;  // c_settle_branch
};

enum class SupplierVerdict { accepted, not_found, frozen, wrong_sale_way, other_branch };

// The stock-flow bills' checks in their order: exists, not frozen, of sale
// way `sale_way` (a null sale way passes), settled at `login_branch` (a
// null on either side passes).
SupplierVerdict check_stock_flow_supplier(const SupplierFacts& s, std::string_view sale_way,
                                          const std::optional<std::string>& login_branch);
// The earlier joint-operation bill asks only whether the supplier exists
// and is not frozen.
SupplierVerdict check_daily_summary_supplier(const SupplierFacts& s);

// ---- Period bounds.

// The stock-flow engine's period: movements with L <= date < U, so the whole
// end day counts. `end_text` is the end day as "yyyy-mm-dd".
struct StockFlowPeriod {
  host::dw::CellDateTime lower;  // start day, 00:00:00
  host::dw::CellDateTime upper;  // the day after the end day, 00:00:00
  std::string start_text;
  std::string end_text;
};
StockFlowPeriod stock_flow_period(const host::dw::CellDateTime& start,
                                  const host::dw::CellDateTime& end);

// The daily-summary engine compares "yyyy-mm-dd" texts, both ends included.
struct DaySpan {
  std::string first;
  std::string last;
};
DaySpan daily_summary_period(const host::dw::CellDateTime& start,
                             const host::dw::CellDateTime& end);

// The initial period of a stock-flow bill from the last daily close
// ("yyyy-mm-dd"; missing or blank gives `fallback`): from 30 days before the
// close to the day before it. `close` receives the date used.
struct InitialPeriod {
  std::string close;
  std::string start;
  std::string end;
};
InitialPeriod initial_period(const std::optional<std::string>& ioflow_date,
                             std::string_view fallback);

// ---- Lines and header of the stock-flow bills.

// A line's share: rate × quantity when the item shares by quantity, else
// rate × sales amount.
Amount line_share(const Amount& rate, const Amount& qty, const Amount& amount, bool by_quantity);

// The header after a generation: S the sales, K the shares, T the tax, M
// the supplier's minimum share (0 when unknown).
struct StockFlowHeader {
  Amount sum_amount;   // c_sum_amount  S
  Amount num1;         // c_num1        S − K
  Amount taxsum;       // c_taxsum      T
  Amount noc_taxsum;   // noc_taxsum    percentage withheld
  Amount withtax_sum;  // c_withtax_sum W
  Amount get_sum;      // c_get_sum
  Amount sub_sum;      // c_sub_sum     S − K − c_get_sum − W
};
// K raised to M when both are known and K < M.
Amount raised_share(const Amount& k, const Amount& m);
StockFlowHeader generated_header(const Amount& s, const Amount& k, const Amount& t,
                                 const Amount& m);
// The recomputation: K raised to the header's c_num2 (compared as
// floating-point numbers), W = T × P × 0.01 to 2 places (half away from
// zero), the other deductions `get_sum` as entered.
StockFlowHeader recomputed_header(const Amount& s, const Amount& k, const Amount& t,
                                  const std::optional<double>& num2, const Amount& percent,
                                  const Amount& get_sum);

// ---- Rate edits of the joint-operation lines.

enum class RateVerdict { accepted, not_a_number, negative, too_high };
struct RateCheck {
  RateVerdict verdict = RateVerdict::accepted;
  Amount rate;  // the accepted rate; nullopt for an empty text
};
RateCheck check_rate(std::string_view text);

// ---- Daily-summary lines and header.

// The tax in what is left of a line after its share: A × (B ÷ (1 + B)) ×
// (1 − R), B the item's purchase tax (missing counts 0; exactly −1 gives 0).
Amount daily_line_tax(const Amount& amount, const Amount& buy_tax, const Amount& rate);
// The same with the purchase tax's share B ÷ (1 + B) already had.
Amount daily_line_tax(const Amount& amount, const TaxShare& buy_share, const Amount& rate);

// daily_line_tax() line after line, what the supplier keeps (1 − R) kept for
// the rate last asked for: a supplier's lines share their rate.
class DailyLineTax {
 public:
  Amount of(const Amount& amount, const TaxShare& buy_share, const Amount& rate);

 private:
  bool m_known = false;
  Amount m_rate;
  Amount m_kept;
};

struct DailySummaryHeader {
  Amount sum_amount;   // S
  Amount num1;         // K
  Amount noc_taxsum;   // S − K − T
  Amount taxsum;       // T
  Amount withtax_sum;  // S − K
  Amount sub_sum;      // S − K
};
DailySummaryHeader daily_summary_header(const Amount& s, const Amount& k, const Amount& t);

}  // namespace fin::settlement
