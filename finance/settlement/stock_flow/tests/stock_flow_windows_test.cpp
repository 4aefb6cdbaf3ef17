// What the scenario driver cannot say of the stock-flow bills: a branch
// login, and codes that hold quotes.
#include <gtest/gtest.h>

#include "finance/host/dw/datawindow.h"
#include "finance/host/framework/globals.h"
#include "finance/module.h"
#include "finance/settlement/deduction/w_finance_bill_kldx.h"
#include "finance/testing/window_session.h"

namespace fin::settlement {
namespace {

class StockFlowWindows : public test_support::WindowSession {
 protected:
  StockFlowWindows()
      : WindowSession("stock-flow", fill_finance_demo_rows, register_finance_windows) {}
};

// The lines' grids, left to right, and their prints alike; the line id,
// bill number, settled amount, figures and free texts are held but neither
// shown nor printed.
TEST_F(StockFlowWindows, LinesAndTheirPrintsShowTheGridsHeadingsInOrder) {
  const std::vector<std::string> kldx = {"条码",     "自编码",   "品名",     "机构",
                                         "销售日期", "销售数量", "销售金额", "分成方式",
                                         "扣率",     "分成",     "税率",     "税额"};
  const std::vector<std::string> ly = {"条码",     "自编码", "品名", "机构", "销售日期", "销售数量",
                                       "销售金额", "扣率",   "分成", "税率", "税额"};
  const struct {
    const char* layout;
    const std::vector<std::string>& headings;
  } cases[] = {{"dw_finance_kldx_detail", kldx},
               {"dw_finance_kldx_detail_print", kldx},
               {"dw_finance_ly_detail", ly},
               {"dw_finance_ly_detail_print", ly}};
  for (const auto& c : cases) EXPECT_EQ(grid_headings(c.layout), c.headings) << c.layout;
}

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
    auto& w = open<bill::BillAncestor>(c.window);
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

}  // namespace
}  // namespace fin::settlement
