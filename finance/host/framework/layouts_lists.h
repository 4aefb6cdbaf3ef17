// The bill lists of the browse page, with the one form every bill list
// takes; each bill window names its own list in its folder.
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

}  // namespace fin::host
