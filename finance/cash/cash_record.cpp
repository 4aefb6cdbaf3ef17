// The record of the cash windows; see cash_record.h.
#include "finance/cash/cash_record.h"

#include <memory>
#include <string_view>

#include "finance/cash/accounts/w_finance_account_message.h"
#include "finance/cash/analysis/cash_flow_layouts.h"
#include "finance/cash/analysis/w_finance_cash_summary.h"
#include "finance/cash/bills/cash_layouts.h"
#include "finance/cash/bills/w_finance_bill_az.h"
#include "finance/cash/bills/w_finance_bill_cash.h"
#include "finance/cash/cash_demo_rows.h"
#include "finance/host/framework/window_record.h"

namespace fin::cash {

namespace {

// An account's name and memo, beside its code on a cash bill.
constexpr std::string_view kAccountText =
    "select c_account_name, memo, null, null from t_finance_cash_account_message where "
    "c_account_no = :code";

// The record holds this function's address rather than calling it, so the layouts of bills,
// accounts and analysis are registered together when the host runs it. A new group of cash layouts
// needs its call here.
void register_cash_layouts() {
  register_cash_bill_layouts();
  register_account_layout();
  register_cash_flow_layouts();
}

}  // namespace

// Builds the record on the first call and returns the same object afterwards. Each class entry
// pairs a window name with its ancestor and a factory that makes a new window per call; the bill
// factories pass the global kinds, because the window keeps a reference to them. Only the three
// bills carry a type code, and AI, AO and AZ are the same codes as in the demo bills. Both account
// fields share one query, so a transfer shows name and memo for either side. The named members
// must stay in the order WindowRecord declares them.
const host::WindowRecord& cash_record() {
  static const host::WindowRecord record{
      .name = "the cash windows (finance/cash)",
      .classes = {{kIncomeBill.class_name, "w_parent_bill",
                   [] { return std::make_unique<w_finance_bill_cash>(kIncomeBill); },
                   "cash income bill", "AI"},
                  {kExpenseBill.class_name, "w_parent_bill",
                   [] { return std::make_unique<w_finance_bill_cash>(kExpenseBill); },
                   "cash expense bill", "AO"},
                  {"w_finance_bill_az", "w_parent_bill",
                   [] { return std::make_unique<w_finance_bill_az>(); },
                   "cash transfer between two cash accounts", "AZ"},
                  {"w_finance_account_message", "w_parent_basemessage",
                   [] { return std::make_unique<w_finance_account_message>(); },
                   "the cash accounts: add, change, remove"},
                  {"w_finance_cash_summary", "w_bill",
                   [] { return std::make_unique<w_finance_cash_summary>(); },
                   "cash-flow analysis of the cash accounts over a period"}},
      .layouts = &register_cash_layouts,
      .tables = {host::record_table(
                     "t_finance_cash_master",
                     "c_bill_no char(14); c_account_no, c_d_account_no char(10); c_convert_no "
                     "char(2); c_branch_no char(6); c_receipt_no char(14); c_order_man char(6); "
                     "c_pay_way, c_coin_no char(3); c_approve_tag char(1); c_bill_sum dec(4); "
                     "c_operation_id, c_affirm_man char(6); c_operation_date, c_work_date "
                     "datetime; memo, memo2 char(100); c_com_tag char(1); c_supplierclient_no "
                     "char(8)",
                     "c_bill_no"),
                 host::record_table(
                     "t_finance_cash_detail",
                     "c_seq_id identity; c_bill_no char(14); c_fee_code char(4); c_fee_sum "
                     "dec(4); memo char(100); c_com_tag char(1)",
                     "c_seq_id", {{"c_bill_no"}}),
                 host::record_table(
                     "t_finance_cash_account_message",
                     "c_account_no char(10); c_account_name char(30); c_branch_no char(6); memo "
                     "char(100)",
                     "c_account_no")},
      .display_fields = {{"t_account_no_t", {"c_account_no"}, kAccountText},
                         {"t_d_account_no_t", {"c_d_account_no"}, kAccountText}},
      .demo_rows = {&fill_cash_demo_rows},
  };
  // The static object lives until the program ends, so callers may keep the reference.
  return record;
}

// Installs the whole record, not just the two bills: the transfer, accounts and analysis windows
// come with it, and so do all three tables.
void register_cash_bill_windows(host::Runtime& runtime) {
  host::install_record(runtime, cash_record());
}

// Takes the same record as the other three functions, so a change to cash_record() reaches every
// one of them.
void register_transfer_window(host::Runtime& runtime) {
  host::install_record(runtime, cash_record());
}

// The accounts test starts its session through this function and fills the bill tables too, which
// works because the record brings every cash table.
void register_account_window(host::Runtime& runtime) {
  host::install_record(runtime, cash_record());
}

// The analysis needs the bills and accounts tables, which the shared record supplies along with
// the window.
void register_cash_summary_window(host::Runtime& runtime) {
  host::install_record(runtime, cash_record());
}

}  // namespace fin::cash
