// The supplier settlement bills' masters, lists and the joint-operation item
// summary as their windows register them: a new bill's initial values, the
// arguments and columns of the bill lists, and the item summary's rows over
// a small bill.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "finance/host/dw/datawindow.h"
#include "finance/host/dw/layout.h"
#include "finance/host/framework/tests/bill_fixture.h"
#include "finance/host/framework/tests/layout_shape.h"
#include "finance/settlement/consignment/consignment_bill.h"
#include "finance/settlement/consignment/consignment_record.h"
#include "finance/settlement/deduction/deduction_record.h"
#include "finance/settlement/deduction/w_finance_bill_kldx.h"
#include "finance/settlement/joint/joint_record.h"
#include "finance/settlement/joint/w_finance_bill_ly.h"
#include "finance/settlement/lease/lease_record.h"
#include "finance/settlement/lease/w_finance_bill_zl.h"
#include "finance/settlement/purchase/purchase_record.h"
#include "finance/settlement/purchase/w_finance_bill_cp.h"

namespace fin::host::testing {
namespace {

// Registers the settlement windows on a session's runtime, then examines the layouts by name,
// without opening a window. The tests go from the static to the live: initial values of an
// inserted row, then the shape of the list layouts, then a real retrieve over rows written to the
// session's database. The tests share only this fixture, so each one builds its own data stores
// and rows.
class SettlementLayoutsTest : public SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    // A fatal assertion in the base SetUp only returns from that function, so without this check
    // the registrations would go on with a half-built session.
    if (HasFatalFailure()) return;
    settlement::register_purchase_window(rt);
    settlement::register_consignment_windows(rt);
    settlement::register_deduction_window(rt);
    settlement::register_joint_window(rt);
    settlement::register_lease_window(rt);
  }
};

// No transaction is attached to these stores, so the values read back can come only from the
// layout's own definition and not from a database row.
TEST_F(SettlementLayoutsTest, ANewBillTakesItsMastersInitialValues) {
  struct Case {
    const char* layout;
    const char* column;
    const char* initial;
  } initials[] = {
      {"dw_finance_cp_master", "c_approve_tag", "0"},
      {"dw_finance_dx_master", "c_approve_tag", "0"},
      {"dw_finance_dx_master", "c_convert_no", "DX"},
      {"dw_finance_zl_master", "c_approve_tag", "0"},
  };
  for (const auto& c : initials) {
    dw::DataStore ds(c.layout);
    // The store is new and empty, so the inserted row must be row 1, the row the next line reads.
    // A failure here stops the test, since there would be no cell to compare.
    ASSERT_EQ(ds.insertrow(0), 1) << c.layout;
    EXPECT_EQ(ds.item_text(1, c.column), c.initial) << c.layout << "." << c.column;
  }
  // The lease master names no object like the branch column.
  dw::DataStore zl("dw_finance_zl_master");
  // The search is for a substring, so an object whose name merely contains the column name, such
  // as a heading with a suffix, fails as well as the column itself.
  for (const auto& n : zl.layout()->object_order) {
    EXPECT_EQ(n.find("c_branch_no"), std::string::npos) << n;
  }
}

