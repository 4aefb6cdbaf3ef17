// w_finance_cash_summary ("现金流分析"): the cash flow of approved cash bills
// over a period, on three pages: per cash account of the operator's branch
// (income, expense, net), the lines of the approved bills by account and
// counterpart, and per income and expense category. The query form on the
// left holds the period and the code prefixes; the query refreshes the page
// shown; a double-clicked detail line opens its bill.
#pragma once

#include <string>
#include <utility>

#include "finance/host/dw/item.h"
#include "finance/host/framework/control_classes.h"
#include "finance/host/framework/host_windows.h"
#include "finance/host/framework/toolbar.h"

namespace fin::cash {

// The account page's two statements: the accounts of a branch (and of
// every branch) by code prefix, and the approved bills of a period with
// what the page adds up of each (paying account, receiving account, kind,
// amount).
extern const char* const kAccountListSql;
extern const char* const kAccountFlowSql;

// The period the window proposes on `today`: from the start of the day
// `query_days` days back (30 when it is below 1) to the end of tomorrow,
// 23:59:59.9.
std::pair<host::dw::CellDateTime, host::dw::CellDateTime> default_period(
    host::dw::CellDateTime today, int query_days);

class w_finance_cash_summary : public host::w_bill {
 public:
  w_finance_cash_summary();

  static const host::ScriptTable& table();
  const host::ScriptTable* script_table() const override { return &table(); }
  void create() override;
  void destroy() override;

  int wf_open_init();
  // Page 1: the accounts of the operator's branch and their flows.
  void wf_query_account();
  // Page 3: every category and its flows.
  void wf_query_feecode();
  // Opens the bill of row `al_row` of `adw_check` in its window.
  int wf_open_sheet(host::DwControl& adw_check, long al_row);

  // ---- controls
  host::uo_cb* cb_query = nullptr;
  host::uo_dw_input_gr* dw_where = nullptr;
  host::Tab* tab_1 = nullptr;
  host::qmx_vo_toolbar* dw_toolbar = nullptr;
  host::GroupBox* gb_1 = nullptr;
  // The three pages' DataWindows, bound by open.
  host::uo_dw_view_gr* dw_1 = nullptr;
  host::uo_dw_view_gr* dw_2 = nullptr;
  host::uo_dw_view_gr* dw_3 = nullptr;

 private:
  long long open(host::Event& e);
  long long resize(host::Event& e);
  void ue_query(host::Event& e);
  void ue_filter(host::Event& e);
  void ue_print(host::Event& e);
  long long dw_toolbar_constructor(host::Event& e);
  long long cb_query_clicked(host::Event& e);
  long long dw_where_nothing(host::Event& e);
  long long dw_where_rowfocuschanged(host::Event& e);
  long long dw_where_ue_enter_tab(host::Event& e);
  host::EventResult dw_where_buttonclicked(host::Event& e);
  long long dw_2_doubleclicked(host::Event& e);

  host::uo_dw_view_gr* page_dw() const;
  host::TabPage* page(int index) const;

  host::uo_dw_view_gr* m_page_dw[3] = {nullptr, nullptr, nullptr};
};

}  // namespace fin::cash
