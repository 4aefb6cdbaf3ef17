// The settlement bill template: the scripts that the supplier settlement
// bills share, written once with their differences as parameters. Each bill
// window calls these from its own script table entries:
//
//   checks before saving          check_data, check_data1
//   the toolbar's look            toolbar_constructor
//   opening and a new bill        open_bill, new_bill
//   code texts in the header      textset
//   detail print and detail view  print_detail, show_detail
//   drill-down to a source bill   sheet_op (drilldown_parm)
//   lines from daily sales        select_ac_data, recompute_amt
//
// Every message is shown through the host's message box, titled as the
// bill windows title it; nothing here throws or commits.
#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "finance/settlement/bill_ancestor.h"

namespace fin::settlement {

// ---- Checks before saving.

// 1 when the header names a supplier; -1 otherwise ("请选择付款的供应商!"
// unless the header has no current row). With ZeroLines::filter the
// ancestor's zero-line filter then runs (the consignment bills), and a
// filter that fails refuses the save.
enum class ZeroLines { keep, filter };
int check_data1(BillAncestor& w, ZeroLines zero = ZeroLines::keep);

// check_data1, then a refusal of a bill without lines with `no_lines`.
inline constexpr std::string_view kNoLinesSupplier = "该供应商不存在账款信息，不能保存！";
inline constexpr std::string_view kNoLinesRenter = "该承租人不存在账款信息，不能保存！";
int check_data(BillAncestor& w, std::string_view no_lines = kNoLinesSupplier);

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

// ---- The toolbar's look.
inline constexpr std::string_view kToolbarPicture = "picture\\toolbar\\toolback.jpg";
inline constexpr std::string_view kToolbarPictureOld = "bitmap\\toolbarback.bmp";
void toolbar_constructor(host::n_toolbar_object& toolbar, std::string_view menu_class,
                         std::string_view picture = kToolbarPicture);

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

// The supplier lock of a stored bill, and its release on a new bill.
void lock_supplier(DwControl& master);
void unlock_supplier(DwControl& master);

// What every settlement window's open does first: not opened from another
// bill, a stored bill's supplier locked, the toolbar's "商品" and "编辑"
// hidden, and the supplier list narrowed to `supplier_filter`.
void open_bill(BillAncestor& w, const std::string& supplier_filter);

// ---- Header code texts (wf_textset).
enum class TextsetCopy { purchase, consignment };
std::string textset(BillAncestor& w, const std::string& as_type, const std::string& as_data,
                    TextsetCopy copy);

// ---- Detail print and detail view.
void print_detail(BillAncestor& w, DwControl& dw_print, std::string_view print_layout);
void show_detail(BillAncestor& w, bool& is_showdetail, std::string_view no_lines);

// ---- Drill-down to a line's source document.

// The parameter the source window is opened with: the document number
// alone for an empty `parm`, else the number, "/" and `parm` up to its
// first "/" (all of it when it holds none).
std::string drilldown_parm(const std::string& sheetno, const std::optional<std::string>& parm);
enum class DrillCopy { purchase, consignment };
void sheet_op(BillAncestor& w, const std::string& as_sheetno, DrillCopy copy);

// ---- Lines from daily sales.
enum class SalesQuantity { with_returns, without_returns };
void select_ac_data(BillAncestor& w, SalesQuantity quantity);
void recompute_amt(BillAncestor& w);

}  // namespace fin::settlement
