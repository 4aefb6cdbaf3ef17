// The record of the voucher export set-up; see voucher_record.h.
#include "finance/voucher/voucher_record.h"

#include <memory>

#include "finance/host/framework/window_record.h"
#include "finance/voucher/voucher_demo_rows.h"
#include "finance/voucher/voucher_layouts.h"
#include "finance/voucher/w_finance_c_account_preview.h"
#include "finance/voucher/w_finance_supplier_import.h"
#include "finance/voucher/w_finance_sys_setup.h"

namespace fin::voucher {

// Gives the host one description of the voucher export module: its window classes with the
// functions that create them, its layouts, its tables and its demo rows. Each creating function
// hands over a new window object, which the caller then owns. Layouts and demo rows are also given
// as functions, so building the record neither registers nor fills anything. The table columns
// listed here must stay in step with the inserts of the demo rows.
const host::WindowRecord& voucher_record() {
  // Built on the first call and kept to the end of the program, so the returned reference stays
  // valid. The code table's key is kind and number together: a partner and a warehouse may share a
  // number, two partners may not. The preview table lists no key, and its two demo records are
  // identical.
  static const host::WindowRecord record{
      .name = "the voucher export set-up (finance/voucher)",
      .classes = {{"w_finance_sys_setup", "w_parent_reponse",
                   [] { return std::make_unique<w_finance_sys_setup>(); },
                   "voucher export settings (a response window)"},
                  {"w_finance_c_account_preview", "",
                   [] { return std::make_unique<w_finance_c_account_preview>(); },
                   "voucher column templates, kept as report files"},
                  {"w_finance_supplier_import", "w_main",
                   [] { return std::make_unique<w_finance_supplier_import>(); },
                   "partner and warehouse codes for vouchers, with a file import"}},
      .layouts = &register_voucher_layouts,
      .tables = {host::record_table(
                     "t_finance_system",
                     "c_system_cls varchar(20); c_system_entry varchar(40); c_system_value "
                     "varchar(200)",
                     "c_system_cls, c_system_entry"),
                 host::record_table(
                     "t_finance_supplier_set",
                     "c_supplier_tag char(1); c_supplier_no varchar(20); c_ext_code varchar(30); "
                     "c_ext_name varchar(60)",
                     "c_supplier_tag, c_supplier_no"),
                 host::record_table(
                     "t_finance_setup",
                     "c_bill_type char(2); c_sign char(10); c_entry_code varchar(30); "
                     "c_entry_value varchar(60); c_select_tag char(1); title varchar(40)",
                     ""),
                 host::record_table(
                     "t_finance_temp",
                     "money dec(4); c_supplier_name varchar(60); c_supplierclient_no char(8); "
                     "to_accno varchar(30); to_accname varchar(60); to_accdesc varchar(60); "
                     "c_account_no varchar(30); c_account_name varchar(60); acc_desc "
                     "varchar(60); in_out char(2)",
                     "")},
      .demo_rows = {&fill_voucher_demo_rows},
  };
  return record;
}

}  // namespace fin::voucher
