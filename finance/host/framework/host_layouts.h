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

// The print of a layout whose rows it shares or whose bill it prints: the
// same result set, column for column (so sharedata takes it), laid out as
// the layout shows it (its visible columns in their order under their
// headings, display formats, code tables, drop-down lists, computed fields),
// under the print's name; it writes nothing and takes no entry.
dw::LayoutDef print_layout_of(const dw::LayoutDef& shown, std::string name);

// Registers the print of the registered layout `shown` under `name`; false,
// registering nothing, when no layout is registered under `shown`.
bool register_print_of(std::string_view shown, std::string name);

// Names of all host layouts (for tests).
std::vector<std::string> host_layout_names();

}  // namespace fin::host
