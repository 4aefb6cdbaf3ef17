// w_finance_bill_ly_old: the earlier joint-operation settlement bill
// ("供应商联营结算单"), a daily-summary window. It settles a supplier for a
// period from the host's daily sales summaries of his joint-operation items
// at every branch: one line per summary row with the item's rate and share,
// the tax in what is left after the shares, and three deductions the user
// enters. A supplier need only exist and not be frozen.
#pragma once

#include <optional>
#include <string>

#include "finance/bill/bill_scripts.h"
#include "finance/settlement/daily_summary_bill.h"
#include "finance/settlement/settlement_scripts.h"

namespace fin::settlement {

using host::Event;
using host::EventResult;
using host::ScriptTable;

class w_finance_bill_ly_old : public DailySummaryBill {
 public:
  w_finance_bill_ly_old();

  static const ScriptTable& table();
  const ScriptTable* script_table() const override { return &table(); }

  // The master, shared with the current joint-operation window, labelled
  // with what its amounts hold in this one.
  void create() override;

  int wf_check_data() override;
  int wf_check_data1() override;
  // A supplier's or a branch's display text from the header's drop-down
  // lists (the supplier's texts also from the supplier table): "1" written,
  // "2" not.
  std::string wf_textset(std::string_view as_type,
                         const std::optional<std::string>& as_data) override;
  void wf_select_ac_data() override;
  void wf_recompute_amt() override;

 private:
  EventResult dw_1_buttonclicking(Event& e);
  EventResult dw_1_itemchanged(Event& e);
  EventResult ue_print(Event& e);

  // The supplier the bill held before a pick, while the picker's own call
  // of itemchanged runs.
  BeforePick m_before_pick;
};

}  // namespace fin::settlement
