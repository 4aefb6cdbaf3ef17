// The record of what several kinds of bill share; see bill_record.h.
#include "finance/bill/bill_record.h"

#include "finance/host/framework/menus.h"
#include "finance/host/framework/window_record.h"

namespace fin::bill {

// Builds the shared record on the first call and gives every caller a reference to that one
// object, which lives until the program ends. The menu's items are not made here: the record holds
// a function that fills whatever menu it is given.
const host::WindowRecord& bill_record() {
  static const host::WindowRecord record{
      .name = "the shared bill parts (finance/bill)",
      .menus = {{"m_parent_bill_sp",
                 [](host::Menu& m) { host::bill_menu_items(m, "ue_generate", false); }}},
      .tables = {host::record_table(
          "t_finance_recpay_detail",
          "c_seq_id identity; c_receipt_no, c_bill_no char(14); c_discount, c_bill_sum, "
          "c_bill_sum_native dec(4); c_other1, c_other2, c_other3 char(20); "
          "c_other_sum dec(4); c_chr_selected char(1)",
          "c_seq_id", {{"c_bill_no"}})},
  };
  return record;
}

}  // namespace fin::bill
