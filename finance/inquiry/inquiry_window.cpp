// The account inquiries; see inquiry_window.h.
#include "finance/inquiry/inquiry_window.h"

#include <algorithm>
#include <cstdio>

#include "finance/host/dw/value_bridge.h"
#include "finance/host/framework/framework.h"
#include "finance/host/framework/globals.h"
#include "finance/host/framework/host_windows.h"
#include "finance/host/framework/text_funcs.h"
#include "finance/host/sql/transaction.h"
#include "finance/host/svc/services.h"
#include "finance/host/ui/class_registry.h"
#include "finance/host/ui/runtime.h"
#include "finance/inquiry/inquiry_layouts.h"

namespace fin::inquiry {

using host::DwControl;
using host::gfunc;
using host::gvar;
using host::script;
using host::ScriptMode;
using host::ScriptTable;
using host::Value;

namespace {

using A = QueryArg;

// The added pages' look; the payables inquiry's page 5 carries another picture.
constexpr long kAddedX = 18;
constexpr long kAddedY = 112;
constexpr long kAddedWidth = 3195;
constexpr long kAddedHeight = 1072;
constexpr long kAddedBack = 79741120;
constexpr long kAddedTabText = 33554432;

}  // namespace

// A page's place in `pages` is its number: the first four fill the lists dw_1 to dw_4, the fifth
// gets a page of its own. The argument order is part of each entry, since values are passed by
// position: page 1 sends from, to, party, while page 2 sends party, from, to.
const InquiryDef& payables_inquiry() {
  static const InquiryDef d{
      .class_name = "w_finance_summary",
      .title = "",
      .menu = "m_base_toolbar_search_fin",
      .form = "dw_public_search_cond_fm2",
      .pages =
          {
              {"到期帐款", "dw_finance_due_expire2", {A::from, A::to, A::party}},
              {"应付帐款(汇总)", "dw_finance_supplier_payable_summary", {A::party, A::from, A::to}},
              {"应付帐款(明细)", "dw_finance_supplier_payable_detail", {A::party, A::from, A::to}},
              {"历史往来帐款", "dw_finance_supplier_recpay_detail", {A::from, A::to, A::party}},
              {"实付账款(明细)",
               "dw_finance_supplier_paid_detail_search",
               {A::from, A::to, A::party},
               "Query!"},
          },
      .party_column = "c_supplier_no",
      .end_of_day = "23:59:59",
      .reports = {"1", "2", "3", "4", "5"},
      .switched_pages = {1, 2, 3, 4, 5},
      .hidden_page = 0,
      .bind_added_lists = false,
      .order_man_on_detail = false,
      .regroup = true,
      .lists_at_top = true,
      .cb_query_x = 2414,
      .cb_query_y = 1000,
      .tab_y = 376,
      .chooser = FormChooser::orders,
      .order_table = "t_price_bill_master",
      .drill_down = true,
  };
  return d;
}

// Page 1 has no arguments, so it is retrieved without period or party whatever the form holds.
// Pages 2, 3 and 5 leave out the period too, and their printed condition is therefore blank. Page
// 3 is the one that sends the order man.
const InquiryDef& receivables_inquiry() {
  static const InquiryDef d{
      .class_name = "w_finance_summary_rp",
      .title = "",
      .menu = "m_base_toolbar_search_fin_rp",
      .form = "dw_public_search_cond_rp",
      .pages =
          {
              {"到期帐款", "dw_finance_due_expire_rp", {}},
              {"应收帐款(汇总)", "dw_finance_client_receivable_summary", {A::party}},
              {"应收帐款(明细)", "dw_finance_client_receivable_detail", {A::party, A::order_man}},
              {"历史往来帐款", "dw_finance_client_recpay_detail", {A::from, A::to, A::party}},
              {"客户信誉额度",
               "dw_finance_client_credit_line",
               {A::party},
               "StartRemoteDebugging!"},
              {"已收帐款明细",
               "dw_finance_client_rece_detail_search",
               {A::from, A::to, A::party},
               "Custom048!"},
          },
      .party_column = "cust_no",
      .end_of_day = "23:59:59.9",
      .reports = {"1", "2", "3", "4", "5", "6"},
      .switched_pages = {1, 2, 3, 4, 5, 6},
      .hidden_page = 0,
      .bind_added_lists = true,
      .order_man_on_detail = true,
      .regroup = false,
      .lists_at_top = false,
      .cb_query_x = 2848,
      .cb_query_y = 1100,
      .tab_y = 376,
      .chooser = FormChooser::orders,
      .order_table = "t_wholesale_bill_master",
      .drill_down = false,
  };
  return d;
}

// Page 5 is still created, which keeps the settled list at number 6, but it is hidden and missing
// from both `reports` and `switched_pages`, so a report switch can't bring it up. With the generic
// chooser, `order_table` is not read and stays empty.
const InquiryDef& internal_inquiry() {
  static const InquiryDef d{
      .class_name = "w_finance_summary_zp",
      .title = "内部帐款查询",
      .menu = "m_base_toolbar_search_fin_zp",
      .form = "dw_public_search_cond_zp",
      .pages =
          {
              {"到期帐款", "dw_finance_due_expire_zp", {}},
              {"应收帐款(汇总)", "dw_finance_zp_receivable_summary", {A::party}},
              {"应收帐款(明细)", "dw_finance_zp_receivable_detail", {A::party}},
              {"历史往来帐款", "dw_finance_zp_recpay_detail", {A::from, A::to, A::party}},
              {"客户信誉额度",
               "dw_finance_client_credit_line",
               {A::party},
               "StartRemoteDebugging!"},
              {"已收帐款明细",
               "dw_finance_zp_rece_detail_search",
               {A::from, A::to, A::party},
               "Custom048!"},
          },
      .party_column = "c_branch_no",
      .end_of_day = "23:59:59.9",
      .reports = {"1", "2", "3", "4", "6"},
      .switched_pages = {1, 2, 3, 4, 6},
      .hidden_page = 5,
      .bind_added_lists = true,
      .order_man_on_detail = false,
      .regroup = false,
      .lists_at_top = false,
      .cb_query_x = 2848,
      .cb_query_y = 1000,
      .tab_y = 364,
      .chooser = FormChooser::generic,
      .order_table = "",
      .drill_down = false,
  };
  return d;
}

// Walks the page's own argument list, so the result has that page's order and length: {party,
// from, to} gives three values with the party first, and an empty list gives none. Changing an
// entry in `args` therefore changes what the layout receives at each position.
std::vector<Value> page_arguments(const InquiryPage& page, const QueryValues& q) {
  std::vector<Value> out;
  for (QueryArg a : page.args) {
    switch (a) {
      case QueryArg::from:
        out.push_back(q.from);
        break;
      case QueryArg::to:
        out.push_back(q.to);
        break;
      case QueryArg::party:
        out.emplace_back(q.party);
        break;
      case QueryArg::order_man:
        out.emplace_back(q.order_man);
        break;
    }
  }
  return out;
}

// One end of the period is enough to count. The receivables page 4 (from, to, party) follows the
// period; its page 2 (party alone) does not, and ue_query then leaves the condition text empty.
bool follows_period(const InquiryPage& page) {
  return std::any_of(page.args.begin(), page.args.end(),
                     [](QueryArg a) { return a == QueryArg::from || a == QueryArg::to; });
}

namespace {

// Needs a non-null datetime; condition_text checks that before calling. Month and day are padded
// to two digits, so month 3, day 5 ends in "03-05", and the time of day is dropped.
std::string day_text(const Value& v) {
  const host::Date& d = v.as_datetime().date();
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", d.year(), d.month(), d.day());
  return buf;
}

// The null test comes first, so the kind is looked at just for values that are present.
bool is_datetime(const Value& v) { return !v.is_null() && v.kind() == host::Kind::DateTime; }

// Opens the bill a payables row came from as a sheet of `frame`: 0 when
// nothing is to be opened (no number, a "PT" number), -1 when the bill type
// is unknown or has no window, 1 when the window was asked for.
long long open_document(host::Runtime& rt, const std::optional<std::string>& number,
                        host::Window* frame) {
  // The missing-value test must stay first, because the later ones dereference `number`. An empty
  // text and a "PT" number end here with 0, before the host is asked for a window.
  if (!number || number->empty() || number->compare(0, 2, "PT") == 0) return 0;
  // Works on a copy, as the prefix may be rewritten: "GI" followed by the thirteen digits
  // 0000000000042 becomes "P0000000000042". Numbers with another prefix go on unchanged.
  std::string no = *number;
  // Goods-in numbers are filed under the purchase receipt of the same digits.
  if (no.compare(0, 2, "GI") == 0) no = "P" + (no.size() > 13 ? no.substr(no.size() - 13) : no);
  return host::open_source_bill(rt, no, frame, "当前数据没有明细单据, 不能打开！");
}

}  // namespace

// Both ends must be datetimes; if either is null or of another kind the text is empty, not half a
// period. Only the dates show, so it makes no difference whether at_time has already been applied.
std::string condition_text(const Value& from, const Value& to) {
  if (!is_datetime(from) || !is_datetime(to)) return std::string();
  return "日期：" + day_text(from) + " 到 " + day_text(to);
}

// Keeps the date and replaces the time: a day at 08:30 with "23:59:59" becomes the last second of
// that same day. A null or non-datetime value gives a null that still has the DateTime kind, and a
// time that can't be parsed falls back to a default Time.
Value at_time(const Value& day, std::string_view time) {
  if (!is_datetime(day)) return Value::null(host::Kind::DateTime);
  std::optional<host::Time> t = host::parse_time(time);
  return Value(host::DateTime(day.as_datetime().date(), t.value_or(host::Time())));
}

// Codes compare with trailing blanks ignored; in a pattern a blank before
// the wildcard would ask for one more character, so the typed code's
// trailing blanks stay out of it.
std::string party_pattern(const std::optional<std::string>& text) {
  std::string p = gfunc.pub_f_str2str(text);
  // For a text of blanks only, find_last_not_of returns npos, and adding 1 wraps to 0, so the
  // whole text is erased. "A01" with two trailing blanks is cut to "A01" and ends up as "A01%";
  // leading and inner blanks stay.
  p.erase(p.find_last_not_of(' ') + 1);
  // Without a typed code the pattern is "%" alone, which matches any party code that is not null.
  return p.empty() ? std::string("%") : p + "%";
}

// Pairs each form button with a function that builds its SQL, so the text is made when the list is
// asked for, not when the window is built. The flag comes as a pointer for the same reason and
// must outlive the returned lists.
std::vector<host::ChooserList> internal_chooser_lists(const bool* price_invisible) {
  namespace q = host::chooser_sql;
  // Reads the flag on each call, so a change made after construction still counts. The argument is
  // inverted: a price marked invisible passes false to item_list.
  auto items = [price_invisible] { return q::item_list(!*price_invisible); };
  // The inner function keeps the pointer, not a copy of the characters, so pass string literals,
  // which live as long as the program.
  auto fixed = [](const char* text) { return [text] { return std::string(text); }; };
  return {
      {"b_c_entry_clsno",
       fixed("SELECT c_entry_clsno,c_entry_clsname FROM t_base_entry_cls WHERE c_entry_tag = '0' "
             "ORDER BY c_entry_clsno"),
       ""},
      {"b_c_entry_no", items, ""},
      {"b_c_supplier_no",
       [] { return q::partner_list("c_supplier_no", "WHERE c_supplierclient_tag = 'S'"); }, ""},
      {"b_cust_no", [] { return q::partner_list("cust_no", "WHERE c_supplierclient_tag = 'C'"); },
       ""},
      {"b_c_supplierclient_no",
       [] {
         return q::partner_list("c_supplierclient_no", "WHERE c_supplierclient_no <> 'special'");
       },
       ""},
      {"b_c_branch_no",
       [] { return q::branch_list("", "WHERE property = '0' and c_trade_type = '2'"); }, ""},
      // The list keeps the name c_branch_no for its code, its first column.
      {"b_c_d_c_branch_no", [] { return q::branch_list("", ""); }, ""},
      {"b_c_place_no",
       fixed("SELECT DISTINCT c_place_no, c_branch_no FROM t_base_place_entry_message ORDER BY "
             "c_place_no ASC"),
       ""},
      {"b_internal_no", [] { return q::branch_list("internal_no", "WHERE property = '2'"); }, ""},
      {"b_external_no", [] { return q::branch_list("external_no", "WHERE property <> '2'"); }, ""},
      {"b_c_entry_subno", items, ""},
      {"b_c_typeid",
       fixed("SELECT c_typeid,c_typename FROM t_sale_member_type ORDER BY c_typeid ASC"), ""},
      {"b_c_card_id",
       fixed("SELECT c_card_id,c_card_type,c_member_name,c_card_mood FROM t_sale_member_message "
             "ORDER BY c_card_id ASC"),
       ""},
      {"b_c_counter_id",
       fixed("SELECT c_counter_id,c_counter_name,c_sale_mood,memo FROM t_sale_counter ORDER BY "
             "c_counter_id ASC"),
       ""},
      {"b_poyx_sheetno", [] { return q::order_list("t_price_bill_master", "poyx_sheetno"); }, ""},
      {"b_ss_sheetno", [] { return q::transfer_order_list(gvar.g_branch_no); }, ""},
  };
}

// ---------------------------------------------------------------- window

InquiryWindow::InquiryWindow(const InquiryDef& def)
    : host::w_parent_search_multi(def.class_name), m_def(def), m_page_conditions(def.pages.size()) {
  // The generic chooser hands over the flag's address, not its current value, so lists built later
  // follow it. m_lists must not be used once that flag is gone.
  if (def.chooser == FormChooser::generic) {
    m_lists = internal_chooser_lists(&ib_inprc_invisible);
  } else {
    // The table name is copied into the function that builds the SQL, so the list doesn't depend
    // on this local. In this branch the form has one chooser button, b_c_bill_no, on the
    // definition's order table.
    const std::string table = def.order_table;
    m_lists = {{"b_c_bill_no", [table] { return host::chooser_sql::order_list(table, ""); }, ""}};
  }
}

// The ancestor's create has to run first: the lines after it adjust the form, toolbar, tab and
// four lists, and would otherwise have nothing to work on or be overwritten.
void InquiryWindow::create() {
  host::w_parent_search_multi::create();
  // An empty title in the definition leaves the ancestor's title in place; of the three
  // definitions, just the internal one sets its own.
  if (*m_def.title != '\0') title = m_def.title;
  dw_where->set_dataobject(m_def.form);
  dw_where->move(27, 216);
  dw_where->width = 2761;
  dw_where->height = 108;
  dw_toolbar->height = 140;
  gb_1->width = 3195;
  gb_1->height = 188;
  cb_query->move(m_def.cb_query_x, 380);
  tab_1->y = m_def.tab_y;
  // The ancestor's four lists take the first four pages, so a definition needs at least four
  // entries. Tab pages count from 1 and the vector from 0: i = 0 fills page 1 from pages[0].
  host::uo_dw_view_gr* lists[] = {dw_1, dw_2, dw_3, dw_4};
  for (int i = 0; i < 4; ++i) {
    tab_1->page(i + 1)->text = m_def.pages[static_cast<std::size_t>(i)].caption;
    lists[i]->set_dataobject(m_def.pages[static_cast<std::size_t>(i)].object);
    if (m_def.lists_at_top) lists[i]->y = 4;
  }
}

// Adds whatever the definition lists beyond page 4. Payables has five pages, so it gets dw_5 but
// no dw_6; the other two get both. Code that uses dw_5 or dw_6 has to allow for a null pointer.
void InquiryWindow::create_pages_after() {
  // Holds the addresses of the two members so that the loop can set them by number: n = 5 writes
  // added[0], which is dw_5, and n = 6 writes dw_6. With two slots, a definition may have at most
  // six pages.
  host::uo_dw_view_gr** added[] = {&dw_5, &dw_6};
  for (std::size_t n = 5; n <= m_def.pages.size(); ++n) {
    const InquiryPage& def = m_def.pages[n - 1];
    // The number becomes part of the control names, "tabpage_6" and "dw_6" for n = 6. The script
    // tables address the added controls by these names, so both sides must change together.
    const std::string no = std::to_string(n);
    host::TabPage& page = tab_1->add_page("tabpage_" + no, def.caption);
    page.move(kAddedX, kAddedY);
    page.width = kAddedWidth;
    page.height = kAddedHeight;
    page.backcolor = kAddedBack;
    page.tabtextcolor = kAddedTabText;
    page.picturename = def.picture;
    // A hidden_page of 0 matches no page, since n starts at 5. For 5, the page exists but starts
    // out invisible.
    page.visible = static_cast<int>(n) != m_def.hidden_page;
    host::uo_dw_view_gr& list = page.add<host::uo_dw_view_gr>("dw_" + no);
    list.taborder = 20;
    list.set_dataobject(def.object);
    if (m_def.lists_at_top) {
      list.y = 4;
      list.hscrollbar = true;
      list.vscrollbar = true;
    }
    *added[n - 5] = &list;
  }
}

// Checks the number against the definition, so callers need to test just the pointer. With the
// five payables pages, 6 gives null, as does 0 or a negative number.
DwControl* InquiryWindow::page_control(int n) const {
  if (n < 1 || n > static_cast<int>(m_def.pages.size())) return nullptr;
  return page_list(n);
}

EventResult InquiryWindow::open(Event&) {
  // The added lists are not among the ancestor's four, so the inquiries that set this flag connect
  // them to the database here, before the first query can reach them.
  if (m_def.bind_added_lists) {
    if (dw_5 != nullptr) dw_5->settransobject_sqlca();
    if (dw_6 != nullptr) dw_6->settransobject_sqlca();
  }
  // The window starts with page 1 alone on view. The loop skips hidden_page because
  // create_pages_after has already made that page invisible.
  tab_1->page(1)->visible = true;
  for (std::size_t n = 2; n <= m_def.pages.size(); ++n) {
    if (static_cast<int>(n) != m_def.hidden_page) tab_1->page(static_cast<int>(n))->visible = false;
  }
  // The pages have no tabs of their own to click: the report switch shows
  // them, and the console says so.
  for (const std::string& report : m_def.reports) {
    if (host::TabPage* page = tab_1->page(std::stoi(report))) {
      page->shown_by = "event ue_change_report " + report;
    }
  }
  return std::nullopt;
}

EventResult InquiryWindow::resize(Event&) {
  // The added lists take the size the page-1 list has after the ancestor's
  // layout, whether their pages are shown or not.
  for (host::uo_dw_view_gr* list : {dw_5, dw_6}) {
    if (list == nullptr) continue;
    list->width = dw_1->width;
    list->height = dw_1->height;
  }
  // Sets the button's height position again after each resize, to a fixed value from the
  // definition. This replaces the 380 given in create, so moving the button for good means
  // changing cb_query_y.
  cb_query->y = m_def.cb_query_y;
  return std::nullopt;
}

// Shows the page whose number arrives as text. The text must equal an entry of `reports` exactly:
// "5" does nothing in the internal inquiry, and neither would "05" in the others. The null test
// comes before the argument is read as a string.
void InquiryWindow::ue_change_report(Event& e) {
  if (host::is_null(e.arg(0))) return;
  const std::string number = e.arg_string(0);
  if (number.empty()) return;
  // Painting is held back so that the pages don't flicker while they are switched. Both early
  // returns lie above this line, and the `break` below leaves just the loop, so painting is turned
  // on again whether or not a number matched.
  tab_1->setredraw(false);
  for (const std::string& accepted : m_def.reports) {
    if (accepted != number) continue;
    const int n = std::stoi(accepted);
    // Visibility is settled before the tab is selected, so the target page is already showing when
    // selecttab runs. For "3", page 3 becomes visible and the other switched pages are hidden.
    for (int p : m_def.switched_pages) tab_1->page(p)->visible = p == n;
    tab_1->selecttab(n);
    // The paper of the page now shown states the condition of its own rows.
    is_condition = m_page_conditions.at(static_cast<std::size_t>(n - 1));
    break;
  }
  tab_1->setredraw(true);
}

// Reads the form, notes the condition for printing, clears the current list and then retrieves the
// selected page. accepttext comes first because a value still being typed is not in the form's row
// until it is accepted.
void InquiryWindow::ue_query(Event&) {
  (void)dw_where->accepttext();
  QueryValues q;
  host::dw::DataWindow& form = dw_where->dw();
  Value from = form.getitem(1, "bdate");
  Value to = form.getitem(1, "edate");
  const Value party = form.getitemstring(1, m_def.party_column);
  // A null party is turned into an empty optional, so as_string is called on real text only;
  // party_pattern then adds the wildcard.
  q.party =
      party_pattern(party.is_null() ? std::nullopt : std::optional<std::string>(party.as_string()));
  const int page = tab_1->selectedtab();
  // A page retrieved without the period (every date) prints no period.
  const bool dated = page >= 1 && page <= static_cast<int>(m_def.pages.size()) &&
                     follows_period(m_def.pages[static_cast<std::size_t>(page - 1)]);
  is_condition = dated ? condition_text(from, to) : std::string();
  // The text is also kept for this page, because is_condition is shared by all pages. When the
  // user queries page 4, looks at page 6 and comes back, ue_change_report restores what page 4 was
  // queried with.
  if (page >= 1 && page <= static_cast<int>(m_page_conditions.size())) {
    m_page_conditions[static_cast<std::size_t>(page - 1)] = is_condition;
  }
  // Stretches the two dates to whole days. For 1 to 31 March the query runs from the 1st at
  // 00:00:00 to the end-of-day time on the 31st, so entries booked during the last day are
  // included.
  q.from = at_time(from, "00:00:00");
  q.to = at_time(to, m_def.end_of_day);
  // c_order_man is read on page 3 alone, since tab_1_selectionchanged loads a separate form for
  // that page. On other pages q.order_man keeps its initial value, and no argument list there uses
  // it.
  if (m_def.order_man_on_detail && page == 3) {
    const Value man = form.getitemstring(1, "c_order_man");
    q.order_man =
        party_pattern(man.is_null() ? std::nullopt : std::optional<std::string>(man.as_string()));
  }
  // Setting an empty filter changes just the expression; filter() applies it. Without this, a
  // filter chosen for the previous result would go on hiding rows of the new one.
  if (dw_cur != nullptr) {
    dw_cur->dw().reset();
    dw_cur->dw().setfilter("");
    dw_cur->dw().filter();
  }
  if (DwControl* list = page_control(page)) {
    // A non-null list proves that the page number is in range, so the index page - 1 needs no
    // further check.
    list->dw().retrieve(page_arguments(m_def.pages[static_cast<std::size_t>(page - 1)], q));
  }
  // Group breaks are worked out again from the rows just fetched, so this has to follow the
  // retrieval. Payables is the one definition that asks for it.
  if (m_def.regroup && dw_cur != nullptr) dw_cur->dw().groupcalc();
}

// Works on the list of the selected page, added pages included, and does nothing when the page
// number has no list. It is registered to replace the ancestor's script, as is ue_sort.
void InquiryWindow::ue_filter(Event&) {
  if (DwControl* list = page_control(tab_1->selectedtab())) {
    host::open_dw_dialog(runtime(), "w_public_dw_filter", *list);
  }
}

void InquiryWindow::ue_sort(Event&) {
  if (DwControl* list = page_control(tab_1->selectedtab())) {
    host::open_dw_dialog(runtime(), "w_public_dw_sort", *list);
  }
}

// Prints just the added pages; for pages 1 to 4 it returns at once. The tab's caption serves as
// the heading, and is_condition holds the period the page was last queried with, not dates typed
// into the form since.
void InquiryWindow::ue_print(Event&) {
  const int page = tab_1->selectedtab();
  if (page < 5) return;
  DwControl* list = page_control(page);
  if (list == nullptr) return;
  gfunc.pub_f_direct_preview(list->dw(), tab_1->page(page)->text, "", "", is_condition);
}

// The chooser kind picks the date handling as well as the lists: generic, used by the internal
// inquiry, takes the calendar, the other two the ancestor's way. m_lists was filled for the same
// kind in the constructor.
EventResult InquiryWindow::dw_where_buttonclicked(Event& e) {
  const host::FormDates dates =
      m_def.chooser == FormChooser::generic ? host::FormDates::calendar : host::FormDates::ancestor;
  return host::answer_form_button(runtime(), *dw_where, e.arg_long(0), e.arg_dwo(2), m_lists,
                                  dates);
}

EventResult InquiryWindow::dw_toolbar_constructor(Event&) {
  dw_toolbar->invo_tooltip = host::qmx_nvo_tooltip{};
  dw_toolbar->of_setfont("宋体", 9);
  host::g_api.of_setresource(true);
  dw_toolbar->of_settextmode(2);
  dw_toolbar->of_setbkbmp("picture\\toolbar\\toolback.jpg");
  // The menu name must be set before of_readmenu, which takes it from this field to fill the
  // toolbar.
  dw_toolbar->im_toolbar = m_def.menu;
  dw_toolbar->of_readmenu(dw_toolbar->im_toolbar, 1);
  dw_toolbar->of_setgraybitmap(!dw_toolbar->ib_graybitmap);
  return 0;
}

EventResult InquiryWindow::tab_1_selectionchanged(Event&) {
  // The detail page asks for the order man: its own form. Every change of
  // page loads the form afresh with yesterday to the end of today.
  const bool detail = tab_1->selectedtab() == 3;
  // A new data object drops the connection of the old one, so settransobject_sqlca must follow it.
  // The rows go as well, which is why the dates are set again below and a typed party is lost on a
  // change of page.
  dw_where->set_dataobject(detail ? "dw_public_search_cond_rp_2" : "dw_public_search_cond_rp");
  dw_where->settransobject_sqlca();
  const host::dw::CellDateTime today = host::host_today();
  host::Date day(*host::Date::from_ymd(today.year, today.month, today.day));
  // On 15 March this gives the 14th at 00:00:00 up to the 15th at 23:59:59.9. The start is counted
  // in calendar days, so on the 1st it falls in the previous month.
  const Value id_from = at_time(Value(host::DateTime(day.add_days(-1), host::Time())), "00:00:00");
  const Value id_to = at_time(Value(host::DateTime(day, host::Time())), "23:59:59.9");
  // The form is asked for its object names first, so that a form without this date column is left
  // alone instead of being written to.
  if (dw_where->describe("datawindow.Objects").find("bdate") != std::string::npos) {
    dw_where->setitem(1, "bdate", host::dw::from_value(id_from));
  }
  if (dw_where->describe("datawindow.Objects").find("edate") != std::string::npos) {
    dw_where->setitem(1, "edate", host::dw::from_value(id_to));
  }
  return 0;
}

EventResult InquiryWindow::dw_6_constructor(Event&) {
  // dw_6 is assigned only after the page has added its list, so the pointer is tested in case the
  // event comes earlier. The page's caption is passed along with the list.
  if (dw_6 != nullptr) wf_dw_modify(*dw_6, tab_1->page(6)->text);
  return 0;
}

// Serves three payables lists, so it finds out from the event which one was clicked. A click
// outside the rows sorts; a click on a row reads its c_receipt_no and hands back open_document's
// 0, -1 or 1.
EventResult InquiryWindow::list_doubleclicked(Event& e) {
  auto* list = dynamic_cast<host::uo_dw_view_gr*>(&e.source());
  if (list == nullptr) return 0;
  if (host::host().services != nullptr) {
    host::host().services->setpointer(host::svc::Pointer::hourglass);
  }
  // A row number of 0 or less means that no row was hit, as on a column heading. dw_3 is not
  // sorted here because its ancestor's script also runs for the same click, and a second sort
  // would follow the first.
  if (!host::is_null(e.arg(2)) && e.arg_long(2) <= 0) {
    if (list != dw_3) list->uf_dwsort(e.arg_dwo(3), static_cast<long>(e.arg_long(2)));
    return 0;
  }
  // Reached with a row to read. Each list that uses this script must have a c_receipt_no column; a
  // null there becomes an empty optional, which open_document answers with 0.
  const Value number = list->dw().getitemstring(static_cast<long>(e.arg_long(2)), "c_receipt_no");
  return open_document(
      runtime(), number.is_null() ? std::nullopt : std::optional<std::string>(number.as_string()),
      parentwindow());
}

// ---------------------------------------------------------------- classes

std::vector<host::ScriptEntry> InquiryWindow::scripts(ScriptMode form_buttons) {
  using W = InquiryWindow;
  // The entries shared by the three windows, with an empty control name for the window's own
  // events. Those marked `replace` keep the ancestor's script from running. The mode of the form's
  // buttons is a parameter because the internal inquiry replaces that script while the others
  // extend it.
  return {
      script("", "open", &W::open),
      script("", "resize", &W::resize),
      script("", "ue_change_report", &W::ue_change_report),
      script("", "ue_query", &W::ue_query),
      script("", "ue_filter", &W::ue_filter, ScriptMode::replace),
      script("", "ue_sort", &W::ue_sort, ScriptMode::replace),
      script("", "ue_print", &W::ue_print),
      script("dw_where", "buttonclicked", &W::dw_where_buttonclicked, form_buttons),
      script("dw_toolbar", "constructor", &W::dw_toolbar_constructor, ScriptMode::replace),
  };
}

// Built once, on the first call, by a function that runs on the spot, and linked to the ancestor's
// table. Double-clicks are added here alone, so the other two inquiries don't open bills through
// list_doubleclicked.
const ScriptTable& w_finance_summary::table() {
  static const ScriptTable t("w_finance_summary", &host::w_parent_search_multi::table(), [] {
    std::vector<host::ScriptEntry> s = scripts(ScriptMode::extend);
    // Pages 1 and 4 answer a double-click themselves; page 3 after its ancestor.
    s.push_back(script("tab_1.tabpage_1.dw_1", "doubleclicked",
                       &w_finance_summary::list_doubleclicked, ScriptMode::replace));
    // No mode is given, so the ancestor's script runs as well; list_doubleclicked relies on this
    // when it leaves dw_3 unsorted. Making this entry `replace` would mean removing that exception
    // too.
    s.push_back(
        script("tab_1.tabpage_3.dw_3", "doubleclicked", &w_finance_summary::list_doubleclicked));
    s.push_back(script("tab_1.tabpage_4.dw_4", "doubleclicked",
                       &w_finance_summary::list_doubleclicked, ScriptMode::replace));
    return s;
  }());
  return t;
}

const ScriptTable& w_finance_summary_rp::table() {
  static const ScriptTable t("w_finance_summary_rp", &host::w_parent_search_multi::table(), [] {
    std::vector<host::ScriptEntry> s = scripts(ScriptMode::extend);
    // Registered for receivables alone, because the handler loads the receivables forms by name;
    // in another inquiry it would swap out that window's own form.
    s.push_back(script("tab_1", "selectionchanged", &w_finance_summary_rp::tab_1_selectionchanged));
    return s;
  }());
  return t;
}

const ScriptTable& w_finance_summary_zp::table() {
  // The form's buttons are all answered here; the ancestor's do not run.
  static const ScriptTable t("w_finance_summary_zp", &host::w_parent_search_multi::table(), [] {
    std::vector<host::ScriptEntry> s = scripts(ScriptMode::replace);
    // The path must match the names create_pages_after builds for page 6, "tabpage_6" and "dw_6";
    // renaming either would leave this script without its control.
    s.push_back(
        script("tab_1.tabpage_6.dw_6", "constructor", &w_finance_summary_zp::dw_6_constructor));
    return s;
  }());
  return t;
}

}  // namespace fin::inquiry
