// The cells of a consignment batch line that both batch generations make
// alike from an open out-batch and its product.
#pragma once

#include <array>
#include <utility>

#include "finance/host/dw/datawindow.h"
#include "finance/host/dw/layout.h"
#include "finance/settlement/consignment/line_figures.h"

namespace fin::settlement {

// An open out-batch as both batch generations fetch it with its product,
// its columns fetched straight into cells, which the line takes over.
struct BatchCells {
  host::dw::Item &seq, &branch, &convert, &receipt, &entry, &batch, &out_sum, &dx_qty, &al_qty,
      &in_price;
  // The product's.
  host::dw::Item &name, &subno, &clsno, &unit, &size, &extent, &price;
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
    const BatchLineColumns& c, const BatchCells& b, const Own&... own) {
  // What is left to settle is worked on the quantities' cells.
  return {{{c.cur_qty, cell_difference(b.dx_qty, b.al_qty)},
           {c.dx_qty, std::move(b.dx_qty)},
           {c.al_qty, std::move(b.al_qty)},
           {c.seq, std::move(b.seq)},
           {c.branch, std::move(b.branch)},
           {c.convert, std::move(b.convert)},
           {c.receipt, std::move(b.receipt)},
           {c.entry, std::move(b.entry)},
           {c.batch, std::move(b.batch)},
           {c.out_sum, std::move(b.out_sum)},
           {c.in_price, std::move(b.in_price)},
           {c.name, std::move(b.name)},
           {c.subno, std::move(b.subno)},
           {c.clsno, std::move(b.clsno)},
           {c.unit, std::move(b.unit)},
           {c.size, std::move(b.size)},
           {c.extent, std::move(b.extent)},
           {c.price, std::move(b.price)},
           own()...}};
}

}  // namespace fin::settlement
