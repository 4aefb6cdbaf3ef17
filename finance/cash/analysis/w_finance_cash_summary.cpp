// The cash-flow analysis window; see w_finance_cash_summary.h.
#include "finance/cash/analysis/w_finance_cash_summary.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "finance/cash/analysis/cash_flow_layouts.h"
#include "finance/cash/bills/cash_layouts.h"
#include "finance/host/dw/value_bridge.h"
#include "finance/host/framework/expr_quote.h"
#include "finance/host/framework/form_chooser.h"
#include "finance/host/framework/framework.h"
#include "finance/host/framework/globals.h"
#include "finance/host/framework/sql_text.h"
#include "finance/host/sql/embedded.h"
#include "finance/host/sql/statement_io.h"
#include "finance/host/svc/services.h"
#include "finance/host/ui/class_registry.h"
#include "finance/host/ui/runtime.h"

namespace fin::cash {

using host::Event;
using host::gvar;
using host::Value;
using host::dw::CellDecimal;
using host::dw::Item;

namespace {

host::dw::CellDateTime add_days(host::dw::CellDateTime t, long days) {
  const std::optional<host::Date> d =
      host::Date::from_ymd(t.year, t.month, t.day);  // checked by the clock that gave it
  const host::Date moved = d->add_days(days);
  t.year = static_cast<int16_t>(moved.year());
  t.month = static_cast<int8_t>(moved.month());
  t.day = static_cast<int8_t>(moved.day());
  return t;
}

// The time of day that ends a period: the proposed end date carries it,
// and the end date as the form holds it, typed or picked in the calendar
// (which adds " 23:59"), is read at it, so the period takes the whole of
// its last day.
constexpr int kEndHour = 23, kEndMinute = 59, kEndSecond = 59, kEndMicro = 900000;

Value period_end(const host::dw::DataWindow& form) {
  const Value to = form.getitemdatetime(1, "edate");
  if (to.is_null()) return to;
  return Value(host::DateTime(to.as_datetime().date(),
                              *host::Time::from_hms(kEndHour, kEndMinute, kEndSecond, kEndMicro)));
}

std::optional<CellDecimal> decimal_of(const Value& v) {
  if (v.is_null()) return std::nullopt;
  return host::dw::cell_decimal(v.to_decimal());
}

// A reading loop that failed: the database's words, the cursor closed; the
// rows read so far stay.
void report_read_error(host::sql::Cursor& cursor) {
  host::sql::Transaction& tx = host::sqlca();
  const std::string text =
      "错误代码：" + std::to_string(tx.sqlcode()) + "\n\n错误信息：" + tx.sqlerrtext();
  cursor.close();
  host::messagebox(gvar.apptitle, text);
}

// A row on `p` for every code and name `cursor` reads (into `code_column`
// and `name_column`); false, told, where the cursor fails.
bool list_codes(host::sql::Cursor& cursor, const host::sql::HostVars& params,
                host::dw::DataWindow& p, const char* code_column, const char* name_column) {
  host::sql::Transaction& tx = host::sqlca();
  if (host::sql::open(cursor, tx, params) == -1) {
    report_read_error(cursor);
    return false;
  }
  Value code = Value::null(host::Kind::String);
  Value name = Value::null(host::Kind::String);
  const host::sql::Targets row_of_list{&code, &name};
  long rc = 0;
  while ((rc = host::sql::fetch_into(cursor, tx, row_of_list)) == 0) {
    const int64_t row = p.insertrow(0);
    if (row >= 1) {
      p.setitem(row, code_column, code);
      p.setitem(row, name_column, name);
    }
  }
  if (rc == -1) {
    report_read_error(cursor);
    return false;
  }
  cursor.close();
  return true;
}

// Adds `amount` to the cell; a null on either side leaves the cell null.
void add_to(host::dw::DataWindow& p, int64_t row, int column,
            const std::optional<CellDecimal>& amount) {
  const Item cell = p.item(row, column);
  const std::optional<CellDecimal> now = cell.as_decimal();
  p.set_item(row, column, now && amount && !cell.is_null() ? Item(*now + *amount) : Item());
}

// The numbers of the sum columns, looked up once for a whole listing
// rather than by name for every bill.
struct SumColumns {
  int ai;
  int ao;
  explicit SumColumns(const host::dw::DataWindow& p)
      : ai(std::stoi(p.describe("c_ai_sum.id"))), ao(std::stoi(p.describe("c_ao_sum.id"))) {}
};

// Finds the rows of a listing by code, each search text built in the same
// storage for the whole listing, after the column's name written once.
class CodeFinder {
 public:
  CodeFinder(const host::dw::DataWindow& p, const char* column)
      : m_p(p), m_text(std::string(column) + '='), m_named(m_text.size()) {}
  // The row whose column holds `code`: 0 when none (a null code finds none).
  int64_t operator()(const Value& code) {
    if (code.is_null()) return 0;
    m_text.resize(m_named);
    host::append_expr_literal(m_text, code.as_string());
    return m_p.find(m_text, 1, m_p.rowcount());
  }

