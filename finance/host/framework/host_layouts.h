// The host's DataWindow objects: bill masters and details, print layouts,
// lookup lists, the browse-page search form, query forms, inquiry results
// and the voucher settings' layouts. Columns of a layout over a table take
// their types from the schema registry, so a layout and its table cannot
// disagree.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "finance/host/dw/layout.h"

namespace fin::host {

// Registers every host layout (idempotent).
void register_host_layouts();

// A layout over `table` with every column of the table, updatable by its key
// when `updatable`; `where` is appended to "select … from table" (with
// ":name" placeholders for `args`). Useful to tests that declare fixtures.
dw::LayoutBuilder table_layout(std::string name, std::string_view table, std::string_view where,
                               const std::vector<dw::ArgDef>& args, bool updatable);

// The lines of a fee bill over `t_finance_charge_detail`: each line joined
// with its fee item's name (`charge_name`; a line whose code is no fee item
// is not retrieved), the code picked from the fee item list, and the total
// `c_total_amount`. The host's fee bills and the module's share it.
dw::LayoutBuilder charge_detail_layout(std::string name);

// Names of all host layouts (for tests).
std::vector<std::string> host_layout_names();

}  // namespace fin::host
