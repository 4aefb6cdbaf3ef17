// The record of the fee bills; see fee_record.h.
#include "finance/fees/fee_record.h"

#include <iterator>
#include <memory>
#include <utility>

#include "finance/bill/bill_record.h"
#include "finance/fees/fee_bill.h"
#include "finance/fees/fee_demo_rows.h"
#include "finance/fees/fee_layouts.h"
#include "finance/host/framework/window_record.h"

namespace fin::fees {

namespace {

// The order matters: kAbout in fee_record() is paired with these rows by index, so a row moved or
// inserted here needs the same change there, or a class is registered under another's purpose and
// code. The class factories keep references to the rows, which is why the array has static
// storage.
const FeeVariant kVariants[] = {
    {"w_finance_bill_cg", Counterpart::customer, "dw_finance_cg_master", "dw_finance_cg_detail",
     456, true, false, TextForm::full, false},
    {"w_finance_bill_fc", Counterpart::customer, "dw_finance_fc_master", "dw_finance_fc_detail",
     456, false, true, TextForm::full, false},
    {"w_finance_bill_fg", Counterpart::supplier, "dw_finance_fg_master", "dw_finance_fg_detail", 0,
     false, true, TextForm::by_setting, true},
    {"w_finance_bill_ng", Counterpart::franchise_branch, "dw_finance_ng_master",
     "dw_finance_ng_detail", 0, false, true, TextForm::full, false},
};

}  // namespace

const host::WindowRecord& fee_record() {
  // The variants' classes in their order, each with its purpose and code.
  static const std::pair<const char*, const char*> kAbout[std::size(kVariants)] = {
      {"fee bill with a customer", "CG"},
      {"fee bill with a customer, second layout", "FC"},
      {"fee bill with a supplier", "FG"},
      {"fee bill with a franchise branch", "NG"},
  };
  // Built on the first call and shared by later ones; bill_record() is then asked for at that
  // moment, not during static initialisation, whose order between source files is not fixed.
  static const host::WindowRecord record = [] {
    // A type in the column texts closes its comma group: "c_num1, c_num2, c_num3 dec(4)" names
    // three dec(4) columns. The classes are left out here and added by the loop below.
    host::WindowRecord r{
        .name = "the fee bills (finance/fees)",
        .layouts = &register_fee_layouts,
        .tables = {host::record_table(
                       "t_finance_charge_master",
                       "c_bill_no char(14); c_supplierclient_no char(8); c_inout_tag long; "
                       "c_receipt_no char(50); c_convert_no char(2); c_is_internal char(1); memo "
                       "char(80); c_operation_id, c_affirm_man char(4); c_operation_date, "
                       "c_work_date, c_pay_date, c_valid_date datetime; c_approve_tag char(1); "
                       "c_other1, c_other2, c_other3 char(20); c_branch_no char(6); c_exp_char1, "
                       "c_exp_char2, c_exp_char3 char(100); c_exp_num1, c_exp_num2, c_exp_num3 "
                       "dec(4); c_bill_sum dec(4)",
                       "c_bill_no"),
                   host::record_table(
                       "t_finance_charge_detail",
                       "c_seq_id identity; c_bill_no char(14); c_charge_no char(2); c_sub_sum "
                       "dec(4); remark char(50); c_other1, c_other2, c_other3 char(20); c_num1, "
                       "c_num2, c_num3 dec(4)",
                       "c_seq_id", {{"c_bill_no"}})},
        .demo_rows = {&fill_fee_demo_rows},
        .uses = {&bill::bill_record()},
    };
    // kAbout takes its size from kVariants: a variant added without a row there still compiles and
    // gets two null texts, while a surplus row does not compile.
    for (std::size_t i = 0; i < std::size(kVariants); ++i) {
      const FeeVariant& v = kVariants[i];
      // The capture refers to the array element, not to the loop's own reference, so the factory
      // stays valid after the loop ends.
      r.classes.push_back({v.class_name, "w_parent_bill",
                           [&v] { return std::make_unique<w_finance_bill_fee>(v); },
                           kAbout[i].first, kAbout[i].second});
    }
    return r;
  }();
  return record;
}

void register_fee_windows(host::Runtime& runtime) { host::install_record(runtime, fee_record()); }

}  // namespace fin::fees
