// The deduction-rate consignment settlement bill; see w_finance_bill_kldx.h.
#include "finance/settlement/deduction/w_finance_bill_kldx.h"

#include "finance/bill/bill_scripts.h"
#include "finance/bill/cells.h"
#include "finance/host/framework/framework.h"
#include "finance/host/framework/globals.h"
#include "finance/host/ui/class_registry.h"
#include "finance/host/ui/runtime.h"
#include "finance/settlement/deduction/kldx_layouts.h"
#include "finance/settlement/settlement_cells.h"
#include "finance/settlement/settlement_scripts.h"

namespace fin::settlement {

using host::gvar;
using host::dw::Item;

namespace {

// Fits the shared stock-flow bill to suppliers of sale way "F": the names, texts and switches sit
// in one constant, which the constructor hands to StockFlowBill. The code below it deals with the
// supplier's texts on the header and with the print question. An accepted supplier goes through
// wf_textset first, and then its row fills the text objects.
const StockFlowKind kKldx{
    "w_finance_bill_kldx",
    "供应商扣率代销结算单",
    "dw_finance_kldx_master",
    "dw_finance_kldx_detail",
    "dw_finance_kldx_master_print",
    "dw_finance_kldx_detail_print",
    "t_finance_recpay_kldx_master",
    "F",
    "c_supplier_rate",
    "c_supplier_amount",
    "c_c_supplier_amount",
    true,
    false,
    false,
    "2002-01-01",
    "当前供应商不是扣率代销供应商!",
    "扣率代销",
    "扣率代销商品",
    "  不能大于或等于",
    false,
    {"t_supname", "t_addr", "t_taxno", "t_bank", "t_c_accountno"},
};

}  // namespace

// The list name has to equal the one register_kldx_layouts registers.
w_finance_bill_kldx::w_finance_bill_kldx() : StockFlowBill(kKldx) {
  set_bill_list("dw_finance_kldx_master_grid");
}

// A null as_data is passed on as an empty string, so textset cannot tell a null code from an empty
// one.
std::string w_finance_bill_kldx::wf_textset(std::string_view as_type,
                                            const std::optional<std::string>& as_data) {
  return textset(*this, std::string(as_type), as_data.value_or(""),
                 TextsetCopy::text_objects_no_branch);
}

void w_finance_bill_kldx::supplier_accepted(const std::string& code, const SupplierRow& s) {
  // A supplier the list does not hold shows no other supplier's text.
  if (wf_textset("c_supplier_no", code) == "2") dw_1().setitem(1, "t_supcust_t", Item(""));
  // All five objects are written each time, a null column as an empty text, so nothing of the
  // supplier shown before stays on the header.
  auto& d = dw_1().dw();
  d.set_object_text("t_supname", s.name.value_or(""));
  d.set_object_text("t_addr", s.address.value_or(""));
  d.set_object_text("t_taxno", s.taxno.value_or(""));
  d.set_object_text("t_bank", s.bank.value_or(""));
  d.set_object_text("t_c_accountno", s.account.value_or(""));
}

EventResult w_finance_bill_kldx::ue_print(Event&) {
  // Yes (item details) prints the bill's lines under the header, No the
  // header alone.
  const int answer = host::messagebox(gvar.apptitle, "是否需要打印商明细?", host::Icon::exclamation,
                                      host::Buttons::yesno, 2);
  // Just the answer 1 prints the lines; every other value leaves them out.
  print_header(answer == 1 ? ItemLines::printed : ItemLines::left_out);
  return std::nullopt;
}

}  // namespace fin::settlement
