// The record of the purchase settlement; see purchase_record.h.
#include "finance/settlement/purchase/purchase_record.h"

#include <memory>

#include "finance/bill/bill_record.h"
#include "finance/host/framework/menus.h"
#include "finance/host/framework/window_record.h"
#include "finance/settlement/purchase/cp_demo_rows.h"
#include "finance/settlement/purchase/cp_layouts.h"
#include "finance/settlement/purchase/w_finance_bill_cp.h"
#include "finance/settlement/settlement_record.h"

namespace fin::settlement {

// The record is built on the first call and lives until the program ends, so the reference may be
// kept. Being a local static, it also calls settlement_record() and bill_record() only at that
// moment, not during the start-up of globals in an unknown order. It keeps their addresses, so
// both must return objects that last as long.
const host::WindowRecord& purchase_record() {
  static const host::WindowRecord record{
      .name = "the purchase settlement (finance/settlement/purchase)",
      .classes = {{"w_finance_bill_cp", "w_parent_bill",
                   [] { return std::make_unique<w_finance_bill_cp>(); },
                   "supplier settlement: pays a supplier's open ledger items, with rebate", "CP"}},
      .menus = {{"m_parent_bill_cp",
                 [](host::Menu& m) { host::bill_menu_items(m, "ue_generate", false); }}},
      .layouts = &register_cp_layouts,
      .tables = {host::record_table(
          "t_finance_recpay_gx_master",
          "c_bill_no char(14); c_supplier_no char(8); c_branch_no char(6); "
          "c_start_date, c_end_date, c_operation_date, c_work_date datetime; "
          "c_sum_amount, c_dct_amount, c_bill_sum, c_get_sum, c_get_sum_sub1, "
          "c_taxsum, noc_taxsum, c_withtax_sum, c_sub_sum dec(4); "
          "c_affirm_man, c_operation_id char(4); c_approve_tag char(1); "
          "c_other2 char(20); c_pay_way char(10)",
          "c_bill_no")},
      .demo_rows = {&fill_purchase_demo_rows},
      .uses = {&settlement_record(), &bill::bill_record()},
  };
  return record;
}

// Passes on the whole record, including the layouts function, the table definition and the demo
// rows; a new layout or table is added to the record above, not here.
void register_purchase_window(host::Runtime& runtime) {
  host::install_record(runtime, purchase_record());
}

}  // namespace fin::settlement
