// The two tables the transaction tests' statements name, added to the
// schema before the first test: two bill masters of the shape a window's
// approval writes, with the columns the statements use.
#include "finance/host/sql/schema.h"
#include "finance/host/sql/tables_before_tests.h"

namespace fin::host::sql::testing {
namespace {

void add_transaction_tables() {
  const TableDef tables[] = {
      make_table("t_host_cash_master", Owner::host,
                 "c_bill_no char(14); c_approve_tag char(1); c_operation_id, c_affirm_man "
                 "char(6); c_work_date datetime; memo char(100)",
                 "c_bill_no"),
      make_table("t_host_charge_master", Owner::host,
                 "c_bill_no char(14); c_approve_tag char(1); c_operation_id, c_affirm_man "
                 "char(4); c_work_date datetime",
                 "c_bill_no"),
  };
  SchemaRegistry::add_standard_tables(tables);
}

[[maybe_unused]] const bool kAdded = add_tables_before_tests(&add_transaction_tables);

}  // namespace
}  // namespace fin::host::sql::testing
