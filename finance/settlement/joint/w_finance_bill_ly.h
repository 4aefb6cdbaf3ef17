// w_finance_bill_ly: the current joint-operation settlement bill
// ("供应商联营结算单"), the deduction-rate bill's frame and engine for
// suppliers of sale way "C": every share is rate × sales amount, the rate of
// a line may be edited where the setting LY_Edit_BalaRate is "1", and the
// print offers the header with or without item details or the bill's item
// summary through the bill preview.
#pragma once

#include "finance/settlement/stock_flow/stock_flow_bill.h"

namespace fin::host {
class uo_dw_view_gr;
}  // namespace fin::host

namespace fin::settlement {

using host::Event;
using host::EventResult;
using host::ScriptTable;

class w_finance_bill_ly : public StockFlowBill {
 public:
  w_finance_bill_ly();

  static const ScriptTable& table();
  const ScriptTable* script_table() const override { return &table(); }

  void create() override;
  void destroy() override;

  // The supplier's name into t_c_supplier_name (not counted as a change)
  // and his address, tax number, bank and account into the header texts.
  // "0" without a header row, else "1".
  std::string wf_textset(std::string_view as_type,
                         const std::optional<std::string>& as_data) override;
  // The bill's item summary through the bill preview.
  void wf_print_total();

  host::uo_dw_view_gr& dw_3() const { return *m_dw_3; }

 protected:
  void supplier_accepted(const std::string& code, const SupplierRow& s) override;
  bool picker_on_stored_bill() const override { return false; }
  long picked_row(long) const override { return dw_1().getrow(); }
  void open_extra() override;
  EventResult dw_2_itemchanged(Event& e) override;
  EventResult ue_print(Event& e) override;

 private:
  EventResult dw_3_constructor(Event& e);

  host::uo_dw_view_gr* m_dw_3 = nullptr;
};

}  // namespace fin::settlement
