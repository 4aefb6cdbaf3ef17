// The bill ancestor on the host's test bill: new and stored bills, saving
// with numbering, approval with its guards, deletion, the paydate hook, the
// picker, the zero-line filter, print permission and the bill's print.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "finance/host/dw/datawindow.h"
#include "finance/host/framework/sql_text.h"
#include "finance/host/framework/tests/bill_fixture.h"

namespace fin::host {
namespace {

constexpr const char* kNumber = "TT012405060001";
constexpr const char* kApprovedByOther =
    "该单据已经被其它人审核,不能重复审核!\n重新调入该单据可确定审核操作员。";

class ParentBillTest : public testing::SessionTest {
 protected:
  // A new bill with supplier S001 and two lines of 100 and 50, saved.
  w_host_test_bill* saved_bill() {
    auto* w = open<w_host_test_bill>("w_host_test_bill");
    EXPECT_NE(w, nullptr);
    w->dw_1->edit(1, "c_supplier_no", "S001");
    w->dw_2->edit(1, "c_receipt_no", "R1");
    w->dw_2->edit(1, "c_bill_sum", "100");
    w->trigger_event("ue_insert");
    w->dw_2->edit(2, "c_bill_sum", "50");
    w->wf_set_amount();  // as a window's line edit does
    w->trigger_event("ue_save");
    return w;
  }

  // Another session commits `statements` the moment this one next takes
  // its write lock: after the checks of a save or delete, before its writes.
  void race(std::vector<std::string> statements) {
    tx.before_next_write_lock([this, statements = std::move(statements)] {
      sql::Transaction other;
      ASSERT_EQ(other.connect(tx.path()), 0);
      for (const std::string& s : statements) ASSERT_EQ(other.execute(s), 0) << s;
      ASSERT_EQ(other.commit(), 0);
    });
  }

  // The browse page of `w`, listing the bills of the period.
  void browse(w_host_test_bill& w) {
    dw::LayoutBuilder up("dw_host_test_browse");
    up.select(
        "select c_bill_no, c_supplier_no from t_host_test_master where c_bill_no like :pattern "
        "and c_operation_date between :d1 and :d2");
    up.arg("pattern", dw::ColType::Char).arg("d1", dw::ColType::Datetime);
    up.arg("d2", dw::ColType::Datetime);
    up.column(dw::char_col("c_bill_no", 14)).column(dw::char_col("c_supplier_no", 8));
    dw::LayoutRegistry::add(up.build());
    w.dw_browse_up->set_dataobject("dw_host_test_browse");
    w.dw_browse_detail->set_dataobject("dw_host_test_detail");
    w.tab_1->selecttab(2);
  }

  // The browse page of `w`, its current row the listed bill `no`.
  void browse_to(w_host_test_bill& w, const std::string& no) {
    browse(w);
    const dw::DataWindow& list = w.dw_browse_up->dw();
    const int64_t row = list.find("c_bill_no = '" + no + "'", 1, list.rowcount());
    ASSERT_GT(row, 0);
    w.dw_browse_up->scrolltorow(static_cast<long>(row));
  }
};

// Another session's approval of bill `no`, and its deletion.
std::vector<std::string> approve_meanwhile(const std::string& no) {
  return {
      "update t_host_test_master set c_approve_tag = '1', c_affirm_man = '0002', c_work_date "
      "= '2024-05-06 10:05:00' where c_bill_no = '" +
      no + "'"};
}
std::vector<std::string> delete_meanwhile(const std::string& no) {
  return {"delete from t_host_test_detail where c_bill_no = '" + no + "'",
          "delete from t_host_test_master where c_bill_no = '" + no + "'"};
}

TEST_F(ParentBillTest, NewBillHasOneRowEachAndSaveApproveDisabled) {
  auto* w = open<w_host_test_bill>("w_host_test_bill");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->is_optype, "ADD");
  EXPECT_EQ(w->is_sheetcode, "TT");
  EXPECT_EQ(w->is_sheetname, "测试单据");
  EXPECT_EQ(w->tag, "测试单据");
  EXPECT_EQ(w->dw_1->dw().rowcount(), 1);
  EXPECT_EQ(w->dw_2->dw().rowcount(), 1);
  EXPECT_FALSE(w->toolbar_enabled("保存"));
  EXPECT_FALSE(w->toolbar_enabled("审核"));
  EXPECT_FALSE(w->toolbar_enabled("反审核"));
  EXPECT_EQ(w->dw_1->text_at(1, "c_operation_id"), "0001");
  EXPECT_EQ(w->dw_1->text_at(1, "c_operation_date"), "2024-05-06 10:00:00");
  // No branch rule for this kind: the store, with its text.
  EXPECT_EQ(w->dw_1->text_at(1, "c_branch_no"), "01");
  EXPECT_EQ(w->dw_1->text_at(1, "t_branch_t"), "  总店\n  中山路2号5550000");
  EXPECT_EQ(w->tab_1->selectedtab(), 1);
  EXPECT_EQ(w->id_to.date_string(), "2024-05-06");
  EXPECT_EQ(w->id_from.date_string(), "2024-04-06");
}

// The pay way's rate is read as its DECIMAL(18,4) column holds it, by the
// stored value's kind and never through a double; a rate that is no number
// counts as 1, as a missing one does.
TEST_F(ParentBillTest, PayWayRateIsReadAtItsColumnsPlaces) {
  const struct Case {
    const char* stored;  // the rate, as SQL
    const char* rate;
  } cases[] = {
      {"1.0001", "1.0001"},
      {"123456789012345678", "123456789012345678"},  // more digits than a double holds
      {"cast('1.0001' as blob)", "1.0001"},          // kept as text
      {"cast('0.12345' as blob)", "0.1235"},         // at 4 places, half away from zero
      {"'0x10'", "1"},                               // no number
      {"null", "1"},
  };
  for (const Case& c : cases) {
    exec(std::string("update t_base_pay_message set rate = ") + c.stored +
         " where c_pay_way = 'RMB'");
    ASSERT_EQ(tx.commit(), 0);
    auto* w = open<w_host_test_bill>("w_host_test_bill");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->id_rate.to_string(), c.rate) << c.stored;
  }
}

TEST_F(ParentBillTest, EditSetsTextsToolbarAndReportsTheCounterpart) {
  auto* w = open<w_host_test_bill>("w_host_test_bill");
  ASSERT_NE(w, nullptr);
  w->dw_1->edit(1, "c_supplier_no", "S001");
  EXPECT_EQ(w->dw_1->text_at(1, "t_supcust_t"), "  甲公司\n  北京路1号(100000) 5551234");
  EXPECT_TRUE(w->toolbar_enabled("保存"));
  EXPECT_FALSE(w->toolbar_enabled("审核"));
  ASSERT_EQ(w->paydate_calls().size(), 1u);
  EXPECT_EQ(w->paydate_calls()[0], "c_supplier_no,1,S001");
  // A column that is no counterpart calls nothing.
  w->dw_1->edit(1, "c_bill_sum", "5");
  EXPECT_EQ(w->paydate_calls().size(), 1u);
}