 private:
  const host::dw::DataWindow& m_p;
  std::string m_text;
  size_t m_named;
};

// A fetched column as the text a string variable fetching it would hold,
// read where the row lies; a column of another kind converts as a fetch
// converts it, into `spare`. Null for a null column.
std::optional<std::string_view> text_of(const host::sql::FetchedRow::Value& column, Value& spare) {
  using K = host::sql::SqlValue::Kind;
  if (column.kind == K::null) return std::nullopt;
  if (column.kind == K::text) return column.text;
  host::sql::SqlValue slow;
  host::sql::assign(slow, column);
  std::string error;
  // Every column has a text: the conversion into a string cannot fail.
  host::sql::from_sql(slow, host::Kind::String, spare, error);
  return std::string_view(spare.as_string());
}

// Column `i` of a fetched row as a decimal variable fetching it would take
// it; false, with the fetch's failure on `tx`, where it is no number.
bool decimal_column(const host::sql::FetchedRow& row, std::size_t i, Value& out,
                    host::sql::Transaction& tx) {
  const host::sql::FetchedRow::Value column = row.value(i);
  if (host::sql::from_column(column, host::Kind::Decimal, out)) return true;
  host::sql::SqlValue slow;
  host::sql::assign(slow, column);
  std::string error;
  if (host::sql::from_sql(slow, host::Kind::Decimal, out, error)) return true;
  tx.report(host::sql::SqlStatus::error(host::sql::kErrBind,
                                        "column " + std::to_string(i + 1) + ": " + error));
  return false;
}

// The income and expense of a listing's rows, added up beside the page and
// written into it when the reading ends. Each bill copied into script
// values, searched for on the page and added into its cell made the query
// half again as costly as SQLite reading the bills (1.53x the instructions
// of a plain SQLite loop at 100,000 bills; 1.04x read in place and added up
// here). A row is found by its code through an index of the listed codes
// built once (the first row of a code, as a search from the top finds it;
// a null code finds none). Each sum begins at what its cell holds and is
// kept as the cell keeps it: at the column's places, and null for good once
// either side of an addition is null.
class ListingSums {
 public:
  enum Side { income = 0, expense = 1 };

  ListingSums(host::dw::DataWindow& p, const char* code_column) : m_p(p) {
    const char* sum_columns[2] = {"c_ai_sum", "c_ao_sum"};
    const host::dw::LayoutDef& layout = *p.layout();
    for (int side = 0; side < 2; ++side) {
      m_column[side] = layout.column_index(sum_columns[side]) + 1;
      m_places[side] = layout.columns[static_cast<size_t>(m_column[side] - 1)].scale;
    }
    const int code = layout.column_index(code_column) + 1;
    const int64_t rows = p.rowcount();
    m_rows.reserve(static_cast<size_t>(rows));
    m_by_code.reserve(static_cast<size_t>(rows));
    for (int64_t r = 1; r <= rows; ++r) {
      const Item cell = p.item(r, code);
      if (!cell.is_string()) continue;
      if (!m_by_code.try_emplace(std::string(cell.str()), static_cast<int>(m_rows.size())).second)
        continue;
      Listed& l = m_rows.emplace_back();
      l.row = r;
      for (int side = 0; side < 2; ++side) {
        const Item sum = p.item(r, m_column[side]);
        if (!sum.is_null()) l.sum[side] = sum.as_decimal();
      }
    }
  }

  // The listed row of `code`: -1 when none.
  int find(std::optional<std::string_view> code) const {
    if (!code) return -1;
    const auto it = m_by_code.find(*code);
    return it == m_by_code.end() ? -1 : it->second;
  }

