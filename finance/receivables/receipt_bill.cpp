// The receipt bill window; see receipt_bill.h.
#include "finance/receivables/receipt_bill.h"

#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "finance/bill/bill_scripts.h"
#include "finance/bill/cells.h"
#include "finance/bill/line_entry.h"
#include "finance/host/dw/fetched_cells.h"
#include "finance/host/framework/bill_number.h"
#include "finance/host/framework/expr_quote.h"
#include "finance/host/framework/framework.h"
#include "finance/host/framework/globals.h"
#include "finance/host/framework/host_windows.h"
#include "finance/host/framework/ledger_sql.h"
#include "finance/host/framework/sql_text.h"
#include "finance/host/sql/embedded.h"
#include "finance/host/ui/class_registry.h"
#include "finance/host/ui/runtime.h"
#include "finance/host/value/ascii.h"
#include "finance/host/value/builtins.h"
#include "finance/receivables/internal_init.h"
#include "finance/receivables/receipt_layouts.h"
#include "finance/receivables/receipt_rules.h"

namespace fin::receivables {

using bill::trimmed;
using host::gvar;
using host::Kind;
using host::ScriptMode;
using host::Value;
using host::dw::Item;

namespace {

// A warning and no refusal: both the line entry and the rate change show it after the native
// amount has been written, and the amount stays as it is.
constexpr const char* kOverpaid = "本张单据的现付金额大于未付金额";
constexpr const char* kNoItems = "您和此单位没有帐款信息，或你们的往来账已平衡！";

// The control describes its objects as one string of names; the name counts as present when it is
// found anywhere in that string, matched as written.
bool has_object(const host::DwControl& c, std::string_view name) {
  return host::pos(Value(c.describe("datawindow.objects")), Value(std::string(name))).as_int64() >
         0;
}

// Header dates are stamped with whole seconds, the fraction of the host's time being dropped.
host::dw::CellDateTime now() {
  host::dw::CellDateTime t = host::host_now();
  t.micro = 0;
  return t;
}

// Keeps null apart from an empty string, so that counterpart_accepted() can tell a tag stored as
// null from an empty one.
std::optional<std::string> text_of(const Value& v) {
  if (v.is_null()) return std::nullopt;
  return v.as_string();
}

// A null amount counts as 0: a line whose unpaid amount is null is judged as if nothing were left
// to pay on it.
Amount amount_or_zero(const Item& item) { return item.as_decimal().value_or(Amount()); }

// A fetched column as a line's cell: a number as text, an amount as the
// database holds it. False for a text amount that is no number, which a
// read into a decimal variable refuses.
bool cell_of(const host::sql::FetchedRow::Value& v, bool amount, Item& out) {
  using K = host::sql::SqlValue::Kind;
  // Null is accepted for text and amount columns alike and gives an empty cell, not a zero.
  if (v.kind == K::null) {
    out = Item();
    return true;
  }
  // Text passes unchanged. A number is copied into an SqlValue first to get its text form, so a
  // code column the database holds as the integer 123 still becomes a text cell.
  if (!amount) {
    if (v.kind == K::text) {
      out = Item(v.text);
    } else {
      host::sql::SqlValue number;
      host::sql::assign(number, v);
      out = Item(number.to_text());
    }
    return true;
  }
  // Whole numbers and reals are converted directly; what is left is text, which has to parse as an
  // amount.
  std::optional<Amount> a;
  if (v.kind == K::integer) {
    a = Amount::from_int(v.integer);
  } else if (v.kind == K::real) {
    a = Amount::from_double(v.real);
  } else {
    a = Amount::parse(v.text);
  }
  // On failure `out` is left untouched, so the caller must not use the cell after a false result.
  if (!a) return false;
  out = Item(*a);
  return true;
}

// Column `i` of `row` as cell_of() makes it, the common columns inline: a
// null, a text number, a whole amount, and a stored amount of its column's
// places made its cell in one step.
[[gnu::always_inline]] inline bool cell_of(const host::sql::FetchedRow& row, std::size_t i,
                                           bool amount, Item& out) {
  using K = host::sql::SqlValue::Kind;
  // Filled by stored_value(). When it comes back non-negative, the general path at the end reads
  // the column again through value() instead of using `v`, which then is in the column's stored
  // form; a negative one lets `v` be passed on as it is.
  int places;
  const host::sql::FetchedRow::Value v = row.stored_value(i, places);
  switch (v.kind) {
    case K::null:
      out = Item();
      return true;
    case K::text:
      // Text in an amount column has to be parsed and may be refused, so it leaves the switch for
      // the general path.
      if (amount) break;
      out = Item(v.text);
      return true;
    case K::integer:
      // An integer in a text column leaves too, because it must first be turned into text.
      if (!amount) break;
      out = Item(Amount::from_int(v.integer));
      return true;
    case K::real:
      // The one-step conversion may decline a value; that value, and a real in a text column, fall
      // through to the general path.
      if (amount && host::dw::stored_amount_cell(v.real, places, out)) return true;
      break;
  }
  return cell_of(places >= 0 ? row.value(i) : v, amount, out);
}

}  // namespace

// The customer's receivable items issued by an own branch (property "1") or
// by a branch of property "0" not marked "1" in c_other3, open in either
// pair of amounts; a franchise branch's internal items of kind 1. The code
// is matched as it is, never as a pattern.
const std::string kReceivableItemsSql =
    "select c_receipt_no, c_should_sum, c_should_sum2, c_already_sum, c_already_sum2 "
    "from t_finance_recpay_seq s where s.c_supplierclient_no = :code and " +
    host::customer_item_open_sql("s.") +
    " and exists (select 1 from t_base_branch_message b "
    "where b.c_branch_no = substr(s.c_receipt_no, 3, 2) and (b.property = '1' or "
    "(b.property = '0' and (b.c_other3 is null or b.c_other3 <> '1'))))";
// The helper gets an empty prefix because this statement gives its table no alias. The select
// order matters to wf_get_recpay_data(), which addresses the columns by position: c_pay_type at
// position 1 is read but not written to a line, so the amounts are taken from positions 2 and 3.
const std::string kInternalItemsSql =
    "select c_receipt_no, c_pay_type, c_should_sum, c_already_sum from t_finance_internal_seq "
    "where c_supplierclient_no = :code and " +
    host::internal_item_open_sql("");

// The variant is kept by reference, so the record passed in must outlive the window. The sheet
// code is derived from the class name the variant supplies, which is how one C++ class yields two
// kinds of bill.
w_finance_bill_receipt::w_finance_bill_receipt(const ReceiptVariant& variant)
    : BillAncestor(variant.class_name, variant.master, variant.detail), m_v(variant) {
  title = m_v.title;
  tag = m_v.title;
  width = 3237;
  is_sheetname = title;
  is_sheetcode = host::sheet_code_for_class(class_name());
  // One list of both kinds, narrowed to this window's by is_sheetcode.
  set_bill_list("dw_finance_recpay_master_grid");
  set_lines_are_items();
}

const ScriptTable& w_finance_bill_receipt::table() {
  using W = w_finance_bill_receipt;
  // Built once, on the first call, and shared by the windows of both classes. Entries marked
  // replace run instead of the ancestor's script of the same event; the others run in addition to
  // it, which is why open() can look at the ancestor's return value.
  static const ScriptTable t(
      "w_finance_bill_receipt", &host::w_parent_bill::table(),
      {
          host::script("", "open", &W::open),
          host::script("", "closequery", &W::closequery, ScriptMode::replace),
          host::script("", "ue_new", &W::ue_new, ScriptMode::replace),
          host::script("", "ue_save", &W::ue_save, ScriptMode::replace),
          host::script("", "ue_approve", &W::ue_approve),
          host::script("", "ue_delete", &W::ue_delete),
          host::function("wf_allocation_total_sum", &W::wf_allocation_total_sum),
          host::script("dw_1", "itemchanged", &W::dw_1_itemchanged, ScriptMode::replace),
          host::script("dw_1", "buttonclicked", &W::dw_1_buttonclicked),
          host::script("dw_2", "itemchanged", &W::dw_2_itemchanged),
          host::script("dw_2", "doubleclicked", &W::dw_2_doubleclicked),
      });
  return t;
}

// The customer bill keeps the bill frame's toolbar look.
const ScriptTable* w_finance_bill_receipt::script_table() const {
  // Layered over table(): the extra table contributes the toolbar script alone and inherits the
  // rest, so a script added to table() reaches both kinds of bill.
  static const ScriptTable own_toolbar("w_finance_bill_rp", &table(),
                                       {bill::toolbar_script("m_parent_bill_sp")});
  return m_v.own_toolbar ? &own_toolbar : &table();
}

void w_finance_bill_receipt::create() {
  // The ancestor's create() comes first, because the lines below position controls that must
  // already exist.
  BillAncestor::create();
  dw_1().y = 40;
  // A height of 0 in the variant keeps the height the ancestor gave the header.
  if (m_v.master_height > 0) dw_1().height = m_v.master_height;
  dw_2().y = 724;
}

// ---------------------------------------------------------------- frame

EventResult w_finance_bill_receipt::open(Event& e) {
  // The ancestor's opening has failed or been refused; the controls are then left alone.
  if (e.ancestorreturnvalue() == -1) return std::nullopt;
  // A stored bill loads after this script: the write finds no row then,
  // and the bill keeps its stored settlement date.
  dw_1().setitem(dw_1().getrow(), "c_settle_date", Item(now()));
  dw_toolbar().of_set_property("商品", "visible", false);
  dw_toolbar().of_set_property("相关", "visible", false);
  if (m_v.filter_lists) {
    // The branch code goes into a filter expression between single quotes; quote_expr() keeps a
    // quote inside the code from ending the literal early.
    bill::filter_list(dw_1(), m_v.counterpart,
                      "c_settle_branch='" + host::quote_expr(gvar.g_branch_no) + "'");
    bill::filter_pay_ways(dw_1());
  }
  dw_find().modify("s_str6_t.Text='数字3：'");
  return std::nullopt;
}

EventResult w_finance_bill_receipt::closequery(Event&) { return of_ask_save_on_close(true); }

// ---------------------------------------------------------------- new bill

EventResult w_finance_bill_receipt::ue_new(Event&) {
  // Yes saves exactly what "保存" would; a refusal or a failed save keeps
  // the bill as it is.
  if (!of_ask_save_before_new()) return std::nullopt;
  // Has to precede the stamps below: they write to the header's current row, which must be the new
  // bill's.
  bill::start_typed_bill(*this);
  auto& master = dw_1();
  master.setitem(master.getrow(), "c_operation_date", Item(now()));
  master.setitem(master.getrow(), "c_operation_id", Item(gvar.operinfo.operid));
  bill::stamp_valid_date(master);
  // The layouts do not all contain the same picker buttons, so a button is made visible when the
  // layout lists it. The object list is lowered before the search, hence the variant's button name
  // must be in lower case; dw_1_itemchanged() relies on the same when it compares it with a
  // lowered column name.
  for (const char* button :
       {"cb_c_receipt_no", "cb_c_supplier_no", m_v.button, "cb_c_supplierclient_no"}) {
    if (host::lower_ascii(master.describe("DataWindow.Objects")).find(button) !=
        std::string::npos) {
      master.modify(std::string(button) + ".Visible='1'");
    }
  }
  wf_sheet_amount("RMB", Amount());
  setredraw(true);
  const std::string code = host::upper(Value(is_sheetcode)).as_string();
  if (code == "RI" || code == "RO" || code == "PI" || code == "SO") {
    // A tab position above 0 makes the column reachable for entry; for other sheet codes the
    // layout's own setting stands.
    master.modify("c_sale_way.TabSequence=45");
  }
  master.setitem(master.getrow(), "c_settle_date", Item(now()));
  // A new bill starts in by-line mode, where the operator enters amounts on the lines and the
  // header total follows; the line amount therefore gets a tab position just below.
  master.setitem(master.getrow(), "c_is_bybill", Item(std::string("1")));
  dw_2().modify("c_bill_sum.TabSequence=11");
  return std::nullopt;
}

// ---------------------------------------------------------------- open items

void w_finance_bill_receipt::clear_counterpart() {
  auto& master = dw_1();
  master.setitem(master.getrow(), m_v.counterpart, Item(std::string()));
  master.setitem(master.getrow(), m_v.display, Item(std::string()));
  // The edit field still holds the refused code; if it stayed there, a later accepttext() could
  // bring it back into the row just emptied.
  master.settext("");
}

int w_finance_bill_receipt::wf_get_recpay_data(
    const std::optional<std::string>& as_c_supplierclient_no) {
  // A null or empty code returns before anything is touched, so the lines on screen stay. Past
  // this point the lines are cleared first, and a later -1 leaves the bill without lines.
  if (!as_c_supplierclient_no || as_c_supplierclient_no->empty()) return -1;
  const Value code(*as_c_supplierclient_no);
  auto& lines = dw_2().dw();
  // Drawing is off until the lines are complete; every return below has to switch it on again, or
  // the grid would stay frozen.
  lines.setredraw(false);
  lines.reset();

  const bool receivable = m_v.ledger == Ledger::receivable;
  // Starts empty for a code that has no row in the master table: such a code is judged by an empty
  // tag, a row with a null tag by null.
  Value tag("");
  host::sql::select_into(host::sqlca(),
                         receivable ? "select c_supplierclient_tag from "
                                      "t_base_suppliercust_message where c_supplierclient_no = "
                                      ":code"
                                    : "select c_trade_type from t_base_branch_message where "
                                      "c_branch_no = :code and property = '0'",
                         {code}, {&tag});
  if (!counterpart_accepted(text_of(tag), receivable ? "C" : "2")) {
    host::messagebox(gvar.appname, m_v.not_counterpart);
    clear_counterpart();
    lines.setredraw(true);
    return -1;
  }

  host::sql::Cursor items(host::sqlca(), receivable ? kReceivableItemsSql : kInternalItemsSql);
  items.open({host::sql::SqlValue::text(*as_c_supplierclient_no)});
  // Receivable: number, due, due 2, settled, settled 2; internal: number,
  // kind, due, settled. Each goes straight into its cell.
  const host::dw::LayoutDef& layout = *lines.layout();
  // The layout counts its columns from 0, the line cells from 1.
  auto col = [&layout](const char* name) { return layout.column_index(name) + 1; };
  struct Write {
    int column;
    std::size_t index;
    bool amount;
  };
  // `index` is the column's position in the select list of the ledger's statement, so a change to
  // either statement's columns must be matched here.
  const std::vector<Write> writes = receivable
                                        ? std::vector<Write>{{col("c_receipt_no"), 0, false},
                                                             {col("c_should_sum"), 1, true},
                                                             {col("c_should_sum2"), 2, true},
                                                             {col("c_already_sum"), 3, true},
                                                             {col("c_already_sum2"), 4, true}}
                                        : std::vector<Write>{{col("c_receipt_no"), 0, false},
                                                             {col("c_should_sum"), 2, true},
                                                             {col("c_already_sum"), 3, true}};
  const int bill_sum = col("c_bill_sum");
  // Read where the database holds it, every cell made before the row's
  // cells are written.
  host::sql::FetchedRow fetched;
  // A line's cells, its paid amount 0 last: each line is appended whole.
  std::vector<host::dw::DataWindow::LineCell> cells;
  // The cells stand in the order of `writes`, so line[i] belongs to columns[i] in the fetch. The
  // paid amount has no entry in `writes`; it is set once to 0 and stays so for each appended line.
  // After this the vector must not grow, because `line` below points into its storage.
  for (const Write& w : writes) cells.push_back({w.column, Item()});
  cells.push_back({bill_sum, Item(Amount())});
  // 0 with the row's cells, 100 at the end, -1 when the read fails.
  // Held apart from the vectors: a cell written does not make the loop
  // read their bounds again.
  const std::span<const Write> columns(writes);
  host::dw::DataWindow::LineCell* const line = cells.data();
  auto fetch = [&]() -> long {
    const long rc = items.fetch(fetched);
    if (rc != 0) return rc;
    for (std::size_t i = 0; i < columns.size(); ++i) {
      // A cell that cannot be made is reported on the transaction as an error, so that it ends on
      // the same path as a failed read: partial lines dropped, error shown. The message counts
      // columns from 1: position 2 in the select list is named "column 3".
      if (!cell_of(fetched, columns[i].index, columns[i].amount, line[i].value)) {
        host::sqlca().report(host::sql::SqlStatus::error(
            host::sql::kErrBind, "column " + std::to_string(columns[i].index + 1) +
                                     ": text is no number for a decimal"));
        return -1;
      }
    }
    return 0;
  };

  // The first row is fetched ahead of the loop to tell "no open items" (100 at once) from the
  // normal end of the list (100 after some rows).
  long rc = fetch();
  // Unlike a refused tag, an empty result does not clear the counterpart in the header; the caller
  // learns of it through the -1.
  if (rc == 100) {
    host::messagebox(gvar.apptitle, kNoItems);
    items.close();
    lines.setredraw(true);
    return -1;
  }
  while (rc == 0) {
    // The same cell vector serves each row: it is appended first and refilled by the next fetch,
    // so the two steps cannot change places.
    lines.append_row(cells);
    rc = fetch();
  }
  if (rc == -1) {
    // A bill is never left with part of the counterpart's items.
    lines.reset();
    host::report_read_error(gvar.appname, &items);
    lines.setredraw(true);
    return -1;
  }
  items.close();
  lines.setredraw(true);
  return 1;
}

// ---------------------------------------------------------------- header entry

EventResult w_finance_bill_receipt::dw_1_itemchanged(Event& e) {
  if (host::is_null(e.arg(0)) || e.arg_long(0) < 1) return std::nullopt;
  const long row = static_cast<long>(e.arg_long(0));
  const std::string name = e.arg_dwo(1);
  // Null and empty are kept apart up to the counterpart read; the checks that take plain text see
  // null as "".
  const std::optional<std::string> data =
      host::is_null(e.arg(2)) ? std::nullopt : std::optional<std::string>(e.arg_string(2));
  // Set ahead of the checks, so an entry that is refused further down also marks the bill as
  // edited.
  mark_edited();
  if (host::same_name(name, "c_currency_no") || host::same_name(name, "coin_code")) {
    wf_set_amount();
  }
  // Return codes follow the DataWindow's itemchanged event: 1 rejects the value and holds the
  // focus in the field, 2 rejects it but lets the focus move on.
  if (!wf_input_valid(name, data.value_or(""))) return 1;
  if (wf_textset(name, data) == "0") return 1;
  wf_atuoset_paydate(name, row, data);
  if (name.empty()) return std::nullopt;
  auto& master = dw_1();
  // The steps below read the header row itself, not the event's data, so the entry has to be
  // committed first; if it is refused there, nothing further runs.
  if (master.accepttext() != 1) return std::nullopt;

  std::string column = host::lower_ascii(name);
  // A choice made through the picker button arrives under the button's name and is handled as an
  // edit of the counterpart column.
  if (column == m_v.button) column = m_v.counterpart;
  if (column == m_v.counterpart) {
    const long current = master.getrow();
    // Once the bill has a number its counterpart is fixed, since the lines belong to that
    // counterpart. The layout is asked for c_bill_no first, so that the row is not read for a
    // column it may lack.
    if (current > 0 && has_object(master, "c_bill_no") &&
        !master.text_at(current, "c_bill_no").empty()) {
      host::messagebox(gvar.apptitle, m_v.numbered);
      return 2;
    }
  }
  const std::string typed = trimmed(data);
  // The mode decides which amount can be entered, and a tab position of 0 closes a column to
  // entry. With "1" the line amounts are open and the header total closed; with any other value it
  // is the reverse, and the header takes over the lines' total as its starting value.
  if (column == "c_is_bybill") {
    if (typed == "1") {
      master.modify("c_bill_sum.TabSequence = 0");
      dw_2().modify("c_bill_sum.TabSequence = 21");
      wf_settle_auto(false);
    } else {
      master.modify("c_bill_sum.TabSequence = 21");
      dw_2().modify("c_bill_sum.TabSequence = 0");
      master.setitem(row, "c_bill_sum", lines_total());
    }
  } else if (column == m_v.counterpart) {
    // Blanks around the code are removed; a code of blanks alone becomes empty and is refused with
    // -1, just as null is.
    if (wf_get_recpay_data(data ? std::optional<std::string>(typed) : std::nullopt) == -1) {
      return 2;
    }
  } else if (column == "c_bill_sum") {
    // A new header total has to be distributed over the lines before the sheet amount is worked
    // out from the result.
    wf_settle_auto(false);
    wf_set_amount();
  } else if (column == "c_pay_way") {
    pay_way_changed(row, data.value_or(""));
  }
  return std::nullopt;
}

void w_finance_bill_receipt::pay_way_changed(long row, const std::string& data) {
  // A receipt method without a row keeps the rate in force; a null rate
  // counts as 1.
  Value rate(host::Decimal::parse(id_rate.to_string()).value_or(host::Decimal(1)));
  host::sql::select_into(host::sqlca(),
                         "select rate from t_base_pay_message where c_pay_way = :way",
                         {Value(data)}, {&rate});
  if (rate.is_null()) {
    id_rate = Amount::from_int(1);
  } else {
    id_rate = Amount::parse(rate.to_decimal().to_string()).value_or(Amount::from_int(1));
  }
  // With a header total the lines are spread afresh at the new rate. Otherwise, a null mode
  // included, the amounts entered on the lines stand and only their native amounts are recomputed.
  const std::optional<std::string> mode = dw_1().string_at(row, "c_is_bybill");
  if (mode && *mode == "0") {
    wf_settle_auto(false);
  } else {
    auto& lines = dw_2().dw();
    const int64_t n = lines.rowcount();
    if (n < 1) return;
    for (int64_t r = 1; r <= n; ++r) {
      const Amount unpaid = amount_or_zero(lines.item(r, "not_paid1"));
      const Amount native = native_amount(lines.item(r, "c_bill_sum").as_decimal(), id_rate);
      lines.set_item(r, "c_bill_sum_native", Item(native));
      // Judged line by line, so several overpaid lines bring several messages.
      if (overpaid_on_rate_change(native, unpaid)) host::messagebox(gvar.appname, kOverpaid);
    }
    // Done once after the loop, when all native amounts are in place, so the computed totals are
    // not rebuilt for each line.
    lines.groupcalc();
  }
  wf_set_amount();
}

EventResult w_finance_bill_receipt::dw_1_buttonclicked(Event& e) {
  if (host::is_null(e.arg(0)) || e.arg_long(0) < 1) return std::nullopt;
  const std::string ls_sql;
  const std::string ls_filter;
  // In this event the row is the first argument and the clicked button the third, unlike
  // itemchanged, where the column is the second.
  wf_botton_select(e.arg_dwo(2), static_cast<long>(e.arg_long(0)), ls_sql, ls_filter, "", "", "",
                   "", "");
  return std::nullopt;
}

// ---------------------------------------------------------------- lines

void w_finance_bill_receipt::line_amount_changed(long row, const std::string& data) {
  // Called by dw_2_itemchanged() after the entry was committed: c_bill_sum already holds the new
  // amount, and `data` is its text. Text that gives no number reaches native_amount() as a missing
  // amount, not as 0.
  auto& lines = dw_2().dw();
  const Amount unpaid = amount_or_zero(lines.item(row, "not_paid1"));
  const Value entered = host::dec(Value(data));
  const std::optional<Amount> typed =
      entered.is_null() ? std::nullopt : Amount::parse(entered.to_decimal().to_string());
  const Amount native = native_amount(typed, id_rate);
  lines.set_item(row, "c_bill_sum_native", Item(native));
  if (overpaid_on_entry(native, unpaid)) host::messagebox(gvar.appname, kOverpaid);
  // The totals must be recalculated before the header reads c_total_amount_original below. With
  // lines of 100 and 50 where the second becomes 70, the header then gets 170; read earlier it
  // could still be 150.
  lines.groupcalc();
  auto& master = dw_1();
  const long current = master.getrow();
  if (master.string_at(current, "c_is_bybill") == std::optional<std::string>("1")) {
    master.setitem(current, "c_bill_sum", lines.item(row, "c_total_amount_original"));
  }
}

Item w_finance_bill_receipt::lines_total() {
  auto& lines = dw_2().dw();
  // The total is a value of the whole grid that can be read on any row; row 1 is used, which needs
  // at least one line.
  return lines.rowcount() > 0 ? lines.item(1, "c_total_amount_original") : Item(Amount());
}

// A line taken off the bill takes its amount with it: received by line, the
// header total follows the lines left; as a header total, it is spread
// again over them.
EventResult w_finance_bill_receipt::ue_delete(Event&) {
  // False means no line was taken off, so the header total has nothing to follow.
  if (!of_delete_line()) return std::nullopt;
  auto& master = dw_1();
  const long row = master.getrow();
  if (row < 1) return std::nullopt;
  if (master.string_at(row, "c_is_bybill") == std::optional<std::string>("1")) {
    master.setitem(row, "c_bill_sum", lines_total());
  } else {
    wf_settle_auto(false);
  }
  return std::nullopt;
}

EventResult w_finance_bill_receipt::dw_2_itemchanged(Event& e) {
  if (host::is_null(e.arg(0)) || e.arg_long(0) < 1 || e.arg_dwo(1).empty()) return std::nullopt;
  const long row = static_cast<long>(e.arg_long(0));
  auto& lines = dw_2();
  const std::string data = trimmed(host::is_null(e.arg(2)) ? std::string() : e.arg_string(2));
  const std::string column = host::lower_ascii(e.arg_dwo(1));
  // A discount is judged before the entry is committed: one that is no
  // number could never be, and would get the platform's refusal instead of
  // the discount's own message.
  if (column == "c_discount" && !host::is_null(e.arg(2)) && !bill::discount_valid(data)) {
    host::messagebox(gvar.appname, "折扣必须是数字，而且应该大于 0 小于等于 1 。");
    // The discount falls back to 1, the full price, and the steps for other columns are skipped.
    lines.setitem(row, "c_discount", Item(Amount::from_int(1)));
    return std::nullopt;
  }
  if (lines.accepttext() != 1) return std::nullopt;
  if (column == "c_chr_selected") {
    // A tick settles the whole unpaid amount, a cleared one nothing; the
    // amount's own steps then run for the new amount.
    const Item amount = data == "1" ? lines.dw().item(row, "not_paid1") : Item(Amount());
    // Setting a cell from code does not raise itemchanged, so the event is triggered by hand
    // below. For an unpaid amount of 2600 a tick writes 2600 and the handler runs again as if 2600
    // had been typed into c_bill_sum; clearing the tick does the same with 0. The second run takes
    // the c_bill_sum branch, so it goes no deeper.
    lines.setitem(row, "c_bill_sum", amount);
    const std::optional<Amount> value = lines.dw().item(row, "c_bill_sum").as_decimal();
    host::EventArgs again{
        static_cast<long long>(row), host::DwoRef{"c_bill_sum"},
        value ? host::ScriptValue(bill::amount_text(*value)) : host::ScriptValue()};
    lines.trigger_event_ref("itemchanged", again);
  } else if (column == "c_bill_sum") {
    line_amount_changed(row, data);
  }
  wf_set_amount();
  return std::nullopt;
}

EventResult w_finance_bill_receipt::dw_2_doubleclicked(Event& e) {
  // The fourth argument names the object clicked; the row is taken from the grid's current row,
  // not from the event.
  if (host::lower_ascii(e.arg_dwo(3)) != "c_receipt_no") return std::nullopt;
  const long row = dw_2().getrow();
  if (row < 1) return std::nullopt;
  const std::optional<std::string> number = dw_2().string_at(row, "c_receipt_no");
  // Only a number of 14 characters is followed, such as RC002601010001; shorter or longer ones are
  // ignored without a message.
  if (number && host::len(Value(*number)).as_int64() == 14) wf_click_sheet();
  return std::nullopt;
}

// ---------------------------------------------------------------- check, save, approve

int w_finance_bill_receipt::wf_check_data() {
  auto& master = dw_1();
  const long row = master.getrow();
  if (row < 1) return -1;
  // Shows the message, puts the cursor on the field at fault and gives -1, so a check can return
  // its result directly. The column is null where no single header field is to blame.
  auto refuse = [&](const char* message, const char* column) {
    host::messagebox(gvar.appname, message);
    if (column != nullptr) {
      master.setcolumn(column);
      master.dw().setcolumn(column);
    }
    return -1;
  };
  if (trimmed(master.text_at(row, m_v.counterpart)).empty()) {
    return refuse(m_v.missing, m_v.counterpart);
  }
  if (trimmed(master.text_at(row, "c_pay_way")).empty()) {
    return refuse("请选择收款的方式！", "c_pay_way");
  }
  if (master.dw().item(row, "c_settle_date").is_null()) {
    return refuse("请输入有效的付款日期，格式：2000-1-1", "c_settle_date");
  }
  const std::optional<Amount> total = master.dw().item(row, "c_bill_sum").as_decimal();
  // A negative total passes; only a missing amount or exactly 0 is refused.
  if (!total || total->is_zero()) return refuse("收款的总金额必须不等于零！", "c_bill_sum");
  // A 0 from wf_filter_iszero() stops the save with no further message from here. The lines are
  // counted after this call, so the count below is of the lines it leaves.
  if (wf_filter_iszero() == 0) return -1;
  if (dw_2().dw().rowcount() == 0) return refuse("没有原始单据存在，不能保存！", nullptr);
  return 1;
}

EventResult w_finance_bill_receipt::ue_save(Event&) {
  of_save_bill();
  return std::nullopt;
}

EventResult w_finance_bill_receipt::ue_approve(Event&) {
  // Both kinds of bill are approved in the same master table, told apart by the sheet number. The
  // statement carries the operator and the host's current time.
  wf_approve_sheet(host::approval_statement("t_finance_recpay_master", gvar.operinfo.operid,
                                            host::host_now().to_string(), is_sheetno));
  return std::nullopt;
}

int w_finance_bill_receipt::wf_allocation_total_sum() {
  auto& master = dw_1();
  auto& lines = dw_2().dw();
  const host::dw::LayoutDef* layout = lines.layout();
  // The layouts differ in their columns, so a name is looked up among the layout's columns and its
  // computed fields before it is read. An unknown name gives an empty cell, which spread_total()
  // receives as a missing value.
  auto field = [&](int64_t r, const char* name) -> Item {
    if (layout == nullptr) return Item();
    bool known = layout->column_index(name) >= 0;
    for (const auto& c : layout->computes) known = known || host::same_name(c.name, name);
    return known ? lines.item(r, name) : Item();
  };
  std::vector<SpreadLine> spread;
  for (int64_t r = 1; r <= lines.rowcount(); ++r) {
    const std::optional<Amount> direction = field(r, "c_pay_type").as_decimal();
    // The kind is cut to a whole number, so -1 stays -1; a null kind is passed on as missing and
    // not as 0.
    spread.push_back(SpreadLine{
        direction ? std::optional<long>(static_cast<long>(direction->to_double())) : std::nullopt,
        field(r, "not_paid1").as_decimal(), field(r, "not_paid2").as_decimal()});
  }
  const Spread s =
      spread_total(master.dw().item(master.getrow(), "c_bill_sum").as_decimal(), spread);
  // The spread may stop before the last line: the first `visited` lines get new amounts, and those
  // after them keep what they had. The result counts from 0, the grid's rows from 1.
  for (std::size_t r = 0; r < s.visited; ++r) {
    lines.set_item(static_cast<int64_t>(r + 1), "c_bill_sum", Item(s.amounts[r]));
  }
  return 1;
}

}  // namespace fin::receivables
