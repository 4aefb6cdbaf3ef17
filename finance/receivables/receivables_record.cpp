// The record of the receivables; see receivables_record.h.
#include "finance/receivables/receivables_record.h"

#include <iterator>
#include <memory>
#include <string_view>
#include <utility>

#include "finance/bill/bill_record.h"
#include "finance/host/framework/window_record.h"
#include "finance/host/ui/script_table.h"
#include "finance/receivables/internal_init.h"
#include "finance/receivables/internal_init_demo_rows.h"
#include "finance/receivables/receipt_bill.h"
#include "finance/receivables/receipt_demo_rows.h"
#include "finance/receivables/receipt_layouts.h"

namespace fin::receivables {

namespace {

// Describes the receivables windows to the host. One table holds what differs between the two
// receipt bills, so both are built from the same window class, each with a reference to its row.
// The record joins these classes with the opening balance window, the layouts, a table description
// and the demo rows, and is built once on first use. Both register functions install this same
// record, so either one offers the host the whole folder.
const ReceiptVariant kVariants[] = {
    {"w_finance_bill_rp", "客户结算单", "dw_finance_rp_master", "dw_finance_rp_detail",
     Ledger::receivable, "customer_no", "t_supcust_t", "cb_cust_no",
     "收款单中只能选择或者输入已经存在的客户，或者选择‘新增’添加新的客户！",
     "单号已经存在,操作禁止!请选回原来的客户!", "请选择收款的客户！", true, true, 500},
    {"w_finance_bill_zp", "内部收款单", "dw_finance_zp_master", "dw_finance_zp_detail",
     Ledger::internal, "c_branch_no", "t_branch_t", "cb_c_branch_no",
     "收款单中只能选择或者输入已经存在的加盟分店！", "单号已经存在,操作禁止!请选回原来的加盟分店!",
     "请选择收款的加盟分店！", false, false, 0},
};

}  // namespace

const ReceiptVariant& receipt_variant(std::string_view class_name) {
  for (const ReceiptVariant& v : kVariants) {
    if (host::same_name(v.class_name, class_name)) return v;
  }
  // An unknown class name gets the customer settlement variant instead of an error, so the
  // returned reference is valid for every input.
  return kVariants[0];
}

const host::WindowRecord& receivables_record() {
  // The variants' classes in their order, each with its purpose and code.
  static const std::pair<const char*, const char*> kAbout[std::size(kVariants)] = {
      {"customer settlement: a receipt spread over a customer's open items", "RP"},
      {"internal receipt: a franchise branch pays in on the internal ledger", "ZP"},
  };
  // The lambda runs on the first call only; later calls return the same object, so its address can
  // be kept.
  static const host::WindowRecord record = [] {
    host::WindowRecord r{
        .name = "the receivables (finance/receivables)",
        .layouts = &register_receipt_layouts,
        .tables = {host::record_table(
            "t_finance_recpay_master",
            "c_bill_no char(14); c_convert_no char(2); c_supplierclient_no char(8); "
            "c_branch_no char(6); c_bill_sum dec(4); c_is_bybill, c_is_internal char(1); "
            "c_operation_id, c_affirm_man char(4); c_settle_date, c_operation_date, "
            "c_work_date datetime; c_approve_tag char(1); c_other1, c_other2, c_other3 "
            "char(20); c_exp_char1, c_exp_char2, c_exp_char3 char(100); c_exp_num1, "
            "c_exp_num2, c_exp_num3 dec(4); c_pay_way char(3)",
            "c_bill_no")},
        .demo_rows = {&fill_receipt_demo_rows, &fill_internal_init_demo_rows},
        .uses = {&bill::bill_record()},
    };
    // kAbout is matched to kVariants by index alone. A new variant needs its purpose and code at
    // the same position, or the strings pushed here are null.
    for (std::size_t i = 0; i < std::size(kVariants); ++i) {
      const ReceiptVariant& v = kVariants[i];
      // The captured v refers to an element of the static kVariants and not to a loop copy, so the
      // factory can run long after this loop has ended.
      r.classes.push_back({v.class_name, "w_parent_bill",
                           [&v] { return std::make_unique<w_finance_bill_receipt>(v); },
                           kAbout[i].first, kAbout[i].second});
    }
    r.classes.push_back({"w_base_internal_init", "w_parent_basemessage",
                         [] { return std::make_unique<w_base_internal_init>(); },
                         "opening balances of the suppliers' internal accounts"});
    return r;
  }();
  return record;
}

void register_receipt_windows(host::Runtime& runtime) {
  host::install_record(runtime, receivables_record());
}

void register_internal_init_window(host::Runtime& runtime) {
  host::install_record(runtime, receivables_record());
}

}  // namespace fin::receivables