  void add(int listed, Side side, const std::optional<CellDecimal>& amount) {
    Listed& l = m_rows[static_cast<size_t>(listed)];
    std::optional<CellDecimal>& sum = l.sum[side];
    l.changed[side] = true;
    if (!sum || !amount) {
      sum.reset();
      return;
    }
    sum = *sum + *amount;
    if (sum->scale() > m_places[side]) sum = sum->rounded(m_places[side]);
  }

  // Every sum that an addition reached, into its cell.
  void write() {
    for (Listed& l : m_rows) {
      for (int side = 0; side < 2; ++side) {
        if (!l.changed[side]) continue;
        m_p.set_item(l.row, m_column[side], l.sum[side] ? Item(*l.sum[side]) : Item());
        l.changed[side] = false;
      }
    }
  }

 private:
  struct Listed {
    int64_t row = 0;
    std::optional<CellDecimal> sum[2];
    bool changed[2] = {false, false};
  };
  struct CodeHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };

  host::dw::DataWindow& m_p;
  int m_column[2] = {0, 0};
  int m_places[2] = {0, 0};
  std::vector<Listed> m_rows;
  std::unordered_map<std::string, int, CodeHash, std::equal_to<>> m_by_code;
};

// The lists of the query form's chooser buttons.
const std::vector<host::ChooserList>& chooser_lists() {
  namespace q = host::chooser_sql;
  static const std::vector<host::ChooserList> lists{
      {"b_c_entry_clsno",
       [] {
         return std::string(
             "SELECT c_entry_clsno,c_entry_clsname FROM t_base_entry_cls WHERE "
             "c_entry_tag = '0' ORDER BY c_entry_clsno");
       },
       ""},
      {"b_c_entry_no", [] { return q::item_list(true); }, ""},
      {"b_c_supplier_no",
       [] { return q::partner_list("c_supplier_no", "WHERE c_supplierclient_tag = 'S'"); }, ""},
      {"b_cust_no", [] { return q::partner_list("cust_no", "WHERE c_supplierclient_tag = 'C'"); },
       ""},
      {"b_c_supplierclient_no",
       [] {
         return q::partner_list("c_supplierclient_no", "WHERE c_supplierclient_no <> 'special' ");
       },
       ""},
      {"b_c_branch_no", [] { return q::branch_list("", ""); }, ""},
      {"b_internal_no", [] { return q::branch_list("internal_no", "WHERE property = '2'"); }, ""},
      {"b_external_no", [] { return q::branch_list("external_no", "WHERE property <> '2'"); }, ""},
      {"b_c_entry_subno", [] { return q::item_list(true); }, ""},
      {"b_c_typeid",
       [] {
         return std::string(
             "SELECT c_typeid,c_typename FROM t_sale_member_type ORDER BY "
             "c_typeid ASC");
       },
       ""},
      {"b_c_card_id",
       [] {
         return std::string(
             "SELECT c_card_id,c_card_type,c_member_name,c_card_mood FROM "
             "t_sale_member_message ORDER BY c_card_id ASC");
       },
       ""},
      {"b_c_counter_id",
       [] {
         return std::string(
             "SELECT c_counter_id,c_counter_name,c_sale_mood,memo FROM "
             "t_sale_counter ORDER BY c_counter_id ASC");
       },
       ""},
      {"b_poyx_sheetno", [] { return q::order_list("t_price_bill_master", "poyx_sheetno"); }, ""},
      {"b_ss_sheetno", [] { return q::transfer_order_list(gvar.g_branch_no); }, ""},
      {"b_c_convert_no",
       [] {
         return std::string(
             "select c_bill_id,c_bill_name from t_system_bill_setup where "
             "c_bill_type = '1' or c_bill_type = '2'");
       },
       "c_bill_id"},
  };
  return lists;
}

}  // namespace

const char* const kAccountListSql =
    "SELECT c_account_no, c_account_name FROM t_finance_cash_account_message "
    "WHERE (c_branch_no = :branch OR c_branch_no = 'ALL') AND c_account_no LIKE :pattern";
