// The record of the counter-lease settlement; see lease_record.h.
#include "finance/settlement/lease/lease_record.h"

#include <memory>

#include "finance/host/framework/window_record.h"
#include "finance/settlement/lease/lease_demo_rows.h"
#include "finance/settlement/lease/w_finance_bill_zl.h"
#include "finance/settlement/lease/zl_layouts.h"
#include "finance/settlement/settlement_record.h"

namespace fin::settlement {

// Describes the lease window to the host in one static record: how to create the window, its
// layouts, the two tables that store a bill, and its demo rows. The record is built on the first
// call, and every later call returns the same object. register_lease_window installs it in a
// runtime, and the uses entry ties it to the settlement record.
const host::WindowRecord& lease_record() {
  // settlement_record() runs while this static is being initialized, so it must not lead back into
  // lease_record(): re-entering the initialization is undefined behaviour. The column names below
  // are repeated in the inserts of fill_lease_demo_rows, so a renamed column has to change in
  // both.
  static const host::WindowRecord record{
      .name = "the counter-lease settlement (finance/settlement/lease)",
      .classes = {{"w_finance_bill_zl", "w_parent_bill",
                   [] { return std::make_unique<w_finance_bill_zl>(); },
                   "counter-lease settlement: rent and commission of a leased counter", "ZL"}},
      .layouts = &register_zl_layouts,
      .tables = {host::record_table(
                     "t_finance_recpay_zl_master",
                     "c_bill_no char(14); c_counter_id char(10); c_compact_no char(14); "
                     "c_supplier_no char(8); c_branch_no char(6); c_start_date, c_end_date, "
                     "c_operation_date, c_work_date, c_valid_date, c_pay_date datetime; "
                     "c_operation_id, c_affirm_man char(4); c_approve_tag char(1); "
                     "c_fixed_charge1, c_fixed_charge2, c_fixed_charge3, c_fixed_charge4, "
                     "c_fixed_rent, c_sale_amount, c_sale_rate, c_card_amount, c_card_rate, "
                     "c_apport_rate1, c_apport_rate2, c_apport_amount1, c_apport_amount2, "
                     "c_sum_amount dec(4)",
                     "c_bill_no"),
                 host::record_table(
                     "t_finance_recpay_zl_detail",
                     "c_seq_id identity; c_bill_no char(14); c_operation_date datetime; "
                     "c_entry_no char(20); c_entry_subno char(15); c_entry_name varchar(40); "
                     "c_branch_no char(6); c_sale_qty, c_sale_amount, c_card_amount dec(4)",
                     "c_seq_id", {{"c_bill_no"}})},
      .demo_rows = {&fill_lease_demo_rows},
      .uses = {&settlement_record()},
  };
  return record;
}

// The record is static, so references to it stay valid after this call returns.
void register_lease_window(host::Runtime& runtime) {
  host::install_record(runtime, lease_record());
}

}  // namespace fin::settlement
