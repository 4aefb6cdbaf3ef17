// w_finance_bill_zl: the counter-lease settlement bill ("专柜租赁结算单"), a
// daily-summary window. It charges the renter of a leased counter for a
// period: four fixed charges, a commission on the counter's daily sales at
// the rate the period's sales reach, card and apportioned amounts at their
// rates, and the fixed rent where the commission falls short of it, all from
// the counter's one effective contract.
#pragma once

#include <optional>
#include <string>

#include "finance/settlement/daily_summary_bill.h"

namespace fin::settlement {

using host::Event;
using host::EventResult;
using host::ScriptTable;

class w_finance_bill_zl : public DailySummaryBill {
 public:
  w_finance_bill_zl();

  static const ScriptTable& table();
  const ScriptTable* script_table() const override { return &table(); }

  int wf_check_data() override;
  int wf_check_data1() override;
  // Looks `as_data` up as a renter (whatever `as_type` says) and shows the
  // renter's texts: "1" shown, "2" not.
  std::string wf_textset(std::string_view as_type,
                         const std::optional<std::string>& as_data) override;
  void wf_select_ac_data() override;
  void wf_recompute_amt() override;
  // Empties the lines: a bill never stored drops them, a stored bill's go
  // at its next save.
  void wf_clear_lines();

 private:
  // The renter's name under 承租人信息 of the header's `row`.
  void show_renter(long row, const host::Value& name);
  EventResult dw_1_itemchanged(Event& e);
  EventResult ue_print(Event& e);
};

}  // namespace fin::settlement
