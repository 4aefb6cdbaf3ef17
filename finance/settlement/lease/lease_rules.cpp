// The counter-lease bill's rules; see lease_rules.h.
#include "finance/settlement/lease/lease_rules.h"

#include "finance/bill/cells.h"

namespace fin::settlement {

using host::dw::CellDecimal;

const char* const kLeaseContractSql =
    "select c_counter_id, coalesce(c_fixed_charge1, 0), coalesce(c_fixed_charge2, 0), "
    "coalesce(c_fixed_charge3, 0), coalesce(c_fixed_charge4, 0), coalesce(c_sale_grade1, 0), "
    "coalesce(c_sale_grade2, 0), coalesce(c_sale_grade3, 0), coalesce(c_sale_grade4, 0), "
    "coalesce(c_c_sale_rate1, 0), coalesce(c_c_sale_rate2, 0), coalesce(c_c_sale_rate3, 0), "
    "coalesce(c_c_sale_rate4, 0), coalesce(c_card_rate, 0), coalesce(c_apport_rate1, 0), "
    "coalesce(c_apport_rate2, 0), coalesce(c_fixed_rent, 0) from t_tm_contract_message "
    "where c_compact_no = :no and c_compact_tag = '1'";

const char* const kLeaseDailySalesSql =
    "select c_entry_no, c_operation_date, c_branch_no, c_so_qty, c_pos_qty, ri_qty, c_so_sum, "
    "c_pos_sum, ri_amt from t_da_jxc_daysum where substr(c_operation_date, 1, 10) >= :start "
    "and substr(c_operation_date, 1, 10) <= :end and c_entry_counter = :counter and "
    "item_c_supplier_tag = 'D' and coalesce(c_other1, '') <> '1' "
    "order by c_entry_no, c_operation_date";

CellDecimal commission_rate(const CommissionGrades& grades, const LeaseAmount& sales) {
  if (!sales) return CellDecimal();
  for (int i = 3; i >= 0; --i) {
    const CellDecimal& threshold = grades.thresholds[static_cast<size_t>(i)];
    if (threshold != CellDecimal() && *sales > threshold)
      return grades.rates[static_cast<size_t>(i)];
  }
  return CellDecimal();
}

std::optional<double> rent_due(const RentTerms& t) {
  const auto times = [](const std::optional<double>& a,
                        const std::optional<double>& b) -> std::optional<double> {
    if (!a || !b) return std::nullopt;
    return *a * *b;
  };
  std::optional<double> commission = times(t.sale_amount, t.sale_rate);
  // The fixed rent is the least the counter pays for its sales: below it,
  // it takes the commission's place instead of adding to it. Added on top,
  // a commission of 999.99 under a rent of 1000 would bill 1999.99 and a
  // commission of 1000 only 1000, so more sales would bill less rent.
  if (commission && t.fixed_rent && *commission < *t.fixed_rent) commission = t.fixed_rent;
  const std::optional<double> terms[] = {t.fixed_charges[0],
                                         t.fixed_charges[1],
                                         t.fixed_charges[2],
                                         t.fixed_charges[3],
                                         commission,
                                         times(t.card_amount, t.card_rate),
                                         times(t.apport_amounts[0], t.apport_rates[0]),
                                         times(t.apport_amounts[1], t.apport_rates[1])};
  double total = 0;
  for (const auto& term : terms) {
    if (!term) return std::nullopt;
    total += *term;
  }
  return total;
}

std::optional<LeaseRefusal> lease_readiness(const LeaseHeader& h) {
  // A missing renter and a missing counter both ask for the counter: the
  // renter comes from the counter's contract.
  if (bill::trimmed(h.renter).empty() || bill::trimmed(h.counter).empty()) {
    return LeaseRefusal{"请选择要结算的柜台!", "c_supplier_no"};
  }
  if (!h.start) return LeaseRefusal{"请输入有效的结算开始日期,格式:2000-01-01", "c_start_date"};
  if (!h.end) return LeaseRefusal{"请输入有效的结算结束日期,格式:2000-01-01", "c_end_date"};
  if (h.start->date_string() > h.end->date_string()) {
    return LeaseRefusal{"结算开始日期不能大于结算结束日期,请重新输入!", "c_start_date"};
  }
  return std::nullopt;
}

}  // namespace fin::settlement