TEST_F(ParentBillTest, SaveNumbersTheBillAndItsLines) {
  w_host_test_bill* w = saved_bill();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->is_sheetno, kNumber);
  EXPECT_EQ(w->is_optype, "MOD");
  EXPECT_FALSE(w->toolbar_enabled("保存"));
  EXPECT_TRUE(w->toolbar_enabled("审核"));
  EXPECT_EQ(w->dw_1->text_at(1, "c_bill_no"), kNumber);
  EXPECT_EQ(w->dw_1->text_at(1, "c_bill_sum"), "150");  // the registered summary
  EXPECT_EQ(scalar("select count(*) from t_host_test_detail where c_bill_no = 'TT012405060001'"),
            "2");
  EXPECT_EQ(scalar("select c_bill_sum from t_host_test_master"), "150");
  // Identity keys read back into the lines.
  EXPECT_FALSE(w->dw_2->text_at(1, "c_seq_id").empty());
  EXPECT_NE(w->dw_2->text_at(1, "c_seq_id"), w->dw_2->text_at(2, "c_seq_id"));
  EXPECT_EQ(w->dw_2->dw().modifiedcount(), 0);

  // Lines made again after the save have no number; the next save stamps
  // them, and a blank new line stays unwritten.
  w->dw_2->dw().reset();
  w->dw_2->dw().insertrow(0);
  w->dw_2->edit(1, "c_bill_sum", "70");
  w->dw_2->dw().insertrow(0);
  ASSERT_EQ(w->wf_save_sheet(), 1);
  EXPECT_EQ(scalar("select count(*) from t_host_test_detail where c_bill_no = 'TT012405060001'"),
            "3");
  EXPECT_EQ(scalar("select count(*) from t_host_test_detail where c_bill_no is null"), "0");

  // A second bill draws the next number.
  auto* w2 = open<w_host_test_bill>("w_host_test_bill");
  w2->dw_1->edit(1, "c_supplier_no", "S002");
  ASSERT_EQ(w2->wf_save_sheet(), 1);
  EXPECT_EQ(w2->is_sheetno, "TT012405060002");
}

TEST_F(ParentBillTest, SaveKeepsTheZeroLineFilterAndNumbersTheHiddenLines) {
  auto* w = open<w_host_test_bill>("w_host_test_bill");
  w->dw_1->edit(1, "c_supplier_no", "S001");
  w->dw_2->edit(1, "c_bill_sum", "100");
  w->trigger_event("ue_insert");
  w->dw_2->edit(2, "c_receipt_no", "R2");  // an amount of 0
  ASSERT_EQ(w->wf_filter_iszero(), 1);
  ASSERT_EQ(w->dw_2->dw().rowcount(), 1);
  ASSERT_EQ(w->wf_save_sheet(), 1);
  // The hidden line is stored with the bill's number, and stays hidden.
  EXPECT_EQ(scalar("select count(*) from t_host_test_detail where c_bill_no = 'TT012405060001'"),
            "2");
  EXPECT_EQ(w->dw_2->dw().rowcount(), 1);
  EXPECT_EQ(w->dw_2->dw().filteredcount(), 1);
}

// wf_save_data, which a bill window's ue_save calls once its own checks
// pass, saves the bill shown: the header and its lines, numbered.
TEST_F(ParentBillTest, SaveDataSavesTheHeaderAndTheLines) {
  auto* w = open<w_host_test_bill>("w_host_test_bill");
  w->dw_1->edit(1, "c_supplier_no", "S001");
  w->dw_2->edit(1, "c_bill_sum", "100");
  (void)w->wf_save_data();
  EXPECT_EQ(scalar("select c_supplier_no from t_host_test_master where c_bill_no = "
                   "'TT012405060001'"),
            "S001");
  EXPECT_EQ(scalar("select c_bill_sum from t_host_test_detail where c_bill_no = "
                   "'TT012405060001'"),
            "100");
  EXPECT_EQ(w->dw_1->dw().modifiedcount() + w->dw_2->dw().modifiedcount(), 0);
}

TEST_F(ParentBillTest, SaveAcceptsThePendingEditFirst) {
  auto* w = open<w_host_test_bill>("w_host_test_bill");
  w->dw_1->edit(1, "c_supplier_no", "S001");
  w->dw_2->type(1, "c_bill_sum", "42");  // typed, the cell not yet left
  ASSERT_EQ(w->wf_save_sheet(), 1);
  EXPECT_EQ(scalar("select c_bill_sum from t_host_test_detail"), "42");
}

// Text typed into a line and not yet accepted belongs to that line: when the
// line goes it goes too, and when the line moves the text lands in it still.
TEST_F(ParentBillTest, APendingEditGoesWithItsLine) {
  struct Case {
    const char* name;
    void (*change)(dw::DataWindow&);
    const char* landed_in;  // the receipt of the line holding 777, "" for none
  };
  const Case cases[] = {
      {"lines made anew",
       [](dw::DataWindow& d) {
         d.reset();
         for (const char* r : {"N1", "N2", "N3"})
           d.setitem(d.insertrow(0), "c_receipt_no", Value(r));
       },
       ""},
      {"its line deleted", [](dw::DataWindow& d) { d.deleterow(2); }, ""},
      {"lines discarded", [](dw::DataWindow& d) { d.rowsdiscard(2, 3, dw::Buffer::Primary); }, ""},
      {"its line filtered out",
       [](dw::DataWindow& d) {
         d.setfilter("c_receipt_no <> 'R2'");
         d.filter();
       },
       ""},
      {"an earlier line deleted", [](dw::DataWindow& d) { d.deleterow(1); }, "R2"},
      {"lines sorted",
       [](dw::DataWindow& d) {
         d.setsort("c_receipt_no D");
         d.sort();
       },
       "R2"},
  };
  for (const Case& c : cases) {
    auto* w = open<w_host_test_bill>("w_host_test_bill");
    ASSERT_NE(w, nullptr);
    dw::DataWindow& lines = w->dw_2->dw();
    lines.reset();
    for (const char* r : {"R1", "R2", "R3", "R4"})
      lines.setitem(lines.insertrow(0), "c_receipt_no", Value(r));
    w->dw_2->type(2, "c_bill_sum", "777");
    c.change(lines);
    EXPECT_EQ(w->dw_2->accepttext(), 1) << c.name;
    std::string landed;
    for (int64_t r = 1; r <= lines.rowcount(); ++r)
      if (w->dw_2->text_at(static_cast<long>(r), "c_bill_sum") == "777")
        landed = w->dw_2->text_at(static_cast<long>(r), "c_receipt_no");
    EXPECT_EQ(landed, c.landed_in) << c.name;
    EXPECT_EQ(w->dw_2->has_pending_edit(), false) << c.name;
    rt.close(*w);
  }
}

