// What the layouts of the stock-flow and joint-operation bills share: a
// lines layout with its detail print (which shares the lines' rows and so
// has the same result set), and a master over the bill's table with what the
// bill windows need beyond its columns (the supplier's header texts, the
// generation button, the joint-operation supplier name) and a master print
// that shares the master's row. Each bill names its own in its folder.
#pragma once

#include "finance/host/framework/master_layout.h"

namespace fin::settlement {

// One bill's lines: their table, the line's rate and share columns, the
// summary field of the share and the rate's display format.
struct StockFlowLines {
  const char* name;
  const char* print;
  const char* table;
  const char* rate;
  const char* share;
  const char* share_total;
  const char* rate_format;
  bool share_mode;  // the item's share mode is shown beside the line
};

// The bill's lines joined to their items; every column read-only for the
// user. The print copies the result set, read-only.
void register_stock_flow_lines(const StockFlowLines& l);

// The labels of the deduction-rate and joint bills, which settle sales less
// the supplier's share.
host::Labels deduction_labels();

// Registers the master `name` over `table`, labelled by `labels` and then
// the labels every settlement master shares, with the objects the bill's
// scripts address (the supplier_name_column one with the joint-operation
// supplier name), and its print `print`, the same result set, read-only.
void register_stock_flow_master(const char* name, const char* table, const char* print,
                                host::Labels labels, bool supplier_name_column);

}  // namespace fin::settlement
