// The account inquiries: report numbers, retrieval arguments by page, the
// query's condition and period, the receivables form swap, the choosers, the
// drill-down from the payables lists and the words each page is headed
// with, on the demo database at 2009-10-20.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "finance/host/dw/value_bridge.h"
#include "finance/host/framework/globals.h"
#include "finance/inquiry/inquiry_demo_rows.h"
#include "finance/inquiry/inquiry_window.h"
#include "finance/module.h"
#include "finance/testing/window_session.h"

namespace fin::inquiry {
namespace {

using host::Value;
using ::testing::ElementsAre;

long fill(host::sql::Transaction& tx) { return fill_finance_demo_rows(tx); }

class InquiryTest : public test_support::WindowSession {
 protected:
  InquiryTest() : WindowSession("inquiry", &fill, &register_finance_windows) {}
  void SetUp() override {
    WindowSession::SetUp();
    const host::DateTime now(*host::Date::from_ymd(2009, 10, 20), *host::Time::from_hms(9, 30, 0));
    services().client_clock().set(now);
    services().server_clock().set(now);
  }
  InquiryWindow& window(const std::string& name) { return open<InquiryWindow>(name); }
  static void report(InquiryWindow& w, host::ScriptValue number) {
    host::EventArgs args{std::move(number)};
    w.trigger_event_ref("ue_change_report", args);
  }
  // The pages shown, as their numbers.
  static std::string shown(const InquiryWindow& w) {
    std::string s;
    for (std::size_t p = 1; p <= w.tab_1->pages().size(); ++p) {
      if (w.tab_1->page(static_cast<int>(p))->visible) s += std::to_string(p);
    }
    return s;
  }
  static void period(InquiryWindow& w, const char* from, const char* to, const char* party) {
    w.dw_where->setitem(1, "bdate", *host::dw::CellDateTime::parse(from));
    w.dw_where->setitem(1, "edate", *host::dw::CellDateTime::parse(to));
    w.dw_where->setitem(1, w.def().party_column, host::dw::Item(std::string(party)));
  }
};

TEST_F(InquiryTest, ReportNumbersShowOnePageAlone) {
  struct Case {
    const char* window;
    const char* number;
    const char* shown;  // pages visible afterwards
    int selected;
  } cases[] = {
      {"w_finance_summary", "3", "3", 3},    {"w_finance_summary", "5", "5", 5},
      {"w_finance_summary", "6", "1", 1},    {"w_finance_summary", "0", "1", 1},
      {"w_finance_summary", " 2", "1", 1},   {"w_finance_summary", "02", "1", 1},
      {"w_finance_summary", "", "1", 1},     {"w_finance_summary_rp", "6", "6", 6},
      {"w_finance_summary_rp", "5", "5", 5}, {"w_finance_summary_rp", "7", "1", 1},
      {"w_finance_summary_zp", "6", "6", 6}, {"w_finance_summary_zp", "5", "1", 1},
      {"w_finance_summary_zp", "4", "4", 4}, {"w_finance_summary_zp", "1", "1", 1},
  };
  for (const Case& c : cases) {
    InquiryWindow& w = window(c.window);
    EXPECT_EQ(shown(w), "1") << c.window;
    report(w, std::string(c.number));
    EXPECT_EQ(shown(w), c.shown) << c.window << " " << c.number;
    EXPECT_EQ(w.tab_1->selectedtab(), c.selected) << c.window << " " << c.number;
    m_rt->close(w);
  }
  // A null number changes nothing either.
  InquiryWindow& w = window("w_finance_summary_zp");
  report(w, host::ScriptValue{});
  EXPECT_EQ(shown(w), "1");
  EXPECT_FALSE(w.tab_1->page(5)->visible);
  EXPECT_EQ(w.tab_1->page(6)->text, "已收帐款明细");
}

// The pages have no tabs to click: each one a report number shows tells the
// console how a script shows it, and the way it tells works (a bare number
// passes as a number); the page no report shows tells nothing.
TEST_F(InquiryTest, HiddenPagesTellHowAScriptShowsThem) {
  InquiryWindow& w = window("w_finance_summary_zp");
  const char* by[] = {"event ue_change_report 1",
                      "event ue_change_report 2",
                      "event ue_change_report 3",
                      "event ue_change_report 4",
                      "",
                      "event ue_change_report 6"};
  for (int p = 1; p <= 6; ++p) EXPECT_EQ(w.tab_1->page(p)->shown_by, by[p - 1]) << p;
  report(w, host::ScriptValue(4LL));
  EXPECT_EQ(shown(w), "4");
  EXPECT_EQ(w.tab_1->selectedtab(), 4);
}

TEST_F(InquiryTest, EachPageTakesItsObjectAndArgumentsInItsOrder) {
  const QueryValues q{Value("F"), Value("T"), "P%", "M%"};
  struct Case {
    const InquiryDef* def;
    int page;
    const char* object;
    std::vector<std::string> args;
  } cases[] = {
      {&payables_inquiry(), 1, "dw_finance_due_expire2", {"F", "T", "P%"}},
      {&payables_inquiry(), 2, "dw_finance_supplier_payable_summary", {"P%", "F", "T"}},
      {&payables_inquiry(), 3, "dw_finance_supplier_payable_detail", {"P%", "F", "T"}},
      {&payables_inquiry(), 4, "dw_finance_supplier_recpay_detail", {"F", "T", "P%"}},
      {&payables_inquiry(), 5, "dw_finance_supplier_paid_detail_search", {"F", "T", "P%"}},
      {&receivables_inquiry(), 1, "dw_finance_due_expire_rp", {}},
      {&receivables_inquiry(), 2, "dw_finance_client_receivable_summary", {"P%"}},
      {&receivables_inquiry(), 3, "dw_finance_client_receivable_detail", {"P%", "M%"}},
      {&receivables_inquiry(), 4, "dw_finance_client_recpay_detail", {"F", "T", "P%"}},
      {&receivables_inquiry(), 5, "dw_finance_client_credit_line", {"P%"}},
      {&receivables_inquiry(), 6, "dw_finance_client_rece_detail_search", {"F", "T", "P%"}},
      {&internal_inquiry(), 1, "dw_finance_due_expire_zp", {}},
      {&internal_inquiry(), 2, "dw_finance_zp_receivable_summary", {"P%"}},
      {&internal_inquiry(), 3, "dw_finance_zp_receivable_detail", {"P%"}},
      {&internal_inquiry(), 4, "dw_finance_zp_recpay_detail", {"F", "T", "P%"}},
      {&internal_inquiry(), 5, "dw_finance_client_credit_line", {"P%"}},
      {&internal_inquiry(), 6, "dw_finance_zp_rece_detail_search", {"F", "T", "P%"}},
  };
  for (const Case& c : cases) {
    const InquiryPage& page = c.def->pages[static_cast<std::size_t>(c.page - 1)];
    EXPECT_STREQ(page.object, c.object);
    std::vector<std::string> got;
    for (const Value& v : page_arguments(page, q)) got.push_back(v.as_string());
    EXPECT_EQ(got, c.args) << c.def->class_name << " page " << c.page;
  }
  EXPECT_EQ(payables_inquiry().pages.size(), 5u);
}

TEST_F(InquiryTest, ConditionPeriodAndPartyRules) {
  const Value from(
      host::DateTime(*host::Date::from_ymd(2009, 9, 1), *host::Time::from_hms(14, 20, 0)));
  const Value to(
      host::DateTime(*host::Date::from_ymd(2009, 9, 30), *host::Time::from_hms(8, 15, 0)));
  EXPECT_EQ(condition_text(from, to), "日期：2009-09-01 到 2009-09-30");
  EXPECT_EQ(condition_text(Value::null(host::Kind::DateTime), to), "");
  EXPECT_EQ(at_time(from, "00:00:00").as_datetime().time().micros(), 0);
  const host::Time end = at_time(to, "23:59:59.9").as_datetime().time();
  EXPECT_EQ(end.to_string(), "23:59:59");
  EXPECT_EQ(end.microsecond(), 900000);
  EXPECT_TRUE(at_time(Value::null(host::Kind::DateTime), "23:59:59").is_null());
  struct Case {
    std::optional<std::string> typed;
    const char* pattern;
  } cases[] = {{std::nullopt, "%"},
               {"", "%"},
               {"S00", "S00%"},
               {"S_0", "S_0%"},
               // Trailing blanks stay out of the pattern, leading ones not.
               {"S001  ", "S001%"},
               {"   ", "%"},
               {" S0 ", " S0%"}};
  for (const Case& c : cases) EXPECT_EQ(party_pattern(c.typed), c.pattern);
}

TEST_F(InquiryTest, AQueryRetrievesThePageInFrontOnly) {
  InquiryWindow& w = window("w_finance_summary");
  report(w, std::string("3"));
  period(w, "2009-10-01 14:20", "2009-10-31 08:15", "Q00");
  // A filter set before the query is gone after it.
  w.dw_3->dw().setfilter("c_should_sum > 0");
  w.trigger_event("ue_query");
  EXPECT_EQ(w.is_condition, "日期：2009-10-01 到 2009-10-31");
  EXPECT_THAT(column(*w.dw_3, "c_receipt_no"),
              ElementsAre("PI0100000901", " SO0100000904", "GI1", "GR0100000906", "XX0100000907",
                          "GI010000000902", "PT0100000903"));
  EXPECT_EQ(w.dw_3->describe("datawindow.table.filter"), "?");
  EXPECT_EQ(w.dw_1->dw().rowcount(), 0);
  // The period ends with the last day: an item due on 2009-11-05 enters
  // only when the period reaches it.
  period(w, "2009-10-01", "2009-11-05", "Q002");
  w.trigger_event("ue_query");
  EXPECT_THAT(column(*w.dw_3, "c_receipt_no"), ElementsAre("PI0100000908"));

  // Receivables detail: the order man narrows; page 1 takes no arguments.
  InquiryWindow& r = window("w_finance_summary_rp");
  report(r, std::string("3"));
  EXPECT_EQ(r.dw_where->dw().dataobject(), "dw_public_search_cond_rp_2");
  r.dw_where->setitem(1, "cust_no", host::dw::Item(std::string("QC")));
  r.dw_where->setitem(1, "c_order_man", host::dw::Item(std::string("0002")));
  r.trigger_event("ue_query");
  EXPECT_THAT(column(*r.dw_3, "c_receipt_no"), ElementsAre("SO0100000913"));
  // The detail lists every date's items: its paper claims no period.
  EXPECT_EQ(r.is_condition, "");
  report(r, std::string("2"));
  EXPECT_EQ(r.dw_where->dw().dataobject(), "dw_public_search_cond_rp");
  // The form's defaults: yesterday 00:00:00 to today 23:59:59.
  EXPECT_EQ(cell(*r.dw_where, 1, "cust_no"), "null");
  EXPECT_EQ(cell(*r.dw_where, 1, "bdate"), "2009-10-19 00:00:00");
  EXPECT_EQ(cell(*r.dw_where, 1, "edate").substr(0, 19), "2009-10-20 23:59:59");
  EXPECT_EQ(r.dw_3->dw().rowcount(), 1);  // the other pages keep their rows
}

TEST_F(InquiryTest, PayablesRowsOpenTheirSourceBill) {
  InquiryWindow& w = window("w_finance_summary");
  report(w, std::string("4"));
  period(w, "2009-10-01", "2009-10-31", "Q001");
  w.trigger_event("ue_query");
  auto row_of = [&](const std::string& no) {
    for (long r = 1; r <= w.dw_4->dw().rowcount(); ++r) {
      if (cell(*w.dw_4, r, "c_receipt_no") == no) return r;
    }
    ADD_FAILURE() << no;
    return 0L;
  };
  struct Case {
    const char* number;
    long long result;
    const char* opened;  // the sheet's class and parameter asked for, "" for none
    const char* message;
  } cases[] = {
      // The host lacks the stock windows: it names the one it cannot open.
      {"PI0100000901", 1, "w_stock_bill_pi PI0100000901/PI",
       "找不到窗口对象 w_stock_bill_pi，不能打开该窗口。"},
      {"GI010000000902", 1, "w_stock_bill_pi PI010000000902/PI",
       "找不到窗口对象 w_stock_bill_pi，不能打开该窗口。"},
      {"PT0100000903", 0, "", ""},
      {" SO0100000904", -1, "", "当前数据没有明细单据, 不能打开！"},
      {"GI1", -1, "", ""},  // PGI1: no bill type "PG"
      {"GR0100000906", 1, "w_stock_bill_gr GR0100000906/GR",
       "找不到窗口对象 w_stock_bill_gr，不能打开该窗口。"},
      {"XX0100000907", -1, "", ""},
  };
  for (const Case& c : cases) {
    const std::size_t before = records("open-failed").size() + records("sheet").size();
    host::EventArgs args{0LL, 0LL, static_cast<long long>(row_of(c.number)),
                         host::DwoRef{"c_receipt_no"}};
    EXPECT_EQ(w.dw_4->trigger_event_ref("doubleclicked", args), c.result) << c.number;
    auto asked = records("open-failed");
    for (const auto* s : records("sheet")) asked.push_back(s);
    if (*c.opened) {
      ASSERT_EQ(asked.size(), before + 1) << c.number;
      const host::Record* last =
          records("open-failed").empty() ? nullptr : records("open-failed").back();
      ASSERT_NE(last, nullptr);
      EXPECT_EQ(last->field("class") + " " + last->field("parm"), c.opened);
    } else {
      EXPECT_EQ(asked.size(), before) << c.number;
    }
    const auto shown = messages();
    if (*c.message) {
      EXPECT_THAT(shown, ElementsAre(c.message)) << c.number;
    } else {
      EXPECT_TRUE(shown.empty()) << c.number;
    }
  }
  // The header sorts the page.
  host::EventArgs header{0LL, 0LL, 0LL, host::DwoRef{"c_receipt_no_t"}};
  EXPECT_EQ(w.dw_4->trigger_event_ref("doubleclicked", header), 0);
  EXPECT_EQ(w.dw_4->describe("datawindow.table.sort").substr(0, 12), "c_receipt_no");
}

TEST_F(InquiryTest, TheInternalChooserListsAndThePriceColumn) {
  InquiryWindow& w = window("w_finance_summary_zp");
  std::vector<host::ChooserList> lists = internal_chooser_lists(&w.ib_inprc_invisible);
  ASSERT_EQ(lists.size(), 16u);
  auto select_of = [&](const char* button) {
    for (const auto& l : lists) {
      if (l.button == button) return l.select();
    }
    return std::string();
  };
  EXPECT_NE(select_of("b_c_entry_no").find(",price,"), std::string::npos);
  w.ib_inprc_invisible = true;
  EXPECT_EQ(select_of("b_c_entry_no").find(",price,"), std::string::npos);
  EXPECT_EQ(select_of("b_c_entry_subno").find(",price,"), std::string::npos);

  struct Case {
    const char* button;
    const char* pick;
    const char* column;
    const char* written;
  } cases[] = {
      {"b_c_branch_no", "Q1", "c_branch_no", "Q1"},
      {"b_c_d_c_branch_no", "02", "c_d_c_branch_no", "02"},
      {"b_internal_no", "03", "internal_no", "03"},
      {"b_c_supplierclient_no", "QC01", "c_supplierclient_no", "QC01"},
      {"b_c_place_no", "P01", "c_place_no", "P01"},
      {"b_c_typeid", "VIP", "c_typeid", "VIP"},
      {"b_ss_sheetno", "YH020910010005", "ss_sheetno", "YH020910010005"},
      {"b_poyx_sheetno", "PO010910010001", "poyx_sheetno", "PO010910010001"},
  };
  for (const Case& c : cases) {
    services().queue_pick({c.pick});
    w.dw_where->click_button(1, c.button);
    EXPECT_EQ(cell(*w.dw_where, 1, c.column), c.written) << c.button;
  }
  // Lists that must not offer a row: a branch of property "1" among the
  // franchise branches, "special" among the partners, an order valid until
  // yesterday, a transfer made by the operator's own branch.
  for (const Case& c : {Case{"b_c_branch_no", "01", "c_branch_no", "Q1"},
                        Case{"b_c_supplierclient_no", "special", "c_supplierclient_no", "QC01"},
                        Case{"b_poyx_sheetno", "PO010910010002", "poyx_sheetno", "PO010910010001"},
                        Case{"b_ss_sheetno", "YH010910010007", "ss_sheetno", "YH020910010005"}}) {
    services().queue_pick({c.pick});
    w.dw_where->click_button(1, c.button);
    EXPECT_EQ(cell(*w.dw_where, 1, c.column), c.written) << c.button << " " << c.pick;
  }
}

// A bookkeeper reads every result page on the screen and on paper under
// words, never under column names: the payables pages in the words of the
// purchase settlement's lines, the receivables in those of the customer
// settlement, the internal accounts in those of the internal receipt. A
// column the source bill holds without showing (the second amounts, the
// discount factor) is not shown here either.
TEST_F(InquiryTest, EveryPageIsHeadedInWordsOnScreenAndPaper) {
  struct Case {
    const char* window;
    int page;
    const char* headings;           // the printed page's, left to right
    std::vector<std::string> held;  // columns kept but not shown
  } cases[] = {
      {"w_finance_summary",
       1,
       "供应商 供应商名称 单号 机构 应结日期 应付金额 已付金额 未付金额",
       {"c_already_sum2"}},
      {"w_finance_summary", 2, "供应商 供应商名称 应付金额 已付金额 未付金额", {}},
      {"w_finance_summary",
       3,
       "供应商 供应商名称 单号 机构 应结日期 应付金额 已付金额 未付金额",
       {"c_already_sum2"}},
      {"w_finance_summary", 4, "供应商 供应商名称 单号 机构 日期 应付金额 实付金额", {}},
      {"w_finance_summary",
       5,
       "单据号 供应商 供应商名称 审核日期 单号 实付金额 付款方式",
       {"c_discount", "c_bill_sum_native"}},
      {"w_finance_summary_rp",
       1,
       "客户 客户名称 单号 机构 应结日期 应收 已收 未收",
       {"c_should_sum2", "c_already_sum2", "c_not_paid2"}},
      {"w_finance_summary_rp", 2, "客户 客户名称 应收 已收 未收", {"c_not_paid2"}},
      {"w_finance_summary_rp",
       3,
       "客户 客户名称 单号 机构 应结日期 应收 已收 未收 经手人",
       {"c_should_sum2", "c_already_sum2", "c_not_paid2"}},
      {"w_finance_summary_rp", 4, "客户 客户名称 单号 机构 日期 应收 实收金额(原币)", {}},
      {"w_finance_summary_rp", 5, "客户 客户名称 信誉额度 未收 可用额度", {}},
      {"w_finance_summary_rp",
       6,
       "单据号 客户 客户名称 审核日期 单号 实收金额(原币) 实收金额(本币) 收款方式",
       {"c_discount"}},
      {"w_finance_summary_zp", 1, "分店 分店名称 单号 单据类型 日期 应收金额 已收金额 未收", {}},
      {"w_finance_summary_zp", 2, "分店 分店名称 应收金额 已收金额 未收", {}},
      {"w_finance_summary_zp", 3, "分店 分店名称 单号 单据类型 日期 应收金额 已收金额 未收", {}},
      {"w_finance_summary_zp", 4, "分店 分店名称 单号 方向 日期 应收金额 实收金额(原币)", {}},
      {"w_finance_summary_zp",
       6,
       "单据号 分店 分店名称 审核日期 单号 实收金额(原币) 实收金额(本币) 收款方式",
       {"c_discount"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.window) + " page " + std::to_string(c.page));
    InquiryWindow& w = window(c.window);
    report(w, std::to_string(c.page));
    period(w, "2009-10-01", "2009-10-31", "");
    w.trigger_event("ue_query");
    w.trigger_event("ue_print");
    ASSERT_FALSE(services().print_requests().empty());
    const host::svc::PrintRequest& paper = services().print_requests().back();
    std::string headings;
    for (const std::string& h : paper.headings) headings += (headings.empty() ? "" : " ") + h;
    EXPECT_EQ(headings, c.headings);
    // The screen heads each shown column as the paper does and shows no
    // other column.
    const host::DwControl& list = *w.page_list(c.page);
    ASSERT_EQ(paper.layout, list.dw().dataobject());
    for (const host::dw::ColumnDef& col : list.dw().layout()->columns) {
      const auto printed = std::find(paper.columns.begin(), paper.columns.end(), col.name);
      const bool held = std::find(c.held.begin(), c.held.end(), col.name) != c.held.end();
      EXPECT_EQ(list.dw().describe(col.name + ".visible"), held ? "0" : "1") << col.name;
      EXPECT_EQ(printed == paper.columns.end(), held) << col.name;
      if (printed == paper.columns.end()) continue;
      EXPECT_EQ(host::layout_heading(list.dw(), col.name),
                paper.headings[static_cast<std::size_t>(printed - paper.columns.begin())]);
    }
    m_rt->close(w);
  }
}

}  // namespace
}  // namespace fin::inquiry