TEST_F(ParentBillTest, AFailedSaveRollsBackAndKeepsTheStatuses) {
  auto* w = open<w_host_test_bill>("w_host_test_bill");
  w->dw_1->edit(1, "c_supplier_no", "S001");
  w->dw_2->edit(1, "c_receipt_no", "R1");
  w->dw_2->dw().set_item(1, "c_receipt_no", std::string("R12345678901234567890"));  // too long
  const std::size_t before = messages();
  EXPECT_EQ(w->wf_save_sheet(), -1);
  // One report, the save's own: the control's database-error box is quiet.
  EXPECT_EQ(messages(), before + 1);
  EXPECT_EQ(last_message().rfind("数据保存失败！\n\n错误信息：", 0), 0u) << last_message();
  EXPECT_EQ(scalar("select count(*) from t_host_test_master"), "0");
  EXPECT_GT(w->dw_2->dw().modifiedcount(), 0);
  EXPECT_TRUE(w->toolbar_enabled("保存"));
  // The number drawn for the failed save is not kept: the bill is as it
  // was, and the save that works draws its own number.
  EXPECT_TRUE(w->dw_1->dw().item(1, "c_bill_no").is_null());
  EXPECT_EQ(w->is_sheetno, "");
  w->dw_2->dw().set_item(1, "c_receipt_no", std::string("R1"));
  EXPECT_EQ(w->wf_save_sheet(), 1);
  EXPECT_EQ(w->is_sheetno, "TT012405060002");
  EXPECT_EQ(scalar("select c_bill_no from t_host_test_detail"), "TT012405060002");
}

TEST_F(ParentBillTest, ApprovalRunsTheStatementAndGivesTheApprovedLook) {
  w_host_test_bill* w = saved_bill();
  services->queue_answer("yes");
  w->trigger_event("ue_approve");
  EXPECT_EQ(last_message(), "审核成功！");
  EXPECT_EQ(scalar("select c_approve_tag from t_host_test_master"), "1");
  EXPECT_EQ(scalar("select c_affirm_man from t_host_test_master"), "0001");
  EXPECT_EQ(w->dw_1->text_at(1, "c_approve_tag"), "1");
  EXPECT_EQ(w->dw_1->text_at(1, "c_work_date"), "2024-05-06 10:00:00");
  EXPECT_TRUE(w->dw_1->dw().readonly());
  EXPECT_TRUE(w->dw_2->dw().readonly());
  const std::string objects = w->dw_1->describe("datawindow.objects");
  EXPECT_NE(objects.find("zq_mask_band"), std::string::npos);
  EXPECT_EQ(w->dw_1->describe("cb_c_supplier_no.visible"), "0");
  for (const char* c : {"保存", "审核", "商品", "编辑"}) EXPECT_FALSE(w->toolbar_enabled(c)) << c;
  EXPECT_TRUE(w->toolbar_enabled("反审核"));
  EXPECT_EQ(w->uo_relative->resets(), 1);
  EXPECT_EQ(scalar("select count(*) from t_system_oper_log where c_action = '审核：测试单据'"),
            "1");
}

TEST_F(ParentBillTest, ASecondApprovalIsRefusedAndRolledBack) {
  w_host_test_bill* first = saved_bill();
  auto* second = open<w_host_test_bill>("w_host_test_bill", std::string(kNumber) + "/X");
  ASSERT_NE(second, nullptr);
  services->queue_answer("yes");
  first->trigger_event("ue_approve");
  ASSERT_EQ(scalar("select c_approve_tag from t_host_test_master"), "1");
  services->queue_answer("yes");
  EXPECT_EQ(second->wf_approve_sheet(second->approval_sql()), -1);
  EXPECT_EQ(last_message(), kApprovedByOther);
  EXPECT_FALSE(tx.has_pending_writes());
  EXPECT_NE(second->dw_1->text_at(1, "c_approve_tag"), "1");
  EXPECT_FALSE(second->dw_1->dw().readonly());
}

TEST_F(ParentBillTest, StoredBillOpensAfterTheWindowsOpenWithItsLook) {
  w_host_test_bill* w = saved_bill();
  services->queue_answer("yes");
  w->trigger_event("ue_approve");
  auto* again = open<w_host_test_bill>("w_host_test_bill", std::string(kNumber) + "/X");
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->is_sheetno, kNumber);
  EXPECT_EQ(again->is_optype, "MOD");
  EXPECT_EQ(again->dw_1->dw().rowcount(), 1);
  EXPECT_EQ(again->dw_2->dw().rowcount(), 2);
  EXPECT_TRUE(again->dw_1->dw().readonly());
  EXPECT_NE(again->dw_1->describe("datawindow.objects").find("zq_mask"), std::string::npos);
  EXPECT_FALSE(again->toolbar_enabled("审核"));
  EXPECT_EQ(again->dw_1->text_at(1, "t_supcust_t"), "  甲公司\n  北京路1号(100000) 5551234");

  // A number with no bill: refused, the window stays.
  const std::size_t before = messages();
  auto* missing = open<w_host_test_bill>("w_host_test_bill", "TT019999999999");
  ASSERT_NE(missing, nullptr);
  EXPECT_EQ(messages(), before + 1);
  EXPECT_EQ(last_message(),
            "单据数据不完整(可能是删除历史数据或\n其它原因所致)！系统不能打开单据！");
}

