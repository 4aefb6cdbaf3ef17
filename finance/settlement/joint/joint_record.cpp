// The record of the joint-operation settlements; see joint_record.h.
#include "finance/settlement/joint/joint_record.h"

#include <memory>
#include <string>

#include "finance/host/framework/window_record.h"
#include "finance/settlement/joint/ly_demo_rows.h"
#include "finance/settlement/joint/ly_layouts.h"
#include "finance/settlement/joint/w_finance_bill_ly.h"
#include "finance/settlement/joint/w_finance_bill_ly_old.h"
#include "finance/settlement/stock_flow/stock_flow_record.h"

namespace fin::settlement {

// Describes both joint-operation windows to the host in one record: their classes, layouts, tables
// and demo rows, with the stock-flow record named as one it uses. The record is built on the first
// call and lives until the program ends, so callers may keep the reference. Both register
// functions install this same record, so either one brings in both windows.
const host::WindowRecord& joint_record() {
  // Both windows share the two tables, so a column changed for one changes for the other. A line
  // has its own key, c_seq_id, and belongs to its bill through c_bill_no.
  static const host::WindowRecord record{
      .name = "the joint-operation settlements (finance/settlement/joint)",
      .classes = {{"w_finance_bill_ly", "w_parent_bill",
                   [] { return std::make_unique<w_finance_bill_ly>(); },
                   "joint-operation (concession) settlement from daily sales", "LY"},
                  {"w_finance_bill_ly_old", "w_parent_bill",
                   [] { return std::make_unique<w_finance_bill_ly_old>(); },
                   "joint-operation settlement, the earlier form", "LY"}},
      .layouts = &register_ly_layouts,
      .tables = {host::record_table("t_finance_recpay_ly_master",
                                    std::string(kStockFlowMasterColumns) +
                                        "; c_dct_amount, c_get_sum_sub2, c_get_sum_sub3 dec(4)",
                                    "c_bill_no"),
                 host::record_table(
                     "t_finance_recpay_ly_detail",
                     "c_seq_id identity; c_operation_date datetime; c_entry_no char(20); "
                     "c_branch_no char(6); c_sale_qty, c_sale_amount, c_ac_amount, "
                     "c_supplier_ly_rate, c_supplier_ly_amount, tax, c_num1, c_num2 dec(4); "
                     "c_other1, c_other2 char(20); c_bill_no char(14)",
                     "c_seq_id", {{"c_bill_no"}})},
      .demo_rows = {&fill_joint_demo_rows},
      .uses = {&stock_flow_record()},
  };
  return record;
}

// Does the same as register_joint_old_window; the two names differ only for the caller.
void register_joint_window(host::Runtime& runtime) {
  host::install_record(runtime, joint_record());
}

void register_joint_old_window(host::Runtime& runtime) {
  host::install_record(runtime, joint_record());
}

}  // namespace fin::settlement
