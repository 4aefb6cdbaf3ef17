// The approval state as the bill lists and the forms of the fee, receipt
// and cash bills show it: "已审核" for "1", "未审核" for "0".
#pragma once

#include "finance/host/dw/layout.h"

namespace fin::bill {

inline host::dw::ColumnDef with_approval_texts(host::dw::ColumnDef c) {
  c.edit = host::dw::EditStyle::CodeTable;
  c.code_table = {{"已审核", "1"}, {"未审核", "0"}};
  return c;
}

}  // namespace fin::bill
