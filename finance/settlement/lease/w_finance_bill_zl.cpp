// The counter-lease settlement bill; see w_finance_bill_zl.h.
#include "finance/settlement/lease/w_finance_bill_zl.h"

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
#include "finance/settlement/lease/lease_rules.h"
#include "finance/settlement/lease/zl_layouts.h"
#include "finance/settlement/settlement_cells.h"
#include "finance/settlement/settlement_scripts.h"

namespace fin::settlement {

using host::DwControl;
using host::gvar;
using host::Kind;
using host::ScriptMode;
using host::sqlca;
using host::Value;
using host::dw::CellDecimal;
using host::dw::Item;

namespace {

// Handed to the base class by the constructor. The layout names must match those registered in
// zl_layouts.cpp. The colour is one number with red in the lowest byte: 191 + 216 * 256 + 191 *
// 65536 = 12572863.
const DailySummaryKind kLease{
    "w_finance_bill_zl",
    "专柜租赁结算单",
    "dw_finance_zl_master",
    "dw_finance_zl_detail",
    "dw_finance_zl_master_print",
    "dw_finance_zl_detail_print",
    "该承租人不存在账款信息!",
    "t_finance_recpay_zl_master",
    {"c_supplier_no.TabSequence = 0", "c_supplier_no.Background.Mode='1'",
     "c_start_date.TabSequence = 0", "c_start_date.Background.Mode='1'",
     "c_end_date.TabSequence = 0", "c_end_date.Background.Mode='1'"},
    12572863,  // rgb(191, 216, 191)
    false,
};

// Runs parallel to the columns of kRenter: both lookups put fetched value i into object i, so a
// change of order here needs the same change there. The master layout creates text objects under
// these same names.
const char* const kTextObjects[] = {"t_supname", "t_addr", "t_taxno", "t_bank", "t_c_accountno"};

const char* const kRenter =
    "select c_supplier_name, c_supplier_address, sup_c_taxno, c_supplier_c_acct_back, "
    "c_supplier_c_acct_no from t_tm_renter_info where c_supplierclient_no = :code";

// A missing figure makes the whole sum missing instead of counting as zero: 3 plus nothing plus 1
// leaves the cell empty, not 4.
LeaseAmount plus(const LeaseAmount& a, const LeaseAmount& b) {
  if (!a || !b) return std::nullopt;
  return *a + *b;
}

// Keeps a null column apart from a zero one, so that the rent rule receives the difference and
// decides what a missing term means.
std::optional<double> number_at(const DwControl& master, long row, const char* column) {
  const Value v = master.dw().getitemnumber(row, column);
  if (v.is_null()) return std::nullopt;
  return v.as_double();
}

// A figure formed in floating point goes to its column as the double it is:
// the column rounds it once to its places.
Item item_of_double(const std::optional<double>& d) { return d ? Item(*d) : Item(); }

}  // namespace

w_finance_bill_zl::w_finance_bill_zl() : DailySummaryBill(kLease) {
  set_bill_list("dw_finance_zl_master_grid");
}

const ScriptTable& w_finance_bill_zl::table() {
  using W = w_finance_bill_zl;
  // Built once, on the first call, and linked to the parent's table. Both scripts are in replace
  // mode, so dw_1_itemchanged itself accepts the text, marks the bill edited and handles a change
  // of period.
  static const ScriptTable t(
      "w_finance_bill_zl", &DailySummaryBill::table(),
      {
          host::script("", "ue_print", &W::ue_print, ScriptMode::replace),
          host::script("dw_1", "itemchanged", &W::dw_1_itemchanged, ScriptMode::replace),
      });
  return t;
}

// ---------------------------------------------------------------- checks and texts

int w_finance_bill_zl::wf_check_data1() {
  auto& master = dw_1();
  const long row = master.getrow();
  if (row < 1) return -1;
  const auto& d = master.dw();
  // The dates start out missing and are filled only from cells that really hold a datetime, so an
  // empty date reaches the readiness rule as missing.
  LeaseHeader h{bill::text_at(d, row, "c_supplier_no"), bill::text_at(d, row, "c_counter_id"),
                std::nullopt, std::nullopt};
  const Item start = d.item(row, "c_start_date");
  const Item end = d.item(row, "c_end_date");
  if (start.is_datetime()) h.start = start.dt();
  if (end.is_datetime()) h.end = end.dt();
  const auto refusal = lease_readiness(h);
  if (!refusal) return 1;
  host::messagebox(gvar.apptitle, refusal->message);
  // The cursor goes to the column the refusal names, so the user lands on the entry to correct.
  master.setcolumn(refusal->column);
  return -1;
}

int w_finance_bill_zl::wf_check_data() {
  return check_data(*this, kNoLinesRenter, Lines::with_item);
}

std::string w_finance_bill_zl::wf_textset(std::string_view,
                                          const std::optional<std::string>& as_data) {
  // Null, empty and a single blank are turned away without a query or a message.
  if (!as_data || as_data->empty() || *as_data == " ") return "2";
  Value t[5] = {Value(""), Value(""), Value(""), Value(""), Value("")};
  // Any nonzero result takes this branch, not only a renter that was not found.
  if (host::sql::select_into(sqlca(), kRenter, {Value(*as_data)},
                             {&t[0], &t[1], &t[2], &t[3], &t[4]}) != 0) {
    host::messagebox("提示", "该承租人编码不存在");
    // No renter's name stays beside a code it does not belong to.
    show_renter(dw_1().getrow(), Value(""));
    return "2";
  }
  for (int i = 0; i < 5; ++i) {
    dw_1().dw().set_object_text(kTextObjects[i], opt_string(t[i]).value_or(""));
  }
  show_renter(dw_1().getrow(), t[0]);
  return "1";
}

// The renter's name beside its code, under 承租人信息, on screen and on paper.
void w_finance_bill_zl::show_renter(long row, const Value& name) {
  // With no current row there is no cell to write the name to.
  if (row < 1) return;
  dw_1().setitem(row, "t_supcust_t", host::dw::Item(opt_string(name).value_or("")));
}

void w_finance_bill_zl::wf_clear_lines() { drop_lines(*this); }

// ---------------------------------------------------------------- counter entry

EventResult w_finance_bill_zl::dw_1_itemchanged(Event& e) {
  const long row = bill::changed_row(e);
  if (row < 1) return 0;
  auto& master = dw_1();
  // The edit has to be in the buffer first: the recomputation and the renter lookup below read the
  // column back from the master, not from the event.
  if (master.accepttext() != 1) return 0;
  mark_edited();
  const std::string column = host::lower(Value(e.arg_dwo(1))).as_string();
  // These two are the rent's inputs that the user writes; the other terms and the sales come from
  // wf_select_ac_data, which recomputes at its own end.
  if (column == "c_apport_amount1" || column == "c_apport_amount2") {
    wf_recompute_amt();
    return 0;
  }
  if (period_edit_dropped_lines(column)) return 0;
  // A renter typed over the counter's shows its own texts, never the
  // previous renter's beside the new code.
  if (column == "c_supplier_no") {
    wf_textset(column, master.string_at(row, column));
    return 0;
  }
  if (column != "c_counter_id") return 0;

  // The counter is taken from the event's own data, with null passed on as no value before
  // trimming.
  const std::string counter =
      bill::trimmed(host::is_null(e.arg(2)) ? std::nullopt : std::optional(e.arg_string(2)));
  Value compact = Value::initial(Kind::String), renter = Value::initial(Kind::String);
  // Both lookups come before the first setitem, so a refusal leaves the previous renter, contract
  // and lines standing together.
  if (host::sql::select_into(sqlca(),
                             "select c_compact_no, c_supplierclient_no from "
                             "t_tm_contract_message where c_counter_id = :counter and "
                             "c_compact_tag = '1'",
                             {Value(counter)}, {&compact, &renter}) != 0) {
    host::messagebox(gvar.apptitle, "该柜台没有签订租赁合同或存在多个生效合同!");
    return 2;
  }
  Value t[5] = {Value(""), Value(""), Value(""), Value(""), Value("")};
  if (host::sql::select_into(sqlca(), kRenter, {renter}, {&t[0], &t[1], &t[2], &t[3], &t[4]}) !=
      0) {
    host::messagebox(gvar.apptitle, "该承租人编码不存在!");
    return 2;
  }
  // Renter, contract and texts are written as one group from the same contract, so the header does
  // not mix two of them.
  master.setitem(row, "c_supplier_no", host::dw::from_value(renter));
  master.setitem(row, "c_compact_no", host::dw::from_value(compact));
  for (int i = 0; i < 5; ++i) {
    master.dw().set_object_text(kTextObjects[i], opt_string(t[i]).value_or(""));
  }
  show_renter(row, t[0]);
  // Lines of another counter never stay under this one.
  wf_clear_lines();
  return 0;
}

// ---------------------------------------------------------------- generation

void w_finance_bill_zl::wf_select_ac_data() {
  auto& master = dw_1();
  auto& lines = dw_2().dw();
  const long row = sales_fill_row(*this);
  if (row < 1) return;
  const std::optional<std::string> compact = bill::text_at(master.dw(), row, "c_compact_no");
  const std::string start = master.dw().item(row, "c_start_date").dt().date_string();
  const std::string end = master.dw().item(row, "c_end_date").dt().date_string();

  Value counter = Value::initial(Kind::String);
  // Filled in the column order of kLeaseContractSql, after the counter: 0-3 fixed charges, 4-7
  // grade thresholds, 8-11 grade rates, 12 card rate, 13-14 apportionment rates, 15 fixed rent. A
  // column added to that query shifts these numbers.
  Value terms[16];
  for (Value& v : terms) v = Value::initial(Kind::Decimal);
  host::sql::Targets targets{&counter};
  for (Value& v : terms) targets.push_back(&v);
  // On this return no term has been written and no line dropped by this method.
  if (host::sql::select_into(sqlca(), kLeaseContractSql,
                             {compact ? Value(*compact) : Value::null(Kind::String)},
                             targets) != 0) {
    host::messagebox(gvar.apptitle, "未查到有效的承租合同!");
    return;
  }
  const auto term = [&](int i) { return host::dw::from_value(terms[i]); };
  master.setitem(row, "c_fixed_rent", term(15));
  master.setitem(row, "c_fixed_charge1", term(0));
  master.setitem(row, "c_fixed_charge2", term(1));
  master.setitem(row, "c_fixed_charge3", term(2));
  master.setitem(row, "c_fixed_charge4", term(3));
  master.setitem(row, "c_apport_rate1", term(13));
  master.setitem(row, "c_apport_rate2", term(14));
  master.setitem(row, "c_card_rate", term(12));
  CommissionGrades grades;
  // Grade i pairs threshold 4 + i with rate 8 + i: the third grade (i = 2) takes terms 6 and 10. A
  // null term becomes a default decimal, since the grades hold plain values.
  for (size_t i = 0; i < 4; ++i) {
    grades.thresholds[i] = amount_of(terms[4 + i]).value_or(CellDecimal());
    grades.rates[i] = amount_of(terms[8 + i]).value_or(CellDecimal());
  }

  ItemLookup items;
  wf_clear_lines();

  host::sql::Cursor ac_sup(sqlca(), kLeaseDailySalesSql);
  // The sales are read for the counter the contract names, which the query above returned, not for
  // the one typed in the header.
  host::sql::open(ac_sup, sqlca(), {Value(start), Value(end), counter});
  // Each row's columns are fetched straight into cells.
  static constexpr Kind kKinds[] = {Kind::String,  Kind::String,  Kind::String,
                                    Kind::Decimal, Kind::Decimal, Kind::Decimal,
                                    Kind::Decimal, Kind::Decimal, Kind::Decimal};
  // Indexes into v. Their order is that of the cursor's columns and of kKinds, three texts and
  // then six decimals; all three must change together.
  enum { entry, day, branch, so_qty, pos_qty, ri_qty, so_sum, pos_sum, ri_amt };
  Item v[std::size(kKinds)];
  // Each fetch overwrites the same cells, so a line has to be appended before the next call.
  const auto fetch = [&] { return host::dw::fetch_cells(ac_sup, sqlca(), kKinds, v); };
  const auto number_of = [&v](int i) -> LeaseAmount {
    return v[i].is_decimal() ? LeaseAmount(v[i].dec()) : std::nullopt;
  };
  // Columns by number: each line is appended whole with its cells.
  const SalesLineColumns c(*lines.layout());
  const int c_card_amount = c.of("c_card_amount");
  long rc = fetch();
  // Zero means a row arrived. The code that ends the loop is kept, because end_sales_read judges
  // by it whether the read finished or failed.
  while (rc == 0) {
    items.find(v[entry]);
    using Cell = host::dw::DataWindow::LineCell;
    // The three sources are added as they come, so a figure that should reduce the line must
    // already be negative: 5, 3 and -1 give 7. The card amount starts at zero.
    lines.append_row(c.daily_line(
        v[day], v[entry], items, v[branch],
        Cell{c.sale_qty,
             item_of(plus(plus(number_of(so_qty), number_of(pos_qty)), number_of(ri_qty)))},
        Cell{c.sale_amount,
             item_of(plus(plus(number_of(so_sum), number_of(pos_sum)), number_of(ri_amt)))},
        Cell{c_card_amount, Item(CellDecimal())}));
    rc = fetch();
  }
  if (!end_sales_read(ac_sup, rc, lines, start, end, "承租人")) {
    // After a failed read no line of it stays.
    if (rc == -1) {
      wf_clear_lines();
      lines.insertrow(0);
    }
    return;
  }
  const auto total = [&](const char* compute) -> Item {
    // The computes sum over all lines, so their value is the same on every row and row 1 stands
    // for the whole bill.
    const Value v = lines.getitemnumber(1, compute);
    return v.is_null() ? Item() : item_of_double(v.as_double());
  };
  master.setitem(row, "c_sale_amount", total("c_c_sale_amount"));
  master.setitem(row, "c_card_amount", total("c_c_card_amount"));
  // Needs c_sale_amount already set: the grade is chosen by the amount read back from the header,
  // as the column holds it, not by the raw total.
  master.setitem(row, "c_sale_rate",
                 Item(commission_rate(grades, bill::amount_at(master.dw(), row, "c_sale_amount"))));
  // Comes last because it reads the terms, the sales and the rate just written to the header.
  wf_recompute_amt();
  host::messagebox(gvar.apptitle, "账款生成完毕!");
}

// Works from the header alone and never looks at the lines, so it serves both a fresh generation
// and a later edit of an apportioned amount.
void w_finance_bill_zl::wf_recompute_amt() {
  auto& master = dw_1();
  const long row = master.getrow();
  if (row < 1) return;
  RentTerms t;
  for (size_t i = 0; i < 4; ++i) {
    // The columns count from 1 and the array from 0: i = 0 reads c_fixed_charge1.
    const std::string c = "c_fixed_charge" + std::to_string(i + 1);
    t.fixed_charges[i] = number_at(master, row, c.c_str());
  }
  t.sale_amount = number_at(master, row, "c_sale_amount");
  t.sale_rate = number_at(master, row, "c_sale_rate");
  t.card_amount = number_at(master, row, "c_card_amount");
  t.card_rate = number_at(master, row, "c_card_rate");
  t.apport_amounts = {number_at(master, row, "c_apport_amount1"),
                      number_at(master, row, "c_apport_amount2")};
  t.apport_rates = {number_at(master, row, "c_apport_rate1"),
                    number_at(master, row, "c_apport_rate2")};
  t.fixed_rent = number_at(master, row, "c_fixed_rent");
  // When the rule gives no figure the total is emptied, so an earlier amount does not remain.
  master.setitem(row, "c_sum_amount", item_of_double(rent_due(t)));
}

// ---------------------------------------------------------------- print and view

EventResult w_finance_bill_zl::ue_print(Event&) {
  if (!may_print()) return std::nullopt;
  auto& master = dw_1();
  std::vector<std::pair<std::string, std::string>> texts;
  // The renter's texts live in text objects, not in the row's data, so they are collected from the
  // screen and handed to the print layout separately.
  for (const char* object : kTextObjects)
    texts.emplace_back(object, master.dw().object_text(object));
  print_header("dw_finance_zl_master_print", texts);
  return std::nullopt;
}

}  // namespace fin::settlement
