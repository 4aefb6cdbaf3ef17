// Layout columns typed after the columns of the schema registry, so that a
// layout cannot disagree with the tables it reads, and the name lists of the
// host's layout families.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "finance/host/dw/layout.h"
#include "finance/host/sql/schema.h"

namespace fin::host {

// The layout column of `table`.`c`: its name, type, length or scale,
// identity, and the table column as its source.
dw::ColumnDef layout_column(const sql::ColumnDef& c, std::string_view table);

// The column `name` (default: `column`) with the type of `table`.`column`
// and that as its source. Unknown to the schema: an untyped text column,
// which the layouts' tests report.
dw::ColumnDef schema_column(std::string_view table, std::string_view column, std::string name = {});

// A column that is shown but not stored: a constant of the SELECT.
dw::ColumnDef constant_column(std::string name, int length = 255);

// A family of host layouts: registers each one (a name registered again
// replaces its layout) and keeps their names in registration order.
class LayoutFamily {
 public:
  void add(const dw::LayoutBuilder& b);
  void add(dw::LayoutDef def);
  const std::vector<std::string>& names() const { return m_names; }

 private:
  std::vector<std::string> m_names;
};

}  // namespace fin::host
