// The later consignment settlement window; see w_finance_bill_dx_v6.h.
#include "finance/settlement/consignment/w_finance_bill_dx_v6.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

#include "finance/bill/bill_scripts.h"
#include "finance/bill/cells.h"
#include "finance/host/dw/fetched_cells.h"
#include "finance/host/dw/value_bridge.h"
#include "finance/host/framework/expr_quote.h"
#include "finance/host/framework/globals.h"
#include "finance/host/framework/host_windows.h"
#include "finance/host/sql/embedded.h"
#include "finance/host/svc/services.h"
#include "finance/host/ui/menu.h"
#include "finance/host/ui/runtime.h"
#include "finance/host/value/builtins.h"
#include "finance/settlement/consignment/batch_line.h"
#include "finance/settlement/consignment/dx_rules.h"
#include "finance/settlement/consignment/line_figures.h"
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

// Settles a supplier's consignment goods in one of two modes, which wf_dwini fixes in ib_dx_mode
// while the window is created. Batch mode lists open out-batches through wf_get_recpay_data; sales
// mode lists daily sales through wf_select_ac_data and writes the header totals. The supplier edit
// sets the start of the period from the same conditions that later pick the lines. ue_generate and
// ue_compute then fill dw_2, and ue_save stores the bill. The detail layout, the line checks, the
// double click and the popup menu follow the mode too.
Value param(const std::optional<std::string>& s) {
  return s ? Value(*s) : Value::null(Kind::String);
}

// The day of a datetime cell as "yyyy-mm-dd"; none for a null.
std::optional<std::string> day_of(const Item& v) {
  if (!v.is_datetime()) return std::nullopt;
  return v.dt().date_string();
}

// The sales amount shown as a whole number: round() of the fetched sum's
// decimal (half away from zero), without the general call. A sum too wide
// for 18 digits goes the general way, which refuses one beyond a long.
Item whole_amount(const Item& sum) {
  // A null sum stays null and does not turn into 0.
  if (sum.is_null()) return Item();
  constexpr int64_t kNarrow = 1'000'000'000'000'000'000;
  const auto m = sum.dec().mantissa();
  // 124.5 has the mantissa 1245 and becomes 125; -124.5 becomes -125.
  if (m < kNarrow && m > -kNarrow) return Item(sum.dec().rounded(0).to_int());
  return Item(host::Decimal::from_coefficient(m, sum.dec().scale()).round(0).to_int64());
}

// An out-batch is open while a quantity is left to settle and its movement
// is one settled here. Dates are stored at 00:00:00: comparing their day
// keeps both ends of the period in.
const char* const kOpenBatchFilter =
    "b.c_sale_way = 'B' and b.c_paid_tag in ('0', '2') and b.c_dx_qty <> b.c_al_qty and "
    "b.c_convert_no not in ('IO', 'MO', 'DO', 'RO', 'CS')";

// The null test is needed because a null tag is not equal to '0' in SQL; without it, days never
// tagged would drop out of the settlement.
const char* const kUnsettledSalesFilter =
    "item_c_supplier_tag = 'B' and (c_dx_tag = '0' or c_dx_tag is null)";

// The supplier's unapproved bill, for a bill not saved yet: any branch when
// the header's branch is exactly "ALL", else that branch or "ALL".
const UnapprovedRule kUnapproved{"t_finance_recpay_dx_master",
                                 "(c_approve_tag <> '1' or c_approve_tag is null)",
                                 UnapprovedRule::Branches::header_or_all, "当前供应商有单号为 [",
                                 "] 的结算单未审核\n\n请先审核或删除该单再填制新单！"};

}  // namespace

// The window starts with the batch layout; wf_dwini exchanges it when the setting asks for sales
// mode.
w_finance_bill_dx_v6::w_finance_bill_dx_v6()
    : ConsignmentBill("w_finance_bill_dx_v6", "dw_finance_dx_master_v6",
                      "dw_finance_dx_detail_v6") {
  set_unapproved_rule(&kUnapproved);
}

