// The cells of a consignment batch line that both batch generations make
// alike from an open out-batch and its product.
#pragma once

#include <array>
#include <utility>

#include "finance/host/dw/datawindow.h"
#include "finance/host/dw/layout.h"
#include "finance/host/dw/value_bridge.h"
#include "finance/host/value/value.h"
#include "finance/settlement/consignment/line_figures.h"

namespace fin::settlement {

// An open out-batch as both batch generations fetch it with its product;
// its sum as a cell, which the line takes over.
struct BatchValues {
  const host::Value &seq, &branch, &convert, &receipt, &entry, &batch;
  host::dw::Item& out_sum;
  const host::Value &dx_qty, &al_qty, &in_price;
  // The product's.
  const host::Value &name, &subno, &clsno, &unit, &size, &extent, &price;
};

// Where a batch line's cells stand in a layout (from 1), found once for a
// generation's many lines. The batch's sum, quantities and in-price go to
// columns each layout names its own way.
struct BatchLineColumns {
  BatchLineColumns(const host::dw::LayoutDef& l, const char* out_sum_column,
                   const char* dx_qty_column, const char* al_qty_column,
                   const char* in_price_column)
      : layout(l),
        out_sum(of(out_sum_column)),
        dx_qty(of(dx_qty_column)),
        al_qty(of(al_qty_column)),
        in_price(of(in_price_column)) {}
  int of(const char* name) const { return layout.column_index(name) + 1; }

  const host::dw::LayoutDef& layout;
  const int out_sum, dx_qty, al_qty, in_price;
  const int seq = of("c_seq_no"), branch = of("c_branch_no"), convert = of("c_convert_no"),
            receipt = of("c_receipt_no"), entry = of("c_entry_no"), batch = of("c_batch_no"),
            cur_qty = of("c_cur_qty"), name = of("c_entry_name"), subno = of("c_entry_subno"),
            clsno = of("c_entry_clsno"), unit = of("c_dw_no"), size = of("c_entry_size"),
            extent = of("c_product_extent"), price = of("price");
};

// A batch line's cells: those both layouts' lines take alike (the batch's,
// what is left of it to settle in c_cur_qty, and the product's), then the
// cells the layout's `own` make, each a call giving one. Every cell is made
// in its place in the line's one table.
template <class... Own>
std::array<host::dw::DataWindow::LineCell, 18 + sizeof...(Own)> batch_line_cells(
    const BatchLineColumns& c, const BatchValues& b, const Own&... own) {
  using host::dw::from_value;
  // What is left to settle is worked on the quantities' cells.
  host::dw::Item dx = from_value(b.dx_qty), al = from_value(b.al_qty);
  return {{{c.cur_qty, cell_difference(dx, al)},
           {c.dx_qty, std::move(dx)},
           {c.al_qty, std::move(al)},
           {c.seq, from_value(b.seq)},
           {c.branch, from_value(b.branch)},
           {c.convert, from_value(b.convert)},
           {c.receipt, from_value(b.receipt)},
           {c.entry, from_value(b.entry)},
           {c.batch, from_value(b.batch)},
           {c.out_sum, std::move(b.out_sum)},
           {c.in_price, from_value(b.in_price)},
           {c.name, from_value(b.name)},
           {c.subno, from_value(b.subno)},
           {c.clsno, from_value(b.clsno)},
           {c.unit, from_value(b.unit)},
           {c.size, from_value(b.size)},
           {c.extent, from_value(b.extent)},
           {c.price, from_value(b.price)},
           own()...}};
}

}  // namespace fin::settlement