// A stored bill whose lines cannot be read (someone deleted them) is not
// opened: the header the window read is never saved over the stored bill,
// by "保存" or by either question (the close question's Yes once stored a
// total of 0 over it); a new bill after it saves as any other.
TEST_F(ParentBillTest, APartOfAStoredBillIsNeverSaved) {
  rt.close(*saved_bill());
  EXPECT_EQ(scalar("select c_bill_sum from t_host_test_master"), "150");
  exec("delete from t_host_test_detail");
  const std::size_t before = messages();
  auto* w = open<w_host_test_bill>("w_host_test_bill", kNumber);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(messages(), before + 1);
  const std::string incomplete =
      "单据数据不完整(可能是删除历史数据或\n其它原因所致)！系统不能打开单据！";
  EXPECT_EQ(last_message(), incomplete);
  w->dw_toolbar->of_set_property("保存", "enabled", true);
  w->trigger_event("ue_save");
  EXPECT_EQ(messages(), before + 2);
  EXPECT_EQ(last_message(), incomplete);
  EXPECT_EQ(w->dw_1->text_at(1, "c_bill_sum"), "150");
  // No question: the new bill replaces what was read, and saves.
  w->trigger_event("ue_new");
  EXPECT_EQ(messages(), before + 2);
  w->dw_1->edit(1, "c_supplier_no", "S001");
  w->dw_2->edit(1, "c_receipt_no", "R9");
  w->dw_2->edit(1, "c_bill_sum", "30");
  w->trigger_event("ue_save");
  EXPECT_EQ(scalar("select count(*) from t_host_test_master"), "2");
  // Read again and closed with Yes: nothing asked, nothing stored.
  auto* again = open<w_host_test_bill>("w_host_test_bill", kNumber);
  ASSERT_NE(again, nullptr);
  again->dw_toolbar->of_set_property("保存", "enabled", true);
  const std::size_t shown = messages();
  services->queue_answer("yes");
  EXPECT_EQ(rt.close(*again), 1);
  EXPECT_EQ(messages(), shown);
  EXPECT_EQ(scalar("select c_bill_sum from t_host_test_master where c_bill_no = '" +
                   std::string(kNumber) + "'"),
            "150");
}

TEST_F(ParentBillTest, ApprovalGuards) {
  struct Case {
    const char* id;
    bool saved;
    bool edit_after_save;
    std::optional<std::string> statement;
    const char* message;
  } cases[] = {
      {"null statement", true, false, std::nullopt, "数据错误,审核失败! \n错误信息：审核语句为空"},
      {"empty statement", true, false, std::string(),
       "数据错误,审核失败! \n错误信息：审核语句为空"},
      {"unsaved new bill", false, false, std::string("update x"), "单据尚未保存，不能审核！"},
      {"unsaved edits", true, true, std::string("update x"), "单据尚未保存，不能审核！"},
  };
  for (const auto& c : cases) {
    auto* w = c.saved ? saved_bill() : open<w_host_test_bill>("w_host_test_bill");
    if (c.edit_after_save) w->dw_1->edit(1, "c_bill_sum", "7");
    EXPECT_EQ(w->wf_approve_sheet(c.statement), -1) << c.id;
    EXPECT_EQ(last_message(), c.message) << c.id;
    rt.close(*w);
  }
  EXPECT_EQ(scalar("select count(*) from t_host_test_master where c_approve_tag = '1'"), "0");

  // After ue_new the previous bill's number stays in is_sheetno, but the
  // entry page shows a new bill: refused.
  w_host_test_bill* w = saved_bill();
  const std::string number = w->is_sheetno;
  w->trigger_event("ue_new");
  EXPECT_EQ(w->is_sheetno, number);
  EXPECT_EQ(w->wf_approve_sheet(w->approval_sql()), -1);
  EXPECT_EQ(last_message(), "单据尚未保存，不能审核！");

  // No answer to the confirmation but No: nothing happens.
  w_host_test_bill* v = saved_bill();
  services->queue_answer("no");
  EXPECT_EQ(v->wf_approve_sheet(v->approval_sql()), 0);
  EXPECT_EQ(scalar("select count(*) from t_host_test_master where c_approve_tag = '1'"), "0");

  // A statement the database refuses: its text, rolled back.
  services->queue_answer("yes");
  EXPECT_EQ(v->wf_approve_sheet(std::string("update no_such_table set x = 1")), -1);
  EXPECT_EQ(last_message().rfind("数据错误,审核失败! \n错误信息：", 0), 0u);
  EXPECT_FALSE(tx.has_pending_writes());
}

TEST_F(ParentBillTest, RightCheckAnswersFalseForAnOperatorWithoutTheRight) {
  exec("delete from t_system_grant");
  exec(
      "insert into t_system_grant (c_operation_id, c_bill_name, c_right) values ('0001', '别的', "
      "2)");
  ASSERT_EQ(tx.commit(), 0);
  w_host_test_bill* w = saved_bill();
  const std::size_t before = messages();
  EXPECT_EQ(w->wf_approve_sheet(w->approval_sql()), 0);
  // No confirmation asked: only why nothing happens, naming who and what.
  EXPECT_EQ(messages(), before + 1);
  EXPECT_EQ(last_message(), "操作员[0001]没有[测试单据]的审核权限，不能审核！");
  EXPECT_EQ(scalar("select c_approve_tag from t_host_test_master"), "0");
  EXPECT_FALSE(gfunc.of_check_grant("测试单据", 2));
  EXPECT_TRUE(gfunc.of_check_grant("别的", 2));
  // A right stored with padding, or granted for every bill, still counts.
  exec(
      "insert into t_system_grant (c_operation_id, c_bill_name, c_right) values ('0001', 'ALL', "
      "' 2 ')");
  ASSERT_EQ(tx.commit(), 0);
  EXPECT_TRUE(gfunc.of_check_grant("测试单据", 2));
  EXPECT_FALSE(gfunc.of_check_grant("测试单据", 1));
}

TEST_F(ParentBillTest, NewBillQuestionAndCloseQuestionFollowTheSaveItem) {
  auto* w = open<w_host_test_bill>("w_host_test_bill");
  w->dw_1->edit(1, "c_supplier_no", "S001");
  services->queue_answer("cancel");
  w->trigger_event("ue_new");
  EXPECT_EQ(last_message(), "新增前是否保存本单据？");
  EXPECT_EQ(w->dw_1->text_at(1, "c_supplier_no"), "S001");  // cancel keeps the bill
  services->queue_answer("yes");
  w->trigger_event("ue_new");
  EXPECT_EQ(scalar("select c_supplier_no from t_host_test_master"), "S001");
  EXPECT_EQ(w->dw_1->text_at(1, "c_supplier_no"), "");

  w->dw_1->edit(1, "c_supplier_no", "S002");
  services->queue_answer("cancel");
  EXPECT_EQ(rt.close(*w), -1);
  EXPECT_EQ(last_message(), "数据已修改，是否保存？");
  services->queue_answer("no");
  EXPECT_EQ(rt.close(*w), 1);
}

