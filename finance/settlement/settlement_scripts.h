// The settlement bill template: the scripts that the supplier settlement
// bills share (purchase, consignment, deduction-rate, joint-operation and
// counter-lease), written once with their differences as parameters. Each
// bill window calls these from its own script table entries:
//
//   checks before saving          check_data, check_data1, check_period
//   one unapproved bill           unapproved_bill, tell_unapproved
//   opening and a new bill        open_bill, new_bill
//   code texts in the header      textset
//   detail print and detail view  print_detail, show_detail
//   drill-down to a source bill   sheet_op
//   lines from daily sales        select_ac_data, recompute_amt
//
// What every kind of bill shares is the bill frame's
// (finance/bill/bill_scripts.h). Every message is shown through the host's
// message box, titled as the bill windows title it; nothing here throws or
// commits.
#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "finance/bill/bill_ancestor.h"
#include "finance/host/dw/item.h"

namespace fin::host::sql {
class Cursor;
}

namespace fin::host::dw {
class DataWindow;
}

namespace fin::settlement {

using bill::BillAncestor;
using host::DwControl;
using host::Event;
using host::EventResult;

// ---- Checks before saving.

// 1 when the header names a supplier; -1 otherwise ("请选择付款的供应商!"
// unless the header has no current row). With ZeroLines::filter the
// ancestor's zero-line filter then runs (the consignment bills), and a
// filter that fails refuses the save.
enum class ZeroLines { keep, filter };
int check_data1(BillAncestor& w, ZeroLines zero = ZeroLines::keep);

// The entry checks of the bills settled for a period, each showing its
// refusal and putting the focus on the column: a supplier named
// ("请选择付款的供应商!"), and a start and an end date with the start not
// after the end (compared as "yyyy-mm-dd"). -1 refuses (silently without a
// header row), 1 passes.
int check_supplier_named(BillAncestor& w);
int check_period(BillAncestor& w);

// check_data1, then a refusal of a bill without lines with `no_lines`. With
// Lines::with_item only lines that name an item (a non-empty c_entry_no)
// count, so the blank line of a new or an empty bill is never saved.
inline constexpr std::string_view kNoLinesSupplier = "该供应商不存在账款信息，不能保存！";
inline constexpr std::string_view kNoLinesRenter = "该承租人不存在账款信息，不能保存！";
enum class Lines { any, with_item };
int check_data(BillAncestor& w, std::string_view no_lines = kNoLinesSupplier,
               Lines lines = Lines::any);

// ---- One unapproved bill per supplier.

// Where a window looks for a supplier's unapproved bill, and what it says
// when it finds one: the message is `before` + the bill's number + `after`.
struct UnapprovedRule {
  std::string_view table;       // the bills' master table
  std::string_view unapproved;  // the condition that makes a bill unapproved
  // Only bills of the header's branch or of "ALL" count (every branch when
  // the header's branch is "ALL" itself).
  enum class Branches { any, header_or_all } branches = Branches::any;
  std::string_view before;
  std::string_view after;
};

// The supplier's unapproved bill other than `except`; "" when none.
std::string unapproved_bill(const UnapprovedRule& rule, const std::string& supplier,
                            const std::optional<std::string>& branch,
                            const std::string& except = "");
// Tells the user of the supplier's unapproved bill `bill_no`.
void tell_unapproved(const UnapprovedRule& rule, const std::string& bill_no);
// The rule again inside the save of a new bill (the ancestor's
// wf_check_in_save): -1, told, when the header's supplier has an unapproved
// bill other than `bill_no`, which another session may have saved since the
// supplier was entered.
int check_unapproved_in_save(BillAncestor& w, const UnapprovedRule& rule,
                             const std::string& bill_no);

// ---- Starting a new bill (the window's ue_new).

// Where the supplier's name, tax number, bank and account are shown: the
// purchase bill's five header fields, or the consignment bills' four
// stored header columns.
enum class SupplierFields { header_fields, stored_columns };
// The save question is the host's (a Yes saves through its one save);
// `stamp_now` names further header columns that take the current date and
// time, after the branch.
void new_bill(BillAncestor& w, SupplierFields fields,
              std::initializer_list<std::string_view> stamp_now = {});

// The picker buttons a new bill shows where the header has them; with
// ObjectCase::lower the header's object list is compared in lower case.
enum class ObjectCase { as_declared, lower };
void show_picker_buttons(DwControl& master, ObjectCase object_case);

// A new bill's entry order of the header: the supplier (5) and its picker
// freed, the period (1, 2), the pay date (3) and, with Deduction::typed, the
// first deduction (6), each drawn opaque. With PeriodNames::count_too the
// period goes back under the "countc_" names first. A bill whose deduction
// goes into no total keeps it out of the entry order (Deduction::shown).
enum class PeriodNames { plain, count_too };
enum class Deduction { typed, shown };
void release_header_lock(DwControl& master, PeriodNames names, Deduction deduction);

// The supplier lock of a stored bill, and its release on a new bill.
void lock_supplier(DwControl& master);
void unlock_supplier(DwControl& master);

// What every settlement window's open does first: not opened from another
// bill, a stored bill's supplier locked, the toolbar's "商品" and "编辑"
// hidden, and the supplier list narrowed to `supplier_filter`.
void open_bill(BillAncestor& w, const std::string& supplier_filter);

// ---- Header code texts (wf_textset).
// Where a supplier's texts go: the purchase bill's header fields, the
// consignment bills' stored columns, or the header's text objects (t_supname
// …); with `text_objects_no_branch` a branch code is only looked up.
enum class TextsetCopy { purchase, consignment, text_objects, text_objects_no_branch };
std::string textset(BillAncestor& w, const std::string& as_type, const std::string& as_data,
                    TextsetCopy copy);

// ---- Detail print and detail view.
void print_detail(BillAncestor& w, DwControl& dw_print, std::string_view print_layout);
// The header shrinks to show the lines and grows back to hide them: by
// 1.5 with rounding, or (the halving bills) × 0.5 with the fraction cut and
// × 2.
enum class DetailFactors { by_one_and_a_half, halved };
void show_detail(BillAncestor& w, bool& is_showdetail, std::string_view no_lines,
                 DetailFactors factors = DetailFactors::by_one_and_a_half);

// ---- The lines' right-button menu: on an unapproved bill "增加" and
// "删除" are off (greyed, hidden, or kept as they are), on any other
// (approved, or no approval state) every line item is greyed; a right
// button still down, or Shift or Ctrl with a button, then selects row `row`
// through dw_2's ue_select.
enum class UnapprovedLines { disabled, hidden, kept };
void detail_popup(BillAncestor& w, long row,
                  UnapprovedLines unapproved = UnapprovedLines::disabled);
// The selection after a popup: row `row` through dw_2's ue_select when the
// right button is still down, or Shift or Ctrl is held with a button.
void popup_select(BillAncestor& w, long row);

// ---- The lines' settled-quantity edit: in a lines layout with c_ac_qty and
// c_ac_price, an edit of c_ac_qty sets the line's c_ac_amount to quantity ×
// price and the header's c_sum_amount to the lines' c_c_ac_amount. True
// when the edit was of c_ac_qty.
bool quantity_edit(BillAncestor& w, long row, std::string_view column, const std::string& data);

// ---- The supplier picker of a header button: `wf_botton_select`, then the
// header's itemchanged with the code it left in row `read_row` (0: the
// current row), as the button's own edit; with `skip_empty` not for a null
// or empty code. A code refused with 1 or 2 goes back to the one before the
// pick, which `before_pick` holds while itemchanged runs (the window's
// itemchanged compares the new code with it).
using BeforePick = std::optional<std::optional<std::string>>;
void pick_supplier(BillAncestor& w, long row, const std::string& button, long read_row,
                   bool skip_empty, BeforePick& before_pick);

// ---- Emptying the lines of a bill whose supplier, branch or period
// changed: reset for a bill never stored (or with `always_delete`, row by
// row), row by row for a stored one, so that the next save deletes them.
void drop_lines(BillAncestor& w, bool always_delete = false);

// ---- Approval: the statement that approves the bill shown (is_sheetno) in
// `table`, stamping c_work_date and c_settle_date with the same moment.
std::optional<host::ApprovalUpdate> approval_with_settle_date(BillAncestor& w,
                                                              std::string_view table);

// ---- Drill-down to a line's source document.

// Opens the source bill of `as_sheetno` (host::open_source_bill) as a sheet
// of the bill's frame; the consignment bills bring it to the top.
enum class DrillCopy { purchase, consignment };
void sheet_op(BillAncestor& w, const std::string& as_sheetno, DrillCopy copy);

// ---- Lines from daily sales.
enum class SalesQuantity { with_returns, without_returns };
void select_ac_data(BillAncestor& w, SalesQuantity quantity);
void recompute_amt(BillAncestor& w);

// Where a filling of the lines from the sales starts: the header's pending
// edit accepted (its answer not looked at), then the header's row; 0, and
// nothing to do, without a header row, for an approved bill or a header
// that fails wf_check_data1.
long sales_fill_row(BillAncestor& w);

// The header's totals once the lines hold the sales: the sum with and
// without the tax contained (none where either is missing), the deductions
// back to 0, what is left to pay, then "账款生成完毕!".
void set_sales_totals(BillAncestor& w, long row, const std::optional<host::dw::CellDecimal>& total,
                      const std::optional<host::dw::CellDecimal>& tax);

// The end of a read of a party's daily sales into the lines; `fetched` is
// the last fetch's result. A failed read is reported, not taken for the end
// of the sales; a period without sales leaves one blank line and tells the
// user so ("该供应商在结算区间[first至last]没有销售数据!…", the party named as
// `party`). True when lines were read and the header may take their totals.
bool end_sales_read(host::sql::Cursor& cursor, long fetched, host::dw::DataWindow& lines,
                    const std::string& first, const std::string& last,
                    std::string_view party = "供应商");

}  // namespace fin::settlement