const ScriptTable& w_finance_bill_dx_v6::table() {
  using W = w_finance_bill_dx_v6;
  // Entries marked replace run instead of the parent's script, the others after it. The right
  // click is replaced so that the parent's menu does not appear besides the one chosen by mode.
  static const ScriptTable t(
      "w_finance_bill_dx_v6", &ConsignmentBill::table(),
      {
          host::script("", "open", &W::open),
          host::script("", "ue_new", &W::ue_new, ScriptMode::replace),
          host::script("", "ue_save", &W::ue_save, ScriptMode::replace),
          host::script("", "ue_generate", &W::ue_generate),
          host::script("", "ue_compute", &W::ue_compute),
          host::script("dw_1", "itemchanged", &W::dw_1_itemchanged, ScriptMode::replace),
          host::script("dw_2", "itemchanged", &W::dw_2_itemchanged, ScriptMode::replace),
          host::script("dw_2", "doubleclicked", &W::dw_2_doubleclicked),
          host::script("dw_2", "rbuttondown", &W::dw_2_rbuttondown, ScriptMode::replace),
      });
  return t;
}

void w_finance_bill_dx_v6::create() {
  // Must come first: the lines below work on controls that the parent creates.
  ConsignmentBill::create();
  dw_2().width = 3442;
  // The set-up runs once, after the controls exist and before the first
  // bill is started.
  wf_dwini();
}

int w_finance_bill_dx_v6::wf_dwini() {
  const std::optional<std::string> mode = host::gfunc.of_get_sysvar("sys_dx_account_mode");
  // Anything but "1" after trimming means batch mode, including a missing setting, an empty one
  // and "01". The mode is read once, so a later change of the setting reaches only windows opened
  // after it.
  ib_dx_mode = !mode || host::trim(Value(*mode)).as_string() != "1";
  if (!ib_dx_mode) {
    dw_2().set_dataobject("dw_finance_dx_detail_v4");
    // A new layout loses its connection to the database, so dw_2 is connected again before it can
    // read or save.
    dw_2().settransobject_sqlca();
    // The browse page lists the lines of the bill chosen there: in this
    // mode they are stored with the sales lines, not with the batch lines.
    dw_browse_detail().set_dataobject("dw_finance_dx_detail_v4");
  }
  // Today becomes the initial value of the three date columns, as in
  // c_end_date.initial='2026-12-14', so a newly inserted header row already carries it. That is
  // why ue_new asks for no date stamps.
  const std::string today = host::host_today().date_string();
  for (const char* column : {"c_start_date", "c_end_date", "c_settle_date"}) {
    dw_1().modify(std::string(column) + ".initial='" + today + "'");
  }
  // Tab order 0 makes the branch read-only for a branch login.
  if (gvar.branch_login()) dw_1().dw().settaborder("c_branch_no", 0);
  // The parent's set-up comes last, when the layouts and initial values it may work with are in
  // place.
  return ConsignmentBill::wf_dwini();
}

std::string w_finance_bill_dx_v6::detail_print_layout() const {
  // The print layout has to match the detail layout chosen in wf_dwini, as the two modes have
  // different line columns.
  return ib_dx_mode ? "dw_finance_dx_detail_print_v6" : "dw_finance_dx_detail_print_v4";
}

// ---------------------------------------------------------------- frame

EventResult w_finance_bill_dx_v6::open(Event& e) {
  // -1 from the parent's open means the opening failed, so no bill is started.
  if (e.ancestorreturnvalue() == -1) return std::nullopt;
  open_bill(*this, consignment_supplier_filter());
  return std::nullopt;
}

EventResult w_finance_bill_dx_v6::ue_new(Event&) {
  // The header row takes its dates from the initial values set in wf_dwini, so nothing is stamped
  // here.
  start_new_bill(StampDates::none);
  return std::nullopt;
}

EventResult w_finance_bill_dx_v6::ue_save(Event&) {
  of_save_bill();
  return std::nullopt;
}

EventResult w_finance_bill_dx_v6::ue_generate(Event&) {
  // The one place where the mode picks the source of the lines; ue_compute comes through here as
  // well.
  if (ib_dx_mode) {
    wf_get_recpay_data();
  } else {
    wf_select_ac_data();
  }
  return std::nullopt;
}

EventResult w_finance_bill_dx_v6::ue_compute(Event& e) {
  // Takes over a supplier code still being typed, so that the check below sees the current one.
  dw_1().accepttext();
  const std::optional<std::string> supplier = bill::text_at(dw_1().dw(), 1, "c_supplier_no");
  if (!supplier || supplier->empty()) {
    host::messagebox(gvar.apptitle, "该先选择供应商和设置结算截止日期!");
    return std::nullopt;
  }
  return ue_generate(e);
}

