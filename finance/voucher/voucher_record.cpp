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

const host::WindowRecord& voucher_record() {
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
      .demo_rows = {&fill_voucher_demo_rows},
  };
  return record;
}

}  // namespace fin::voucher
