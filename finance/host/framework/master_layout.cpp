// The host's builders of bill masters and lines; see master_layout.h.
#include "finance/host/framework/master_layout.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "finance/host/framework/host_layouts.h"
#include "finance/host/framework/layout_columns.h"

namespace fin::host {

namespace {

using dw::ColType;
using dw::ColumnDef;

bool listed(const std::vector<const char*>& names, const std::string& name) {
  return std::any_of(names.begin(), names.end(), [&](const char* x) { return name == x; });
}

}  // namespace

dw::LayoutBuilder master_layout(const MasterDef& s) {
  // A table that holds bills of several kinds gives each master only the
  // bills of its own kind: a number of another kind reads no row.
  std::string where = "where c_bill_no = :as_sheetno";
  for (const auto& [col, init] : s.initials) {
    if (col == "c_convert_no") where += " and c_convert_no = '" + init + "'";
  }
  dw::LayoutBuilder b = table_layout(s.name, s.table, where, {{"as_sheetno", ColType::Char}}, true);
  dw::LayoutDef def = b.build();
  dw::LayoutBuilder out(s.name);
  // Rows are read by position: a column the layout leaves out leaves the
  // SELECT too, or every later column would take its neighbour's value.
  std::string select = "select ";
  bool first = true;
  for (const ColumnDef& c : def.columns) {
    if (listed(s.exclude, c.name)) continue;
    select += (first ? "" : ", ") + c.name;
    first = false;
  }
  select += " from " + std::string(s.table) + " " + where;
  out.select(s.exclude.empty() ? def.select : select)
      .update_table(def.update_table)
      .arg("as_sheetno", ColType::Char);
  int tab = 10;
  for (ColumnDef c : def.columns) {
    if (listed(s.exclude, c.name)) continue;
    for (const auto& [col, init] : s.initials) {
      if (c.name == col) c.initial = init;
    }
    for (const char* entry : s.dddw) {
      std::string t(entry);
      std::size_t a = t.find(':');
      std::size_t b2 = t.find(':', a + 1);
      std::size_t c3 = t.find(':', b2 + 1);
      if (t.substr(0, a) == c.name) {
        c.edit = dw::EditStyle::DropDownDw;
        c.dddw_object = t.substr(a + 1, b2 - a - 1);
        c.dddw_display = t.substr(b2 + 1, c3 - b2 - 1);
        c.dddw_data = t.substr(c3 + 1);
      }
    }
    // A bill's counterpart list only offers: the windows narrow it (to the
    // suppliers settled at the login branch, say) and judge a typed code
    // with their own checks (a supplier without a settling branch, part of
    // a name). A branch must be one of the list's, or "ALL" for every branch.
    if (c.edit == dw::EditStyle::DropDownDw) {
      if (c.name == "c_supplier_no" || c.name == "c_supplierclient_no" || c.name == "customer_no" ||
          c.name == "cust_no") {
        c.dddw_allow_edit = true;
      } else if (c.name == "c_branch_no" || c.name == "c_d_c_branch_no") {
        c.dddw_free_codes = {"ALL"};
      }
    }
    if (listed(s.free_entry, c.name)) c.dddw_allow_edit = true;
    // The bill kind (c_convert_no) is the window's: typed, it would move the
    // bill to the list of another window.
    static const std::vector<const char*> kStamped = {"c_bill_no",      "c_approve_tag",
                                                      "c_affirm_man",   "c_work_date",
                                                      "c_operation_id", "c_convert_no"};
    if (!listed(kStamped, c.name) && !listed(s.locked, c.name)) {
      c.tab_order = tab;
      tab += 10;
    }
    out.column(c);
  }
  for (const char* t : s.texts) out.column(constant_column(t));
  for (const dw::ComputeDef& c : s.computes) out.compute(c.name, c.expression, c.band, c.format);
  for (const char* bt : s.buttons) out.button(bt, "…");
  const dw::LayoutDef fields = out.build();
  for (const ColumnDef& c : fields.columns) {
    const auto label = std::find_if(s.labels.begin(), s.labels.end(),
                                    [&](const auto& l) { return c.name == l.first; });
    if (label != s.labels.end()) out.text(c.name + "_t", label->second);
  }
  if (*s.zero_test) out.zero_test(s.zero_test);
  out.free_form();
  return out;
}

dw::LayoutBuilder detail_layout(const char* name, const char* table, const char* zero_test) {
  dw::LayoutBuilder b = table_layout(name, table, "where c_bill_no = :as_sheetno",
                                     {{"as_sheetno", ColType::Char}}, true);
  if (*zero_test) b.zero_test(zero_test);
  return b;
}

}  // namespace fin::host
