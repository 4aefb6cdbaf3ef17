// The host's test tables; see test_tables.h.
#include "finance/host/sql/test_tables.h"

namespace fin::host::sql {

std::vector<TableDef> host_test_tables() {
  // In the column text a type covers the names listed before it: "c_operation_date, c_settle_date,
  // c_work_date datetime" makes three datetime columns.
  return {
      make_table("t_host_demo_master", Owner::host,
                 "c_bill_no char(14); c_supplier_no char(8); c_branch_no char(6); "
                 "c_operation_date, c_settle_date, c_work_date datetime; c_operation_id, "
                 "c_affirm_man char(4); c_approve_tag char(1); c_sum_amount, c_bill_sum dec(4)",
                 "c_bill_no"),
      make_table("t_host_demo_detail", Owner::host,
                 "c_seq_id identity; c_receipt_no, c_bill_no char(14); c_operation_date "
                 "char(10); c_chr_selected char(1); c_other_sum, c_bill_sum dec(4)",
                 "c_seq_id", {{"c_bill_no"}}),
  };
}

void add_host_test_tables() {
  // The static's initializer runs once even with concurrent callers. If adding the tables throws,
  // the static stays uninitialized and the next call tries again.
  static const bool added = [] {
    SchemaRegistry::add_standard_tables(host_test_tables());
    return true;
  }();
  (void)added;
}

}  // namespace fin::host::sql
