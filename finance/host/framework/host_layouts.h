// The host's DataWindow objects: the lists of its master data, the
// browse-page search form, the inquiries' query forms and the internal
// accounts' opening balances; and the builders the module's windows draw
// their own layouts with. Columns of a layout over a table take their types
// from the schema registry, so a layout and its table cannot disagree.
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

// A read-only list over `table` with a fixed `where` (empty: none) and the
// `columns` in their order, each typed after the table; a name the table
// lacks is an empty text.
dw::LayoutBuilder list_layout(const char* name, const char* table, const char* where,
                              std::vector<const char*> columns);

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