// ---------------------------------------------------------------- header

EventResult w_finance_bill_dx_v6::dw_1_itemchanged(Event& e) {
  const long row = bill::changed_row(e);
  if (row < 1) return std::nullopt;
  auto& master = dw_1();
  // The name is kept as it came in, next to the lower-case copy used for comparing: a refusal has
  // to write back to the very object that was edited, column or picker.
  const std::string edited = e.arg_dwo(1);
  std::string column = host::lower(Value(edited)).as_string();
  if (column == "cb_c_supplier_no") column = "c_supplier_no";

  if (column == "c_supplier_no") {
    const bool null_data = host::is_null(e.arg(2));
    const std::string data = null_data ? std::string() : e.arg_string(2);
    // Clearing the field ends quietly. A null goes on to check_supplier as an empty code.
    if (!null_data && data.empty()) return std::nullopt;
    SupplierRow supplier;
    // An unknown supplier is rejected with 2, which lets the focus leave the field; other refusals
    // return 1, which holds it there.
    switch (check_supplier(data, supplier)) {
      case Refusal::none:
        break;
      case Refusal::not_found:
        return 2;
      default:
        // Aimed at the edited object: a picked code is put back by the
        // picker itself.
        master.setitem(row, edited, Item(std::string()));
        return 1;
    }
    Value first = Value::initial(Kind::String);
    // The start of the period is the supplier's earliest open batch or unsettled sales day. The
    // filters are those of the later listing, so a day whose rows could never be listed does not
    // pull the start back. The branch is not part of the condition.
    if (ib_dx_mode) {
      host::sql::select_into(sqlca(),
                             std::string("select min(b.c_operation_date) from t_stock_batch_out b "
                                         "where b.c_supplierclient_no = :code and ") +
                                 kOpenBatchFilter,
                             {Value(data)}, {&first});
    } else {
      host::sql::select_into(sqlca(),
                             std::string("select min(c_operation_date) from t_da_jxc_daysum "
                                         "where c_main_sup = :code and ") +
                                 kUnsettledSalesFilter,
                             {Value(data)}, {&first});
    }
    // min() over no rows gives null, so a supplier with nothing open starts today.
    const std::string start = first.is_null() || first.as_string().empty()
                                  ? host::host_today().date_string()
                                  : first.as_string();
    const auto start_date = host::dw::CellDateTime::parse(start);
    // A text that is no date leaves the start null, and a null bound later matches no rows.
    master.setitem(row, "c_start_date", start_date ? Item(*start_date) : Item());
    wf_textset("c_supplier_no", data);
    copy_supplier(row, supplier);
    // The lines shown were listed for the former supplier.
    empty_lines();
  } else if (column == "c_end_date") {
    // The period has changed, so the lines no longer fit it. A new branch below calls for the
    // same.
    empty_lines();
  } else if (column == "c_branch_no") {
    delete_all_lines();
  }
  // Reached by accepted changes in any column. A refused supplier has returned before this and
  // leaves the edit state alone.
  mark_edited();
  return std::nullopt;
}

// ---------------------------------------------------------------- lines

EventResult w_finance_bill_dx_v6::dw_2_itemchanged(Event& e) {
  const long row = bill::changed_row(e);
  if (row < 1) return std::nullopt;
  // Sales lines have neither a quantity check nor a new total here; the change just marks the bill
  // as edited.
  if (ib_dx_mode) {
    auto& lines = dw_2().dw();
    if (host::lower(Value(e.arg_dwo(1))).as_string() == "c_cur_qty") {
      const auto dx = bill::amount_at(lines, row, "c_dx_qty");
      const auto al = bill::amount_at(lines, row, "c_al_qty");
      std::optional<host::dw::CellDecimal> due;
      // What is left to settle is c_dx_qty less what earlier settlements took in c_al_qty. If
      // either is null there is no amount due, and both checks below are passed over.
      if (dx && al) due = *dx - *al;
      const Value data = host::trim(Value(e.arg_string(2)));
      const std::optional<host::dw::CellDecimal> entered = script_amount(host::dec(data));
      // Settling less than is due is allowed after a message. With 6 due, 2 goes on to the new
      // total, while 7 stops at the next check.
      if (due && entered && *due > *entered) {
        host::messagebox(gvar.appname, "应结数量小于实结数量!");
      }
      if (due && entered && *entered > *due) {
        host::messagebox(gvar.appname, "不允许结算数量大于本次应结数量!");
        // 1 rejects the value, so the old quantity stays, the total is not recomputed and the bill
        // is not marked as edited.
        return 1;
      }
    }
    wf_set_amount();
  }
  mark_edited();
  return std::nullopt;
}