// Whatever asks for the save, an amount still being typed on a line is saved
// in the line and in the header's total.
TEST_F(ParentBillTest, EverySavePathTakesThePendingEditIntoLinesAndHeader) {
  struct Path {
    const char* name;
    const char* answer;
    void (*save)(w_host_test_bill&, Runtime&);
  } paths[] = {
      {"保存", nullptr, [](w_host_test_bill& w, Runtime&) { w.trigger_event("ue_save"); }},
      {"new-bill question", "yes",
       [](w_host_test_bill& w, Runtime&) { w.trigger_event("ue_new"); }},
      {"close question", "yes", [](w_host_test_bill& w, Runtime& rt) { rt.close(w); }},
      {"a window's own prompt", nullptr,
       [](w_host_test_bill& w, Runtime&) { EXPECT_EQ(w.of_save_bill(), 1); }},
  };
  for (const Path& p : paths) {
    exec("delete from t_host_test_detail");
    exec("delete from t_host_test_master");
    ASSERT_EQ(tx.commit(), 0);
    auto* w = open<w_host_test_bill>("w_host_test_bill");
    w->dw_1->edit(1, "c_supplier_no", "S001");
    w->dw_2->edit(1, "c_bill_sum", "100");
    w->dw_2->dw().insertrow(0);
    w->dw_2->type(2, "c_bill_sum", "50");  // typed, the cell not yet left
    if (p.answer != nullptr) services->queue_answer(p.answer);
    p.save(*w, rt);
    EXPECT_EQ(scalar("select sum(c_bill_sum) from t_host_test_detail"), "150") << p.name;
    EXPECT_EQ(scalar("select c_bill_sum from t_host_test_master"), "150") << p.name;
  }
}

TEST_F(ParentBillTest, TheSaveOfANewBillWithoutLinesStoresAZeroTotal) {
  auto* w = open<w_host_test_bill>("w_host_test_bill");
  w->dw_1->edit(1, "c_supplier_no", "S001");
  w->dw_1->edit(1, "c_bill_sum", "5");
  w->dw_2->dw().deleterow(1);
  services->queue_answer("yes");
  EXPECT_EQ(rt.close(*w), 1);
  EXPECT_EQ(scalar("select c_bill_sum from t_host_test_master"), "0");
}

TEST_F(ParentBillTest, ARefusedCheckOrPendingEditKeepsTheWindowOpenAndSavesNothing) {
  auto* w = open<w_host_test_bill>("w_host_test_bill");
  w->dw_1->edit(1, "c_supplier_no", "S001");
  w->dw_2->type(1, "c_bill_sum", "abc");  // a text the amount refuses
  EXPECT_EQ(w->of_save_bill(), -1);
  // The close question comes all the same: Cancel goes back to the text,
  // Yes tries the save, which refuses it again.
  struct Case {
    const char* answer;
    const char* last_message;
  };
  for (const Case& c :
       {Case{"cancel", "数据已修改，是否保存？"}, Case{"yes", "输入的值无效：abc"}}) {
    services->queue_answer(c.answer);
    EXPECT_EQ(rt.close(*w), -1) << c.answer;
    EXPECT_EQ(last_message(), c.last_message) << c.answer;
    EXPECT_EQ(w->dw_2->gettext(), "abc") << c.answer;
  }
  EXPECT_EQ(w->of_ask_save_before_new(), false);
  // No leaves without the refused text.
  services->queue_answer("no");
  EXPECT_EQ(rt.close(*w), 1);
  EXPECT_EQ(scalar("select count(*) from t_host_test_master"), "0");
}

TEST_F(ParentBillTest, DeleteSheetRemovesAStoredUnapprovedBill) {
  w_host_test_bill* w = saved_bill();
  services->queue_answer("no");
  w->trigger_event("ue_deletesheet");
  EXPECT_EQ(scalar("select count(*) from t_host_test_master"), "1");
  services->queue_answer("yes");
  w->trigger_event("ue_deletesheet");
  EXPECT_EQ(last_message(), "确定删除本单据吗？");
  EXPECT_EQ(scalar("select count(*) from t_host_test_master"), "0");
  EXPECT_EQ(scalar("select count(*) from t_host_test_detail"), "0");
  EXPECT_EQ(w->is_optype, "ADD");
  EXPECT_EQ(w->dw_1->dw().rowcount(), 1);
  EXPECT_EQ(w->dw_1->text_at(1, "c_bill_no"), "");
}

TEST_F(ParentBillTest, AFailedDeleteShowsTheStoredBillAgain) {
  w_host_test_bill* w = saved_bill();
  exec(
      "create trigger keep_lines before delete on t_host_test_detail begin select "
      "raise(abort, 'lines are kept'); end");
  ASSERT_EQ(tx.commit(), 0);
  services->queue_answer("yes");
  w->trigger_event("ue_deletesheet");
  EXPECT_EQ(last_message().rfind("数据删除失败！\n\n错误信息：", 0), 0u) << last_message();
  EXPECT_EQ(scalar("select count(*) from t_host_test_master"), "1");
  EXPECT_EQ(w->is_optype, "MOD");
  ASSERT_EQ(w->dw_1->dw().rowcount(), 1);
  EXPECT_EQ(w->dw_1->text_at(1, "c_bill_no"), kNumber);
  EXPECT_EQ(w->dw_2->dw().rowcount(), 2);
  EXPECT_EQ(w->dw_1->dw().deletedcount() + w->dw_2->dw().deletedcount(), 0);
}

TEST_F(ParentBillTest, DeleteSheetLeavesABillApprovedMeanwhile) {
  w_host_test_bill* w = saved_bill();
  auto* other = open<w_host_test_bill>("w_host_test_bill", std::string(kNumber) + "/X");
  ASSERT_NE(other, nullptr);
  services->queue_answer("yes");
  other->trigger_event("ue_approve");
  ASSERT_EQ(scalar("select c_approve_tag from t_host_test_master"), "1");
  // The first window still shows the bill unapproved: not asked, but told
  // why nothing is deleted.
  const std::size_t before = messages();
  w->trigger_event("ue_deletesheet");
  EXPECT_EQ(messages(), before + 1);
  EXPECT_EQ(last_message(), "该单据已经被其它人审核,不能删除!\n重新调入该单据可确定审核操作员。");
  EXPECT_EQ(scalar("select count(*) from t_host_test_master"), "1");
  EXPECT_EQ(scalar("select count(*) from t_host_test_detail"), "2");
  EXPECT_EQ(w->dw_1->text_at(1, "c_bill_no"), kNumber);
}

