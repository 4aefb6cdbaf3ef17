// The product's cells of a consignment batch line.
#pragma once

#include "finance/host/dw/datawindow.h"
#include "finance/host/dw/layout.h"
#include "finance/host/dw/value_bridge.h"
#include "finance/host/value/value.h"

namespace fin::settlement {

// The product's cells of a batch line, as both batch generations read them
// with the batch.
struct ProductCells {
  const host::Value &name, &subno, &clsno, &unit, &size, &extent, &price;
};

// Where the product's cells stand in a batch line's layout (from 1), found
// once for a generation's many lines.
struct ProductColumns {
  explicit ProductColumns(const host::dw::LayoutDef& l)
      : name(l.column_index("c_entry_name") + 1),
        subno(l.column_index("c_entry_subno") + 1),
        clsno(l.column_index("c_entry_clsno") + 1),
        unit(l.column_index("c_dw_no") + 1),
        size(l.column_index("c_entry_size") + 1),
        extent(l.column_index("c_product_extent") + 1),
        price(l.column_index("price") + 1) {}
  int name, subno, clsno, unit, size, extent, price;
};

// The product's cells of a line appended whole, from `at` on (seven of them).
inline void product_line_cells(const ProductColumns& c, const ProductCells& p,
                               host::dw::DataWindow::LineCell* at) {
  using host::dw::from_value;
  at[0] = {c.name, from_value(p.name)};
  at[1] = {c.subno, from_value(p.subno)};
  at[2] = {c.clsno, from_value(p.clsno)};
  at[3] = {c.unit, from_value(p.unit)};
  at[4] = {c.size, from_value(p.size)};
  at[5] = {c.extent, from_value(p.extent)};
  at[6] = {c.price, from_value(p.price)};
}

}  // namespace fin::settlement
