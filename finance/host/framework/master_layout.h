// The host's builders of a bill window's master and lines over their
// tables: every column of the table typed after the schema, the fields the
// bill ancestor stamps left out of the tab order, drop-downs over the host's
// lists, display texts, picker buttons and labels. The bill windows name
// their own layouts with them in their folders.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "finance/host/dw/layout.h"

namespace fin::host {

// Labels beside the fields of a master: column, text.
using Labels = std::vector<std::pair<const char*, const char*>>;

// Master of a bill: every column of its table, updatable by c_bill_no,
// entered in table order, with the display texts and picker buttons named.
struct MasterDef {
  const char* name;
  const char* table;
  std::vector<std::pair<std::string, std::string>> initials;  // column, initial
  std::vector<const char*> texts;                             // display columns
  std::vector<const char*> buttons;                           // picker buttons
  std::vector<const char*> dddw;                              // column:child:display:data
  const char* zero_test = "";
  std::vector<const char*> exclude = {};     // table columns the layout leaves out
  std::vector<const char*> free_entry = {};  // drop-downs that take any typed code
  std::vector<dw::ComputeDef> computes = {};
  std::vector<const char*> locked = {};  // columns only the window's scripts write
  // The label beside each field (a text object "<column>_t"); the first
  // pair of a column counts.
  Labels labels = {};
};

// The drop-downs of MasterDef::dddw over the host's lists: the supplier by
// name, the branch by code and name, the pay way by name.
inline constexpr const char* kSupplierDddw =
    "c_supplier_no:dddw_base_supplier:c_supplier_name:c_supplierclient_no";
inline constexpr const char* kBranchDddw =
    "c_branch_no:dw_base_branch_ds_message:no_name:c_branch_no";
inline constexpr const char* kPaywayDddw =
    "c_pay_way:dw_base_payway_ds_message:c_pay_name:c_pay_way";

dw::LayoutBuilder master_layout(const MasterDef& s);

// The lines of a bill: every column of `table` for the bill `as_sheetno`,
// updatable, a line being empty when `zero_test` (if any) is 0.
dw::LayoutBuilder detail_layout(const char* name, const char* table, const char* zero_test);

}  // namespace fin::host