// The user answers Yes to the delete of an unapproved bill; another session
// approves it the moment the delete writes. Checked again under the lock,
// the bill is approved: nothing is deleted, from the entry page or the list.
TEST_F(ParentBillTest, ADeleteRacingAnApprovalDeletesNothing) {
  for (const bool from_list : {false, true}) {
    SCOPED_TRACE(from_list ? "browse page" : "entry page");
    w_host_test_bill* w = saved_bill();
    const std::string no = w->is_sheetno;
    ASSERT_FALSE(no.empty());
    if (from_list) {
      ASSERT_NO_FATAL_FAILURE(browse_to(*w, no));
    }
    race(approve_meanwhile(no));
    services->queue_answer("yes");
    const std::size_t before = messages();
    w->trigger_event("ue_deletesheet");
    EXPECT_EQ(messages(), before + 2);  // the question, then why nothing was deleted
    EXPECT_EQ(last_message(), "该单据已经被其它人审核,不能删除!\n重新调入该单据可确定审核操作员。");
    EXPECT_FALSE(tx.has_pending_writes());
    EXPECT_EQ(scalar("select c_approve_tag || '/' || c_affirm_man || '/' || c_bill_sum from "
                     "t_host_test_master where c_bill_no = '" +
                     no + "'"),
              "1/0002/150");
    EXPECT_EQ(scalar("select count(*) || '/' || sum(c_bill_sum) from t_host_test_detail where "
                     "c_bill_no = '" +
                     no + "'"),
              "2/150");
    // The window keeps what it showed: no row marked deleted is left to a
    // later save.
    EXPECT_EQ(w->dw_1->text_at(1, "c_bill_no"), no);
    EXPECT_EQ(w->dw_2->dw().rowcount(), 2);
    EXPECT_EQ(w->dw_1->dw().deletedcount() + w->dw_2->dw().deletedcount(), 0);
  }
}

// The user deletes a bill another session deleted after this window read
// it: before the step (the list still lists it, the entry page still shows
// it), or the moment this delete writes. After the question the user is
// told why nothing happens; nothing is written, and the window keeps what
// it shows: the list is not listed again, the entry page keeps the bill.
TEST_F(ParentBillTest, ADeleteOfABillDeletedMeanwhileSaysSo) {
  for (const bool from_list : {false, true}) {
    for (const bool at_the_write : {false, true}) {
      SCOPED_TRACE(std::string(from_list ? "browse page" : "entry page") +
                   (at_the_write ? ", deleted at the write lock" : ", deleted before the step"));
      w_host_test_bill* w = saved_bill();
      const std::string no = w->is_sheetno;
      ASSERT_FALSE(no.empty());
      if (from_list) {
        ASSERT_NO_FATAL_FAILURE(browse_to(*w, no));
      }
      const int64_t listed = w->dw_browse_up->dw().rowcount();
      if (at_the_write) {
        race(delete_meanwhile(no));
      } else {
        for (const std::string& s : delete_meanwhile(no)) exec(s);
        ASSERT_EQ(tx.commit(), 0);
      }
      services->queue_answer("yes");
      const std::size_t before = messages();
      w->trigger_event("ue_deletesheet");
      EXPECT_EQ(messages(), before + 2);  // the question, then why nothing was deleted
      EXPECT_EQ(last_message(), "该单据已经被其它人删除!");
      EXPECT_FALSE(tx.has_pending_writes());
      EXPECT_EQ(scalar("select count(*) from t_host_test_master where c_bill_no = '" + no + "'"),
                "0");
      EXPECT_EQ(scalar("select count(*) from t_host_test_detail where c_bill_no = '" + no + "'"),
                "0");
      EXPECT_EQ(w->dw_browse_up->dw().rowcount(), listed);
      EXPECT_EQ(w->dw_1->text_at(1, "c_bill_no"), no);
      EXPECT_EQ(w->dw_2->dw().rowcount(), 2);
      EXPECT_EQ(w->dw_1->dw().deletedcount() + w->dw_2->dw().deletedcount(), 0);
      EXPECT_EQ(w->is_optype, "MOD");
    }
  }
}

// A listed bill whose header cannot be read is not deleted, and the list's
// delete says why instead of doing nothing.
TEST_F(ParentBillTest, AListDeleteOfAnUnreadableBillSaysWhy) {
  w_host_test_bill* w = saved_bill();
  browse(*w);
  ASSERT_EQ(w->dw_browse_up->dw().rowcount(), 1);
  w->dw_browse_up->scrolltorow(1);
  // The header's layout reads a column the table no longer has.
  exec("alter table t_host_test_master rename column c_supplier_no to c_supplier_gone");
  ASSERT_EQ(tx.commit(), 0);
  services->queue_answer("yes");
  const std::size_t before = messages();
  w->trigger_event("ue_deletesheet");
  EXPECT_EQ(messages(), before + 2);
  EXPECT_EQ(last_message().rfind("数据删除失败！\n\n错误信息：", 0), 0u) << last_message();
  EXPECT_NE(last_message().find("c_supplier_no"), std::string::npos) << last_message();
  EXPECT_FALSE(tx.has_pending_writes());
  EXPECT_EQ(scalar("select count(*) from t_host_test_master"), "1");
  EXPECT_EQ(scalar("select count(*) from t_host_test_detail"), "2");
  EXPECT_EQ(w->dw_browse_up->dw().rowcount(), 1);
}

