// Demo rows of the opening balance window; see internal_init_demo_rows.h.
#include "finance/receivables/internal_init_demo_rows.h"

#include "finance/host/sql/demo_rows.h"

namespace fin::receivables {

using host::sql::demo::i;
using host::sql::demo::n;
using host::sql::demo::t;

long fill_internal_init_demo_rows(host::sql::Transaction& tx) {
  host::sql::DemoRows f(tx);
  struct Balance {
    const char* receipt;
    const char* branch;
    int pay_type;
    double should;
    double already;
  };
  // Opening balances at the start of 2026: of branches 01, 02 and FEB3 as
  // head office keeps them (1), of 02 and 04 as those branches keep theirs
  // (-1); the second of 01 is settled, the one of 02 at head office in part.
  const Balance balances[] = {
      {"RC002601010001", "01", 1, 12000, 0},    {"RC002601010002", "01", 1, 3000, 3000},
      {"RC002601010003", "02", 1, 8500.5, 500}, {"RC002601010004", "FEB3", 1, 2600, 0},
      {"RC022601010001", "02", -1, 4200, 0},    {"RC042601010001", "04", -1, 950, 0},
  };
  for (const Balance& b : balances) {
    f.row(
        "INSERT INTO t_finance_internal_seq (c_receipt_no, c_supplierclient_no, c_pay_type, "
        "c_should_sum, c_already_sum, c_operation_date, c_convert_no, c_currency_no, c_other3) "
        "VALUES (?,?,?,?,?,'2026-01-01 08:00:00','RC','RMB','INIT')",
        {t(b.receipt), t(b.branch), i(b.pay_type), n(b.should), n(b.already)});
  }
  // The accountant of the demo roads may keep the opening balances.
  f.row(
      "INSERT INTO t_system_grant (c_operation_id, c_bill_name, c_right) VALUES "
      "('0012', '供应商期初帐款设置', '1')");
  return f.finish();
}

}  // namespace fin::receivables
