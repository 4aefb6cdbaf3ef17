// The DataWindow objects of the cash bills: the masters of the income,
// expense and transfer bills, the income and expense lines, the transfer's
// one hidden line, the bill list of the browse page and the three drop-down
// lists (accounts, cash pay ways, shown counterparts).
//
// Every object reads and writes `t_finance_cash_master` and
// `t_finance_cash_detail` through the shared transaction; the windows bind
// them.
#pragma once

#include <string>
#include <vector>

namespace fin::cash {

// Registers every cash bill object (a name registered again is replaced).
void register_cash_bill_layouts();

}  // namespace fin::cash
