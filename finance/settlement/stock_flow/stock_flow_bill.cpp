// The stock-flow settlement bills; see stock_flow_bill.h.
#include "finance/settlement/stock_flow/stock_flow_bill.h"

#include <iterator>
#include <span>
#include <utility>

#include "finance/bill/bill_scripts.h"
#include "finance/bill/cells.h"
#include "finance/host/dw/fetched_cells.h"
#include "finance/host/dw/value_bridge.h"
#include "finance/host/framework/expr_quote.h"
#include "finance/host/framework/globals.h"
#include "finance/host/framework/host_windows.h"
#include "finance/host/framework/sql_text.h"
#include "finance/host/sql/embedded.h"
#include "finance/host/value/builtins.h"
#include "finance/host/value/datetime.h"
#include "finance/settlement/line_cells.h"
#include "finance/settlement/settlement_cells.h"
#include "finance/settlement/settlement_rules.h"
#include "finance/settlement/settlement_scripts.h"

namespace fin::settlement {

using host::gvar;
using host::Kind;
using host::ScriptMode;
using host::sqlca;
using host::Value;
using host::dw::Item;

namespace {

// A missing amount becomes a default-made Item, so the column is left without a value instead of
// showing 0.
Item item_or_null(const Amount& a) { return a ? Item(*a) : Item(); }

}  // namespace

// The branch number goes through quote_expr because it stands inside quotes in the expression. The
// sale way is inserted as it is, so it must be a plain code without a quote. With sale way X and
// branch 01 the result is c_sale_way='X' and c_settle_branch='01'.
std::string stock_flow_supplier_filter(std::string_view sale_way) {
  return "c_sale_way='" + std::string(sale_way) + "' and c_settle_branch='" +
         host::quote_expr(gvar.g_branch_no) + "'";
}

// Everything that tells one stock-flow bill from another comes from `kind`. The unapproved
// condition spells out null because in SQL `<> '1'` alone is not true for a null tag, and a bill
// that was never approved would be passed over.
StockFlowBill::StockFlowBill(const StockFlowKind& kind)
    : SettlementBill(kind.class_name, kind.master, kind.detail),
      m_kind(kind),
      m_unapproved{kind.master_table, "(c_approve_tag <> '1' or c_approve_tag is null)",
                   UnapprovedRule::Branches::header_or_all, "当前供应商有单号为 [",
                   "] 的结算单未审核，请先审核或删除该单再填制新单！"} {
  // The rule is handed over by address, so m_unapproved has to stay a member that lives as long as
  // the bill; a temporary here would dangle.
  set_unapproved_rule(&m_unapproved);
  name_bill(kind.title);
  set_lines_are_items();
  set_lines_kept_on_delete();
}

// The table is a function-local static, built on the first call and shared by every window of this
// class, so nothing in it may depend on one bill's m_kind. Entries marked replace stand in for the
// ancestor's script of that name. The others run beside it, which is why open can read the
// ancestor's return value.
const ScriptTable& StockFlowBill::table() {
  using W = StockFlowBill;
  static const ScriptTable t(
      "w_finance_bill_stock_flow", &bill::BillAncestor::table(),
      {
          host::script("", "open", &W::open),
          host::script("", "ue_generate", &W::ue_generate),
          host::script("", "ue_delete", &W::ue_delete, ScriptMode::replace),
          host::script("", "ue_new", &W::ue_new, ScriptMode::replace),
          host::script("", "ue_save", &W::ue_save, ScriptMode::replace),
          host::script("", "ue_approve", &W::ue_approve),
          host::script("", "ue_print", &W::dispatch_ue_print, ScriptMode::replace),
          host::script("", "ue_printdetail", &W::ue_printdetail),
          host::script("", "ue_showdetail", &W::ue_showdetail),
          host::function("wf_select_ac_data", &W::wf_select_ac_data),
          host::function("wf_recompute_amt", &W::wf_recompute_amt),
          host::script("dw_1", "constructor", &W::dw_1_constructor),
          host::script("dw_1", "itemchanged", &W::dw_1_itemchanged, ScriptMode::replace),
          host::script("dw_1", "buttonclicking", &W::dw_1_buttonclicking, ScriptMode::replace),
          host::script("dw_2", "itemchanged", &W::dispatch_dw_2_itemchanged, ScriptMode::replace),
          host::script("dw_2", "rbuttondown", &W::dw_2_rbuttondown, ScriptMode::replace),
      });
  return t;
}

// The ancestor's create runs first, so the position and size set here are the ones that stand. The
// height also matters to show_detail, which halves and doubles it.
void StockFlowBill::create() {
  bill::BillAncestor::create();
  dw_1().x = 0;
  dw_1().y = 0;
  dw_1().width = 3000;
  dw_1().height = 1060;
  add_print_dw(m_kind.master_print);
}

void StockFlowBill::mark_edited() { SettlementBill::mark_edited(m_kind.void_item); }

// ---------------------------------------------------------------- frame

EventResult StockFlowBill::open(Event& e) {
  // An ancestor open that answered -1 ends the script here, before the supplier filter or the
  // entry order is touched.
  if (e.ancestorreturnvalue() == -1) return std::nullopt;
  open_bill(*this, stock_flow_supplier_filter(m_kind.sale_way));
  // The recomputation reads c_get_sum and noc_taxsum, never the deductions
  // the master may hold beside them: typed, they would be stored beside a
  // payable that ignores them.
  for (const char* c : {"c_get_sum_sub1", "c_get_sum_sub2", "c_get_sum_sub3"}) {
    dw_1().dw().settaborder(c, 0);
  }
  open_extra();
  // A branch login works for its own branch only: the column leaves the entry order, and the
  // initial value fills the branch in on rows inserted later. The branch is quoted because it
  // becomes part of a modify expression.
  if (gvar.branch_login()) {
    dw_1().dw().settaborder("c_branch_no", 0);
    dw_1().modify("c_branch_no.initial='" + host::quote_expr(gvar.g_branch_no) + "'");
  }
  return std::nullopt;
}

EventResult StockFlowBill::dw_2_rbuttondown(Event& e) {
  // In this event the row is argument 2, after the two pointer coordinates; in itemchanged and
  // buttonclicking it is argument 0.
  detail_popup(*this, static_cast<long>(e.arg_long(2)));
  return std::nullopt;
}

// ---------------------------------------------------------------- header entry

EventResult StockFlowBill::dw_1_constructor(Event&) {
  auto& master = dw_1();
  const std::string today = host::host_today().date_string();
  master.modify("c_operation_date.Initial='" + today + "'");
  master.modify("c_settle_date.Initial='" + today + "'");
  // `close` starts from the member's present value, and the result of the read is not looked at.
  // Whatever it holds afterwards goes to initial_period together with the kind's close_default.
  Value close(is_rj_date);
  host::sql::select_into(
      sqlca(),
      "select c_system_var_value from t_system_setup where c_system_var_id = 'ioflow_date'", {},
      {&close});
  const InitialPeriod p = initial_period(opt_string(close), m_kind.close_default);
  // Kept beyond this script: dw_1_itemchanged compares a typed end date with it to decide on the
  // day-close warning.
  is_rj_date = p.close;
  master.modify("c_end_date.Initial='" + p.end + "'");
  master.modify("c_start_date.Initial='" + p.start + "'");
  return std::nullopt;
}

// Reads in one go both the facts that check_stock_flow_supplier judges and the texts the header
// shows, so an accepted code needs no second read. Any result other than 0, a failed read as much
// as a missing row, returns with `found` false and the other fields unset.
StockFlowBill::SupplierRow StockFlowBill::read_supplier(const std::string& code) {
  const auto text = [] { return Value::initial(Kind::String); };
  Value name = text(), address = text(), taxno = text(), bank = text(), account = text(),
        pay_tag = text(), sale_way = text(), settle_branch = text();
  SupplierRow s;
  // The targets are filled by position: the eight columns of the select and the eight addresses
  // must keep the same order.
  s.facts.found =
      host::sql::select_into(
          sqlca(),
          "select c_supplier_name, c_supplier_address, sup_c_taxno, "
          "c_supplier_c_acct_back, c_supplier_c_acct_no, c_pay_tag, c_sale_way, "
          "c_settle_branch from t_base_suppliercust_message where "
          "c_supplierclient_no = :code",
          {Value(code)},
          {&name, &address, &taxno, &bank, &account, &pay_tag, &sale_way, &settle_branch}) == 0;
  if (!s.facts.found) return s;
  s.facts.pay_tag = opt_string(pay_tag);
  s.facts.sale_way = opt_string(sale_way);
  s.facts.settle_branch = opt_string(settle_branch);
  s.name = opt_string(name);
  s.address = opt_string(address);
  s.taxno = opt_string(taxno);
  s.bank = opt_string(bank);
  s.account = opt_string(account);
  return s;
}

// Only shows the message; the caller decides what the edit event answers. `code` is used in the
// other-branch text alone, and the sale-way text comes from the kind.
void StockFlowBill::show_refusal(SupplierVerdict v, const std::string& code) {
  switch (v) {
    case SupplierVerdict::not_found:
      host::messagebox(gvar.apptitle, "该供应商编码不存在");
      break;
    case SupplierVerdict::frozen:
      host::messagebox(gvar.apptitle, "当前供应商的所以业务已被冻结!");
      break;
    case SupplierVerdict::wrong_sale_way:
      host::messagebox(gvar.apptitle, m_kind.wrong_sale_way);
      break;
    case SupplierVerdict::other_branch:
      host::messagebox(gvar.apptitle,
                       "供应商: " + code + " 不是本部门结算的供应商，不允许在本部门结算。");
      break;
    case SupplierVerdict::accepted:
      break;
  }
}

void StockFlowBill::clear_lines(bool always_delete) { drop_lines(*this, always_delete); }

EventResult StockFlowBill::dw_1_itemchanged(Event& e) {
  const long row = bill::changed_row(e);
  if (row < 1) return std::nullopt;
  auto& master = dw_1();
  // The supplier the bill held before this edit, or before the pick.
  const std::optional<std::string> before =
      m_before_pick ? *m_before_pick : master.string_at(row, "c_supplier_no");
  // `before` is taken ahead of this accept, because accepting may move the typed text into the row
  // and the old supplier could then no longer be read.
  if (master.accepttext() != 1) return std::nullopt;
  mark_edited();
  std::string column = host::lower(Value(e.arg_dwo(1))).as_string();
  // A pick arrives under the button's name and is treated as an edit of the column, so picked and
  // typed codes pass the same checks.
  if (column == "cb_c_supplier_no") column = "c_supplier_no";
  const std::string data = host::is_null(e.arg(2)) ? std::string() : e.arg_string(2);

  if (column == "c_supplier_no") {
    if (data.empty()) return std::nullopt;
    const SupplierRow s = read_supplier(data);
    const std::optional<std::string> login = gvar.g_branch_no;
    const SupplierVerdict v = check_stock_flow_supplier(s.facts, m_kind.sale_way, login);
    if (v != SupplierVerdict::accepted) {
      show_refusal(v, data);
      // By the DataWindow's rules both answers reject the value: 2 lets the focus move on, 1 holds
      // it in the column. The refusals answered with 1 first empty the edit text.
      if (v == SupplierVerdict::not_found) return 2;
      master.settext("");
      return 1;
    }
    // The header takes the new supplier before the lines are judged. Entering the same code again
    // keeps them. A bill that had no supplier has an empty `before`, which is unequal to any code,
    // so its lines are dropped too.
    supplier_accepted(data, s);
    // Lines of another supplier never stay under the new one.
    if (before != data) clear_lines(false);
    return std::nullopt;
  }
  // Both columns are inputs of the recomputation, which reads them back from the row, so it relies
  // on the accept made above.
  if (column == "c_get_sum" || column == "noc_taxsum") {
    wf_recompute_amt();
  } else if (column == "c_branch_no") {
    // The lines were read for the former branch and no longer belong to the bill; ue_generate has
    // to fill them again.
    clear_lines(false);
  } else if (column == "c_start_date" || column == "c_end_date") {
    // The dates are compared as text, which holds only while both are written year first with
    // padded month and day. An end date on the close day itself warns, the day before does not,
    // and without a known close date nothing is said. It is only a warning: the edit stands.
    if (column == "c_end_date" && !host::is_null(e.arg(2)) && !is_rj_date.empty() &&
        data >= is_rj_date) {
      host::messagebox(gvar.apptitle,
                       "请注意：\n\n  系统最后一次日结日期是： " + is_rj_date + "\n\n  因为" +
                           m_kind.close_warning_way + "一般都不结算到当天，所以结束日期\n\n" +
                           m_kind.close_warning_not + is_rj_date + ",否则在" + is_rj_date +
                           "日\n\n  日结操作后该天再销售的" + m_kind.close_warning_goods +
                           "将不能结算！",
                       host::Icon::exclamation);
    }
    // Changing either end of the period drops the lines, whether or not the warning was shown.
    clear_lines(false);
  }
  return std::nullopt;
}

EventResult StockFlowBill::dw_1_buttonclicking(Event& e) {
  // Without a row the script gives no answer of its own. The answer 1 used below tells the
  // DataWindow not to carry out the button's built-in action.
  if (host::is_null(e.arg(0)) || e.arg_long(0) < 1) return std::nullopt;
  const long row = static_cast<long>(e.arg_long(0));
  const std::string name = e.arg_dwo(1);
  const std::string lname = host::lower(Value(name)).as_string();
  auto& master = dw_1();
  if (lname == "cb_c_supplier_no") {
    // A bill that already has a number keeps its supplier: the button does nothing unless
    // picker_on_stored_bill allows it.
    if (!picker_on_stored_bill() &&
        !bill::text_at(master.dw(), row, "c_bill_no").value_or("").empty()) {
      return 1;
    }
    if (master.describe("cb_c_supplier_no.tag") == "nouse") return std::nullopt;
    // The button's name is passed in its declared case; the lower-case copy serves only the
    // comparisons here. m_before_pick is passed by reference so that dw_1_itemchanged, run during
    // the pick, sees the supplier from before it.
    pick_supplier(*this, row, name, picked_row(row), true, m_before_pick);
  } else if (lname == "cb_gen") {
    // Goes through the event rather than calling wf_select_ac_data, so whatever else is attached
    // to ue_generate runs as well.
    trigger_event("ue_generate");
  }
  return 1;
}

// ---------------------------------------------------------------- checks

int StockFlowBill::wf_check_data1() {
  auto& master = dw_1();
  const long row = master.getrow();
  // This also guards `row`: without a header row it answers -1, so the reads below always have a
  // row to work on.
  if (check_supplier_named(*this) == -1) return -1;
  const std::string supplier = bill::trimmed(bill::text_at(master.dw(), row, "c_supplier_no"));
  // Another unapproved bill of the supplier at the bill's branch or at
  // "ALL" (any branch for a bill of "ALL"); a stored bill is not tested.
  auto unapproved = [&] {
    // Only a bill without a number is tested, so there is no number of its own to leave out of the
    // search.
    if (!bill::trimmed(bill::text_at(master.dw(), row, "c_bill_no")).empty()) return 1;
    std::optional<std::string> branch = bill::text_at(master.dw(), row, "c_branch_no");
    // A missing branch stays missing instead of becoming an empty text; unapproved_bill takes it
    // as an optional.
    if (branch) branch = bill::trimmed(branch);
    const std::string found = unapproved_bill(m_unapproved, supplier, branch);
    if (!bill::trimmed(found).empty()) {
      tell_unapproved(m_unapproved, found);
      return -1;
    }
    return 1;
  };
  // The kind decides only the order, and with it which message a user with two mistakes sees
  // first. The two conditions exclude each other, so the query runs at most once.
  if (m_kind.unapproved_before_dates && unapproved() == -1) return -1;
  if (check_period(*this) == -1) return -1;
  if (!m_kind.unapproved_before_dates) return unapproved();
  return 1;
}

// The blank line that end_sales_read leaves for a period without sales therefore does not make the
// bill fit to save.
int StockFlowBill::wf_check_data() { return check_data(*this, kNoLinesSupplier, Lines::with_item); }

// ---------------------------------------------------------------- engine

EventResult StockFlowBill::ue_generate(Event&) {
  wf_select_ac_data();
  return std::nullopt;
}

// Deletes nothing itself: it brings the header's totals into line with the lines as they now
// stand.
EventResult StockFlowBill::ue_delete(Event&) {
  wf_recompute_amt();
  return std::nullopt;
}

// Refills the bill from the supplier's unpaid sales: checks, drops the old lines, appends one line
// per sale, then writes the header's totals from the lines' own sums. It shares the minimum it
// stores in c_num2 with wf_recompute_amt.
void StockFlowBill::wf_select_ac_data() {
  auto& master = dw_1();
  auto& lines = dw_2().dw();
  if (master.accepttext() != 1) return;
  const long row = master.getrow();
  if (row < 1) return;
  // An approved bill is never refilled. A missing tag does not equal "1", so such a bill goes on.
  if (bill::text_at(master.dw(), row, "c_approve_tag") == "1") return;
  // Takes off any filter, so that hidden lines return to the rows and are dropped with the rest
  // instead of staying among the new ones.
  lines.setfilter("");
  lines.filter();
  // Checked before clear_lines, so a refused bill keeps its lines. Passing also means both dates
  // are present, which the period built below relies on.
  if (wf_check_data1() == -1) return;

  const std::string supplier = bill::text_at(master.dw(), row, "c_supplier_no").value_or("");
  const StockFlowPeriod period = stock_flow_period(master.dw().item(row, "c_start_date").dt(),
                                                   master.dw().item(row, "c_end_date").dt());
  std::optional<std::string> branch = bill::text_at(master.dw(), row, "c_branch_no");
  if (branch) branch = bill::trimmed(branch);
  clear_lines(m_kind.always_delete_lines);
  // When there is no pattern a null is bound to :branch, and since `like` against null is never
  // true, no sale is read.
  const std::optional<std::string> pattern = branch_like(branch, AllMatch::exact);

  std::string select =
      "select s.c_entry_no, s.c_operation_date, s.c_branch_no, s.c_rec_al_qty, "
      "s.c_supplier_ly_rate, s.c_bill_sum, e.c_sale_tax, e.c_entry_name, e.c_entry_subno";
  // Appended as the last column, so the positions of the other nine are the same for both forms of
  // the select.
  if (m_kind.share_by_mode) select += ", e.c_supplier_ly_type";
  // The day range takes in `lower` and leaves out `upper`, so a time of day on the last day causes
  // no loss as long as `upper` is the start of the day after. Sales with a zero amount or already
  // marked paid are left out, and the inner join drops sales whose item has no master record.
  select +=
      " from t_stock_seq s join t_base_entry_message e on e.c_entry_no = s.c_entry_no "
      "where s.c_convert_no in ('PT', 'SO', 'RI') and s.c_sale_way = :way and s.db_no = '-' "
      "and s.c_supplierclient_no = :sup and s.c_operation_date >= :lower and "
      "s.c_operation_date < :upper and s.c_bill_sum <> 0 and (s.c_supplier_paid is null or "
      "s.c_supplier_paid = '0') and s.c_branch_no like :branch";
  // The escape clause belongs to the `like` before it, so that condition must stay last; a new
  // condition goes ahead of it.
  select += host::kLikeEscapeClause;
  host::sql::Cursor ac_sup(sqlca(), select);
  host::sql::open(
      ac_sup, sqlca(),
      {Value(std::string(m_kind.sale_way)), Value(supplier), Value(period.lower.to_string()),
       Value(period.upper.to_string()), pattern ? Value(*pattern) : Value::null(Kind::String)});
  // Each row's columns are fetched straight into cells: entry, day, branch,
  // quantity, rate, amount, tax, name, sub-number and, where the bill has
  // it, the share-by mode.
  static constexpr Kind kKinds[] = {Kind::String,  Kind::DateTime, Kind::String,  Kind::Decimal,
                                    Kind::Decimal, Kind::Decimal,  Kind::Decimal, Kind::String,
                                    Kind::String,  Kind::String};
  // Positions in the fetched row: this order, kKinds and the select list must be changed together.
  enum { entry, day, line_branch, qty, rate, amount, tax, name, subno, mode };
  // Ten columns with the share-by mode, nine without; v[mode] is then never fetched, and the loop
  // tests share_by_mode before looking at it.
  const size_t columns = m_kind.share_by_mode ? std::size(kKinds) : std::size(kKinds) - 1;
  Item v[std::size(kKinds)];
  const auto fetch = [&] {
    return host::dw::fetch_cells(ac_sup, sqlca(), std::span(kKinds, columns),
                                 std::span(v, columns));
  };
  // Columns by number: each line is appended whole with its cells.
  const SalesLineColumns c(*lines.layout());
  // The column numbers are looked up once for the whole fill, not for each line. c_mode is asked
  // for in every bill, but its cell is cut off where there is no mode.
  const int c_rate = c.of(m_kind.rate_column), c_share = c.of(m_kind.share_column),
            c_tax = c.of("tax"), c_mode = c.of("c_supplier_ly_type");
  // A cell that holds no decimal counts as a missing amount, not as 0.
  auto dec = [](const Item& i) -> Amount {
    return i.is_decimal() ? Amount(i.dec()) : std::nullopt;
  };
  long rc = fetch();
  while (rc == 0) {
    const bool by_quantity = m_kind.share_by_mode && v[mode].is_string() && v[mode].str() == "1";
    // Worked out before the cells are built, because they move quantity, amount and rate out of
    // `v`. Among the cells the amount is first copied to the sale amount, then moved to the
    // settled amount; a braced list is evaluated in order, so swapping the two would copy an
    // emptied value.
    const Amount share = line_share(dec(v[rate]), dec(v[qty]), dec(v[amount]), by_quantity);
    // The share-by mode, where the bill has it, last.
    const host::dw::DataWindow::LineCell cells[] = {{c.operation_date, std::move(v[day])},
                                                    {c.entry_no, std::move(v[entry])},
                                                    {c.entry_subno, std::move(v[subno])},
                                                    {c.entry_name, std::move(v[name])},
                                                    {c.branch_no, std::move(v[line_branch])},
                                                    {c.sale_qty, std::move(v[qty])},
                                                    {c.sale_amount, v[amount]},
                                                    {c.ac_amount, std::move(v[amount])},
                                                    {c_rate, std::move(v[rate])},
                                                    {c_share, item_or_null(share)},
                                                    {c_tax, std::move(v[tax])},
                                                    {c_mode, std::move(v[mode])}};
    // Twelve cells with the mode, eleven without. The mode must stay last, since it is dropped by
    // shortening the span.
    lines.append_row(
        std::span(cells, m_kind.share_by_mode ? std::size(cells) : std::size(cells) - 1));
    rc = fetch();
  }
  // Any result other than 0 ends the loop, so this call has to tell the end of the sales from a
  // failed read. Past it there is at least one line, which the sums read at row 1 need.
  if (!end_sales_read(ac_sup, rc, lines, period.start_text, period.end_text)) return;
  Value minimum = Value::initial(Kind::Decimal);
  host::sql::select_into(sqlca(),
                         "select c_supplier_sum from t_base_suppliercust_message where "
                         "c_supplierclient_tag = 'S' and c_supplierclient_no = :sup",
                         {Value(supplier)}, {&minimum});
  const Item m = host::dw::from_value(minimum);
  // A supplier without a stored minimum gets 0, so min_share always holds a value and may be
  // dereferenced below.
  const Amount min_share = m.is_decimal() ? m.dec() : host::dw::CellDecimal();
  // The minimum is stored on the bill so that wf_recompute_amt can apply it later without reading
  // the supplier again.
  master.setitem(row, "c_num2", Item(*min_share));
  const StockFlowHeader h = generated_header(bill::amount_at(lines, 1, "c_c_ac_amount"),
                                             bill::amount_at(lines, 1, m_kind.share_total),
                                             bill::amount_at(lines, 1, "c_c_taxsum"), min_share);
  master.setitem(row, "c_sum_amount", item_or_null(h.sum_amount));
  master.setitem(row, "c_num1", item_or_null(h.num1));
  master.setitem(row, "c_taxsum", item_or_null(h.taxsum));
  // noc_taxsum and c_get_sum are given their starting values here; afterwards the user may type
  // over them, and wf_recompute_amt only reads them.
  master.setitem(row, "noc_taxsum", item_or_null(h.noc_taxsum));
  master.setitem(row, "c_withtax_sum", item_or_null(h.withtax_sum));
  master.setitem(row, "c_get_sum", item_or_null(h.get_sum));
  master.setitem(row, "c_sub_sum", item_or_null(h.sub_sum));
  host::messagebox(gvar.apptitle, "账款生成完毕!");
  mark_edited();
}

// Works the header's derived totals out again from the lines and from the figures the user may
// have typed. It leaves c_num2, noc_taxsum and c_get_sum as they are, so typed values survive it.
void StockFlowBill::wf_recompute_amt() {
  auto& master = dw_1();
  auto& lines = dw_2().dw();
  // Both accepts run before either answer is tested, so a refused header edit does not keep the
  // pending line edit from being accepted.
  const int a = master.accepttext();
  const int b = dw_2().accepttext();
  if (a == -1 || b == -1) return;
  const long row = master.getrow();
  if (row < 1) return;
  // Without lines the three sums are 0 rather than missing; the computed columns are read only
  // when there is a row 1 to read them from.
  Amount s = host::dw::CellDecimal(), k = s, t = s;
  if (lines.rowcount() > 0) {
    s = bill::amount_at(lines, 1, "c_c_ac_amount");
    k = bill::amount_at(lines, 1, m_kind.share_total);
    t = bill::amount_at(lines, 1, "c_c_taxsum");
  }
  // A bill without a stored minimum passes none on, instead of a 0 that would look like a real
  // one.
  const Value num2 = master.dw().getitemnumber(row, "c_num2");
  const StockFlowHeader h = recomputed_header(
      s, k, t, num2.is_null() ? std::nullopt : std::optional<double>(num2.to_double()),
      bill::amount_at(master.dw(), row, "noc_taxsum"),
      bill::amount_at(master.dw(), row, "c_get_sum"));
  master.setitem(row, "c_sum_amount", item_or_null(h.sum_amount));
  master.setitem(row, "c_num1", item_or_null(h.num1));
  master.setitem(row, "c_taxsum", item_or_null(h.taxsum));
  master.setitem(row, "c_withtax_sum", item_or_null(h.withtax_sum));
  master.setitem(row, "c_sub_sum", item_or_null(h.sub_sum));
}

EventResult StockFlowBill::dw_2_itemchanged(Event& e) {
  const std::string column = e.arg_dwo(1);
  // Null data is passed as an empty text, and the answer of quantity_edit is not used: no line
  // edit is refused here.
  quantity_edit(*this, static_cast<long>(e.arg_long(0)), column,
                host::is_null(e.arg(2)) ? std::string() : e.arg_string(2));
  return std::nullopt;
}

// ---------------------------------------------------------------- new, save, approve

EventResult StockFlowBill::ue_new(Event&) {
  // When this answers false the script stops before anything is cleared, and the bill shown stays
  // as it is.
  if (!of_ask_save_before_new()) return std::nullopt;
  auto& master = dw_1();
  // Comes first, because the row that getrow finds below must be the new bill's.
  bill::start_blank_bill(*this);
  master.setitem(master.getrow(), "c_operation_id", Item(gvar.operinfo.operid));
  bill::stamp_valid_date(master);
  show_picker_buttons(master, ObjectCase::as_declared);
  // Deduction::shown keeps the first deduction out of the entry order, in line with open, which
  // takes the deduction columns out of it.
  release_header_lock(master, PeriodNames::plain, Deduction::shown);
  dw_toolbar().of_set_property("账款生成", "enabled", true);
  // These are text objects and not columns, so a new row does not empty them; the former
  // supplier's details would stay on view.
  for (const char* t : m_kind.supplier_texts) master.dw().set_object_text(t, "");
  setredraw(true);
  return std::nullopt;
}

EventResult StockFlowBill::ue_save(Event&) {
  of_save_bill();
  return std::nullopt;
}

EventResult StockFlowBill::ue_approve(Event&) {
  // One statement approves the bill and stamps both dates, so they cannot differ. It may be
  // absent, and is passed on as it comes.
  wf_approve_sheet(approval_with_settle_date(*this, m_kind.master_table));
  return std::nullopt;
}

// ---------------------------------------------------------------- print and view

void StockFlowBill::print_header(ItemLines lines) {
  host::rpt_s_report report;
  report.adw_current = &dw_1();
  // The lines are attached only when asked for; otherwise the report carries the header alone.
  if (lines == ItemLines::printed) report.adw_lines = &dw_2();
  report.as_mainname = title;
  report.as_handletype = "BROWSE";
  report.as_handleobject = "BASEINFO";
  report.as_modify_string = wf_set_plain(dw_1()) + wf_set_attr(dw_1());
  report.as_report_title = "";
  report.as_condition = "";
  host::open_print_window(runtime(), "w_report_report_new", report);
}

EventResult StockFlowBill::ue_printdetail(Event&) {
  print_detail(*this, dw_print(), m_kind.detail_print);
  return std::nullopt;
}

EventResult StockFlowBill::ue_showdetail(Event&) {
  // is_showdetail goes by reference, so the next call knows which way to switch. With the height
  // of 1060 set in create, halving gives 530 and doubling returns 1060. An odd height would lose a
  // unit each time: 1061 gives 530, then 1060.
  show_detail(*this, is_showdetail, "该供应商不存在账款信息!", DetailFactors::halved);
  return std::nullopt;
}

}  // namespace fin::settlement
