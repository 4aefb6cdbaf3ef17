// Layout columns typed after the schema; see layout_columns.h.
#include "finance/host/framework/layout_columns.h"

#include "finance/host/sql/schema.h"

namespace fin::host {

dw::ColumnDef schema_column(std::string_view table, std::string_view column, std::string name) {
  dw::ColumnDef d;
  d.name = name.empty() ? std::string(column) : std::move(name);
  d.source = std::string(table) + "." + std::string(column);
  const sql::TableDef* t = sql::SchemaRegistry::standard().find(table);
  const sql::ColumnDef* c = t != nullptr ? t->find(column) : nullptr;
  if (c == nullptr) return d;
  switch (c->kind) {
    case sql::ColumnKind::char_n:
    case sql::ColumnKind::varchar_n:
      d.type = dw::ColType::Char;
      d.length = c->length;
      break;
    case sql::ColumnKind::decimal:
      d.type = dw::ColType::Decimal;
      d.scale = c->scale;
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
  return d;
}

}  // namespace fin::host