const char* const kAccountFlowSql =
    "SELECT c_account_no, c_d_account_no, c_convert_no, c_bill_sum "
    "FROM t_finance_cash_master WHERE (c_branch_no = :branch OR c_branch_no = 'ALL') "
    "AND c_approve_tag = '1' AND c_work_date BETWEEN :from AND :to";

std::pair<host::dw::CellDateTime, host::dw::CellDateTime> default_period(
    host::dw::CellDateTime today, int query_days) {
  host::dw::CellDateTime from = add_days(today.date_only(), -(query_days >= 1 ? query_days : 30));
  host::dw::CellDateTime to = add_days(today.date_only(), 1);
  to.hour = kEndHour;
  to.minute = kEndMinute;
  to.second = kEndSecond;
  to.micro = kEndMicro;
  return {from, to};
}

w_finance_cash_summary::w_finance_cash_summary() : w_bill("w_finance_cash_summary") {
  title = "现金流分析";
  width = 3538;
  height = 2204;
}

const host::ScriptTable& w_finance_cash_summary::table() {
  using W = w_finance_cash_summary;
  static const host::ScriptTable t(
      "w_finance_cash_summary", &host::w_bill::table(),
      {
          host::script("", "open", &W::open),
          host::script("", "resize", &W::resize),
          host::script("", "ue_query", &W::ue_query),
          host::script("", "ue_filter", &W::ue_filter),
          host::script("", "ue_print", &W::ue_print),
          host::script("dw_toolbar", "constructor", &W::dw_toolbar_constructor),
          host::script("cb_query", "clicked", &W::cb_query_clicked),
          host::script("dw_where", "constructor", &W::dw_where_nothing, host::ScriptMode::replace),
          host::script("dw_where", "itemfocuschanged", &W::dw_where_nothing,
                       host::ScriptMode::replace),
          host::script("dw_where", "rowfocuschanged", &W::dw_where_rowfocuschanged),
          host::script("dw_where", "ue_enter_tab", &W::dw_where_ue_enter_tab),
          host::script("dw_where", "buttonclicked", &W::dw_where_buttonclicked,
                       host::ScriptMode::replace),
          host::script("tab_1.tabpage_2.dw_2", "doubleclicked", &W::dw_2_doubleclicked),
      });
  return t;
}

void w_finance_cash_summary::create() {
  w_bill::create();
  cb_query = &add<host::uo_cb>("cb_query");
  cb_query->text = "查询(&Q)";
  cb_query->default_ = true;
  cb_query->move(55, 1080);
  cb_query->taborder = 40;
  dw_where = &add<host::uo_dw_input_gr>("dw_where");
  dw_where->set_dataobject("dw_finance_account_search");
  dw_where->move(37, 276);
  dw_where->width = 741;
  dw_where->height = 1664;
  dw_where->taborder = 30;
  tab_1 = &add<host::Tab>("tab_1");
  tab_1->move(837, 204);
  tab_1->width = 2743;
  tab_1->height = 1760;
  tab_1->taborder = 20;
  struct Page {
    const char* page;
    const char* caption;
    const char* dw;
    const char* object;
  } pages[] = {{"tabpage_1", "现金流分析", "dw_1", "dw_finance_account_summary"},
               {"tabpage_2", "帐户明细表", "dw_2", "dw_finance_account_detail"},
               {"tabpage_3", "收支类别汇总表", "dw_3", "dw_finance_feecode_detail"}};
  for (int i = 0; i < 3; ++i) {
    host::TabPage& p = tab_1->add_page(pages[i].page, pages[i].caption);
    p.move(18, 112);
    p.width = 2706;
    p.height = 1632;
    auto& dw = p.add<host::uo_dw_view_gr>(pages[i].dw);
    dw.set_dataobject(pages[i].object);
    dw.hscrollbar = true;
    dw.vscrollbar = true;
    dw.taborder = i == 0 ? 30 : 20;
    m_page_dw[i] = &dw;
  }
  dw_toolbar = &add<host::qmx_vo_toolbar>("dw_toolbar");
  dw_toolbar->height = 184;
  gb_1 = &add<host::GroupBox>("gb_1");
  gb_1->text = "查询条件";
  gb_1->move(9, 204);
  gb_1->width = 800;
  gb_1->height = 1764;
}