// A save of a stored bill changes nothing when another session approved or
// deleted the bill after this one loaded it: checked under the lock the
// save writes under, the save is refused and rolled back, the window keeps
// the user's changes.
TEST_F(ParentBillTest, ASaveRacingAnApprovalOrADeleteWritesNothing) {
  const struct {
    const char* name;
    std::vector<std::string> (*meanwhile)(const std::string&);
    const char* message;
    const char* master;  // tag/sum of the stored header, "" for none
    const char* lines;   // count of the stored lines
  } cases[] = {
      {"approved", approve_meanwhile,
       "该单据已经被其它人审核,不能保存!\n重新调入该单据可确定审核操作员。", "1/150", "2"},
      {"deleted", delete_meanwhile,
       "数据保存失败！\n\n错误信息：row changed or deleted since it was retrieved", "", "0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    w_host_test_bill* w = saved_bill();
    const std::string no = w->is_sheetno;
    ASSERT_FALSE(no.empty());
    // One more line, and the header's total with it.
    w->trigger_event("ue_insert");
    w->dw_2->edit(3, "c_receipt_no", "R3");
    w->dw_2->edit(3, "c_bill_sum", "800");
    race(c.meanwhile(no));
    w->trigger_event("ue_save");
    EXPECT_EQ(last_message(), c.message);
    EXPECT_FALSE(tx.has_pending_writes());
    EXPECT_EQ(scalar("select c_approve_tag || '/' || c_bill_sum from t_host_test_master where "
                     "c_bill_no = '" +
                     no + "'"),
              c.master);
    EXPECT_EQ(scalar("select count(*) from t_host_test_detail where c_bill_no = '" + no + "'"),
              c.lines);
    EXPECT_EQ(scalar("select count(*) from t_host_test_detail where c_receipt_no = 'R3'"), "0");
    EXPECT_EQ(w->dw_2->dw().rowcount(), 3);
    EXPECT_EQ(w->dw_2->text_at(3, "c_bill_sum"), "800");
    EXPECT_TRUE(w->toolbar_enabled("保存"));
  }
}

TEST_F(ParentBillTest, ZeroLineFilterPrintPermissionAndLines) {
  w_host_test_bill* w = saved_bill();
  w->trigger_event("ue_insert");
  EXPECT_EQ(w->dw_2->dw().rowcount(), 3);
  EXPECT_EQ(w->wf_filter_iszero(), 1);
  EXPECT_EQ(w->dw_2->dw().rowcount(), 2);  // the new zero line is filtered out

  EXPECT_EQ(w->wf_allow_print(), -1);  // setting missing: approval needed
  w->trigger_event("ue_print");
  EXPECT_EQ(last_message(),
            "单据在审核后才能打印!\n\n(您可以在[系统设置]-->[业务设置]中关闭此提示信息。)");
  exec(
      "insert into t_system_setup (c_system_var_id, c_system_var_value) values "
      "('print_need_approve', '0')");
  ASSERT_EQ(tx.commit(), 0);
  EXPECT_EQ(w->wf_allow_print(), 1);
  w->trigger_event("ue_print");
  ASSERT_FALSE(services->print_requests().empty());
  const svc::PrintRequest& p = services->print_requests().back();
  EXPECT_EQ(p.layout, "dw_host_test_master");
  EXPECT_EQ(p.title, "测试单据");
  // The bill, not its header alone: under the header the lines the bill
  // shows (the zero line filtered out) and their total, 100 + 50.
  EXPECT_EQ(p.rows.size(), 1u);
  ASSERT_EQ(p.parts.size(), 1u);
  const svc::PrintRequest& lines = p.parts.front();
  EXPECT_EQ(lines.layout, "dw_host_test_detail");
  ASSERT_EQ(lines.rows.size(), 2u);
  const auto at = std::find(lines.columns.begin(), lines.columns.end(), "c_bill_sum");
  ASSERT_NE(at, lines.columns.end());
  const auto sum = static_cast<std::size_t>(at - lines.columns.begin());
  EXPECT_EQ(lines.rows[0][sum], "100");
  EXPECT_EQ(lines.rows[1][sum], "50");
  ASSERT_EQ(lines.summary.size(), 1u);
  EXPECT_EQ(lines.summary[0][sum], "150");
  EXPECT_EQ(lines.parts.size(), 0u);
}

TEST_F(ParentBillTest, PickerWritesThroughTheEditCycleOrTheButtonPath) {
  auto* w = open<w_host_test_bill>("w_host_test_bill");
  services->queue_pick({"S002"});
  EXPECT_EQ(w->wf_botton_select("cb_c_supplier_no", 1, "", ""), 1);
  EXPECT_EQ(w->dw_1->text_at(1, "c_supplier_no"), "S002");
  EXPECT_TRUE(w->toolbar_enabled("保存"));  // itemchanged ran
  ASSERT_EQ(w->paydate_calls().size(), 1u);
  EXPECT_EQ(w->paydate_calls()[0], "c_supplier_no,1,S002");
  services->queue_pick({"cancel"});
  EXPECT_EQ(w->wf_botton_select("cb_c_supplier_no", 1, "", ""), 0);
  EXPECT_EQ(w->dw_1->text_at(1, "c_supplier_no"), "S002");
}

TEST_F(ParentBillTest, PickerTakesTheCallersSelectAndFilterForThisPickOnly) {
  auto* w = open<w_host_test_bill>("w_host_test_bill");
  const char* only_s002 =
      "select c_supplierclient_no, c_supplier_name from t_base_suppliercust_message where "
      "c_supplierclient_no = 'S002'";
  services->queue_pick({"S001"});  // not in the caller's list
  EXPECT_EQ(w->wf_botton_select("cb_c_supplier_no", 1, only_s002, ""), 0);
  services->queue_pick({"S002"});
  EXPECT_EQ(w->wf_botton_select("cb_c_supplier_no", 1, only_s002, ""), 1);
  EXPECT_EQ(w->dw_1->text_at(1, "c_supplier_no"), "S002");

  // A filter narrows the list of this pick; the drop-down keeps its rows.
  dw::DataWindow* child = nullptr;
  ASSERT_EQ(w->dw_1->dw().getchild("c_supplier_no", child), 1);
  const int64_t offered = child->rowcount();
  services->queue_pick({"S002"});
  EXPECT_EQ(w->wf_botton_select("cb_c_supplier_no", 1, "", "c_supplierclient_no = 'S001'"), 0);
  services->queue_pick({"S001"});
  EXPECT_EQ(w->wf_botton_select("cb_c_supplier_no", 1, "", "c_supplierclient_no = 'S001'"), 1);
  EXPECT_EQ(w->dw_1->text_at(1, "c_supplier_no"), "S001");
  EXPECT_EQ(child->rowcount(), offered);

  // A statement the database refuses is shown and nothing is picked.
  const std::size_t before = messages();
  EXPECT_EQ(w->wf_botton_select("cb_c_supplier_no", 1, "select nothing from nowhere", ""), -1);
  EXPECT_EQ(messages(), before + 1);
  EXPECT_EQ(last_message().rfind("数据库错误：", 0), 0u);
  EXPECT_EQ(w->dw_1->text_at(1, "c_supplier_no"), "S001");
}

TEST_F(ParentBillTest, ListChooserLeavesThePickInTheMessage) {
  const std::string select =
      "select c_supplierclient_no, c_supplier_name from t_base_suppliercust_message order by 1";
  services->queue_pick({"S002"});
  EXPECT_EQ(gfunc.pub_f_choose_code("请选择", "grid", select, "c_supplierclient_no",
                                    "c_supplierclient_no", "N", ""),
            1);
  EXPECT_EQ(rt.message().stringparm, "S002^乙公司");
  services->queue_pick({"cancel"});
  EXPECT_EQ(gfunc.pub_f_choose_code("请选择", "grid", select, "c_supplierclient_no",
                                    "c_supplierclient_no", "N", ""),
            0);
  EXPECT_EQ(rt.message().stringparm, "");
}

TEST_F(ParentBillTest, BrowsePageListsThePeriod) {
  w_host_test_bill* w = saved_bill();
  browse(*w);
  EXPECT_EQ(w->dw_find->text_at(1, "date_to"), "2024-05-06 23:59:59");
  EXPECT_EQ(w->dw_browse_up->dw().rowcount(), 1);
  EXPECT_EQ(w->dw_browse_detail->dw().rowcount(), 2);
  EXPECT_TRUE(w->dw_browse_up->visible);
  EXPECT_TRUE(w->st_spli->visible);
  EXPECT_FALSE(w->dw_1->visible);

  // Back on the entry page the window's period replaces what was typed into
  // the search form, and nothing is searched.
  w->dw_find->dw().set_item(1, "date_from", *dw::CellDateTime::parse("2020-01-01 00:00:00"));
  w->dw_browse_up->dw().reset();
  w->tab_1->selecttab(1);
  EXPECT_EQ(w->dw_find->text_at(1, "date_from"), "2024-04-06 00:00:00");
  EXPECT_EQ(w->dw_browse_up->dw().rowcount(), 0);
  EXPECT_FALSE(w->st_spli->visible);
  EXPECT_TRUE(w->dw_1->visible);
  w->tab_1->selecttab(2);

  // Deleting on the browse page deletes the listed bill and lists again.
  services->queue_answer("yes");
  w->trigger_event("ue_deletesheet");
  EXPECT_EQ(scalar("select count(*) from t_host_test_master"), "0");
  EXPECT_EQ(scalar("select count(*) from t_host_test_detail"), "0");
  EXPECT_EQ(w->dw_browse_up->dw().rowcount(), 0);
}

}  // namespace
}  // namespace fin::host