EventResult w_finance_bill_dx_v6::dw_2_doubleclicked(Event& e) {
  const long row = static_cast<long>(e.arg_long(2));
  // Row 0 is a click outside the lines. Sales lines carry no batch whose document could be opened.
  if (row == 0 || !ib_dx_mode) return std::nullopt;
  wf_sheet_op(bill::text_at(dw_2().dw(), row, "c_batch_no").value_or(""));
  return std::nullopt;
}

EventResult w_finance_bill_dx_v6::dw_2_rbuttondown(Event& e) {
  // In batch mode the lines keep every item; otherwise an unapproved
  // bill's "增加" and "删除" are hidden.
  detail_popup(*this, static_cast<long>(e.arg_long(2)),
               ib_dx_mode ? UnapprovedLines::kept : UnapprovedLines::hidden);
  return std::nullopt;
}

// ---------------------------------------------------------------- batch mode

int w_finance_bill_dx_v6::wf_get_recpay_data() {
  auto& master = dw_1();
  auto& lines = dw_2().dw();
  // A header text that cannot be accepted stops the listing, since the period and supplier below
  // would be read from old values.
  if (master.accepttext() != 1) return -1;
  const long head = master.getrow();
  if (head <= 0) return -1;
  // Compares with exactly "1", so a null tag passes as unapproved here.
  if (bill::text_at(master.dw(), head, "c_approve_tag") == "1") {
    host::messagebox(gvar.apptitle, "当前单据已审核！", host::Icon::exclamation);
    return -1;
  }
  const std::optional<std::string> supplier = bill::text_at(master.dw(), head, "c_supplier_no");
  const std::optional<std::string> start = day_of(master.dw().item(head, "c_start_date"));
  const std::optional<std::string> end = day_of(master.dw().item(head, "c_end_date"));
  if (!supplier || supplier->empty()) return -1;
  // Rows hidden by a filter would escape the removal below, so the filter is lifted first.
  lines.setfilter("");
  lines.filter();
  // A bill without a number must not stand beside another unapproved bill of the supplier. A
  // stored bill skips the check, as it would find itself. Its lines are deleted one by one so that
  // the next save also removes them from the database, while unsaved lines are just reset.
  if (bill::text_at(master.dw(), head, "c_bill_no").value_or("").empty()) {
    const std::string other =
        unapproved_bill(kUnapproved, *supplier, bill::text_at(master.dw(), head, "c_branch_no"));
    if (!other.empty()) {
      tell_unapproved(kUnapproved, other);
      return -1;
    }
    lines.reset();
  } else {
    while (lines.rowcount() > 0) lines.deleterow(1);
  }
  const std::optional<std::string> branch = bill::text_at(master.dw(), head, "c_branch_no");
  // Only a null stops here; an empty text goes on to branch_like.
  if (!branch) {
    host::messagebox(gvar.apptitle, "机构不能为空");
    return -1;
  }
  const std::optional<std::string> pattern = branch_like(branch, AllMatch::any_case);

  host::sql::Cursor lcur_supcust_data(
      sqlca(),
      std::string(
          "select b.c_seq_no, b.c_branch_no, b.c_convert_no, b.c_receipt_no, "
          "b.c_operation_date, b.c_entry_no, b.c_out_qty, b.c_out_price, b.c_out_sum, "
          "b.c_batch_no, b.in_c_convert_no, b.c_acc_date, b.c_valid_date, b.c_in_price, "
          "b.c_dx_qty, b.c_al_qty, e.c_entry_name, e.c_entry_subno, e.c_entry_clsno, e.c_dw_no, "
          "e.c_entry_size, e.c_product_extent, e.c_buy_tax, e.price from t_stock_batch_out b "
          "join t_base_entry_message e on e.c_entry_no = b.c_entry_no where ") +
          kOpenBatchFilter +
          " and b.c_supplierclient_no = :sup and substr(b.c_operation_date, 1, 10) >= :start "
          "and substr(b.c_operation_date, 1, 10) <= :end and b.c_branch_no like :branch "
          "escape '\\'");
  // The values follow the order of :sup, :start, :end and :branch in the query. A missing date is
  // bound as null, and a comparison with null is never true, so no batch is found.
  host::sql::open(lcur_supcust_data, sqlca(),
                  {Value(*supplier), param(start), param(end), param(pattern)});
  // Each row's columns are fetched straight into cells.
  static constexpr Kind kKinds[] = {
      Kind::Decimal,  Kind::String,  Kind::String,  Kind::String,  Kind::String,  Kind::String,
      Kind::Decimal,  Kind::Decimal, Kind::Decimal, Kind::String,  Kind::String,  Kind::DateTime,
      Kind::DateTime, Kind::Decimal, Kind::Decimal, Kind::Decimal, Kind::String,  Kind::String,
      Kind::String,   Kind::String,  Kind::String,  Kind::String,  Kind::Decimal, Kind::Decimal};
  // These names index v and must keep the order of the select list and of kKinds, 24 entries in
  // each.
  enum {
    seq,
    b_branch,
    convert,
    receipt,
    day,
    entry,
    out_qty,
    out_price,
    out_sum,
    batch,
    in_convert,
    acc_date,
    valid_date,
    in_price,
    dx_qty,
    al_qty,
    name,
    subno,
    clsno,
    dw_no,
    size,
    extent,
    buy_tax,
    price
  };
  // One set of cells serves the whole read: every fetch fills it again, so the loop may move
  // values out of it once they are no longer needed.
  Item v[std::size(kKinds)];
  const auto fetch = [&] { return host::dw::fetch_cells(lcur_supcust_data, sqlca(), kKinds, v); };
  auto fail = [&] {
    host::report_read_error(gvar.appname, &lcur_supcust_data);
    lines.setredraw(true);
    return -1;
  };
  // The first row is fetched before the loop so that an empty result (100) gets its own message,
  // apart from an error (-1) and from the normal end of the rows.
  long rc = fetch();
  if (rc == -1) return fail();
  if (rc == 100) {
    host::messagebox(gvar.apptitle, "此单位目前没有代销帐款信息！");
    lcur_supcust_data.close();
    lines.setredraw(true);
    return -1;
  }
  // Columns by number: each line is appended whole with its cells.
  const BatchLineColumns c(*lines.layout(), "c_out_sum", "c_dx_qty", "c_al_qty", "c_in_price");
  // The numbers are looked up once ahead of the loop, which saves a search by name for every line.
  const int c_operation_date = c.of("c_operation_date"), c_out_qty = c.of("c_out_qty"),
            c_out_price = c.of("c_out_price"), in_c_convert_no = c.of("in_c_convert_no"),
            c_acc_date = c.of("c_acc_date"), in_c_operation_date = c.of("in_c_operation_date"),
            c_tax = c.of("tax"), c_cost_sum = c.of("c_cost_sum");
  while (rc == 0) {
    using Cell = host::dw::DataWindow::LineCell;
    // Taken before the cells are built, because v[out_sum] itself is handed to batch_line_cells
    // and need not hold its value afterwards.
    const Item cost_sum = whole_amount(v[out_sum]);
    // The common cells are listed in the order batch_line_cells expects, with branch second and
    // amounts together; the functions after them add the columns that this layout has in addition.
    const auto cells = batch_line_cells(
        c,
        {v[seq], v[b_branch], v[convert], v[receipt], v[entry], v[batch], v[out_sum], v[dx_qty],
         v[al_qty], v[in_price], v[name], v[subno], v[clsno], v[dw_no], v[size], v[extent],
         v[price]},
        // The line keeps the day of the batch: the column holds ten characters.
        [&] {
          // "2026-11-20 00:00:00" is cut to "2026-11-20"; a null day stays null.
          return Cell{c_operation_date,
                      v[day].is_null() ? Item() : Item(std::string(v[day].str().substr(0, 10)))};
        },
        [&] {
          return Cell{c_out_qty, std::move(v[out_qty])};
        },
        [&] {
          return Cell{c_out_price, std::move(v[out_price])};
        },
        [&] {
          return Cell{in_c_convert_no, std::move(v[in_convert])};
        },
        [&] {
          return Cell{c_acc_date, std::move(v[acc_date])};
        },
        [&] {
          return Cell{in_c_operation_date, std::move(v[valid_date])};
        },
        [&] {
          return Cell{c_tax, std::move(v[buy_tax])};
        },
        [&] {
          return Cell{c_cost_sum, cost_sum};
        });
    lines.append_row(cells);
    rc = fetch();
  }
  // The loop ends on any result but 0, so an error in the middle has to be told apart from the end
  // of the rows.
  if (rc == -1) return fail();
  lcur_supcust_data.close();
  lines.setredraw(true);
  // The totals are recomputed once, after the last line is in, and not for every appended row.
  mark_edited();
  wf_recompute_amt();
  return 1;
}