void w_finance_cash_summary::destroy() {
  for (host::Object* o : std::vector<host::Object*>{gb_1, dw_toolbar, tab_1, dw_where, cb_query}) {
    if (o != nullptr) destroy_child(*o);
  }
  cb_query = nullptr;
  dw_where = nullptr;
  tab_1 = nullptr;
  dw_toolbar = nullptr;
  gb_1 = nullptr;
  dw_1 = dw_2 = dw_3 = nullptr;
  for (auto*& p : m_page_dw) p = nullptr;
  w_bill::destroy();
}

host::TabPage* w_finance_cash_summary::page(int index) const { return tab_1->page(index); }

host::uo_dw_view_gr* w_finance_cash_summary::page_dw() const {
  switch (tab_1->selectedtab()) {
    case 1:
      return dw_1;
    case 2:
      return dw_2;
    case 3:
      return dw_3;
    default:
      return nullptr;
  }
}

long long w_finance_cash_summary::dw_toolbar_constructor(Event&) {
  dw_toolbar->of_settextmode(2);
  dw_toolbar->of_setbkbmp("picture\\toolbar\\toolback.jpg");
  dw_toolbar->im_toolbar = "m_base_toolbar_search";
  dw_toolbar->of_readmenu(dw_toolbar->im_toolbar, 1);
  dw_toolbar->of_setgraybitmap(!dw_toolbar->ib_graybitmap);
  return 0;
}

long long w_finance_cash_summary::open(Event&) {
  dw_1 = m_page_dw[0];
  dw_2 = m_page_dw[1];
  dw_3 = m_page_dw[2];
  if (tab_1->selectedtab() == 0) tab_1->selecttab(1);
  wf_open_init();
  return 0;
}

int w_finance_cash_summary::wf_open_init() {
  dw_toolbar->move(-3, -3);
  m_page_dw[0]->settransobject_sqlca();
  const auto [from, to] = default_period(host::host_today(), gvar.c_query_day);
  dw_where->dw().set_item(1, "bdate", Item(from));
  dw_where->dw().set_item(1, "edate", Item(to));
  return 1;
}

long long w_finance_cash_summary::resize(Event& e) {
  const long newwidth = static_cast<long>(e.arg_long(1));
  const long newheight = static_cast<long>(e.arg_long(2));
  dw_toolbar->width = newwidth + 6;
  dw_toolbar->trigger_event("resize");
  tab_1->y = dw_toolbar->y + dw_toolbar->height + 1;
  tab_1->height = newheight - dw_toolbar->height - 1;
  gb_1->width = 800;
  gb_1->y = tab_1->y;
  gb_1->height = tab_1->height;
  dw_where->y = gb_1->y + 70;
  dw_where->height = gb_1->height - 100;
  tab_1->width = newwidth - gb_1->width - 50;
  m_page_dw[0]->width = tab_1->width - 45;
  m_page_dw[0]->height = tab_1->height - 150;
  for (int i = 1; i < 3; ++i) {
    m_page_dw[i]->width = m_page_dw[0]->width;
    m_page_dw[i]->height = m_page_dw[0]->height;
  }
  return 0;
}

void w_finance_cash_summary::ue_filter(Event&) {
  if (host::uo_dw_view_gr* dw = page_dw()) {
    host::open_dw_dialog(runtime(), "w_public_dw_filter", *dw);
  }
}

void w_finance_cash_summary::ue_print(Event&) {
  host::uo_dw_view_gr* dw = page_dw();
  if (dw == nullptr) return;
  host::gfunc.pub_f_direct_preview(dw->dw(), page(tab_1->selectedtab())->text, "", "", "");
}

long long w_finance_cash_summary::cb_query_clicked(Event&) {
  trigger_event("ue_query");
  return 0;
}

long long w_finance_cash_summary::dw_where_nothing(Event&) { return 0; }

// Enter moves the focus on as Tab does.
long long w_finance_cash_summary::dw_where_ue_enter_tab(Event&) {
  dw_where->tab_on();
  return 1;
}

long long w_finance_cash_summary::dw_where_rowfocuschanged(Event& e) {
  dw_where->dw().selectrow(e.arg_long(0), false);
  return 0;
}

host::EventResult w_finance_cash_summary::dw_where_buttonclicked(Event& e) {
  if (host::is_null(e.arg(0))) return std::nullopt;
  return host::answer_form_button(runtime(), *dw_where, e.arg_long(0), e.arg_dwo(2),
                                  chooser_lists());
}

