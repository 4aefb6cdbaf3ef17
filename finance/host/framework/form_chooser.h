// The generic chooser of a query form: a window's `buttonclicked` of its
// form hands over the click, and this routine answers the date buttons with
// the calendar and every button of the window's list table with the host's
// code chooser, writing the choice into the form's row.
//
// A button is named "b_" followed by the form column it fills. Each window
// keeps its own table of lists (which buttons it answers, the SELECT each
// one shows, the column asked for); the steps around them are the same for
// every window and live here. The SELECT pieces that several windows list
// alike (order lists, partners, branches, items) are below, built from the
// window's values so that each table stays a list of data.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "finance/host/ui/script_value.h"

namespace fin::host {

class DwControl;
class Runtime;

// One list button of a form's chooser.
struct ChooserList {
  std::string button;                   // "b_c_supplier_no": compared exactly
  std::function<std::string()> select;  // the SELECT text, built at each click
  std::string asked;                    // the column the chooser answers with ("" = the target)
  std::string target() const { return button.substr(2); }
  std::string asked_column() const { return asked.empty() ? target() : asked; }
};

// A click on `button` in row `row` of `form`:
// - a row below 1 (or null) does nothing;
// - "b_bdate" and "b_edate" open the calendar on the column's date and set
//   the answer as the column's edit text ("yyyy-mm-dd", the end date with
//   " 23:59" appended); a cancelled calendar changes nothing;
// - a button of `lists` opens the code chooser ("请选择", "grid", its
//   SELECT, the asked column twice, "N", "") and writes the first "^" field
//   of the answer into the target column; an empty answer changes nothing
//   and gives -1;
// - any other button does nothing.
// Returns -1 after an empty list answer, otherwise nothing (the event's
// default result). A window whose ancestor answers the date buttons passes
// FormDates::ancestor, and they are left alone here.
enum class FormDates { calendar, ancestor };
EventResult answer_form_button(Runtime& rt, DwControl& form, long long row, std::string_view button,
                               const std::vector<ChooserList>& lists,
                               FormDates dates = FormDates::calendar);

// ---- SELECT pieces shared by the windows' lists.
namespace chooser_sql {

// Today's date of the client clock as eight digits "yyyymmdd": the order
// lists compare the validity date (style 112) with it as a number.
std::string today_digits();

// The handling state column "订单状态" of an order list.
std::string order_state();

// Approved orders "PO" and "YX" of `table` valid today or later, the order
// number shown as `code_alias` ("" keeps the name c_bill_no).
std::string order_list(std::string_view table, std::string_view code_alias);

// Approved "YH" orders of t_price_bill_master valid today or later, not yet
// handled, made by another branch for `branch`; the number as ss_sheetno.
// The branch enters as a literal with its quotes doubled.
std::string transfer_order_list(std::string_view branch);

// The ten partner columns of t_base_suppliercust_message, the code shown
// as `alias`, with `where` (including its WHERE) and ordered by code.
std::string partner_list(std::string_view alias, std::string_view where);

// The branch columns of t_base_branch_message, the code first (shown as
// `alias` unless empty), with `where`, ordered by branch code.
std::string branch_list(std::string_view alias, std::string_view where);

// The item columns of t_base_entry_message ordered by item code, `price`
// seventh unless left out.
std::string item_list(bool with_price);

}  // namespace chooser_sql

}  // namespace fin::host
