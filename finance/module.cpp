// One place that lists the module's windows, so a host registers them all.
#include "finance/module.h"

#include "finance/cash/accounts/w_finance_account_message.h"
#include "finance/cash/analysis/w_finance_cash_summary.h"
#include "finance/cash/bills/w_finance_bill_az.h"
#include "finance/cash/bills/w_finance_bill_cash.h"
#include "finance/cash/cash_demo_rows.h"
#include "finance/fees/fee_bill.h"
#include "finance/fees/fee_demo_rows.h"
#include "finance/host/ui/runtime.h"
#include "finance/inquiry/inquiry_demo_rows.h"
#include "finance/inquiry/inquiry_window.h"
#include "finance/receivables/internal_init.h"
#include "finance/receivables/internal_init_demo_rows.h"
#include "finance/receivables/receipt_bill.h"
#include "finance/receivables/receipt_demo_rows.h"
#include "finance/settlement/consignment/consignment_bill.h"
#include "finance/settlement/consignment/dx_demo_rows.h"
#include "finance/settlement/deduction/kldx_demo_rows.h"
#include "finance/settlement/deduction/w_finance_bill_kldx.h"
#include "finance/settlement/joint/ly_demo_rows.h"
#include "finance/settlement/joint/w_finance_bill_ly.h"
#include "finance/settlement/joint/w_finance_bill_ly_old.h"
#include "finance/settlement/lease/lease_demo_rows.h"
#include "finance/settlement/lease/w_finance_bill_zl.h"
#include "finance/settlement/purchase/cp_demo_rows.h"
#include "finance/settlement/purchase/w_finance_bill_cp.h"
#include "finance/settlement/stock_flow/stock_flow_demo_rows.h"
#include "finance/voucher/voucher_windows.h"

namespace fin {
namespace {

// What each window is for, as `finhost windows` lists it beside its title.
struct Purpose {
  const char* window;
  const char* purpose;
};
constexpr Purpose kPurposes[] = {
    {"w_finance_bill_cp", "supplier settlement: pays a supplier's open ledger items, with rebate"},
    {"w_finance_bill_dx", "consignment settlement of consigned goods from open out-batches"},
    {"w_finance_bill_dx_v6", "consignment settlement, later layout: by batch or by daily sales"},
    {"w_finance_bill_kldx", "consignment settlement by a deduction rate on the goods' sales"},
    {"w_finance_bill_ly", "joint-operation (concession) settlement from daily sales"},
    {"w_finance_bill_ly_old", "joint-operation settlement, the earlier form"},
    {"w_finance_bill_zl", "counter-lease settlement: rent and commission of a leased counter"},
    {"w_finance_bill_rp", "customer settlement: a receipt spread over a customer's open items"},
    {"w_finance_bill_zp", "internal receipt: a franchise branch pays in on the internal ledger"},
    {"w_base_internal_init", "opening balances of the suppliers' internal accounts"},
    {"w_finance_bill_cg", "fee bill with a customer"},
    {"w_finance_bill_fc", "fee bill with a customer, second layout"},
    {"w_finance_bill_fg", "fee bill with a supplier"},
    {"w_finance_bill_ng", "fee bill with a franchise branch"},
    {"w_finance_bill_ai", "cash income bill"},
    {"w_finance_bill_ao", "cash expense bill"},
    {"w_finance_bill_az", "cash transfer between two cash accounts"},
    {"w_finance_account_message", "the cash accounts: add, change, remove"},
    {"w_finance_cash_summary", "cash-flow analysis of the cash accounts over a period"},
    {"w_finance_summary", "payables inquiry: suppliers' accounts, due, detail and paid"},
    {"w_finance_summary_rp", "receivables inquiry: customers' accounts and credit lines"},
    {"w_finance_summary_zp", "internal-account inquiry: the franchise branches' accounts"},
    {"w_finance_sys_setup", "voucher export settings (a response window)"},
    {"w_finance_c_account_preview", "voucher column templates, kept as report files"},
    {"w_finance_supplier_import", "partner and warehouse codes for vouchers, with a file import"},
};

}  // namespace

void register_finance_windows(host::Runtime& runtime) {
  settlement::register_purchase_window(runtime);
  settlement::register_consignment_windows(runtime);
  settlement::register_deduction_window(runtime);
  settlement::register_joint_window(runtime);
  settlement::register_joint_old_window(runtime);
  settlement::register_lease_window(runtime);
  cash::register_cash_bill_windows(runtime);
  cash::register_account_window(runtime);
  cash::register_transfer_window(runtime);
  cash::register_cash_summary_window(runtime);
  inquiry::register_inquiry_windows(runtime);
  voucher::register_voucher_windows(runtime);
  fees::register_fee_windows(runtime);
  receivables::register_receipt_windows(runtime);
  receivables::register_internal_init_window(runtime);
  for (const Purpose& p : kPurposes) runtime.classes().set_purpose(p.window, p.purpose);
}

long fill_finance_demo_rows(host::sql::Transaction& tx) {
  if (long rc = settlement::fill_purchase_demo_rows(tx); rc != 0) return rc;
  if (long rc = settlement::fill_consignment_demo_rows(tx); rc != 0) return rc;
  if (long rc = settlement::fill_stock_flow_demo_rows(tx); rc != 0) return rc;
  if (long rc = settlement::fill_deduction_demo_rows(tx); rc != 0) return rc;
  if (long rc = settlement::fill_joint_demo_rows(tx); rc != 0) return rc;
  if (long rc = settlement::fill_lease_demo_rows(tx); rc != 0) return rc;
  if (long rc = cash::fill_cash_demo_rows(tx); rc != 0) return rc;
  if (long rc = inquiry::fill_inquiry_demo_rows(tx); rc != 0) return rc;
  if (long rc = voucher::fill_voucher_demo_rows(tx); rc != 0) return rc;
  if (long rc = receivables::fill_receipt_demo_rows(tx); rc != 0) return rc;
  if (long rc = receivables::fill_internal_init_demo_rows(tx); rc != 0) return rc;
  return fees::fill_fee_demo_rows(tx);
}

}  // namespace fin
