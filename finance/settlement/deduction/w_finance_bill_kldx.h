// w_finance_bill_kldx: the deduction-rate consignment settlement bill
// ("供应商扣率代销结算单"). It settles a supplier of sale way "F" for one
// period: each unpaid sale of the supplier's goods at the bill's branch
// becomes a line with its rate and the share the rate gives (by quantity or
// by amount, as the item says); the header carries the sales, the share
// (at least the supplier's minimum), the tax, the withheld part of it, the
// other deductions and the amount to pay.
#pragma once

#include "finance/settlement/stock_flow/stock_flow_bill.h"

namespace fin::settlement {

using host::Event;
using host::EventResult;

class w_finance_bill_kldx : public StockFlowBill {
 public:
  w_finance_bill_kldx();

  // The header's code texts: a supplier's from the drop-down list and the
  // supplier table ("2" when the code is not accepted), a branch only
  // looked up.
  std::string wf_textset(std::string_view as_type,
                         const std::optional<std::string>& as_data) override;

 protected:
  void supplier_accepted(const std::string& code, const SupplierRow& s) override;
  EventResult ue_print(Event& e) override;
};

}  // namespace fin::settlement
