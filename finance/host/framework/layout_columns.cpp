// Layout columns typed after the schema; see layout_columns.h.
#include "finance/host/framework/layout_columns.h"

#include <algorithm>
#include <utility>

#include "finance/host/sql/schema.h"

namespace fin::host {

dw::ColumnDef layout_column(const sql::ColumnDef& c, std::string_view table) {
  dw::ColumnDef d;
  d.name = c.name;
  // Length is filled in for text columns only, and scale and precision for decimals only. Both
  // integer kinds become Long, so their difference in width is lost here.
  switch (c.kind) {
    case sql::ColumnKind::char_n:
    case sql::ColumnKind::varchar_n:
      d.type = dw::ColType::Char;
      d.length = c.length;
      break;
    case sql::ColumnKind::decimal:
      d.type = dw::ColType::Decimal;
      d.scale = c.scale;
      d.precision = c.precision;
      break;
    case sql::ColumnKind::integer:
    case sql::ColumnKind::long_integer:
      d.type = dw::ColType::Long;
      break;
    case sql::ColumnKind::datetime:
      d.type = dw::ColType::Datetime;
      break;
    case sql::ColumnKind::date:
      d.type = dw::ColType::Date;
      break;
  }
  d.source = std::string(table) + "." + c.name;
  d.identity = c.identity;
  return d;
}

dw::ColumnDef schema_column(std::string_view table, std::string_view column, std::string name) {
  const sql::TableDef* t = sql::SchemaRegistry::standard().find(table);
  const sql::ColumnDef* c = t != nullptr ? t->find(column) : nullptr;
  dw::ColumnDef d;
  if (c != nullptr) {
    d = layout_column(*c, table);
  } else {
    d.source = std::string(table) + "." + std::string(column);
  }
  // The name is set last because layout_column has already put the schema's name into d. An alias
  // therefore replaces only the name, while the source still points at the table's column.
  d.name = name.empty() ? std::string(column) : std::move(name);
  return d;
}

dw::ColumnDef constant_column(std::string name, int length) {
  dw::ColumnDef c = dw::char_col(std::move(name), length);
  // This reads c.name, not the parameter, which was moved from on the line above.
  c.source = "'' AS " + c.name;
  return c;
}

void LayoutFamily::add(const dw::LayoutBuilder& b) { add(b.build()); }

void LayoutFamily::add(dw::LayoutDef def) {
  // A repeated name keeps its first place in the list while its layout is replaced below. The
  // check has to come before the move, which may empty def.name.
  if (std::find(m_names.begin(), m_names.end(), def.name) == m_names.end()) {
    m_names.push_back(def.name);
  }
  dw::LayoutRegistry::add(std::move(def));
}

}  // namespace fin::host
