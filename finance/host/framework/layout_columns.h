// A layout column typed after a column of the schema registry, so that a
// read-only list over a join cannot disagree with the tables it reads.
#pragma once

#include <string>
#include <string_view>

#include "finance/host/dw/layout.h"

namespace fin::host {

// The column `name` (default: `column`) with the type of `table`.`column`
// and that as its source. Unknown to the schema: an untyped text column,
// which the layouts' tests report.
dw::ColumnDef schema_column(std::string_view table, std::string_view column, std::string name = {});

}  // namespace fin::host