namespace fin::host {
namespace {

// A bill window with scripts of its own, as the module's windows have.
class w_desc_bill : public w_host_test_bill {
 public:
  w_desc_bill() : w_host_test_bill("w_desc_bill") { is_sheetcode = "TT"; }
  const ScriptTable* script_table() const override { return &table(); }
  static const ScriptTable& table() {
    static const ScriptTable t("w_desc_bill", &w_host_test_bill::table(),
                               {
                                   script("", "open", &w_desc_bill::open_script),
                                   script("", "ue_new", &w_desc_bill::ue_new_script),
                                   script("dw_1", "buttonclicking", &w_desc_bill::clicking),
                               });
    return t;
  }
  std::string trace;
  std::size_t paydate_calls_in_click = 0;

 private:
  long long open_script(Event&) {
    // Writes a default into whatever current row it finds.
    const long row = dw_1->getrow();
    trace += "open(rows=" + std::to_string(dw_1->dw().rowcount()) + ")";
    if (row > 0) dw_1->setitem(row, "c_bill_sum", dw::CellDecimal::from_int(999));
    return 0;
  }
  void ue_new_script(Event&) {
    trace += ">ue_new";
    is_optype = "ADD";
    wf_data_init();
  }
  long long clicking(Event& e) {
    wf_botton_select(e.arg_dwo(1), static_cast<long>(e.arg_long(0)), "", "");
    paydate_calls_in_click = paydate_calls().size();
    return 0;
  }
};

class DescendantBillTest : public testing::SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    rt.classes().add<w_desc_bill>("w_desc_bill", "w_host_test_bill");
  }
};

TEST_F(DescendantBillTest, ANewBillExistsForOpenAndIsMadeAgainByThePostedNew) {
  auto* w = open<w_desc_bill>("w_desc_bill");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->trace, "open(rows=1)>ue_new");
  EXPECT_EQ(w->dw_1->dw().rowcount(), 1);
  EXPECT_EQ(w->dw_1->text_at(1, "c_bill_sum"), "0");  // re-made after open
  EXPECT_EQ(messages(), 0u);                          // "保存" disabled: no question
}

TEST_F(DescendantBillTest, AStoredBillLoadsAfterOpenSoItsDefaultsTouchNothing) {
  auto* first = open<w_host_test_bill>("w_host_test_bill");
  first->dw_1->edit(1, "c_supplier_no", "S001");
  first->dw_1->edit(1, "c_bill_sum", "150");
  first->dw_2->edit(1, "c_bill_sum", "150");
  ASSERT_EQ(first->wf_save_sheet(), 1);
  auto* w = open<w_desc_bill>("w_desc_bill", first->is_sheetno + "/X");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->trace, "open(rows=0)");
  EXPECT_EQ(w->dw_1->text_at(1, "c_bill_sum"), "150");
  EXPECT_EQ(w->dw_1->dw().modifiedcount(), 0);
  EXPECT_FALSE(w->toolbar_enabled("保存"));
  EXPECT_TRUE(w->toolbar_enabled("审核"));
}

TEST_F(DescendantBillTest, APickedCodeReachesThePaydateHookAfterTheClick) {
  auto* w = open<w_desc_bill>("w_desc_bill");
  services->queue_pick({"S002"});
  w->dw_1->click_button(1, "cb_c_supplier_no");
  EXPECT_EQ(w->dw_1->text_at(1, "c_supplier_no"), "S002");
  EXPECT_EQ(w->paydate_calls_in_click, 0u);
  ASSERT_EQ(w->paydate_calls().size(), 1u);
  EXPECT_EQ(w->paydate_calls()[0], "c_supplier_no,1,S002");
}

TEST_F(DescendantBillTest, StampsAreDrawnAndRemovedByModify) {
  auto* w = open<w_desc_bill>("w_desc_bill");
  w->dw_1->uf_mark(true, "已审核", "2");
  w->dw_1->uf_paid_mark(true, "已付款", "3");
  std::string objects = w->dw_1->describe("datawindow.objects");
  for (const char* o : {"zq_mask", "zq_mask_band", "zq_paid", "zq_paid_band"}) {
    EXPECT_NE(objects.find(o), std::string::npos) << o;
  }
  EXPECT_EQ(w->dw_1->describe("zq_mask.color zq_paid.color"), "4227072 \n16728128 ");
  w->dw_1->uf_mark(true, "已审核", "1");  // drawn again, not twice
  EXPECT_EQ(w->dw_1->describe("zq_mask.color zq_mask_band.brush.color"), "8421631 \n8421631");
  // Drawn where the master is now: centred on its width.
  w->dw_1->width = 1400;
  w->dw_1->uf_mark(true, "已审核", "1");
  EXPECT_EQ(w->dw_1->describe("zq_mask.x zq_mask_band.x"), "200\n200");
  w->dw_1->uf_mark(false, "已审核", "1");
  objects = w->dw_1->describe("datawindow.objects");
  EXPECT_EQ(objects.find("zq_mask"), std::string::npos);
  EXPECT_NE(objects.find("zq_paid_band"), std::string::npos);
}

TEST_F(DescendantBillTest, LinePopupFiresTheChosenEventAndIsDisabledOnApprovedBills) {
  auto* w = open<w_desc_bill>("w_desc_bill");
  w->move(700, 500);
  rt.pointer_x = 345;
  rt.pointer_y = 67;
  services->queue_pick({"m_sheet.m_insert"});
  w->dw_2->trigger_event("rbuttondown");
  EXPECT_EQ(w->dw_2->dw().rowcount(), 2);
  const Record* popup = rt.transcript().last("popup");
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->field("x"), "345");  // at the pointer, not the window's corner
  EXPECT_EQ(popup->field("y"), "67");
  w->dw_1->setitem(1, "c_approve_tag", std::string("1"));
  services->queue_pick({"m_sheet.m_insert"});
  w->dw_2->trigger_event("rbuttondown");
  EXPECT_EQ(w->dw_2->dw().rowcount(), 2);
}

}  // namespace
}  // namespace fin::host