// ---------------------------------------------------------------- sales mode

void w_finance_bill_dx_v6::wf_select_ac_data() {
  // Fills dw_2 with one line per row of daily sales and adds up the tax on the way. The header
  // totals are written at the very end, so a return before that leaves them unchanged.
  auto& master = dw_1();
  auto& lines = dw_2().dw();
  master.accepttext();
  const long head = master.getrow();
  if (head < 1) return;
  // An approved bill is left alone without a message, unlike in batch mode.
  if (bill::text_at(master.dw(), head, "c_approve_tag") == "1") return;
  const std::optional<std::string> raw = bill::text_at(master.dw(), head, "c_supplier_no");
  // A code of blanks counts as missing. The trimmed text serves this test alone; the queries use
  // the code as it stands in the header.
  if (!raw || host::trim(Value(*raw)).as_string().empty()) {
    host::messagebox(gvar.apptitle, "请选择付款的供应商!");
    master.dw().setcolumn("c_supplier_no");
    master.setcolumn("c_supplier_no");
    return;
  }
  const std::optional<std::string> branch = bill::text_at(master.dw(), head, "c_branch_no");
  const std::string supplier = *raw;
  const std::optional<std::string> start = day_of(master.dw().item(head, "c_start_date"));
  const std::optional<std::string> end = day_of(master.dw().item(head, "c_end_date"));
  // Starts at 0 and turns to none as soon as one line has no tax amount; see the end of the loop.
  std::optional<host::dw::CellDecimal> tax_total = host::dw::CellDecimal();
  lines.setfilter("");
  lines.filter();
  // Stored lines are deleted row by row so that the save removes them from the database too. An
  // unsaved bill is first checked against other unapproved bills of the supplier, before its lines
  // are reset.
  if (!bill::text_at(master.dw(), head, "c_bill_no").value_or("").empty()) {
    while (lines.rowcount() >= 1) lines.deleterow(1);
  } else {
    const std::string other = unapproved_bill(kUnapproved, supplier, branch);
    if (!other.empty()) {
      tell_unapproved(kUnapproved, other);
      return;
    }
    lines.reset();
  }

  // The order by is needed by the loop, which reads the product table only when the product
  // changes.
  host::sql::Cursor ac_sup(
      sqlca(),
      std::string("select c_entry_no, c_operation_date, c_branch_no, c_so_qty, c_pos_qty, "
                  "c_so_sum, c_pos_sum, c_supplier_c_in_price from t_da_jxc_daysum where "
                  "substr(c_operation_date, 1, 10) >= :start and substr(c_operation_date, 1, "
                  "10) <= :end and c_main_sup = :sup and ") +
          kUnsettledSalesFilter + " order by c_entry_no, c_operation_date");
  // Bound in the order of :start, :end and :sup; a null date lets no row through.
  host::sql::open(ac_sup, sqlca(), {param(start), param(end), Value(supplier)});
  // Each row's columns are fetched straight into cells.
  static constexpr Kind kKinds[] = {Kind::String,  Kind::String,  Kind::String,  Kind::Decimal,
                                    Kind::Decimal, Kind::Decimal, Kind::Decimal, Kind::Decimal};
  // Same order as the select list and kKinds. The branch is called d_branch because branch is
  // already the header's value here.
  enum { entry, day, d_branch, so, pos, so_sum, pos_sum, price };
  Item v[std::size(kKinds)];
  // Declared outside the loop because end_sales_read needs the last result to tell the end of the
  // rows from an error.
  long rc = 0;
  // Columns by number: each line is appended whole with its cells.
  const SalesLineColumns c(*lines.layout());
  const int c_ac_price = c.of("c_ac_price"), c_ac_qty = c.of("c_ac_qty"), c_num1 = c.of("c_num1");
  std::optional<std::string> product;  // the product `name`, `subno` and `rate` belong to
  Item name, subno;                    // the product's cells, made once for its rows
  std::optional<host::dw::CellDecimal> rate_amount;  // the product's rate as an amount
  TaxShareOfRate share;
  while ((rc = host::dw::fetch_cells(ac_sup, sqlca(), kKinds, v)) == 0) {
    // The rows come ordered by product: the product read for a row serves
    // the rows of the same product that follow.
    if (v[entry].is_null() || !product || *product != v[entry].str()) {
      const Value code =
          v[entry].is_null() ? Value::null(Kind::String) : Value(std::string(v[entry].str()));
      product = opt_string(code);
      // Fresh values for every product, so a failed read cannot leave the name of the product
      // before on this line.
      Value product_name(""), product_subno(""), rate = Value::initial(Kind::Decimal);
      // A product missing from the product table has no tax share: its
      // rate is 0, never the rate of the line before.
      if (host::sql::select_into(sqlca(),
                                 "select c_entry_name, c_entry_subno, c_buy_tax from "
                                 "t_base_entry_message where c_entry_no = :entry",
                                 {code}, {&product_name, &product_subno, &rate}) != 0) {
        rate = Value(host::Decimal(0));
      }
      name = host::dw::from_value(product_name);
      subno = host::dw::from_value(product_subno);
      rate_amount = script_amount(rate);
    }
    // The quantity is the sold and the front-desk quantity together; it goes into both quantity
    // columns of the line.
    const Item qty = cell_sum(v[so], v[pos]);
    // The amount's cell is the amount the tax is taken of: a decimal made once.
    const Item amount = cell_product(qty, v[price]);
    // The price includes the tax, so the tax is a share of the amount: 50 at a rate of 0.17
    // contains 50 × 0.17 / 1.17, about 7.265. An amount that is not a decimal gives no tax.
    const std::optional<host::dw::CellDecimal> line_tax = contained_tax(
        amount.is_decimal() ? std::optional(amount.dec()) : std::nullopt, share.of(rate_amount));
    // Built after the quantity, amount and tax, since the fetched price and product are moved away
    // here. The name and number of the product are copied, because the next rows of the same
    // product use them again.
    const host::dw::DataWindow::LineCell cells[] = {{c.operation_date, c.days.of(v[day])},
                                                    {c.entry_no, std::move(v[entry])},
                                                    {c.entry_subno, subno},
                                                    {c.entry_name, name},
                                                    {c.branch_no, std::move(v[d_branch])},
                                                    {c_ac_price, std::move(v[price])},
                                                    {c.sale_qty, qty},
                                                    {c_ac_qty, qty},
                                                    {c.ac_amount, amount},
                                                    {c_num1, cell_sum(v[so_sum], v[pos_sum])}};
    // A line that could not be appended must not count in the tax total.
    if (lines.append_row(cells) < 1) continue;
    // Once the total is none it stays none for the rest of the loop, so a line without tax never
    // leads to a sum that looks complete.
    if (tax_total && line_tax) {
      tax_total = *tax_total + *line_tax;
    } else {
      tax_total.reset();
    }
  }
  // On false the totals are left unwritten; this covers a failed read, whose message is shown by
  // then.
  if (!end_sales_read(ac_sup, rc, lines, start.value_or(""), end.value_or(""))) return;
  // c_total_amount stands for the whole set of lines, so reading it at row 1 is enough, and it has
  // to wait until the last line is in.
  const std::optional<host::dw::CellDecimal> total = bill::amount_at(lines, 1, "c_total_amount");
  // Lines of 50, 10, 40, 36 and 20 give a total of 156. If the last has rate 0, the tax is that of
  // 136, about 19.76, and 136.24 remains as the sum without tax.
  set_sales_totals(*this, head, total, tax_total);
  mark_edited();
}

}  // namespace fin::settlement
