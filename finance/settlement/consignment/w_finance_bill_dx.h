// w_finance_bill_dx: the consignment settlement bill ("供应商代销结算单").
// The user starts a bill (today as cut-off and settlement date), names a
// consignment supplier (typed or picked; the supplier's settlement terms
// set the cut-off date), lets the window list the supplier's open
// out-batches up to the cut-off date as lines, each settling the batch's
// open quantity, edits the quantities settled now, saves (the line totals
// go into the header) and approves. A double click on a line opens the
// document that made its batch.
#pragma once

#include "finance/settlement/consignment/consignment_bill.h"

namespace fin::settlement {

using host::Event;
using host::EventResult;
using host::ScriptTable;

class w_finance_bill_dx : public ConsignmentBill {
 public:
  w_finance_bill_dx();

  static const ScriptTable& table();
  const ScriptTable* script_table() const override { return &table(); }

  // Lines from the supplier's open out-batches up to the cut-off date:
  // 1 built, -1 refused or failed (the reason has been shown).
  int wf_get_recpay_data() override;

  // Lines from the supplier's daily sales of consignment items in the bill's
  // period (sold and front-desk quantities), with the header totals. Offered
  // to callers; no event of the window runs it.
  void wf_select_ac_data();

 private:
  EventResult open(Event& e);
  EventResult ue_new(Event& e);
  EventResult ue_save(Event& e);
  EventResult ue_generate(Event& e);
  EventResult ue_compute(Event& e);
  EventResult dw_1_itemchanged(Event& e);
  EventResult dw_2_itemchanged(Event& e);
  EventResult dw_2_doubleclicked(Event& e);
};

}  // namespace fin::settlement
