#include "finance/host/driver/live_session.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "finance/host/driver/host_session.h"
#include "finance/host/svc/services.h"
#include "finance/host/ui/runtime.h"

namespace fin::host::driver {
namespace {

class LiveSessionTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    path() = (std::filesystem::temp_directory_path() /
              ("live_session_test_" + std::to_string(::getpid()) + ".db"))
                 .string();
    std::filesystem::remove(path());
    ASSERT_TRUE(init_database(path(), {true, 1, 1}).ok);
  }
  static void TearDownTestSuite() {
    for (const char* s : {"", "-wal", "-shm"}) std::filesystem::remove(path() + s);
  }
  static std::string& path() {
    static std::string p;
    return p;
  }

  void SetUp() override {
    std::string error;
    ASSERT_TRUE(session.start(path(), {"0001", "00", "2009-03-10", "09:30:00"}, error)) << error;
  }

  Outcome play(const std::string& line) {
    std::string error;
    std::optional<Command> cmd = parse_line(line, 1, error);
    EXPECT_TRUE(cmd.has_value()) << line << ": " << error;
    if (!cmd) return Outcome::failure(error);
    return session.perform(*cmd);
  }

  LiveSession session;
};

TEST_F(LiveSessionTest, StepsThatCannotBeDoneSayWhy) {
  struct Case {
    const char* line;
    const char* error_part;
  };
  const Case without_window[] = {
      {"event ue_new", "no window is open"},
      {"toolbar 保存", "no window is open"},
      {"close", "no window is open"},
      {"resize 800 600", "no window is open"},
      {"open w_no_such_window", "no window class w_no_such_window"},
      {"window w_host_demo_bill", "no open window w_host_demo_bill"},
  };
  for (const Case& c : without_window) {
    Outcome o = play(c.line);
    EXPECT_FALSE(o.ok) << c.line;
    EXPECT_NE(o.error.find(c.error_part), std::string::npos) << c.line << ": " << o.error;
  }

  ASSERT_TRUE(play("open w_host_demo_bill").ok);
  const Case with_window[] = {
      {"edit dw_9 1 c_supplier_no S001", "no control dw_9 on w_host_demo_bill"},
      {"edit st_1 1 c_supplier_no S001", "st_1 is not a DataWindow"},
      {"edit dw_1 2 c_supplier_no S001", "dw_1 has no row 2 (1 rows)"},
      {"edit dw_1 1 c_nothing S001", "dw_1 has no column c_nothing"},
      {"tick dw_1 1 c_supplier_no", "dw_1.c_supplier_no is not a check box"},
      {"dblclick dw_2 5", "dw_2 has no row 5"},
      {"toolbar 没有", "no toolbar item 没有"},
      {"toolbar 审核", "toolbar item 审核 is disabled"},
      {"tab tab_1 3", "tab_1 has no page 3"},
      {"tab dw_1 1", "dw_1 is not a tab control"},
      {"click cb_none", "no control cb_none"},
      {"tree dw_1 现金", "dw_1 is not a tree view"},
  };
  for (const Case& c : with_window) {
    Outcome o = play(c.line);
    EXPECT_FALSE(o.ok) << c.line;
    EXPECT_NE(o.error.find(c.error_part), std::string::npos) << c.line << ": " << o.error;
  }
  // None of the refused steps changed the bill.
  EXPECT_EQ(session.cell("dw_1", 1, "c_supplier_no").value.value_or("x"), std::nullopt);
}

TEST_F(LiveSessionTest, ReadsAndRecordsFollowTheScript) {
  ASSERT_TRUE(play("open w_host_demo_bill").ok);
  ASSERT_TRUE(play("tab tab_1 单据浏览").ok);
  ASSERT_TRUE(play("tab tab_1 tabpage_1").ok);
  session.take_records();

  ASSERT_TRUE(play("answer 7").ok);
  ASSERT_TRUE(play("edit dw_1 1 c_supplier_no S999").ok);
  std::vector<RecordLine> records = session.take_records();
  ASSERT_FALSE(records.empty());
  EXPECT_EQ(records.back().kind, RecordLine::Kind::message);
  EXPECT_EQ(records.back().text, "供应商不存在！");
  // The queued answer went to the box, and is returned as it is.
  EXPECT_NE(records.back().detail.find("-> 7"), std::string::npos) << records.back().detail;
  EXPECT_TRUE(session.take_records().empty());

  ASSERT_TRUE(play("edit dw_1 1 c_supplier_no S001").ok);
  Read<long> rows = session.row_count("dw_2");
  ASSERT_TRUE(rows.value.has_value());
  EXPECT_GT(*rows.value, 0);
  Read<TextTable> table = session.table("dw_2", {"c_receipt_no", "c_bill_sum"});
  ASSERT_TRUE(table.value.has_value()) << table.error;
  EXPECT_EQ(table.value->headers, (std::vector<std::string>{"#", "c_receipt_no", "c_bill_sum"}));
  EXPECT_EQ(static_cast<long>(table.value->rows.size()), *rows.value);
  EXPECT_FALSE(session.table("dw_2", {"c_nothing"}).value.has_value());

  Read<ToolbarState> save = session.toolbar("保存");
  ASSERT_TRUE(save.value.has_value());
  EXPECT_TRUE(save.value->enabled);
  EXPECT_TRUE(save.value->visible);

  Read<CellValue> sum = session.sql_value("select count(*) from t_base_branch_message");
  ASSERT_TRUE(sum.value.has_value());
  EXPECT_FALSE(session.sql_value("select * from no_such_table").value.has_value());
}

TEST_F(LiveSessionTest, ScriptSqlCommitsOrRollsBackWhole) {
  EXPECT_TRUE(session
                  .run_sql("update t_system_setup set c_system_var_value = 'x' where "
                           "c_system_var_id = 'external_acc'")
                  .ok);
  Outcome bad = session.run_sql("insert into t_no_such_table values (1)");
  EXPECT_FALSE(bad.ok);
  EXPECT_NE(bad.error.find("statement failed"), std::string::npos);
  Read<CellValue> v = session.sql_value(
      "select c_system_var_value from t_system_setup where c_system_var_id = 'external_acc'");
  ASSERT_TRUE(v.value.has_value());
  EXPECT_EQ(*v.value, "x");
}

TEST_F(LiveSessionTest, SettingsAreReadByKeyWhateverTheCase) {
  ASSERT_TRUE(play("setting Pay_Auto_Set 1").ok);
  ASSERT_TRUE(play("setting pay_auto_set 0").ok);
  EXPECT_EQ(session.services().sysvar("PAY_AUTO_SET"), "0");
  Read<CellValue> n = session.sql_value(
      "select count(*) from t_system_setup where lower(c_system_var_id) = 'pay_auto_set'");
  ASSERT_TRUE(n.value.has_value());
  EXPECT_EQ(*n.value, "1");
}

}  // namespace
}  // namespace fin::host::driver
