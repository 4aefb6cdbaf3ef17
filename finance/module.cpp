// One place that lists the module's window records, so a host adds their
// tables, installs them all and fills their demo rows.
#include "finance/module.h"

#include <vector>

#include "finance/cash/cash_record.h"
#include "finance/fees/fee_record.h"
#include "finance/host/framework/window_record.h"
#include "finance/inquiry/inquiry_record.h"
#include "finance/receivables/receivables_record.h"
#include "finance/settlement/consignment/consignment_record.h"
#include "finance/settlement/deduction/deduction_record.h"
#include "finance/settlement/joint/joint_record.h"
#include "finance/settlement/lease/lease_record.h"
#include "finance/settlement/purchase/purchase_record.h"
#include "finance/voucher/voucher_record.h"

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

void add_finance_tables() { host::add_records_tables(records()); }

void register_finance_windows(host::Runtime& runtime) {
  add_finance_tables();
  host::install_records(runtime, records());
}

long fill_finance_demo_rows(host::sql::Transaction& tx) {
  add_finance_tables();
  return host::fill_records_demo_rows(tx, records());
}

}  // namespace fin
