// The bill lists of the browse page; see layouts_lists.h.
#include "finance/host/framework/layouts_lists.h"

#include "finance/host/dw/layout.h"
#include "finance/host/framework/layout_columns.h"

namespace fin::host {

namespace {

using dw::ColType;

}  // namespace

dw::LayoutDef bill_list_layout(const BillList& list) {
  std::string select;
  for (const BillListColumn& c : list.columns) select += (select.empty() ? "" : ", ") + c.name;
  // With columns c_bill_no and c_approve_tag the text starts "SELECT c_bill_no, c_approve_tag
  // FROM", with no comma before the first name. The loop below adds the layout's columns in this
  // same order, which keeps each one beside its own result value.
  select = "SELECT " + select + " FROM " + list.table +
           " WHERE c_approve_tag LIKE :as_appr_flag AND c_operation_date BETWEEN :adt_from AND "
           ":adt_to" +
           (list.by_kind ? " AND c_convert_no LIKE :as_convert_no" : "") + " ORDER BY c_bill_no";
  dw::LayoutBuilder b(list.name);
  b.select(select)
      .arg("as_appr_flag", ColType::Char)
      .arg("adt_from", ColType::Datetime)
      .arg("adt_to", ColType::Datetime);
  // Declared last, so a caller passing arguments by position puts the kind after the two dates,
  // and only for a list with by_kind.
  if (list.by_kind) b.arg("as_convert_no", ColType::Char);
  b.update_table(list.table);
  std::vector<std::pair<std::string, std::string>> grid{{list.mark, "审核"}};
  for (const BillListColumn& c : list.columns) {
    dw::ColumnDef col = schema_column(list.table, c.name);
    col.key = c.name == "c_bill_no";
    col.updatable = !col.key;
    col.format = c.format;
    b.column(col);
    if (!c.heading.empty()) grid.emplace_back(c.name, c.heading);
  }
  // The expression reads the tag from the row, so list.columns has to carry c_approve_tag even
  // when it has no heading.
  b.compute(list.mark, "if(c_approve_tag = '1', '√', '')");
  dw::LayoutDef def = b.build();
  dw::show_as_grid(def, grid);
  return def;
}

}  // namespace fin::host
