// The scripts that every kind of bill window shares (the supplier
// settlement bills, the fee bills and the receipt bills), written once with
// their differences as parameters. Each bill window calls these from its own
// script table entries:
//
//   the row of an itemchanged     changed_row
//   the toolbar's look            toolbar_constructor, toolbar_script
//   a header's lists              filter_list, filter_pay_ways
//   a new bill's first steps      start_blank_bill, start_typed_bill,
//                                 stamp_valid_date
//
// What only the supplier settlement bills share is theirs
// (finance/settlement/settlement_scripts.h).
//
// Every message is shown through the host's message box, titled as the
// bill windows title it; nothing here throws or commits.
#pragma once

#include <string>
#include <string_view>

#include "finance/bill/bill_ancestor.h"

namespace fin::bill {

// ---- The row of an itemchanged event: its first argument, or 0 (nothing
// to do) where the event names no row from 1 or no column.
long changed_row(const Event& e);

// ---- The toolbar's look.
inline constexpr std::string_view kToolbarPicture = "picture\\toolbar\\toolback.jpg";
inline constexpr std::string_view kToolbarPictureOld = "bitmap\\toolbarback.bmp";
void toolbar_constructor(host::n_toolbar_object& toolbar, std::string_view menu_class,
                         std::string_view picture = kToolbarPicture);
// A bill window's script of its toolbar's constructor with that look,
// replacing the ancestor's.
host::ScriptEntry toolbar_script(std::string_view menu_class,
                                 std::string_view picture = kToolbarPicture);

// ---- A new bill's first steps.

// The first steps of a new bill: the lines' filter removed, the window's
// redraw off (the caller turns it on when its defaults are written), both
// DataWindows reset to one blank row, "ADD", the header editable without
// stamps; then, where the header has c_valid_date, today plus the order
// validity days.
void start_blank_bill(BillAncestor& w);
// The blank bill of a window whose lines the user types (the fee and the
// receipt bills): then the lines editable too, "商品" and "编辑" on, "保存"
// and "审核" off.
void start_typed_bill(BillAncestor& w);
void stamp_valid_date(DwControl& master);

// Narrows the drop-down list of the header's `column` to `filter`; nothing
// where the column has no list.
void filter_list(DwControl& master, std::string_view column, const std::string& filter);
// On installation types "2" and "3" the header's pay-way list offers only
// cheque, cash, return and gift.
void filter_pay_ways(DwControl& master);

}  // namespace fin::bill