long long w_finance_cash_summary::dw_2_doubleclicked(Event& e) {
  wf_open_sheet(*dw_2, static_cast<long>(e.arg_long(2)));
  return 0;
}

void w_finance_cash_summary::ue_query(Event&) {
  dw_where->accepttext();
  host::dw::DataWindow& form = dw_where->dw();
  const Value from = form.getitemdatetime(1, "bdate");
  const Value to = period_end(form);
  auto prefix = [&](const char* column) {
    const Value v = form.getitemstring(1, column);
    return host::gfunc.pub_f_str2str(v.is_null() ? std::nullopt
                                                 : std::optional<std::string>(v.as_string())) +
           "%";
  };
  const std::string account = prefix("c_account_no");
  const std::string counterpart = prefix("c_supplier_no");
  switch (tab_1->selectedtab()) {
    case 1:
      dw_1->dw().setredraw(false);
      dw_1->dw().reset();
      wf_query_account();
      dw_1->dw().setredraw(true);
      break;
    case 2: {
      host::dw::DataWindow& d = dw_2->dw();
      d.setredraw(false);
      d.reset();
      d.setfilter("");
      d.filter();
      d.retrieve({from, to, Value(account)});
      if (counterpart != "%") {
        // The typed prefix keeps its wildcards; a quote stays inside the text.
        d.setfilter("c_supplierclient_no like '" + host::quote_expr(counterpart) + "'");
        d.filter();
      }
      d.setredraw(true);
      break;
    }
    default:
      dw_3->dw().setredraw(false);
      dw_3->dw().reset();
      wf_query_feecode();
      dw_3->dw().setredraw(true);
      break;
  }
}

void w_finance_cash_summary::wf_query_account() {
  host::dw::DataWindow& form = dw_where->dw();
  host::dw::DataWindow& p = dw_1->dw();
  host::sql::Transaction& tx = host::sqlca();
  const Value from = form.getitemdatetime(1, "bdate");
  const Value to = period_end(form);
  const Value typed = form.getitemstring(1, "c_account_no");
  std::string pattern =
      host::gfunc.pub_f_str2str(typed.is_null() ? std::nullopt
                                                : std::optional<std::string>(typed.as_string())) +
      "%";

  host::sql::Cursor account_cur(tx, kAccountListSql);
  if (!list_codes(account_cur, {Value(gvar.g_branch_no), Value(pattern)}, p, "c_account_no",
                  "c_account_name")) {
    return;
  }

  host::sql::Cursor account_flow_cur(tx, kAccountFlowSql);
  if (host::sql::open(account_flow_cur, tx, {Value(gvar.g_branch_no), from, to}) == -1) {
    report_read_error(account_flow_cur);
    return;
  }
  // The bills are read where the database holds them, and their amounts
  // added up beside the page, which takes each sum once.
  host::sql::FetchedRow bill;
  Value paying_text = Value::null(host::Kind::String);
  Value receiving_text = Value::null(host::Kind::String);
  Value kind_text = Value::null(host::Kind::String);
  Value sum = Value::null(host::Kind::Decimal);
  ListingSums sums(p, "c_account_no");
  long rc = 0;
  while ((rc = account_flow_cur.fetch(bill)) == 0) {
    if (!decimal_column(bill, 3, sum, tx)) {
      rc = -1;
      break;
    }
    const std::string_view k = text_of(bill.value(2), kind_text).value_or(std::string_view());
    const std::optional<CellDecimal> amount = decimal_of(sum);
    if (k == "AI" || k == "AO") {
      const int row = sums.find(text_of(bill.value(0), paying_text));
      if (row >= 0) sums.add(row, k == "AI" ? ListingSums::income : ListingSums::expense, amount);
    } else if (k == "AZ") {
      // Each side of a transfer is booked on its own: a listed receiving
      // account gains whatever the paying side is.
      if (const int in = sums.find(text_of(bill.value(1), receiving_text)); in >= 0) {
        sums.add(in, ListingSums::income, amount);
      }
      if (const int out = sums.find(text_of(bill.value(0), paying_text)); out >= 0) {
        sums.add(out, ListingSums::expense, amount);
      }
    }
  }
  // The bills read until a failure stay on the page.
  sums.write();
  if (rc == -1) {
    report_read_error(account_flow_cur);
    return;
  }
  account_flow_cur.close();
}

