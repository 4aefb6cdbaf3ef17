// What the layouts of the stock-flow and joint-operation bills share: a
// lines layout with its detail print (which shares the lines' rows and so
// has the same result set), and what the bill windows need of the host's
// master layouts beyond their columns (the supplier's header texts, the
// generation button, the joint-operation supplier name) with a master print
// that shares the master's row. Each bill names its own in its folder.
#pragma once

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
  bool share_mode;            // the item's share mode is shown beside the line
  const char* summary_label;  // before the totals, under the lines
};

// The bill's lines joined to their items; every column read-only for the
// user. The print copies the result set, read-only.
void register_stock_flow_lines(const StockFlowLines& l);

// The host's master with the objects the bill's scripts address, where it
// lacks them; its print is the same result set, read-only.
void complete_stock_flow_master(const char* name, const char* print, bool supplier_name_column);

}  // namespace fin::settlement
