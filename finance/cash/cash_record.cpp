// The record of the cash windows; see cash_record.h.
#include "finance/cash/cash_record.h"

#include <memory>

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

void register_cash_layouts() {
  register_cash_bill_layouts();
  register_account_layout();
  register_cash_flow_layouts();
}

}  // namespace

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
      .demo_rows = {&fill_cash_demo_rows},
  };
  return record;
}

void register_cash_bill_windows(host::Runtime& runtime) {
  host::install_record(runtime, cash_record());
}

void register_transfer_window(host::Runtime& runtime) {
  host::install_record(runtime, cash_record());
}

void register_account_window(host::Runtime& runtime) {
  host::install_record(runtime, cash_record());
}

void register_cash_summary_window(host::Runtime& runtime) {
  host::install_record(runtime, cash_record());
}

}  // namespace fin::cash
