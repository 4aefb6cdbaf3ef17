// The account inquiries: payables (`w_finance_summary`, the party is the
// supplier), receivables (`w_finance_summary_rp`, the customer, with the
// order man on the detail page) and internal accounts
// (`w_finance_summary_zp`, the branch). They are one design on the host's
// multi-page inquiry: one report page in front at a time, chosen by the
// host through `ue_change_report`; a query retrieves the page in front with
// the period and party of the query form; filter, sort and print act on
// that page; the payables pages of open items open their source bill on a
// double-click.
//
// Everything in which the three differ is data (InquiryDef): the pages with
// their captions, objects and retrieval arguments, the party column, the
// time that ends the period, the accepted report numbers, layout values,
// the toolbar menu and the form's chooser.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "finance/host/framework/ancestors.h"
#include "finance/host/framework/form_chooser.h"
#include "finance/host/value/value.h"

namespace fin::inquiry {

using host::Event;
using host::EventResult;

// One retrieval argument of a page, in the order passed.
enum class QueryArg { from, to, party, order_man };

struct InquiryPage {
  const char* caption;
  const char* object;
  std::vector<QueryArg> args;
  const char* picture = "";  // stock picture of an added page
};

// The chooser of the query form.
enum class FormChooser {
  orders,   // the ancestor's buttons, then b_c_bill_no with the window's order list
  generic,  // every button answered by the window: calendar and the code lists
};

struct InquiryDef {
  const char* class_name;
  const char* title;               // "" when the window sets none
  const char* menu;                // the toolbar's menu
  const char* form;                // dw_where's object
  std::vector<InquiryPage> pages;  // pages 1..N; 5 and 6 are added to the ancestor's four
  const char* party_column;
  const char* end_of_day;            // the time that ends the period's last day
  std::vector<std::string> reports;  // accepted report numbers, ascending
  std::vector<int> switched_pages;   // the pages whose visibility a switch writes
  int hidden_page = 0;               // a page defined hidden and never switched (0: none)
  bool bind_added_lists = false;     // open binds dw_5 and dw_6
  bool order_man_on_detail = false;  // c_order_man read on page 3
  bool regroup = false;              // groupcalc after the query
  bool lists_at_top = false;         // the payables lists stand at y 4
  long cb_query_x = 0;
  long cb_query_y = 0;  // after every resize
  long tab_y = 0;
  FormChooser chooser = FormChooser::orders;
  const char* order_table = "";  // the order chooser's table
  bool drill_down = false;       // pages 1, 3 and 4 open the source bill
};

const InquiryDef& payables_inquiry();
const InquiryDef& receivables_inquiry();
const InquiryDef& internal_inquiry();

// The values one query reads from the form.
struct QueryValues {
  host::Value from;  // datetime or null
  host::Value to;
  std::string party;      // the LIKE pattern
  std::string order_man;  // the LIKE pattern (receivables detail page)
};

// The arguments of a page for one query, in their order.
std::vector<host::Value> page_arguments(const InquiryPage& page, const QueryValues& q);

// Whether a page's rows follow the query's period: it is retrieved with
// the period's first or last day.
bool follows_period(const InquiryPage& page);

// "日期：" + first day + " 到 " + last day ("yyyy-mm-dd"); "" when a date is
// missing (the text joined from a null).
std::string condition_text(const host::Value& from, const host::Value& to);

// The date of `day` at the time "hh:mm:ss[.f]"; null stays null.
host::Value at_time(const host::Value& day, std::string_view time);

// A code typed or chosen, as the lists take it: the host's conversion of
// the text followed by "%"; "%" alone for no text. Wildcards the user typed
// keep their meaning (a search).
std::string party_pattern(const std::optional<std::string>& text);

// The lists of the internal accounts' chooser, built with the window's
// flag for the price column.
std::vector<host::ChooserList> internal_chooser_lists(const bool* price_invisible);

class InquiryWindow : public host::w_parent_search_multi {
 public:
  explicit InquiryWindow(const InquiryDef& def);
  void create() override;

  host::uo_dw_view_gr* dw_5 = nullptr;  // tab_1.tabpage_5.dw_5
  host::uo_dw_view_gr* dw_6 = nullptr;  // tab_1.tabpage_6.dw_6
  const InquiryDef& def() const { return m_def; }
  // The list of page N (1..pages), nullptr beyond the window's pages.
  host::DwControl* page_control(int n) const;

 protected:
  void create_pages_after() override;
  // The scripts the three windows share; the form's buttons extend or
  // replace the ancestor's handling.
  static std::vector<host::ScriptEntry> scripts(host::ScriptMode form_buttons);

  EventResult open(Event& e);
  EventResult resize(Event& e);
  void ue_change_report(Event& e);
  void ue_query(Event& e);
  void ue_filter(Event& e);
  void ue_sort(Event& e);
  void ue_print(Event& e);
  EventResult dw_where_buttonclicked(Event& e);
  EventResult dw_toolbar_constructor(Event& e);
  EventResult tab_1_selectionchanged(Event& e);
  EventResult dw_6_constructor(Event& e);
  EventResult list_doubleclicked(Event& e);

 private:
  const InquiryDef& m_def;
  std::vector<host::ChooserList> m_lists;
  // The condition each page's rows were retrieved under, by page (index
  // page - 1): the period of its last query, or "" for a page whose rows
  // take no period or that was never queried. is_condition holds the
  // selected page's, so its paper claims no period its rows do not follow.
  std::vector<std::string> m_page_conditions;
};

class w_finance_summary : public InquiryWindow {
 public:
  w_finance_summary() : InquiryWindow(payables_inquiry()) {}
  const host::ScriptTable* script_table() const override { return &table(); }
  static const host::ScriptTable& table();
};

class w_finance_summary_rp : public InquiryWindow {
 public:
  w_finance_summary_rp() : InquiryWindow(receivables_inquiry()) {}
  const host::ScriptTable* script_table() const override { return &table(); }
  static const host::ScriptTable& table();
};

class w_finance_summary_zp : public InquiryWindow {
 public:
  w_finance_summary_zp() : InquiryWindow(internal_inquiry()) {}
  const host::ScriptTable* script_table() const override { return &table(); }
  static const host::ScriptTable& table();
};

}  // namespace fin::inquiry
