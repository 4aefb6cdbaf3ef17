// The product's cells of a consignment batch line.
#pragma once

#include <cstdint>

#include "finance/host/value/value.h"
#include "finance/settlement/line_cells.h"

namespace fin::settlement {

// The product's cells of a batch line, as both batch generations read them
// with the batch.
struct ProductCells {
  const host::Value &name, &subno, &clsno, &unit, &size, &extent, &price;
};
inline void set_product_cells(CellsByName& cells, int64_t row, const ProductCells& p) {
  cells.setitem(row, "c_entry_name", p.name);
  cells.setitem(row, "c_entry_subno", p.subno);
  cells.setitem(row, "c_entry_clsno", p.clsno);
  cells.setitem(row, "c_dw_no", p.unit);
  cells.setitem(row, "c_entry_size", p.size);
  cells.setitem(row, "c_product_extent", p.extent);
  cells.setitem(row, "price", p.price);
}

}  // namespace fin::settlement
