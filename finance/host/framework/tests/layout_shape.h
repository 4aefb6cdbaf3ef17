// A registered layout's shape as a test reads it: its arguments and its
// columns, each as names in their order, its update table, and every column
// read from a table typed as that table's column.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "finance/host/dw/layout.h"
#include "finance/host/sql/schema.h"

namespace fin::host::testing {

inline void expect_layout_shape(const char* layout, const char* args, const char* columns,
                                const char* update_table) {
  SCOPED_TRACE(layout);
  const dw::LayoutDef* def = dw::LayoutRegistry::find(layout);
  ASSERT_NE(def, nullptr);
  std::string arg_names;
  for (const auto& a : def->args) arg_names += (arg_names.empty() ? "" : " ") + a.name;
  EXPECT_EQ(arg_names, args);
  std::string column_names;
  for (const auto& col : def->columns) {
    column_names += (column_names.empty() ? "" : " ") + col.name;
    // A column read from a table takes that table's type.
    std::size_t dot = col.source.find('.');
    if (dot == std::string::npos) continue;
    const sql::TableDef* t = sql::SchemaRegistry::standard().find(col.source.substr(0, dot));
    ASSERT_NE(t, nullptr) << col.source;
    const sql::ColumnDef* sc = t->find(col.source.substr(dot + 1));
    ASSERT_NE(sc, nullptr) << col.source;
    EXPECT_EQ(col.type == dw::ColType::Char, sc->is_text()) << col.source;
  }
  EXPECT_EQ(column_names, columns);
  EXPECT_EQ(def->update_table, update_table);
}

}  // namespace fin::host::testing
