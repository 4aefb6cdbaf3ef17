// What the scenario driver cannot say of the joint-operation bills: the
// header print of a supplier whose texts hold quotes, and the bill list's
// approval pattern and period bounds.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "finance/host/dw/datawindow.h"
#include "finance/host/framework/globals.h"
#include "finance/module.h"
#include "finance/settlement/joint/ly_layouts.h"
#include "finance/settlement/joint/w_finance_bill_ly_old.h"
#include "finance/testing/window_session.h"

namespace fin::settlement {
namespace {

class StockFlowWindows : public test_support::WindowSession {
 protected:
  StockFlowWindows() : WindowSession("joint", fill_finance_demo_rows, register_finance_windows) {}
};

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
  // The supplier's texts quoted, then the amounts' labels of this window.
  EXPECT_EQ(print.modify,
            "t_supname.text='O~'Brien~~'  t_addr.text=''  t_taxno.text=''  t_bank.text=''  "
            "t_c_accountno.text=''  c_num1_t.text='分成金额'  "
            "c_withtax_sum_t.text='扣分成后含税金额'  noc_taxsum_t.text='扣分成后不含税金额'");
  EXPECT_EQ(print.rows.size(), 1u);
}

// A bill is saved only with a line that names an item: a code of anything
// but spaces, read as the code's text trimmed of spaces would tell.
TEST_F(StockFlowWindows, ABillIsSavedOnlyWithALineWhoseItemCodeIsNotBlank) {
  auto& w = open<w_finance_bill_ly_old>("w_finance_bill_ly_old");
  auto& head = w.dw_1().dw();
  ASSERT_EQ(head.set_item(1, "c_supplier_no", host::dw::Item("L001")), 1);
  ASSERT_EQ(head.set_item(1, "c_start_date", host::dw::Item("2026-10-01 00:00:00")), 1);
  ASSERT_EQ(head.set_item(1, "c_end_date", host::dw::Item("2026-10-31 00:00:00")), 1);
  struct Case {
    std::vector<std::optional<std::string>> codes;
    bool saved;
  };
  const Case cases[] = {
      {{std::nullopt}, false},
      {{""}, false},
      {{" "}, false},
      {{"    "}, false},
      {{std::nullopt, "", "  "}, false},
      {{"A"}, true},
      {{" A"}, true},
      {{"A  "}, true},
      {{"\t"}, true},            // only spaces are trimmed
      {{"\xe3\x80\x80"}, true},  // a full-width space is a character
      {{"  ", std::nullopt, "0"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.codes));
    auto& lines = w.dw_2().dw();
    while (lines.rowcount() > 0) lines.deleterow(1);
    for (const auto& code : c.codes) {
      const int64_t r = lines.insertrow(0);
      ASSERT_EQ(lines.set_item(r, "c_entry_no", code ? host::dw::Item(*code) : host::dw::Item()),
                1);
    }
    (void)messages();
    EXPECT_EQ(w.wf_check_data(), c.saved ? 1 : -1);
    EXPECT_EQ(messages(), c.saved ? std::vector<std::string>{}
                                  : std::vector<std::string>{"该供应商不存在账款信息，不能保存！"});
  }
}

// The joint-operation bill list: the approval tag matched as a pattern (a
// bill without one matches none, not even "%"), the bill date from the
// first to the last moment of the period given, both included.
TEST_F(StockFlowWindows, JointOperationListTakesTheApprovalPatternAndBothEndsOfThePeriod) {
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
