// w_finance_bill_dx_v6: the later consignment settlement bill
// ("供应商代销结算单"). It settles a consignment supplier over a period, in
// the accounting mode the installation sets (`sys_dx_account_mode`): in
// batch mode its lines are the supplier's open out-batches of the period
// (t_finance_recpay_dx_detail_v6), in sales mode the supplier's unsettled
// daily sales of the period (t_finance_recpay_dx_detail_v4), with the totals
// and the tax written into the header as the lines are made. The mode is
// chosen once, when the window is made.
#pragma once

#include <string>

#include "finance/settlement/consignment/consignment_bill.h"

namespace fin::settlement {

using host::Event;
using host::EventResult;
using host::ScriptTable;

class w_finance_bill_dx_v6 : public ConsignmentBill {
 public:
  w_finance_bill_dx_v6();

  static const ScriptTable& table();
  const ScriptTable* script_table() const override { return &table(); }

  void create() override;

  // Chooses the mode and sets up the header and lines, then runs the
  // ancestor's set-up and returns its result.
  int wf_dwini() override;
  // Batch mode: lines from the open out-batches of the period. 1 when lines
  // were made, -1 refused or failed (the reason has been shown).
  int wf_get_recpay_data() override;
  // Sales mode: lines and header totals from the daily sales of the period.
  void wf_select_ac_data();

  // true batch mode, false sales mode.
  bool ib_dx_mode = true;

 protected:
  std::string detail_print_layout() const override;
  bool lines_have_batches() const override { return ib_dx_mode; }

 private:
  EventResult open(Event& e);
  EventResult ue_new(Event& e);
  EventResult ue_save(Event& e);
  EventResult ue_generate(Event& e);
  EventResult ue_compute(Event& e);
  EventResult dw_1_itemchanged(Event& e);
  EventResult dw_2_itemchanged(Event& e);
  EventResult dw_2_doubleclicked(Event& e);
  EventResult dw_2_rbuttondown(Event& e);
};

}  // namespace fin::settlement
