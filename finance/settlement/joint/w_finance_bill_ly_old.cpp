// The earlier joint-operation settlement bill; see w_finance_bill_ly_old.h.
#include "finance/settlement/joint/w_finance_bill_ly_old.h"

#include <string>
#include <utility>
#include <vector>

#include "finance/bill/bill_scripts.h"
#include "finance/bill/cells.h"
#include "finance/host/dw/fetched_cells.h"
#include "finance/host/dw/value_bridge.h"
#include "finance/host/framework/expr_quote.h"
#include "finance/host/framework/framework.h"
#include "finance/host/framework/globals.h"
#include "finance/host/framework/host_windows.h"
#include "finance/host/sql/embedded.h"
#include "finance/host/ui/class_registry.h"
#include "finance/host/ui/runtime.h"
#include "finance/host/value/builtins.h"
#include "finance/settlement/joint/ly_layouts.h"
#include "finance/settlement/joint/w_finance_bill_ly.h"
#include "finance/settlement/settlement_cells.h"
#include "finance/settlement/settlement_scripts.h"
#include "finance/settlement/stock_flow/stock_flow_rules.h"

namespace fin::settlement {

using host::gvar;
using host::Kind;
using host::ScriptMode;
using host::sqlca;
using host::Value;
using host::dw::Item;

namespace {

// These strings take the supplier, the dates and the first deduction out of the tab order and
// change their background mode. The tag 'nouse' is the value dw_1_buttonclicking tests before it
// opens the supplier picker, so the two spellings must agree.
const DailySummaryKind kLyOld{
    "w_finance_bill_ly_old",
    "供应商联营结算单",
    "dw_finance_ly_master",
    "dw_finance_ly_detail",
    "dw_finance_ly_master_print",
    "dw_finance_ly_detail_print",
    "该供应商不存在账款信息!",
    "t_finance_recpay_ly_master",
    {"c_supplier_no.TabSequence = 0", "c_supplier_no.Background.Mode='1'",
     "cb_c_supplier_no.tag = 'nouse'", "c_start_date.TabSequence = 0",
     "c_start_date.Background.Mode='1'", "c_end_date.TabSequence = 0",
     "c_end_date.Background.Mode='1'", "c_settle_date.TabSequence = 0",
     "c_settle_date.Background.Mode='1'", "c_get_sum_sub1.TabSequence = 0",
     "c_get_sum_sub1.Background.Mode='1'"},
    std::nullopt,
    true,
};

// Daily summaries of a supplier's joint-operation items; the days are
// compared as "yyyy-mm-dd", both ends included.
const char* const kDaySums =
    "select c_entry_no, c_operation_date, c_branch_no, c_so_qty, c_pos_qty, ri_qty, "
    "c_supplier_ly_rate, c_so_sum, c_pos_sum, ri_amt from t_da_jxc_daysum where "
    "substr(c_operation_date, 1, 10) >= :start and substr(c_operation_date, 1, 10) <= :end and "
    "c_main_sup = :sup and item_c_supplier_tag = 'C' and coalesce(c_other1, '') <> '1' "
    "order by c_entry_no, c_operation_date";

// An absent amount becomes an empty Item instead of a zero, which keeps "unknown" apart from
// "nothing" in the cells.
Item item_or_null(const Amount& a) { return a ? Item(*a) : Item(); }

// The master's labels of the amounts that this window fills otherwise than
// the current joint-operation window: the shares' total, and the sales less
// the shares with and without tax.
const std::pair<const char*, const char*> kOwnLabels[] = {
    {"c_num1_t", "分成金额"},
    {"c_withtax_sum_t", "扣分成后含税金额"},
    {"noc_taxsum_t", "扣分成后不含税金额"},
};

}  // namespace

// The joint-operation bills of both windows are listed alike.
w_finance_bill_ly_old::w_finance_bill_ly_old() : DailySummaryBill(kLyOld) {
  set_bill_list("dw_finance_recpay_supcust_ly_browse");
}

void w_finance_bill_ly_old::create() {
  DailySummaryBill::create();
  for (const auto& [label, text] : kOwnLabels) {
    // The base create() runs first because dw_1 has to exist. The label is set between single
    // quotes, so a text in kOwnLabels must not contain one itself.
    dw_1().modify(std::string(label) + ".text='" + text + "'");
  }
}

const ScriptTable& w_finance_bill_ly_old::table() {
  using W = w_finance_bill_ly_old;
  // The three handlers are registered in replace mode, so each has to carry out the whole event
  // itself, including the row checks and the marking of edits.
  static const ScriptTable t(
      "w_finance_bill_ly_old", &DailySummaryBill::table(),
      {
          host::script("", "ue_print", &W::ue_print, ScriptMode::replace),
          host::script("dw_1", "buttonclicking", &W::dw_1_buttonclicking, ScriptMode::replace),
          host::script("dw_1", "itemchanged", &W::dw_1_itemchanged, ScriptMode::replace),
      });
  return t;
}

// ---------------------------------------------------------------- checks and texts

int w_finance_bill_ly_old::wf_check_data1() {
  // The supplier is checked before the period, so a bill that fails both is refused for the
  // supplier, and check_period's result counts only once a supplier is named.
  if (check_supplier_named(*this) == -1) return -1;
  return check_period(*this);
}

int w_finance_bill_ly_old::wf_check_data() {
  return check_data(*this, kNoLinesSupplier, Lines::with_item);
}

std::string w_finance_bill_ly_old::wf_textset(std::string_view as_type,
                                              const std::optional<std::string>& as_data) {
  // A null text is passed on as an empty string, so textset doesn't see the difference between the
  // two.
  return textset(*this, std::string(as_type), as_data.value_or(""), TextsetCopy::text_objects);
}

// ---------------------------------------------------------------- header entry

EventResult w_finance_bill_ly_old::dw_1_buttonclicking(Event& e) {
  // In PowerBuilder's buttonclicking, 0 lets the button's own action go on and 1 prevents it.
  // Clicks outside a row get 0.
  if (host::is_null(e.arg(0)) || e.arg_long(0) < 1) return 0;
  const long row = static_cast<long>(e.arg_long(0));
  const std::string name = e.arg_dwo(1);
  if (host::lower(Value(name)).as_string() != "cb_c_supplier_no") return 1;
  auto& master = dw_1();
  // A picker button tagged as out of use does nothing more here, which keeps the supplier of a
  // protected header from being changed through the picker.
  if (master.describe("cb_c_supplier_no.tag") == "nouse") return 0;
  // m_before_pick is handed over so that it can hold the old supplier while the picker calls
  // itemchanged; dw_1_itemchanged then compares against that value instead of the cell. The 1
  // returned afterwards reflects that the click has been dealt with here.
  pick_supplier(*this, row, name, 0, false, m_before_pick);
  return 1;
}

// Each kind of column takes its own way out: a deduction recomputes the totals, a period edit may
// drop the lines, and a supplier is looked up, checked and shown. Lines are dropped for a supplier
// only when the code really differs, so entering the same code again keeps them.
EventResult w_finance_bill_ly_old::dw_1_itemchanged(Event& e) {
  const long row = bill::changed_row(e);
  if (row < 1) return 0;
  auto& master = dw_1();
  // The old supplier has to be read before accepttext, which moves the typed text into the column;
  // read afterwards, it would equal the new code and the lines would never be dropped.
  const std::optional<std::string> before =
      m_before_pick ? *m_before_pick : master.string_at(row, "c_supplier_no");
  if (master.accepttext() != 1) return 0;
  mark_edited(true);
  std::string column = host::lower(Value(e.arg_dwo(1))).as_string();
  // The picker passes on the button's name, so that name is mapped to the column it stands beside
  // and a pick runs through the same checks as typing.
  if (column == "cb_c_supplier_no") column = "c_supplier_no";
  // Deductions don't alter the lines, so only c_get_sum and c_sub_sum are worked out again.
  if (column == "c_get_sum_sub1" || column == "c_get_sum_sub2" || column == "c_get_sum_sub3") {
    wf_recompute_amt();
    return 0;
  }
  if (period_edit_dropped_lines(column)) return 0;
  if (column != "c_supplier_no") return 0;

  const Value data = host::is_null(e.arg(2)) ? Value::null(Kind::String) : Value(e.arg_string(2));
  const auto text = [] { return Value::initial(Kind::String); };
  Value name = text(), address = text(), taxno = text(), bank = text(), account = text(),
        pay_tag = text();
  SupplierFacts facts;
  // A result of 0 from the select counts as found. A null code can't equal any stored code in SQL,
  // so it ends up as not found.
  facts.found =
      host::sql::select_into(sqlca(),
                             "select c_supplier_name, c_supplier_address, sup_c_taxno, "
                             "c_supplier_c_acct_back, c_supplier_c_acct_no, c_pay_tag "
                             "from t_base_suppliercust_message where "
                             "c_supplierclient_no = :code",
                             {data}, {&name, &address, &taxno, &bank, &account, &pay_tag}) == 0;
  facts.pay_tag = opt_string(pay_tag);
  // The two refusals differ in PowerBuilder's itemchanged terms: 2 rejects the value and lets
  // focus leave the field, while 1 rejects it and holds focus there, after the entry text has been
  // cleared.
  switch (check_daily_summary_supplier(facts)) {
    case SupplierVerdict::not_found:
      host::messagebox(gvar.apptitle, "该供应商编码不存在");
      return 2;
    case SupplierVerdict::frozen:
      host::messagebox(gvar.apptitle, "当前供应商的所以业务已被冻结!");
      master.settext("");
      return 1;
    default:
      break;
  }
  const std::optional<std::string> code = opt_string(data);
  // The texts read from the supplier table are set after this call, so they prevail over whatever
  // it wrote into the same objects.
  wf_textset("c_supplier_no", code);
  auto& d = master.dw();
  d.set_object_text("t_supname", opt_string(name).value_or(""));
  d.set_object_text("t_addr", opt_string(address).value_or(""));
  d.set_object_text("t_taxno", opt_string(taxno).value_or(""));
  d.set_object_text("t_bank", opt_string(bank).value_or(""));
  d.set_object_text("t_c_accountno", opt_string(account).value_or(""));
  // Lines of another supplier never stay under the new one.
  if (before != code) drop_lines(*this);
  return 0;
}

// ---------------------------------------------------------------- engine

void w_finance_bill_ly_old::wf_select_ac_data() {
  // The cursor is read row by row, each daily summary becomes one line, and the tax is added up on
  // the way. The header is written only after the read has ended well, from the totals of the new
  // lines. Existing lines are dropped first, so running it again replaces them instead of adding
  // to them.
  auto& master = dw_1();
  auto& lines = dw_2().dw();
  // A result below 1 ends the work before the old lines are dropped, so a refused start leaves the
  // bill as it was.
  const long row = sales_fill_row(*this);
  if (row < 1) return;
  // One look-up object serves the whole read. The cursor orders its rows by item and then by day,
  // so the days of one item follow each other.
  ItemLookup items;
  TaxShareOfRate buy_share;
  DailyLineTax line_tax_of;
  const std::string supplier = bill::text_at(master.dw(), row, "c_supplier_no").value_or("");
  // The first and last day are compared as text with the first ten characters of c_operation_date,
  // so they need the same "yyyy-mm-dd" form; text order then equals date order.
  const DaySpan days = daily_summary_period(master.dw().item(row, "c_start_date").dt(),
                                            master.dw().item(row, "c_end_date").dt());
  // The total starts as a present amount because an absent one can't recover: a single appended
  // line with a null tax makes the total null for the rest of the read. A line that isn't appended
  // adds no tax.
  Amount tax_total = host::dw::CellDecimal();
  // A stored bill's lines go at its next save.
  drop_lines(*this);

  host::sql::Cursor ac_sup(sqlca(), kDaySums);
  // The values are bound in the order in which the statement names them: start, end, supplier.
  host::sql::open(ac_sup, sqlca(), {Value(days.first), Value(days.last), Value(supplier)});
  // Each row's columns are fetched straight into cells.
  static constexpr Kind kKinds[] = {Kind::String,  Kind::String,  Kind::String,  Kind::Decimal,
                                    Kind::Decimal, Kind::Decimal, Kind::Decimal, Kind::Decimal,
                                    Kind::Decimal, Kind::Decimal};
  // These names index v and kKinds by position, so the select list, the kinds and this list must
  // keep the same order. A column inserted in one alone would shift every value after it.
  enum { entry, day, branch, so_qty, pos_qty, ri_qty, rate, so_sum, pos_sum, ri_amt };
  // The same cells are filled again by each fetch, so a line has to be built from them before the
  // next fetch runs.
  Item v[std::size(kKinds)];
  host::sql::Transaction& tx = sqlca();
  const auto fetch = [&] { return host::dw::fetch_cells(ac_sup, tx, kKinds, v); };
  // A cell that holds no decimal, such as a null, gives an absent amount instead of zero.
  const auto number_of = [&v](int i) -> Amount {
    return v[i].is_decimal() ? Amount(v[i].dec()) : std::nullopt;
  };
  // Columns by number: each line is appended whole with its cells.
  const SalesLineColumns c(*lines.layout());
  // The two column numbers are found once before the loop, which spares a search by name for every
  // row.
  const int c_supplier_ly_rate = c.of("c_supplier_ly_rate"),
            c_supplier_ly_amount = c.of("c_supplier_ly_amount");
  long rc = fetch();
  while (rc == 0) {
    // The line's amount joins three sources: with c_so_sum 100, c_pos_sum 50 and ri_amt -10 it is
    // 140. The quantity below is built the same way from its three columns.
    const Amount amount =
        settlement::add(settlement::add(number_of(so_sum), number_of(pos_sum)), number_of(ri_amt));
    const Amount qty =
        settlement::add(settlement::add(number_of(so_qty), number_of(pos_qty)), number_of(ri_qty));
    const Amount r = number_of(rate);
    // For an item that isn't found the tax is a present default amount, not a null, so one unknown
    // item doesn't wipe out the tax total.
    const bool item_found = items.find(v[entry]);
    const Amount line_tax = item_found ? line_tax_of.of(amount, buy_share.of(items.buy_tax), r)
                                       : Amount(host::dw::CellDecimal());
    using Cell = host::dw::DataWindow::LineCell;
    // The same amount goes into both the sales and the account column, and the share is rate times
    // amount: 0.2 of 140 gives 28. An absent quantity, amount or rate leaves its cell empty.
    const auto cells = c.daily_line(
        v[day], v[entry], items, v[branch], Cell{c.sale_qty, item_or_null(qty)},
        Cell{c.sale_amount, item_or_null(amount)}, Cell{c.ac_amount, item_or_null(amount)},
        Cell{c_supplier_ly_rate, item_or_null(r)},
        Cell{c_supplier_ly_amount, item_or_null(mul(r, amount))});
    // Each line's tax is of 28 digits: the total adds them the shorter way.
    if (lines.append_row(cells) >= 1)
      tax_total = tax_total && line_tax
                      ? Amount(host::dw::CellDecimal::short_sum(*tax_total, *line_tax))
                      : std::nullopt;
    rc = fetch();
  }
  // The last fetch code is passed on for judgement. If the read is refused, the header amounts
  // aren't written and the closing message doesn't appear.
  if (!end_sales_read(ac_sup, rc, lines, days.first, days.last)) return;
  // The amount net of tax is taken from the tax as its column keeps it, so
  // that the header foots.
  const DailySummaryHeader h =
      daily_summary_header(bill::amount_at(lines, 1, "c_c_ac_amount"),
                           bill::amount_at(lines, 1, "c_c_supplier_ly_amount"),
                           at_column_places(master.dw(), "c_taxsum", tax_total));
  master.setitem(row, "c_sum_amount", item_or_null(h.sum_amount));
  master.setitem(row, "c_num1", item_or_null(h.num1));
  master.setitem(row, "noc_taxsum", item_or_null(h.noc_taxsum));
  master.setitem(row, "c_taxsum", item_or_null(h.taxsum));
  master.setitem(row, "c_withtax_sum", item_or_null(h.withtax_sum));
  // The three deductions and their sum go back to zero, because they were entered against the
  // earlier lines; the user enters them again for the new totals.
  for (const char* c : {"c_get_sum_sub1", "c_get_sum_sub2", "c_get_sum_sub3", "c_get_sum"}) {
    master.setitem(row, c, Item(host::dw::CellDecimal()));
  }
  master.setitem(row, "c_sub_sum", item_or_null(h.sub_sum));
  host::messagebox(gvar.apptitle, "账款生成完毕!");
}

// The totals come from header cells alone, so a deduction can be changed without reading the sales
// again. With c_sum_amount 1000, c_num1 200 and deductions of 50, 30 and 0, c_get_sum becomes 80
// and c_sub_sum 720.
void w_finance_bill_ly_old::wf_recompute_amt() {
  auto& master = dw_1();
  const long row = master.getrow();
  if (row < 1) return;
  const auto& d = master.dw();
  const Amount get_sum = settlement::add(settlement::add(bill::amount_at(d, row, "c_get_sum_sub1"),
                                                         bill::amount_at(d, row, "c_get_sum_sub2")),
                                         bill::amount_at(d, row, "c_get_sum_sub3"));
  master.setitem(row, "c_get_sum", item_or_null(get_sum));
  master.setitem(row, "c_sub_sum",
                 item_or_null(sub(sub(bill::amount_at(d, row, "c_sum_amount"),
                                      bill::amount_at(d, row, "c_num1")),
                                  get_sum)));
}

// ---------------------------------------------------------------- print and view

EventResult w_finance_bill_ly_old::ue_print(Event&) {
  if (!may_print()) return std::nullopt;
  auto& master = dw_1();
  // The supplier's details are read afresh from the table for the code now in the header, so the
  // paper doesn't depend on the texts shown on the screen.
  const std::optional<std::string> supplier = master.string_at(master.getrow(), "c_supplier_no");
  Value name(""), address(""), taxno(""), bank(""), account("");
  host::sql::select_into(sqlca(),
                         "select c_supplier_name, c_supplier_address, sup_c_taxno, "
                         "c_supplier_c_acct_back, c_supplier_c_acct_no from "
                         "t_base_suppliercust_message where c_supplierclient_no = :code",
                         {supplier ? Value(*supplier) : Value::null(Kind::String)},
                         {&name, &address, &taxno, &bank, &account});
  // The print uses a layout of its own, which doesn't take over texts set on the screen's objects,
  // so each one is passed by name. Null details become empty text.
  std::vector<std::pair<std::string, std::string>> texts = {
      {"t_supname", opt_string(name).value_or("")},
      {"t_addr", opt_string(address).value_or("")},
      {"t_taxno", opt_string(taxno).value_or("")},
      {"t_bank", opt_string(bank).value_or("")},
      {"t_c_accountno", opt_string(account).value_or("")}};
  // The paper labels the amounts as the screen does.
  for (const auto& [label, text] : kOwnLabels) texts.emplace_back(label, text);
  print_header("dw_finance_ly_master_print", texts);
  return std::nullopt;
}

}  // namespace fin::settlement
