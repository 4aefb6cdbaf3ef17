// What the scenario driver cannot say of the stock-flow and daily-summary
// bills: a branch login, and codes and texts that hold quotes.
#include <gtest/gtest.h>

#include "finance/host/dw/datawindow.h"
#include "finance/host/framework/globals.h"
#include "finance/module.h"
#include "finance/settlement/deduction/w_finance_bill_kldx.h"
#include "finance/settlement/joint/w_finance_bill_ly_old.h"
#include "finance/settlement/stock_flow/stock_flow_layouts.h"
#include "finance/testing/window_session.h"

namespace fin::settlement {
namespace {

class StockFlowWindows : public test_support::WindowSession {
 protected:
  StockFlowWindows()
      : WindowSession("stock-flow", fill_finance_demo_rows, register_finance_windows) {}
};

TEST_F(StockFlowWindows, BranchLoginFixesTheBillsBranch) {
  host::gvar.is_branch = true;
  auto& w = open<w_finance_bill_kldx>("w_finance_bill_kldx");
  EXPECT_EQ(w.dw_1().dw().taborder("c_branch_no"), 0);
  EXPECT_EQ(cell(w.dw_1(), 1, "c_branch_no"), "01");
  w.dw_1().edit(1, "c_supplier_no", "K001");
  w.trigger_event("ue_generate");
  EXPECT_EQ(w.dw_2().dw().rowcount(), 3);
  // Every new bill starts at the login branch.
  w.trigger_event("ue_new");
  EXPECT_EQ(cell(w.dw_1(), 1, "c_branch_no"), "01");
}

TEST_F(StockFlowWindows, HeadOfficeLoginEntersTheBranch) {
  host::gvar.is_branch = false;
  auto& w = open<w_finance_bill_kldx>("w_finance_bill_kldx");
  EXPECT_GT(w.dw_1().dw().taborder("c_branch_no"), 0);
  EXPECT_EQ(cell(w.dw_1(), 1, "c_branch_no"), "null");
}

TEST_F(StockFlowWindows, SupplierListsOfferTheirSaleWayAtTheLoginBranch) {
  struct Case {
    const char* window;
    const char* sale_way;
  } cases[] = {{"w_finance_bill_kldx", "F"}, {"w_finance_bill_ly", "C"}};
  for (const Case& c : cases) {
    auto& w = open<BillAncestor>(c.window);
    host::dw::DataWindow* list = nullptr;
    ASSERT_EQ(w.dw_1().dw().getchild("c_supplier_no", list), 1);
    ASSERT_GT(list->rowcount(), 0) << c.window;
    for (int64_t r = 1; r <= list->rowcount(); ++r) {
      EXPECT_EQ(list->getitemstring(r, "c_sale_way").as_string(), c.sale_way);
      EXPECT_EQ(list->getitemstring(r, "c_settle_branch").as_string(), "01");
    }
  }
}

TEST_F(StockFlowWindows, QuotesInCodesAreLiteral) {
  // A supplier code with a quote is found in the list and takes its text.
  auto& w = open<w_finance_bill_kldx>("w_finance_bill_kldx");
  w.dw_1().edit(1, "c_branch_no", "01");
  w.dw_1().edit(1, "c_supplier_no", "K'09");
  EXPECT_EQ(cell(w.dw_1(), 1, "c_supplier_no"), "K'09");
  EXPECT_EQ(cell(w.dw_1(), 1, "t_supcust_t").substr(0, 20), "  引号扣率代销");
  w.trigger_event("ue_generate");
  EXPECT_EQ(w.dw_2().dw().rowcount(), 1);
  EXPECT_EQ(cell(w.dw_2(), 1, "c_sale_amount"), "60");
}

TEST_F(StockFlowWindows, QuoteInTheLoginBranchKeepsTheSupplierListWhole) {
  host::gvar.g_branch_no = "0'1";
  auto& w = open<w_finance_bill_kldx>("w_finance_bill_kldx");
  host::dw::DataWindow* list = nullptr;
  ASSERT_EQ(w.dw_1().dw().getchild("c_supplier_no", list), 1);
  // The filter asks for that branch literally: no supplier settles there.
  EXPECT_EQ(list->rowcount(), 0);
  EXPECT_EQ(list->describe("datawindow.table.filter"), "c_sale_way='F' and c_settle_branch='0~'1'");
}

TEST_F(StockFlowWindows, HeaderPrintQuotesTheSuppliersTexts) {
  sql("insert into t_base_suppliercust_message (c_supplierclient_no, c_supplierclient_tag, "
      "c_supplier_name, c_supplier_address, c_pay_tag) values ('QX01', 'S', 'O''Brien~', "
      "null, '0')");
  setting("print_need_approve", "0");
  auto& w = open<w_finance_bill_ly_old>("w_finance_bill_ly_old");
  w.dw_1().edit(1, "c_supplier_no", "QX01");
  w.trigger_event("ue_print");
  ASSERT_FALSE(services().print_requests().empty());
  const auto& print = services().print_requests().back();
  EXPECT_EQ(print.layout, "dw_finance_ly_master_print");
  EXPECT_EQ(print.modify,
            "t_supname.text='O~'Brien~~'  t_addr.text=''  t_taxno.text=''  t_bank.text=''  "
            "t_c_accountno.text=''");
  EXPECT_EQ(print.rows.size(), 1u);
}

// The joint-operation bill list: the approval tag matched as a pattern (a
// bill without one matches none, not even "%"), the bill date from the
// first to the last moment of the period given, both included.
TEST_F(StockFlowWindows, JointOperationListTakesTheApprovalPatternAndBothEndsOfThePeriod) {
  register_ly_layouts();
  sql("delete from t_finance_recpay_ly_master");
  sql("insert into t_finance_recpay_ly_master (c_bill_no, c_supplier_no, c_operation_date, "
      "c_approve_tag) values "
      "('LY1', 'L001', '2027-03-01 00:00:00', '1'), ('LY2', 'L001', '2027-03-31 23:59:59', '0'), "
      "('LY3', 'L001', '2027-02-28 23:59:59', '1'), ('LY4', 'L001', '2027-04-01 00:00:00', '0'), "
      "('LY5', 'L001', '2027-03-10 00:00:00', null), ('LY6', 'L001', '2027-03-11 00:00:00', '')");
  const host::DateTime from(*host::Date::from_ymd(2027, 3, 1), *host::Time::from_hms(0, 0, 0));
  const host::DateTime to(*host::Date::from_ymd(2027, 3, 31), *host::Time::from_hms(23, 59, 59));
  struct Case {
    const char* pattern;
    std::vector<std::string> bills;
  };
  const Case cases[] = {
      {"%", {"LY1", "LY2", "LY6"}},
      {"1", {"LY1"}},
      {"0", {"LY2"}},
      {"", {"LY6"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    host::dw::DataStore list;
    ASSERT_EQ(list.set_dataobject("dw_finance_recpay_supcust_ly_browse"), 1);
    list.settransobject(host::host().sqlca_port);
    list.retrieve({host::Value(c.pattern), host::Value(from), host::Value(to)});
    std::vector<std::string> bills;
    for (int64_t r = 1; r <= list.rowcount(); ++r) bills.push_back(list.item_text(r, "c_bill_no"));
    EXPECT_EQ(bills, c.bills);
  }
  host::dw::DataStore list;
  ASSERT_EQ(list.set_dataobject("dw_finance_recpay_supcust_ly_browse"), 1);
  list.settransobject(host::host().sqlca_port);
  list.retrieve({host::Value("%"), host::Value(from), host::Value(to)});
  EXPECT_EQ(list.item_text(1, "approve_c_tag1"), "√");
  EXPECT_EQ(list.item_text(2, "approve_c_tag1"), "");
  EXPECT_EQ(list.describe("c_start_date.format c_bill_no.id c_approve_tag.id"),
            "[shortdate] [time]\n1\n2");
  EXPECT_EQ(grid_headings("dw_finance_recpay_supcust_ly_browse"),
            (std::vector<std::string>{"审核", "单号", "供应商", "结算开始日期", "结算结束日期",
                                      "结算金额", "让利金额", "审核人", "制单人", "审核日期",
                                      "制单日期"}));
  const host::dw::LayoutDef* def =
      host::dw::LayoutRegistry::find("dw_finance_recpay_supcust_ly_browse");
  ASSERT_NE(def, nullptr);
  EXPECT_EQ(def->update_table, "t_finance_recpay_ly_master");
  std::string updatable;
  for (const host::dw::ColumnDef& col : def->columns) {
    if (col.key) {
      EXPECT_EQ(col.name, "c_bill_no");
    }
    if (col.updatable) updatable += (updatable.empty() ? "" : " ") + col.name;
  }
  EXPECT_EQ(updatable,
            "c_approve_tag c_supplier_no c_start_date c_end_date c_sum_amount c_dct_amount "
            "c_affirm_man c_operation_id c_work_date c_operation_date");
}

}  // namespace
}  // namespace fin::settlement
