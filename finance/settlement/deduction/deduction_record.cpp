// The record of the deduction-rate settlement; see deduction_record.h.
#include "finance/settlement/deduction/deduction_record.h"

#include <memory>
#include <string>

#include "finance/host/framework/window_record.h"
#include "finance/settlement/deduction/kldx_demo_rows.h"
#include "finance/settlement/deduction/kldx_layouts.h"
#include "finance/settlement/deduction/w_finance_bill_kldx.h"
#include "finance/settlement/stock_flow/stock_flow_record.h"

namespace fin::settlement {

// The record is built on the first call and lives until the program ends, so the returned
// reference and the addresses other records keep in `uses` stay valid. The master table takes its
// columns from the stock-flow settlement, whose record is named in `uses`. Detail rows are keyed
// by the identity c_seq_id because c_bill_no repeats: a bill has one row for each of its lines.
const host::WindowRecord& deduction_record() {
  static const host::WindowRecord record{
      .name = "the deduction-rate settlement (finance/settlement/deduction)",
      .classes = {{"w_finance_bill_kldx", "w_parent_bill",
                   [] { return std::make_unique<w_finance_bill_kldx>(); },
                   "consignment settlement by a deduction rate on the goods' sales", "KL"}},
      .layouts = &register_kldx_layouts,
      .tables = {host::record_table("t_finance_recpay_kldx_master", kStockFlowMasterColumns,
                                    "c_bill_no"),
                 host::record_table(
                     "t_finance_recpay_kldx_detail",
                     "c_seq_id identity; c_operation_date datetime; c_entry_no char(20); "
                     "c_branch_no char(6); c_sale_qty, c_sale_amount, c_ac_amount, "
                     "c_supplier_rate, c_supplier_amount, tax, c_num1, c_num2 dec(4); c_other1, "
                     "c_other2 char(20); c_bill_no char(14)",
                     "c_seq_id", {{"c_bill_no"}})},
      .demo_rows = {&fill_deduction_demo_rows},
      .uses = {&stock_flow_record()},
  };
  return record;
}

// Passes the same shared record on each call, so the runtime gets the window class, layouts,
// tables and demo rows from one definition.
void register_deduction_window(host::Runtime& runtime) {
  host::install_record(runtime, deduction_record());
}

}  // namespace fin::settlement
