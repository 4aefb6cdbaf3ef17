// What the bill ancestor's three source files share: the texts and the
// small readers of its DataWindow controls used by the entry page
// (parent_bill.cpp), the save, approval and deletion workflow
// (parent_bill_workflow.cpp) and the browse page (parent_bill_browse.cpp).
// Not for use outside them.
#pragma once

#include <algorithm>
#include <initializer_list>
#include <string>
#include <string_view>

#include "finance/host/framework/dw_control.h"

namespace fin::host::parent_bill_internal {

inline constexpr std::string_view kIncomplete =
    "单据数据不完整(可能是删除历史数据或\n其它原因所致)！系统不能打开单据！";

// The master's picker buttons, hidden while the bill is approved.
inline constexpr const char* kPickerButtons[] = {"cb_c_receipt_no",        "cb_sheet_dct",
                                                 "cb_c_supplier_no",       "cb_cust_no",
                                                 "cb_c_supplierclient_no", "cb_c_branch_no"};

// Whether the DataWindow has an object of this name (a button's visibility
// can be set only where it is one; elsewhere the modify would be refused).
inline bool has_object(const DwControl* c, std::string_view name) {
  return c->dw().object_kind(name).has_value();
}

inline bool one_of(std::string_view code, std::initializer_list<std::string_view> list) {
  return std::find(list.begin(), list.end(), code) != list.end();
}

// A cell's text; empty where the control has no such column.
inline std::string text_of(const DwControl* c, long row, std::string_view column) {
  if (c == nullptr || c->dw().layout() == nullptr || c->dw().layout()->column_index(column) < 0)
    return {};
  return c->text_at(row, column);
}

inline bool has_column(const DwControl* c, std::string_view column) {
  return c != nullptr && c->dw().layout() != nullptr && c->dw().layout()->column_index(column) >= 0;
}

}  // namespace fin::host::parent_bill_internal
