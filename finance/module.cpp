// One place that lists the module's window records, so a host installs them
// all and fills their demo rows.
#include "finance/module.h"

#include <vector>

#include "finance/cash/cash_record.h"
#include "finance/fees/fee_bill.h"
#include "finance/host/framework/window_record.h"
#include "finance/inquiry/inquiry_window.h"
#include "finance/receivables/receipt_bill.h"
#include "finance/settlement/consignment/consignment_bill.h"
#include "finance/settlement/deduction/w_finance_bill_kldx.h"
#include "finance/settlement/joint/w_finance_bill_ly.h"
#include "finance/settlement/lease/w_finance_bill_zl.h"
#include "finance/settlement/purchase/w_finance_bill_cp.h"
#include "finance/voucher/voucher_demo_rows.h"

namespace fin {
namespace {

// In the order their demo rows go in (a record's uses before it).
const std::vector<const host::WindowRecord*>& records() {
  static const std::vector<const host::WindowRecord*> all{
      &settlement::purchase_record(),     &settlement::consignment_record(),
      &settlement::deduction_record(),    &settlement::joint_record(),
      &settlement::lease_record(),        &cash::cash_record(),
      &inquiry::inquiry_record(),         &voucher::voucher_record(),
      &receivables::receivables_record(), &fees::fee_record(),
  };
  return all;
}

}  // namespace

void register_finance_windows(host::Runtime& runtime) { host::install_records(runtime, records()); }

long fill_finance_demo_rows(host::sql::Transaction& tx) {
  return host::fill_records_demo_rows(tx, records());
}

}  // namespace fin
