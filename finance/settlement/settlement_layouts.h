// What the layouts of the supplier settlement bills share: the labels of
// their masters and the columns of their bill lists.
#pragma once

#include <vector>

#include "finance/host/framework/layouts_lists.h"
#include "finance/host/framework/master_layout.h"

namespace fin::settlement {

// The labels of a supplier settlement master: `own` first (the first pair of
// a column counts), then those every settlement master shares.
host::Labels settlement_labels(host::Labels own);

// The columns a user finds a supplier settlement bill by, in this order:
// c_bill_no "单号", c_supplier_no "供应商", c_start_date "结算开始日期" and
// c_end_date "结算结束日期" (both "yyyy-mm-dd"), then `amounts`, c_affirm_man
// "审核人", c_operation_id "制单人", c_work_date "审核日期", c_operation_date
// "制单日期", and c_approve_tag, held but not shown.
std::vector<host::BillListColumn> settlement_list_columns(
    std::vector<host::BillListColumn> amounts);

}  // namespace fin::settlement
