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

// The supplier of a settlement master from the host's supplier list, shown
// by its code: the display text beside it (t_supcust_t) gives the name, so
// the header, on screen and on paper, shows both.
inline constexpr const char* kSupplierByCodeDddw =
    "c_supplier_no:dddw_base_supplier:c_supplierclient_no:c_supplierclient_no";

// The columns a user finds a supplier settlement bill by, in this order:
// c_bill_no "单号", c_supplier_no "供应商", c_start_date "结算开始日期" and
// c_end_date "结算结束日期" (both "yyyy-mm-dd"), then `amounts`, c_affirm_man
// "审核人", c_operation_id "制单人", c_work_date "审核日期", c_operation_date
// "制单日期", and c_approve_tag, held but not shown. An amount given no
// format shows in the money format.
std::vector<host::BillListColumn> settlement_list_columns(
    std::vector<host::BillListColumn> amounts);

// A settlement master's approval state marked as its bill list marks it:
// "√" for an approved bill ("1"), nothing for one waiting ("0").
void mark_approval(host::dw::LayoutDef& master);

}  // namespace fin::settlement
