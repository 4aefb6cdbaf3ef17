// The record of the consignment settlements; see consignment_record.h.
#include "finance/settlement/consignment/consignment_record.h"

#include <memory>

#include "finance/host/framework/menus.h"
#include "finance/host/framework/window_record.h"
#include "finance/settlement/consignment/dx_demo_rows.h"
#include "finance/settlement/consignment/dx_layouts.h"
#include "finance/settlement/consignment/w_finance_bill_dx.h"
#include "finance/settlement/consignment/w_finance_bill_dx_v6.h"
#include "finance/settlement/settlement_record.h"

namespace fin::settlement {

// Describes the two consignment windows to the host in a single record and installs it. The record
// ties each window's class name to a factory and adds the toolbar menu, the layout registration,
// the table definitions and the demo rows. register_consignment_windows passes it to the runtime,
// which can then create the windows by name. Both windows store their header in the same master
// table, while the lines go to separate detail tables. The inserts in fill_consignment_demo_rows
// name columns defined here, so the two must change together.
const host::WindowRecord& consignment_record() {
  // Built on the first call and kept for the rest of the program, so the returned reference stays
  // valid. The designated initializers must follow the declaration order of WindowRecord's
  // members, or the code does not compile. Each factory call makes a new window owned by its
  // caller. The detail tables take c_seq_id as an identity key, which is why inserts leave it out;
  // c_bill_no ties a line to its header. The v4 table holds c_sale_qty and has no batch number,
  // unlike the other two.
  static const host::WindowRecord record{
      .name = "the consignment settlements (finance/settlement/consignment)",
      .classes = {{"w_finance_bill_dx", "w_parent_bill",
                   [] { return std::make_unique<w_finance_bill_dx>(); },
                   "consignment settlement of consigned goods from open out-batches", "DX"},
                  {"w_finance_bill_dx_v6", "w_parent_bill",
                   [] { return std::make_unique<w_finance_bill_dx_v6>(); },
                   "consignment settlement, later layout: by batch or by daily sales", "DX"}},
      .menus = {{"m_parent_bill_dx",
                 [](host::Menu& m) { host::bill_menu_items(m, "ue_compute", true); }}},
      .layouts = &register_dx_layouts,
      .tables = {host::record_table(
                     "t_finance_recpay_dx_master",
                     "c_bill_no char(14); c_supplier_no char(8); c_branch_no char(6); "
                     "c_convert_no char(2); c_start_date, c_end_date, c_settle_date, "
                     "c_operation_date, c_work_date datetime; c_operation_id, c_affirm_man "
                     "char(4); c_approve_tag char(1); c_supplier_name varchar(60); sup_c_taxno "
                     "varchar(30); c_supplier_c_acct_back varchar(60); c_supplier_c_acct_no "
                     "varchar(30); c_pay_way char(10); c_sum_amount, c_dct_amount, noc_taxsum, "
                     "c_taxsum, c_withtax_sum, c_get_sum_sub1, c_get_sum, c_sub_sum dec(4)",
                     "c_bill_no"),
                 host::record_table(
                     "t_finance_recpay_dx_detail",
                     "c_seq_id identity; c_batch_no, c_c_batch_no2 char(14); c_operation_date "
                     "datetime; c_branch_no char(6); c_entry_no char(20); c_cur_qty, c_ac_qty, "
                     "c_yj_qty, c_ac_price, tax, c_num1 dec(4); c_other1, c_other2 char(20); "
                     "c_bill_no, c_receipt_no char(14); c_seq_no dec(0); c_convert_no char(2)",
                     "c_seq_id", {{"c_bill_no"}}),
                 host::record_table(
                     "t_finance_recpay_dx_detail_v6",
                     "c_seq_id identity; c_bill_no, c_receipt_no, c_batch_no char(14); c_seq_no "
                     "dec(0); c_branch_no char(6); c_convert_no, in_c_convert_no char(2); "
                     "c_operation_date char(10); c_entry_no char(20); c_out_qty, c_out_price, "
                     "c_out_sum, c_in_price, c_dx_qty, c_al_qty, c_cur_qty, tax, c_ac_rtn_rate, "
                     "c_ac_rtn_sum, c_num1, c_num2 dec(4); in_c_operation_date, c_acc_date "
                     "datetime; c_paid_tag char(1); memo, c_other1, c_other2 char(20)",
                     "c_seq_id", {{"c_bill_no"}}),
                 host::record_table(
                     "t_finance_recpay_dx_detail_v4",
                     "c_seq_id identity; c_operation_date datetime; c_entry_no char(20); "
                     "c_branch_no char(6); c_sale_qty, c_ac_qty, c_ac_amount, c_ac_price, tax, "
                     "c_num1, c_num2 dec(4); c_other1, c_other2 char(20); c_bill_no char(14)",
                     "c_seq_id", {{"c_bill_no"}})},
      .demo_rows = {&fill_consignment_demo_rows},
      .uses = {&settlement_record()},
  };
  return record;
}

void register_consignment_windows(host::Runtime& runtime) {
  // Only the consignment record is passed; the settlement record it builds on is named in its uses
  // list, so a new dependency belongs there and not in a further call here.
  host::install_record(runtime, consignment_record());
}

}  // namespace fin::settlement