void w_finance_cash_summary::wf_query_feecode() {
  host::dw::DataWindow& form = dw_where->dw();
  host::dw::DataWindow& p = dw_3->dw();
  host::sql::Transaction& tx = host::sqlca();
  const Value from = form.getitemdatetime(1, "bdate");
  const Value to = period_end(form);

  host::sql::Cursor feecode_cur(
      tx, "SELECT c_code_id, c_code_name FROM t_base_base_code WHERE c_typeno = 'IN'");
  if (!list_codes(feecode_cur, {}, p, "c_fee_code", "c_fee_name")) return;

  host::sql::Cursor feecode_flow_cur(
      tx,
      "SELECT m.c_account_no, m.c_d_account_no, m.c_convert_no, m.c_bill_no, d.c_fee_code, "
      "d.c_fee_sum, m.c_bill_sum FROM t_finance_cash_master m, t_finance_cash_detail d "
      "WHERE m.c_bill_no = d.c_bill_no AND m.c_approve_tag = '1' "
      "AND m.c_work_date BETWEEN :from AND :to");
  if (host::sql::open(feecode_flow_cur, tx, {from, to}) == -1) {
    report_read_error(feecode_flow_cur);
    return;
  }
  Value account = Value::null(host::Kind::String);
  Value d_account = Value::null(host::Kind::String);
  Value kind = Value::null(host::Kind::String);
  Value bill = Value::null(host::Kind::String);
  Value fee = Value::null(host::Kind::String);
  Value fee_sum = Value::null(host::Kind::Decimal);
  Value bill_sum = Value::null(host::Kind::Decimal);
  const host::sql::Targets flow{&account, &d_account, &kind, &bill, &fee, &fee_sum, &bill_sum};
  const SumColumns sums(p);
  CodeFinder find_code(p, "c_fee_code");
  long rc = 0;
  while ((rc = host::sql::fetch_into(feecode_flow_cur, tx, flow)) == 0) {
    const int64_t row = find_code(fee);
    if (row <= 0) continue;
    const std::string_view k = kind.is_null() ? std::string_view() : kind.as_string();
    if (k == "AI") add_to(p, row, sums.ai, decimal_of(fee_sum));
    if (k == "AO") add_to(p, row, sums.ao, decimal_of(fee_sum));
  }
  if (rc == -1) {
    report_read_error(feecode_flow_cur);
    return;
  }
  feecode_flow_cur.close();
}

int w_finance_cash_summary::wf_open_sheet(host::DwControl& adw_check, long al_row) {
  if (al_row < 1) return 1;
  if (host::host().services != nullptr)
    host::host().services->setpointer(host::svc::Pointer::hourglass);
  const std::optional<std::string> bill = adw_check.string_at(al_row, "c_bill_no");
  if (!bill || bill->empty()) return 0;
  std::string trimmed = *bill;
  trimmed.erase(0, trimmed.find_first_not_of(' '));
  const std::string id = trimmed.substr(0, 2);
  Value w_code = Value::null(host::Kind::String);
  Value parm = Value::null(host::Kind::String);
  host::sql::select_into(host::sqlca(),
                         "SELECT w_code, parm FROM t_system_bill_setup WHERE c_bill_id = :id",
                         {Value(id)}, {&w_code, &parm});
  if (host::sqlca().sqlcode() != 0) {
    host::messagebox(gvar.apptitle, "数据错误！");
    return -1;
  }
  if (w_code.is_null() || w_code.as_string().empty()) {
    host::messagebox(gvar.apptitle, "当前帐款数据没有明细单据(如期初帐款单), 不能打开！");
    return -1;
  }
  std::string open_parm = *bill;
  if (!parm.is_null() && !parm.as_string().empty()) {
    // A parameter without "/" goes whole after the "/".
    open_parm += "/" + parm.as_string().substr(0, parm.as_string().find('/'));
  }
  host::Window* sheet = nullptr;
  runtime().opensheetwithparm(sheet, open_parm, w_code.as_string(), parentwindow(), 0, 1);
  if (sheet != nullptr) {
    windowstate = host::WindowState::minimized;
    sheet->bringtotop();
  }
  return 1;
}

}  // namespace fin::cash
