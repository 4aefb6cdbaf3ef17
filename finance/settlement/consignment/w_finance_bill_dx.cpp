// The consignment settlement window; see w_finance_bill_dx.h.
#include "finance/settlement/consignment/w_finance_bill_dx.h"

#include <iterator>

#include "finance/bill/bill_scripts.h"
#include "finance/bill/cells.h"
#include "finance/host/dw/fetched_cells.h"
#include "finance/host/framework/expr_quote.h"
#include "finance/host/framework/globals.h"
#include "finance/host/framework/host_windows.h"
#include "finance/host/sql/embedded.h"
#include "finance/host/value/builtins.h"
#include "finance/settlement/consignment/batch_line.h"
#include "finance/settlement/consignment/dx_rules.h"
#include "finance/settlement/settlement_cells.h"
#include "finance/settlement/settlement_scripts.h"

namespace fin::settlement {

using host::gvar;
using host::Kind;
using host::ScriptMode;
using host::sqlca;
using host::Value;
using host::dw::Item;

namespace {

// One unapproved consignment bill per supplier and branch.
const UnapprovedRule kUnapproved{
    "t_finance_recpay_dx_master",
    "c_convert_no = 'DX' and (c_approve_tag <> '1' or c_approve_tag is null)",
    UnapprovedRule::Branches::header_or_all, "当前供应商有单号为 [",
    "] 的结算单未审核，请先审核或删除该单再填制新单！"};

// Open out-batches of a supplier up to a cut-off day, with their items. The
// dates are stored at 00:00:00; comparing their day keeps the whole cut-off
// day in.
const char* const kOpenBatches =
    "select b.c_branch_no, b.c_seq_no, b.c_convert_no, b.c_receipt_no, b.c_operation_date, "
    "b.c_entry_no, b.c_out_sum, b.c_dx_qty, b.c_al_qty, b.c_in_price, b.c_batch_no, "
    "e.c_entry_name, e.c_entry_subno, e.c_entry_clsno, e.c_dw_no, e.c_entry_size, "
    "e.c_product_extent, e.price from t_stock_batch_out b join t_base_entry_message e on "
    "e.c_entry_no = b.c_entry_no where b.c_sale_way = 'B' and b.c_dx_qty <> b.c_al_qty and "
    "b.c_paid_tag in ('0', '2') and substr(b.c_operation_date, 1, 10) <= :cutoff and "
    "b.c_supplierclient_no = :sup and b.c_branch_no like :branch escape '\\'";

}  // namespace

// The rule is handed over by address. It is a constant of this file and so outlives the windows
// that point to it.
w_finance_bill_dx::w_finance_bill_dx()
    : ConsignmentBill("w_finance_bill_dx", "dw_finance_dx_master", "dw_finance_dx_detail") {
  set_unapproved_rule(&kUnapproved);
}

const ScriptTable& w_finance_bill_dx::table() {
  using W = w_finance_bill_dx;
  // Built once, on the first call, and chained to the parent's table. Entries marked replace run
  // instead of the parent's script; the others run after it, which is why open can ask for the
  // parent's return value.
  static const ScriptTable t(
      "w_finance_bill_dx", &ConsignmentBill::table(),
      {
          host::script("", "open", &W::open),
          host::script("", "ue_new", &W::ue_new, ScriptMode::replace),
          host::script("", "ue_save", &W::ue_save, ScriptMode::replace),
          host::script("", "ue_generate", &W::ue_generate),
          host::script("", "ue_compute", &W::ue_compute),
          host::function("wf_select_ac_data", &W::wf_select_ac_data),
          host::script("dw_1", "itemchanged", &W::dw_1_itemchanged, ScriptMode::replace),
          host::script("dw_2", "itemchanged", &W::dw_2_itemchanged, ScriptMode::replace),
          host::script("dw_2", "doubleclicked", &W::dw_2_doubleclicked),
      });
  return t;
}

// ---------------------------------------------------------------- frame

EventResult w_finance_bill_dx::open(Event& e) {
  // -1 from the parent's open means the opening failed, so no bill is started.
  if (e.ancestorreturnvalue() == -1) return std::nullopt;
  open_bill(*this, consignment_supplier_filter());
  // Tab order 0 makes the column read-only: a branch login cannot move the bill to another branch.
  if (gvar.branch_login()) dw_1().dw().settaborder("c_branch_no", 0);
  return std::nullopt;
}

EventResult w_finance_bill_dx::ue_new(Event&) {
  start_new_bill(StampDates::cutoff_and_settle);
  return std::nullopt;
}

EventResult w_finance_bill_dx::ue_save(Event&) {
  of_save_bill();
  return std::nullopt;
}

// ---------------------------------------------------------------- header

EventResult w_finance_bill_dx::dw_1_itemchanged(Event& e) {
  const long row = bill::changed_row(e);
  if (row < 1) return std::nullopt;
  auto& master = dw_1();
  // Takes the typed text into the row first, so that the reads below see the new value. If the
  // text is not accepted, nothing further happens.
  if (master.accepttext() != 1) return std::nullopt;
  mark_edited(true);
  std::string column = host::lower(Value(e.arg_dwo(1))).as_string();
  // The picker beside the supplier column reports under its own name; from here on both are
  // handled as the supplier column.
  if (column == "cb_c_supplier_no") column = "c_supplier_no";
  // The lines were listed up to the old cut-off date and for the old branch, so a change of either
  // one drops them.
  if (column == "c_end_date") {
    empty_lines();
  } else if (column == "c_branch_no") {
    delete_all_lines();
  }
  if (column != "c_supplier_no") return std::nullopt;

  const bool null_data = host::is_null(e.arg(2));
  const std::string data = null_data ? std::string() : e.arg_string(2);
  // Clearing the field ends quietly. A null goes on to check_supplier as an empty code.
  if (!null_data && data.empty()) return std::nullopt;
  const Item end = master.dw().item(row, "c_end_date");
  // A default CellDateTime counts as no date, just like a null. The cut-off is required before a
  // supplier can be named.
  if (end.is_null() || (end.is_datetime() && end.dt() == host::dw::CellDateTime{})) {
    host::messagebox(gvar.apptitle, "请先设置结算截止日期!");
    master.settext("");
    return 1;
  }
  SupplierRow supplier;
  // The return values are those of itemchanged: 1 rejects the value and holds the focus in the
  // field, 2 rejects it but lets the focus move on.
  switch (check_supplier(data, supplier)) {
    case Refusal::none:
      break;
    case Refusal::not_found:
      return 2;
    default:
      master.settext("");
      return 1;
  }
  wf_textset("c_supplier_no", data);
  copy_supplier(row, supplier);
  // The lines still belong to the supplier named before; the new ones come with the next
  // ue_generate or ue_compute.
  empty_lines();
  return std::nullopt;
}

// ---------------------------------------------------------------- lines

EventResult w_finance_bill_dx::dw_2_itemchanged(Event& e) {
  const long row = bill::changed_row(e);
  if (row < 1) return std::nullopt;
  auto& lines = dw_2();
  if (lines.accepttext() != 1) return std::nullopt;
  const Value data = host::trim(Value(e.arg_string(2)));
  if (host::lower(Value(e.arg_dwo(1))).as_string() == "c_cur_qty") {
    const host::dw::CellDecimal due =
        bill::amount_at(lines.dw(), row, "current_yj").value_or(host::dw::CellDecimal());
    // A text that is no number counts 0, as the platform converts it.
    const host::dw::CellDecimal entered =
        host::dw::CellDecimal::parse(host::dec(data).to_decimal().to_string())
            .value_or(host::dw::CellDecimal());
    // With 6 due, entering 2 brings a message and goes on to the new total, while entering 7 is
    // rejected by the next check with 1, before the total is touched.
    if (due > entered) {
      host::messagebox(gvar.appname, "应结数量小于实结数量!");
      lines.dw().setfocus();
    }
    if (entered > due) {
      lines.dw().setfocus();
      host::messagebox(gvar.appname, "不允许结算数量大于本次应结数量!");
      return 1;
    }
    dw_toolbar().of_set_property("保存", "enabled", true);
  }
  wf_set_amount();
  return std::nullopt;
}

EventResult w_finance_bill_dx::dw_2_doubleclicked(Event& e) {
  const long row = static_cast<long>(e.arg_long(2));
  // Row 0 is a double click outside the lines, for instance on the heading.
  if (row == 0) return std::nullopt;
  wf_sheet_op(bill::text_at(dw_2().dw(), row, "c_batch_no").value_or(""));
  return std::nullopt;
}

EventResult w_finance_bill_dx::ue_generate(Event&) {
  wf_get_recpay_data();
  return std::nullopt;
}

EventResult w_finance_bill_dx::ue_compute(Event&) {
  // Takes over a supplier code still being typed, so that the check below does not read the old
  // one.
  dw_1().accepttext();
  const std::optional<std::string> supplier = bill::text_at(dw_1().dw(), 1, "c_supplier_no");
  if (!supplier || supplier->empty()) {
    host::messagebox(gvar.apptitle, "该先选择供应商和设置结算截止日期!");
    return std::nullopt;
  }
  dw_2().dw().setredraw(false);
  wf_get_recpay_data();
  dw_2().dw().setredraw(true);
  return std::nullopt;
}

// The checks come first and the lines are removed after them, so a refusal up to that point leaves
// the lines as they were. After that the old lines are gone, even when the read fails or finds
// nothing.
int w_finance_bill_dx::wf_get_recpay_data() {
  auto& master = dw_1();
  auto& lines = dw_2().dw();
  if (master.accepttext() != 1) return -1;
  const long head = master.getrow();
  if (head < 1) return -1;
  // Compares with exactly "1", so a bill with a null tag passes as unapproved.
  if (bill::text_at(master.dw(), head, "c_approve_tag") == "1") {
    host::messagebox(gvar.apptitle, "当前单据已审核！", host::Icon::exclamation);
    return -1;
  }
  const std::optional<std::string> supplier = bill::text_at(master.dw(), head, "c_supplier_no");
  const Item end = master.dw().item(head, "c_end_date");
  // Without a date the cut-off is bound as null. No day compares as less than or equal to null, so
  // the read finds no batches.
  const std::optional<std::string> cutoff =
      end.is_datetime() ? std::optional(end.dt().date_string()) : std::nullopt;
  if (!supplier || supplier->empty()) return -1;
  std::optional<std::string> branch = bill::text_at(master.dw(), head, "c_branch_no");
  if (branch) branch = host::trim(Value(*branch)).as_string();

  // Despite the variable's name, bill::text_at still finds the namespace, since a lookup before ::
  // skips variables.
  const std::string bill = bill::text_at(master.dw(), head, "c_bill_no").value_or("");
  // Only a bill without a number is checked. A stored one is itself unapproved here and would be
  // found as its own obstacle.
  if (bill.empty()) {
    if (const std::string other = unapproved_bill(kUnapproved, *supplier, branch); !other.empty()) {
      tell_unapproved(kUnapproved, other);
      return -1;
    }
  }
  const std::optional<std::string> pattern = branch_like(branch, AllMatch::exact);

  setredraw(false);
  lines.setredraw(false);
  // Rows hidden by a filter are out of reach of deleterow, so the filter is lifted before the
  // lines are removed.
  lines.setfilter("");
  lines.filter();
  // Stored lines are deleted row by row so that the next save also deletes them in the database.
  // Lines never saved can simply be reset.
  if (!bill::text_at(master.dw(), head, "c_bill_no").value_or("").empty()) {
    while (lines.rowcount() > 0) lines.deleterow(1);
  } else {
    lines.reset();
  }
  auto redraw_on = [&] {
    lines.setredraw(true);
    setredraw(true);
  };
  auto param = [](const std::optional<std::string>& s) {
    return s ? Value(*s) : Value::null(Kind::String);
  };
  host::sql::Cursor lcur_supcust_data(sqlca(), kOpenBatches);
  // The values are given in the order in which :cutoff, :sup and :branch appear in the query.
  host::sql::open(lcur_supcust_data, sqlca(), {param(cutoff), Value(*supplier), param(pattern)});

  // Each row's columns are fetched straight into cells.
  static constexpr Kind kKinds[] = {
      Kind::String,  Kind::Decimal, Kind::String,  Kind::String,  Kind::String, Kind::String,
      Kind::Decimal, Kind::Decimal, Kind::Decimal, Kind::Decimal, Kind::String, Kind::String,
      Kind::String,  Kind::String,  Kind::String,  Kind::String,  Kind::String, Kind::Decimal};
  // The names index v and must keep the order of the select list and of kKinds. A column added to
  // one has to be added to all three.
  enum {
    b_branch,
    seq,
    convert,
    receipt,
    day,
    entry,
    out_sum,
    dx_qty,
    al_qty,
    in_price,
    batch,
    name,
    subno,
    clsno,
    dw_no,
    size,
    extent,
    price
  };
  Item v[std::size(kKinds)];
  const auto fetch = [&] { return host::dw::fetch_cells(lcur_supcust_data, sqlca(), kKinds, v); };
  auto fail = [&] {
    host::report_read_error(gvar.appname, &lcur_supcust_data);
    redraw_on();
    return -1;
  };
  // The first row is fetched ahead of the loop to tell its three outcomes apart: 0 is a row, 100
  // is no row at all, -1 is an error.
  long rc = fetch();
  if (rc == -1) return fail();
  if (rc == 100) {
    redraw_on();
    host::messagebox(gvar.apptitle, "此单位在 " + cutoff.value_or("") + " 前已没有代销帐款信息！");
    lcur_supcust_data.close();
    master.dw().setfocus();
    return -1;
  }
  // Columns by number: each line is appended whole with its cells.
  const BatchLineColumns c(*lines.layout(), "c_num1", "c_yj_qty", "c_ac_qty", "c_ac_price");
  const int c_operation_date = c.of("c_operation_date");
  while (rc == 0) {
    // The values are listed in the order batch_line_cells expects, which is not the fetch order:
    // the sequence number comes before the branch here.
    const auto cells = batch_line_cells(
        c,
        {v[seq], v[b_branch], v[convert], v[receipt], v[entry], v[batch], v[out_sum], v[dx_qty],
         v[al_qty], v[in_price], v[name], v[subno], v[clsno], v[dw_no], v[size], v[extent],
         v[price]},
        [&] {
          return host::dw::DataWindow::LineCell{c_operation_date, day_item(v[day])};
        });
    lines.append_row(cells);
    rc = fetch();
  }
  if (rc == -1) return fail();
  lcur_supcust_data.close();
  dw_toolbar().of_set_property("保存", "enabled", true);
  // Runs once after the last line, while redraw is still off, so the window is painted with lines
  // and total together.
  wf_set_amount();
  redraw_on();
  return 1;
}

void w_finance_bill_dx::wf_select_ac_data() {
  select_ac_data(*this, SalesQuantity::without_returns);
}

}  // namespace fin::settlement