// The expected arguments and columns are written as single strings separated by spaces, one case
// per layout, and a failure names the layout it belongs to.
TEST_F(SettlementLayoutsTest, EachBillListCarriesItsArgumentsAndColumns) {
  struct Case {
    const char* layout;
    const char* args;
    const char* columns;
    const char* update_table;
  } cases[] = {
      {"dw_finance_kldx_master_grid", "as_appr_flag adt_from adt_to",
       "c_bill_no c_supplier_no c_start_date c_end_date c_sum_amount c_sub_sum c_affirm_man "
       "c_operation_id c_work_date c_operation_date c_approve_tag",
       "t_finance_recpay_kldx_master"},
      {"dw_finance_zl_master_grid", "as_appr_flag adt_from adt_to",
       "c_bill_no c_supplier_no c_counter_id c_start_date c_end_date c_sum_amount c_affirm_man "
       "c_operation_id c_work_date c_operation_date c_approve_tag",
       "t_finance_recpay_zl_master"},
      {"dw_finance_ly_detail_amount_print", "as_sheetno",
       "c_entry_no c_entry_subno c_entry_name c_sale_qty c_sale_amount c_supplier_ly_rate "
       "c_supplier_ly_amount tax",
       ""},
  };
  for (const Case& c : cases) {
    expect_layout_shape(c.layout, c.args, c.columns, c.update_table);
  }
  // The item summary's tax is computed as on the lines; its band sums the
  // sales, the shares and the tax.
  const dw::LayoutDef* ly = dw::LayoutRegistry::find("dw_finance_ly_detail_amount_print");
  // The count is asserted fatally because the lines below index up to 3. They also fix the order
  // of the computed fields: the per-row tax comes first and the three band sums follow.
  ASSERT_EQ(ly->computes.size(), 4u);
  EXPECT_EQ(ly->computes[0].name, "c_taxsum");
  EXPECT_EQ(ly->computes[1].expression, "sum(c_sale_amount for all)");
  EXPECT_EQ(ly->computes[2].expression, "sum(c_supplier_ly_amount for all)");
  EXPECT_EQ(ly->computes[3].expression, "sum(c_taxsum for all)");
}

// The inserted lines are chosen so that each grouping mistake shows: B is inserted before A
// although A is expected in row 1, A has two lines to merge, and the second bill also holds item A
// at the same rate.
TEST_F(SettlementLayoutsTest, TheJointItemSummarySumsTheBillsLinesPerItemAndRate) {
  // A joint-operation bill: item A twice at one rate, item B once; a line of
  // another bill.
  exec(
      "insert into t_base_entry_message (c_entry_no, c_entry_subno, c_entry_name) values "
      "('A', 'a1', '甲品'), ('B', 'b1', '乙品')");
  exec(
      "insert into t_finance_recpay_ly_detail (c_bill_no, c_entry_no, c_sale_qty, "
      "c_sale_amount, c_supplier_ly_rate, c_supplier_ly_amount, tax) values "
      "('LY0109093000001', 'B', 1, 50, 0.3, 15, 0), "
      "('LY0109093000001', 'A', 1, 117, 0.2, 23.4, 0.17), "
      "('LY0109093000001', 'A', 2, 234, 0.2, 46.8, 0.17), "
      "('LY0109093000002', 'A', 9, 999, 0.2, 199.8, 0.17)");
  ASSERT_EQ(tx.commit(), 0);
  dw::DataStore ds;
  ASSERT_EQ(ds.set_dataobject("dw_finance_ly_detail_amount_print"), 1);
  ds.settransobject(host().sqlca_port);
  // Three lines of this bill become two rows. If the argument were ignored, the 999 of the other
  // bill would be added to A's sales, giving 1350 instead of 351.
  ASSERT_EQ(ds.retrieve({Value("LY0109093000001")}), 2) << tx.sqlerrtext();
  // For A the sales are 117 + 234 = 351 and the shares 23.4 + 46.8 = 70.2. The tax is contained in
  // the sales amount: 351 / 1.17 * 0.17 = 51. B has rate 0, so its tax is 0 and not null.
  const struct {
    int row;
    const char* column;
    const char* text;
  } checks[] = {{1, "c_entry_no", "A"},
                {1, "c_entry_name", "甲品"},
                {1, "c_sale_qty", "3"},
                {1, "c_sale_amount", "351"},
                {1, "c_supplier_ly_amount", "70.2"},
                {1, "c_taxsum", "51"},
                {2, "c_entry_subno", "b1"},
                {2, "c_taxsum", "0"}};
  for (const auto& k : checks) {
    EXPECT_EQ(ds.item_text(k.row, k.column), k.text) << "row " << k.row << " " << k.column;
  }
  // The same store is used again for a bill with no lines: that is a successful retrieve of 0
  // rows, and the two rows from before do not count.
  EXPECT_EQ(ds.retrieve({Value("LY0109093000009")}), 0);
}

}  // namespace
}  // namespace fin::host::testing
