// Host layouts the bill windows bind to besides their own: the
// joint-operation bill's item summary for printing, the plain branch list
// that fee and cash headers show their branch through, and the bill lists of
// the browse page, with the one form every bill list takes.
#pragma once

#include <string>
#include <vector>

#include "finance/host/dw/layout.h"

namespace fin::host {

// A list of the stored bills of one master table, as the browse page of the
// bill ancestor retrieves it: the approval tag matched to the pattern
// `as_appr_flag` by LIKE (a null tag matches none), the bill date
// `c_operation_date` from `adt_from` to `adt_to`, both included, and with
// `by_kind` the bill kind `c_convert_no` matched to `as_convert_no`; ordered
// by bill number. The SELECT returns `columns` in their order, each typed
// after the table; `c_bill_no` is the key of the update table, every other
// column updatable. The grid shows the approval mark `mark` ("审核": "√"
// for the tag "1", else nothing) and then the columns that have a heading,
// in their order.
struct BillListColumn {
  std::string name;
  std::string heading;  // empty: held, not shown
  std::string format;   // empty: the default
};
struct BillList {
  std::string name;
  std::string table;
  std::string mark;
  std::vector<BillListColumn> columns;
  bool by_kind = false;
};
dw::LayoutDef bill_list_layout(const BillList& list);

// The columns a user finds a supplier settlement bill by, in this order:
// c_bill_no "单号", c_supplier_no "供应商", c_start_date "结算开始日期" and
// c_end_date "结算结束日期" (both "yyyy-mm-dd"), then `amounts`, c_affirm_man
// "审核人", c_operation_id "制单人", c_work_date "审核日期", c_operation_date
// "制单日期", and c_approve_tag, held but not shown.
std::vector<BillListColumn> settlement_list_columns(std::vector<BillListColumn> amounts);

// Registers `dw_finance_ly_detail_amount_print` (argument: the bill number;
// one row per item, rate and tax of the bill's lines, by item code),
// `dw_base_ie_c_branch_price` (every branch, code and name, by code) and the
// bill lists of the deduction-rate, counter-lease and receipt bills
// (`dw_finance_kldx_master_grid`, `dw_finance_zl_master_grid`,
// `dw_finance_recpay_master_grid`, the last by bill kind). Idempotent.
void register_list_host_layouts();

// Their names (for tests).
std::vector<std::string> list_layout_names();

}  // namespace fin::host
