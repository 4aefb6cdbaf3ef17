#include "finance/host/driver/live_session.h"

#include <gtest/gtest.h>
#include <malloc.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "finance/host/driver/host_session.h"
#include "finance/host/driver/player.h"
#include "finance/host/dw/layout.h"
#include "finance/host/framework/dw_control.h"
#include "finance/host/framework/globals.h"
#include "finance/host/framework/test_windows.h"
#include "finance/host/sql/transaction.h"
#include "finance/host/svc/services.h"
#include "finance/host/ui/class_registry.h"
#include "finance/host/ui/object.h"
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
    ASSERT_TRUE(session.start(path(), {"0001", "00", "2009-03-10", "09:30:00", ""}, error))
        << error;
    session.add_classes(register_host_test_windows);
  }

  Outcome play(const std::string& line) {
    std::string error;
    std::optional<Command> cmd = parse_line(line, 1, error);
    EXPECT_TRUE(cmd.has_value()) << line << ": " << error;
    if (!cmd) return Outcome::failure(error);
    return session.perform(*cmd);
  }

  // The records made since the last call, one "label [text] [detail]" line
  // each (a message box's text is its own field).
  std::vector<std::string> record_lines() {
    std::vector<std::string> out;
    for (const RecordLine& r : session.take_records()) {
      std::string line = r.label;
      for (const std::string* part : {&r.text, &r.detail}) {
        if (!part->empty()) line += " " + *part;
      }
      out.push_back(line);
    }
    return out;
  }

  // The demo bill opened, its lines control (dw_2) showing `layout`.
  DwControl* demo_bill_lines_as(const char* layout) {
    if (!play("open w_host_demo_bill").ok) return nullptr;
    DwControl* grid = nullptr;
    for (Object* o : session.current_window()->control()) {
      if (o->name() == "dw_2") grid = dynamic_cast<DwControl*>(o);
    }
    if (grid == nullptr || grid->set_dataobject(layout) != 1) return nullptr;
    grid->settransobject_sqlca();
    return grid;
  }

  LiveSession session;
};

bool starts_with(const std::string& s, const std::string& prefix) {
  return s.compare(0, prefix.size(), prefix) == 0;
}

// The first line at or after `from` that starts with `prefix`; npos when none.
std::size_t find_line(const std::vector<std::string>& lines, const std::string& prefix,
                      std::size_t from = 0) {
  for (std::size_t i = from; i < lines.size(); ++i) {
    if (starts_with(lines[i], prefix)) return i;
  }
  return std::string::npos;
}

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
      {"edit dw_1 1 c_nothing S001", "dw_1 has no column c_nothing"},
      {"tick dw_1 1 c_supplier_no", "dw_1.c_supplier_no is not a check box"},
      {"dblclick dw_2 5", "dw_2 has no row 5"},
      {"toolbar 没有", "no toolbar item 没有"},
      {"toolbar 审核", "toolbar item 审核 is disabled"},
      {"tab tab_1 3", "tab_1 has no page 3"},
      {"tab dw_1 1", "dw_1 is not a tab control"},
      {"click cb_none", "no control cb_none"},
      {"tree dw_1 现金", "dw_1 is not a tree view"},
      // Only a button the layout draws is there to click: a column's name
      // (whatever the buttonclicked script would make of it), or a name the
      // layout lacks, clicks nothing.
      {"button dw_1 1 c_supplier_no", "dw_1 has no button c_supplier_no (it has none)"},
      {"button dw_find 1 no_such_button",
       "dw_find has no button no_such_button (its buttons: b_find \"查询\")"},
      {"button dw_find 1 date_from", "dw_find has no button date_from"},
      // An event no script of the window or its ancestors has, and that no
      // window has, runs nothing.
      {"event ue_no_such_event", "w_host_demo_bill has no event ue_no_such_event"},
  };
  for (const Case& c : with_window) {
    Outcome o = play(c.line);
    EXPECT_FALSE(o.ok) << c.line;
    EXPECT_NE(o.error.find(c.error_part), std::string::npos) << c.line << ": " << o.error;
  }
  // A user's step into a row that does not exist, or a cell the cursor can
  // never enter, is done as the platform does it: refused, nothing changed.
  const Case refused[] = {
      {"edit dw_1 2 c_supplier_no S001", "dw_1 has no row 2 (1 rows)"},
      {"type dw_1 3 c_supplier_no S001", "dw_1 has no row 3 (1 rows)"},
      {"edit dw_1 1 c_operation_id 9999", "dw_1 row 1 c_operation_id cannot be entered"},
  };
  for (const Case& c : refused) {
    Outcome o = play(c.line);
    EXPECT_TRUE(o.ok && o.refused) << c.line;
    EXPECT_NE(o.error.find(c.error_part), std::string::npos) << c.line << ": " << o.error;
  }
  // None of the refused steps changed the bill.
  EXPECT_EQ(session.cell("dw_1", 1, "c_supplier_no").value.value_or("x"), std::nullopt);
  EXPECT_EQ(session.cell("dw_1", 1, "c_operation_id").value.value_or("x"), "0001");
}

TEST(LiveSessionAppFolder, BesideTheDatabaseUnlessNamed) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("app_folder_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string db = (dir / "shop.db").string();
  ASSERT_TRUE(init_database(db, {false, 1, 1}).ok);
  std::string error;
  {
    LiveSession s;
    ASSERT_TRUE(s.start(db, {}, error)) << error;
    EXPECT_EQ(gvar.appdir, (dir / "shop.app").generic_string());
    const std::string report = (dir / "shop.app/report/PI_in.PSR").generic_string();
    EXPECT_EQ(s.services().resolve_path(gvar.appdir + "\\report\\PI_in.PSR"), report);
    EXPECT_EQ(s.services().resolve_path("report\\PI_in.PSR"), report);
    // Nothing is made until a window writes there.
    EXPECT_FALSE(fs::exists(dir / "shop.app"));
  }
  {
    LiveSession s;
    SessionOptions named;
    named.appdir = (dir / "elsewhere/").string();
    ASSERT_TRUE(s.start(db, named, error)) << error;
    EXPECT_EQ(gvar.appdir, (dir / "elsewhere").generic_string());
  }
  fs::remove_all(dir);
}

// The inquiry test window with its second page hidden, as a window that
// shows one report page at a time has it.
class w_hidden_page : public w_host_test_search {
 public:
  void create() override {
    w_host_test_search::create();
    tab_1->page(2)->visible = false;
  }
};

TEST_F(LiveSessionTest, AHiddenTabPageCannotBeClicked) {
  session.add_classes([](Runtime& rt) { rt.classes().add<w_hidden_page>("w_hidden_page"); });
  ASSERT_TRUE(play("open w_hidden_page").ok);
  Outcome o = play("tab tab_1 2");
  EXPECT_FALSE(o.ok);
  EXPECT_NE(o.error.find("tab_1 page 2 is hidden or disabled"), std::string::npos) << o.error;
  EXPECT_TRUE(play("tab tab_1 3").ok);
}

TEST_F(LiveSessionTest, ControlStepsRefuseWhatAUserCannotDo) {
  ASSERT_TRUE(play("open w_host_test_form").ok);
  struct Case {
    const char* line;
    const char* error_part;
  };
  const Case cases[] = {
      {"type dw_1 x", "dw_1 is a DataWindow: type into a cell by row and column"},
      {"type ddlb_type 入库", "ddlb_type is a drop-down list box"},
      {"type cbx_global x", "cbx_global is not a single-line edit or an edit mask"},
      {"type cb_disabled x", "cb_disabled is hidden or disabled"},
      {"choose ddlb_type 调拨", "ddlb_type has no item 调拨 (it offers: 入库, 出库)"},
      {"choose ddlb_type 3", "ddlb_type has no item 3"},
      {"choose sle_name x", "sle_name is not a drop-down list box"},
      {"tick cb_print", "cb_print is not a check box or radio button"},
      {"tick cb_hidden", "cb_hidden is hidden or disabled"},
      {"press sle_name enter", "sle_name is not a DataWindow"},
  };
  for (const Case& c : cases) {
    Outcome o = play(c.line);
    EXPECT_FALSE(o.ok) << c.line;
    EXPECT_NE(o.error.find(c.error_part), std::string::npos) << c.line << ": " << o.error;
  }
  // Nothing refused reached the form's events; a key pressed once is up again.
  std::string error;
  EXPECT_EQ(session.inspect(*parse_line("expect-property st_log text x", 1, error)).value,
            std::optional<CellValue>(""));
  // An edit mask refuses the key its mask does not take, not the step: the
  // keys it took are its text, and leaving it fires modified.
  Outcome masked = play("type em_lines 12a");
  EXPECT_TRUE(masked.ok && masked.refused) << masked.error;
  EXPECT_EQ(masked.error, "em_lines's mask ####0 refuses \"a\"");
  EXPECT_EQ(session.inspect(*parse_line("expect-property st_log text x", 1, error)).value,
            std::optional<CellValue>("em_lines 12"));
  ASSERT_TRUE(play("press dw_1 downarrow").ok);
  EXPECT_FALSE(session.services().keydown("downarrow"));
  ASSERT_TRUE(play("key downarrow down").ok);
  ASSERT_TRUE(play("press dw_1 x").ok);
  EXPECT_TRUE(session.services().keydown("downarrow"));

  Read<CellValue> none = session.inspect(*parse_line("expect-print rows 0", 1, error));
  EXPECT_EQ(none.error, "no print was requested");
  ASSERT_TRUE(play("click cb_print").ok);
  Read<CellValue> field = session.inspect(*parse_line("expect-print field c_none x", 1, error));
  EXPECT_NE(field.error.find("the print request has no field c_none"), std::string::npos);
  Read<CellValue> cell = session.inspect(*parse_line("expect-print cell 9 c_sum 1", 1, error));
  EXPECT_NE(cell.error.find("the print request has no row 9"), std::string::npos);
}

TEST_F(LiveSessionTest, APickFromACellsListPutsTheItemsCodeInTheCell) {
  ASSERT_TRUE(play("open w_host_test_bill").ok);
  auto cell = [&](const std::string& col) { return session.cell("dw_1", 1, col).value; };
  // By the text the list shows, then by the item's number.
  ASSERT_TRUE(play("choose dw_1 1 c_supplier_no 东方日化经销部").ok);
  EXPECT_EQ(cell("c_supplier_no"), std::optional<CellValue>("S002"));
  ASSERT_TRUE(play("choose dw_1 1 c_supplier_no 1").ok);
  EXPECT_EQ(cell("c_supplier_no"), std::optional<CellValue>("S001"));

  struct Case {
    const char* line;
    const char* error_part;
  };
  const Case cases[] = {
      {"choose dw_1 1 c_supplier_no 无名商行",
       "dw_1.c_supplier_no lists no item 无名商行 (it offers: 华联食品有限公司, 东方日化经销部"},
      {"choose dw_1 1 c_supplier_no 0", "lists no item 0"},
      {"choose dw_1 1 c_branch_no 01", "dw_1.c_branch_no has no drop-down list"},
      {"choose dw_1 1 c_nothing 01", "dw_1 has no column c_nothing"},
  };
  for (const Case& c : cases) {
    Outcome o = play(c.line);
    EXPECT_FALSE(o.ok) << c.line;
    EXPECT_NE(o.error.find(c.error_part), std::string::npos) << c.line << ": " << o.error;
  }
  EXPECT_EQ(cell("c_supplier_no"), std::optional<CellValue>("S001"));
  // A row that does not exist refuses the step, as a user's click there.
  Outcome beyond = play("choose dw_1 9 c_supplier_no 1");
  EXPECT_TRUE(beyond.refused) << beyond.error;
}

TEST_F(LiveSessionTest, ReadsAndRecordsFollowTheScript) {
  ASSERT_TRUE(play("open w_host_demo_bill").ok);
  ASSERT_TRUE(play("tab tab_1 单据浏览").ok);
  ASSERT_TRUE(play("tab tab_1 tabpage_1").ok);
  session.take_records();

  ASSERT_TRUE(play("answer ok").ok);
  ASSERT_TRUE(play("edit dw_1 1 c_supplier_no S999").ok);
  std::vector<RecordLine> records = session.take_records();
  ASSERT_FALSE(records.empty());
  EXPECT_EQ(records.back().kind, RecordLine::Kind::message);
  EXPECT_EQ(records.back().text, "供应商不存在！");
  // The queued answer went to the box.
  EXPECT_NE(records.back().detail.find("-> 1"), std::string::npos) << records.back().detail;
  EXPECT_EQ(session.services().pending_answers(), 0u);
  EXPECT_TRUE(session.take_records().empty());

  ASSERT_TRUE(play("edit dw_1 1 c_supplier_no S001").ok);
  Read<long> rows = session.row_count("dw_2");
  ASSERT_TRUE(rows.value.has_value());
  EXPECT_GT(*rows.value, 0);
  Read<TextTable> table = session.table("dw_2", {"c_receipt_no", "c_bill_sum"}, false);
  ASSERT_TRUE(table.value.has_value()) << table.error;
  EXPECT_EQ(table.value->headers, (std::vector<std::string>{"#", "c_receipt_no", "c_bill_sum"}));
  EXPECT_EQ(static_cast<long>(table.value->rows.size()), *rows.value);
  EXPECT_FALSE(session.table("dw_2", {"c_nothing"}, false).value.has_value());

  Read<ToolbarState> save = session.toolbar("保存");
  ASSERT_TRUE(save.value.has_value());
  EXPECT_TRUE(save.value->enabled);
  EXPECT_TRUE(save.value->visible);

  Read<CellValue> sum = session.sql_value("select count(*) from t_base_branch_message");
  ASSERT_TRUE(sum.value.has_value());
  EXPECT_FALSE(session.sql_value("select * from no_such_table").value.has_value());
}

// A bound text holding quotes shows as one value: its quotes doubled.
TEST_F(LiveSessionTest, BoundTextsWithQuotesShowAsOneValue) {
  ASSERT_TRUE(play("open w_host_demo_bill").ok);
  session.take_records();
  ASSERT_TRUE(play("edit dw_1 1 c_supplier_no \"x', 'y\"").ok);
  std::vector<std::string> lines = record_lines();
  std::size_t at = find_line(lines, "select");
  ASSERT_NE(at, std::string::npos);
  EXPECT_NE(lines[at].find("['x'', ''y']"), std::string::npos) << lines[at];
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

// Another session's statement runs once, when this session next writes, and
// its failure fails the step that wrote: the step stops at its write lock,
// so nothing of it is written.
TEST_F(LiveSessionTest, RaceRunsOnceAtTheNextWriteAndItsFailureFailsThatStep) {
  const std::string raced = "select count(*) from t_system_setup where c_system_var_id = 'raced'";
  ASSERT_TRUE(play("race \"insert into t_system_setup (c_system_var_id, c_system_var_value) "
                   "values ('raced', '1')\"")
                  .ok);
  EXPECT_EQ(session.sql_value(raced).value, "0");
  ASSERT_TRUE(play("setting first 1").ok);
  EXPECT_EQ(session.sql_value(raced).value, "1");
  ASSERT_TRUE(play("setting second 1").ok);
  EXPECT_EQ(session.sql_value(raced).value, "1");

  ASSERT_TRUE(play("race \"insert into t_no_such_table values (1)\"").ok);
  Outcome wrote = play("setting third 1");
  EXPECT_FALSE(wrote.ok);
  EXPECT_NE(wrote.error.find("race: statement failed"), std::string::npos) << wrote.error;
  const std::string third = "select count(*) from t_system_setup where c_system_var_id = 'third'";
  EXPECT_EQ(session.sql_value(third).value, "0");

  // The script's own statement alike; the session goes on after either.
  ASSERT_TRUE(play("race \"insert into t_no_such_table values (1)\"").ok);
  Outcome typed = session.run_sql(
      "insert into t_system_setup (c_system_var_id, c_system_var_value) values ('third', '1')");
  EXPECT_FALSE(typed.ok);
  EXPECT_NE(typed.error.find("race: statement failed"), std::string::npos) << typed.error;
  EXPECT_EQ(session.sql_value(third).value, "0");
  ASSERT_TRUE(play("setting third 1").ok);
  EXPECT_EQ(session.sql_value(third).value, "1");
}

// A long session keeps nothing of what its transcript has shown: the
// records of 500 more opens and closes of a bill, each taken as the player
// takes them, leave nothing behind, and the heap grows by at most 512 kB.
TEST_F(LiveSessionTest, ALongSessionKeepsNoRecordOnceItIsTaken) {
  const auto cycles = [&](int n) {
    for (int i = 0; i < n; ++i) {
      ASSERT_TRUE(play("open w_host_demo_bill").ok);
      ASSERT_TRUE(play("close").ok);
      ASSERT_FALSE(session.take_records().empty());
    }
  };
  cycles(500);
  const std::size_t heap = mallinfo2().uordblks;
  cycles(500);
  EXPECT_EQ(session.runtime().transcript().size(), 0u);
  const std::size_t grown = mallinfo2().uordblks - std::min(heap, mallinfo2().uordblks);
  EXPECT_LE(grown, std::size_t{512} * 1024);
}

// A session keeps only the print it shows last: each print's page is in
// the transcript of its step, and what `expect-print` reads is the latest.
TEST_F(LiveSessionTest, ALongSessionKeepsOnlyTheLatestPrint) {
  ASSERT_TRUE(play("open w_host_test_form").ok);
  session.take_records();
  for (int i = 1; i <= 20; ++i) {
    ASSERT_TRUE(play("click cb_print").ok);
    const std::vector<RecordLine> lines = session.take_records();
    const bool page_shown = std::any_of(lines.begin(), lines.end(), [](const RecordLine& r) {
      return r.kind == RecordLine::Kind::print && !r.body.empty();
    });
    EXPECT_TRUE(page_shown) << i;
    EXPECT_EQ(session.services().print_requests().size(), 1u) << i;
  }
  EXPECT_EQ(session.services().prints_made(), 20u);
  std::string error;
  EXPECT_TRUE(session.inspect(*parse_line("expect-print rows 0", 1, error)).error.empty());
}

// Two races queued before one step are both played, each another session's
// own commit, in the order written: the second sees the first's row.
TEST_F(LiveSessionTest, RacesQueuedBeforeOneStepAllCommitInOrder) {
  const std::string raced =
      "select c_system_var_value from t_system_setup where c_system_var_id = 'raced_twice'";
  ASSERT_TRUE(play("race \"insert into t_system_setup (c_system_var_id, c_system_var_value) "
                   "values ('raced_twice', '1')\"")
                  .ok);
  ASSERT_TRUE(play("race \"update t_system_setup set c_system_var_value = "
                   "c_system_var_value || '+2' where c_system_var_id = 'raced_twice'\"")
                  .ok);
  record_lines();
  EXPECT_FALSE(session.sql_value(raced).value.has_value());  // nothing before the write
  ASSERT_TRUE(play("setting after_races 1").ok);
  EXPECT_EQ(session.sql_value(raced).value, CellValue("1+2"));
  std::vector<std::string> races;
  for (const std::string& line : record_lines()) {
    if (starts_with(line, "race")) races.push_back(line);
  }
  ASSERT_EQ(races.size(), 2u);
  EXPECT_NE(races[0].find("insert"), std::string::npos) << races[0];
  EXPECT_NE(races[1].find("update"), std::string::npos) << races[1];
  // Played once: a later write plays neither again.
  ASSERT_TRUE(play("setting later 1").ok);
  EXPECT_EQ(session.sql_value(raced).value, CellValue("1+2"));
}

// A button a script hid is there but shows nothing to click; `show DW`
// lists a DataWindow's buttons, each with its text, a hidden one marked.
TEST_F(LiveSessionTest, OnlyAShownButtonIsClickedAndShowListsThem) {
  ASSERT_TRUE(play("open w_host_demo_bill").ok);
  std::ostringstream out;
  Player player(session, out);
  std::string error;
  std::optional<Command> show = parse_line("show dw_find", 1, error);
  ASSERT_TRUE(show.has_value()) << error;
  ASSERT_TRUE(player.play(*show));
  EXPECT_NE(out.str().find("buttons (button dw_find ROW NAME): b_find \"查询\"\n"),
            std::string::npos)
      << out.str();
  DwControl* find = nullptr;
  for (Object* o : session.current_window()->control()) {
    if (o->name() == "dw_find") find = dynamic_cast<DwControl*>(o);
  }
  ASSERT_NE(find, nullptr);
  find->dw().modify("b_find.Visible='0'");
  EXPECT_EQ(play("button dw_find 1 b_find").error, "dw_find's button b_find is hidden");
  EXPECT_EQ(session.buttons("dw_find").value, "b_find \"查询\" (hidden)");
  // A DataWindow without buttons lists none.
  EXPECT_EQ(session.buttons("dw_1").value, "");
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

TEST_F(LiveSessionTest, ApprovalShowsItsUpdateOnceAndTheCommit) {
  ASSERT_TRUE(session
                  .run_sql("insert into t_system_grant (c_operation_id, c_bill_name, c_right) "
                           "values ('0001', '结算演示单', '2')")
                  .ok);
  std::vector<std::string> lines = record_lines();
  // The script's own statement shows once, then its commit.
  ASSERT_EQ(lines.size(), 2u) << ::testing::PrintToString(lines);
  EXPECT_TRUE(starts_with(lines[0], "sql insert into t_system_grant")) << lines[0];
  EXPECT_NE(lines[0].find("-> 1 changed"), std::string::npos) << lines[0];
  EXPECT_EQ(lines[1], "commit");

  for (const char* step : {"open w_host_demo_bill", "edit dw_1 1 c_supplier_no S002",
                           "tick dw_2 1 c_chr_selected", "toolbar 保存"}) {
    ASSERT_TRUE(play(step).ok) << step;
  }
  lines = record_lines();
  // The DataWindows' statements show once each, with their parameter names.
  std::size_t insert = find_line(lines, "sql INSERT INTO t_host_demo_master");
  ASSERT_NE(insert, std::string::npos) << ::testing::PrintToString(lines);
  EXPECT_EQ(find_line(lines, "sql INSERT INTO t_host_demo_master", insert + 1), std::string::npos);
  EXPECT_NE(find_line(lines, "commit", insert), std::string::npos);
  EXPECT_EQ(find_line(lines, "rollback"), std::string::npos);

  ASSERT_TRUE(play("answer yes").ok);
  ASSERT_TRUE(play("toolbar 审核").ok);
  lines = record_lines();
  std::size_t update = find_line(lines, "sql update t_host_demo_master set c_approve_tag = '1'");
  ASSERT_NE(update, std::string::npos) << ::testing::PrintToString(lines);
  EXPECT_NE(lines[update].find("-> 1 changed"), std::string::npos) << lines[update];
  std::size_t commit = find_line(lines, "commit", update);
  ASSERT_NE(commit, std::string::npos) << ::testing::PrintToString(lines);
  EXPECT_LT(commit, find_line(lines, "message 审核成功！"));  // committed before it says so
  EXPECT_EQ(find_line(lines, "rollback"), std::string::npos);

  ASSERT_TRUE(session
                  .run_sql("delete from t_system_grant where c_operation_id = '0001' and "
                           "c_bill_name = '结算演示单'")
                  .ok);
}

// An approval asked with nobody to answer is abandoned: the step fails
// naming the box and its buttons, nothing is approved or logged, and the
// next step runs as usual.
TEST_F(LiveSessionTest, AQuestionNobodyAnswersAbandonsTheStep) {
  ASSERT_TRUE(session
                  .run_sql("insert into t_system_grant (c_operation_id, c_bill_name, c_right) "
                           "values ('0001', '结算演示单', '2')")
                  .ok);
  for (const char* step : {"open w_host_demo_bill", "edit dw_1 1 c_supplier_no S002",
                           "tick dw_2 1 c_chr_selected", "toolbar 保存"}) {
    ASSERT_TRUE(play(step).ok) << step;
  }
  const std::string approved =
      "select count(*) from t_host_demo_master where c_supplier_no = 'S002' and "
      "c_approve_tag = '1'";
  // The suite's database is shared: an earlier test may have approved a
  // bill of S002 already.
  Read<CellValue> before = session.sql_value(approved);
  ASSERT_TRUE(before.value && *before.value) << before.error;
  const long approved_before = std::stol(**before.value);
  session.take_records();
  Outcome asked = play("toolbar 审核");
  EXPECT_FALSE(asked.ok);
  EXPECT_NE(asked.error.find("(yes, no) was left unanswered"), std::string::npos) << asked.error;
  std::vector<std::string> lines = record_lines();
  std::size_t box = find_line(lines, "message");
  ASSERT_NE(box, std::string::npos) << ::testing::PrintToString(lines);
  EXPECT_NE(lines[box].find("-> none]"), std::string::npos) << lines[box];
  EXPECT_EQ(find_line(lines, "sql update"), std::string::npos) << ::testing::PrintToString(lines);
  EXPECT_EQ(session.sql_value(approved).value, std::to_string(approved_before));

  ASSERT_TRUE(play("answer Y").ok);
  Outcome answered = play("toolbar 审核");
  EXPECT_TRUE(answered.ok) << answered.error;
  EXPECT_EQ(session.sql_value(approved).value, std::to_string(approved_before + 1));
  ASSERT_TRUE(session
                  .run_sql("delete from t_system_grant where c_operation_id = '0001' and "
                           "c_bill_name = '结算演示单'")
                  .ok);
}

// A file that is no module database is refused before anything is written
// to it.
TEST(LiveSessionStart, RefusesAFileThatIsNoModuleDatabase) {
  const std::string dir =
      (std::filesystem::temp_directory_path() / ("live_start_" + std::to_string(::getpid())))
          .string();
  std::filesystem::create_directories(dir);
  struct Case {
    const char* file;
    const char* content;
    const char* why;
  };
  // An empty SQLite database with one table of its own, and a text file.
  const std::string other = dir + "/other.db";
  {
    sql::Transaction tx;
    ASSERT_EQ(tx.connect(other), sql::kSqlOk);
    ASSERT_EQ(tx.execute("create table notes (a text)"), sql::kSqlOk);
    ASSERT_EQ(tx.commit(), sql::kSqlOk);
    tx.disconnect();
  }
  {
    std::ofstream text(dir + "/notes.txt");
    text << "not a database at all, just some words long enough to be a header.....\n";
  }
  for (const auto& [file, why] : {std::pair<std::string, std::string>{other, "it lacks"},
                                  {dir + "/notes.txt", "it is no SQLite database"}}) {
    auto bytes = [](const std::string& f) {
      std::ifstream in(f, std::ios::binary);
      return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string before = bytes(file);
    const bool had_wal = std::filesystem::exists(file + "-wal");
    LiveSession s;
    std::string error;
    EXPECT_FALSE(s.start(file, {}, error)) << file;
    EXPECT_NE(error.find("is no module database: " + why), std::string::npos) << error;
    EXPECT_NE(error.find("finhost init"), std::string::npos) << error;
    EXPECT_EQ(bytes(file), before) << file;
    EXPECT_EQ(std::filesystem::exists(file + "-wal"), had_wal) << file;
  }
  std::filesystem::remove_all(dir);
}

// Another connection holding the file in exclusive locking mode: no other
// connection reads it until this one closes.
class ExclusiveHolder {
 public:
  explicit ExclusiveHolder(const std::string& path) {
    EXPECT_EQ(sqlite3_open(path.c_str(), &m_db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(m_db, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr,
                           nullptr, nullptr),
              SQLITE_OK)
        << sqlite3_errmsg(m_db);
  }
  ~ExclusiveHolder() { release(); }
  void release() {
    if (m_db != nullptr) sqlite3_close(m_db);
    m_db = nullptr;
  }

 private:
  sqlite3* m_db = nullptr;
};

std::string file_bytes(const std::string& f) {
  std::ifstream in(f, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A database another session holds is waited for as long as every statement
// of a session waits; held past that wait it is called busy, in SQLite's
// words, never "no database", and nothing is written to it.
TEST(LiveSessionStart, WaitsForABusyDatabaseAndCallsItBusyPastTheWait) {
  const std::string db = (std::filesystem::temp_directory_path() /
                          ("live_start_busy_" + std::to_string(::getpid()) + ".db"))
                             .string();
  for (const char* s : {"", "-wal", "-shm"}) std::filesystem::remove(db + s);
  ASSERT_TRUE(init_database(db, {false, 1, 1}).ok);
  SessionOptions quick;
  quick.busy_timeout_ms = 250;
  {
    ExclusiveHolder holder(db);
    const std::string before = file_bytes(db);
    const auto started = std::chrono::steady_clock::now();
    LiveSession s;
    std::string error;
    EXPECT_FALSE(s.start(db, quick, error));
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(250));
    EXPECT_NE(error.find("\"" + db + "\" is busy"), std::string::npos) << error;
    EXPECT_NE(error.find("0.25 s (database is locked)"), std::string::npos) << error;
    EXPECT_NE(error.find("nothing was written to it"), std::string::npos) << error;
    EXPECT_EQ(error.find("no SQLite database"), std::string::npos) << error;
    EXPECT_EQ(error.find("finhost init"), std::string::npos) << error;
    EXPECT_EQ(file_bytes(db), before);
  }
  {
    // Let go well within the wait: the session starts once it is free.
    auto holder = std::make_unique<ExclusiveHolder>(db);
    std::thread release([&holder] {
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      holder->release();
    });
    SessionOptions patient;
    patient.busy_timeout_ms = 5000;
    LiveSession s;
    std::string error;
    EXPECT_TRUE(s.start(db, patient, error)) << error;
    release.join();
  }
  for (const char* s : {"", "-wal", "-shm"}) std::filesystem::remove(db + s);
}

// A file that cannot be read is said to be so, with the system's reason,
// and not told to be made anew.
TEST(LiveSessionStart, SaysWhyAFileCannotBeRead) {
  const std::string dir = (std::filesystem::temp_directory_path() /
                           ("live_start_unreadable_" + std::to_string(::getpid())))
                              .string();
  std::filesystem::create_directories(dir + "/folder.db");
  const std::string locked_out = dir + "/locked_out.db";
  ASSERT_TRUE(init_database(locked_out, {false, 1, 1}).ok);
  std::filesystem::permissions(locked_out, std::filesystem::perms::none);
  struct Case {
    std::string file;
    std::string why;
  };
  std::vector<Case> cases{{dir + "/folder.db", "disk I/O error (Is a directory)"}};
  // Permissions bind everybody but the superuser.
  if (::geteuid() != 0) cases.push_back({locked_out, "(Permission denied)"});
  for (const Case& c : cases) {
    LiveSession s;
    std::string error;
    EXPECT_FALSE(s.start(c.file, {}, error)) << c.file;
    EXPECT_NE(error.find("cannot read \"" + c.file + "\": "), std::string::npos) << error;
    EXPECT_NE(error.find(c.why), std::string::npos) << error;
    EXPECT_EQ(error.find("no SQLite database"), std::string::npos) << error;
    EXPECT_EQ(error.find("finhost init"), std::string::npos) << error;
  }
  std::filesystem::remove_all(dir);
}

TEST_F(LiveSessionTest, FailedSaveShowsTheFailingStatementAndTheRollback) {
  // A trigger of this connection alone refuses every line of a bill.
  ASSERT_TRUE(session
                  .run_sql("create temp trigger refuse_lines before insert on "
                           "main.t_host_demo_detail begin select raise(abort, "
                           "'lines refused'); end")
                  .ok);
  for (const char* step :
       {"open w_host_demo_bill", "edit dw_1 1 c_supplier_no S001", "tick dw_2 1 c_chr_selected"}) {
    ASSERT_TRUE(play(step).ok) << step;
  }
  session.take_records();
  ASSERT_TRUE(play("toolbar 保存").ok);
  std::vector<std::string> lines = record_lines();
  std::size_t failed = find_line(lines, "sql INSERT INTO t_host_demo_detail");
  ASSERT_NE(failed, std::string::npos) << ::testing::PrintToString(lines);
  EXPECT_NE(lines[failed].find("-> error: lines refused"), std::string::npos) << lines[failed];
  std::size_t rollback = find_line(lines, "rollback", failed);
  ASSERT_NE(rollback, std::string::npos) << ::testing::PrintToString(lines);
  EXPECT_EQ(find_line(lines, "commit"), std::string::npos);
  std::size_t box = find_line(lines, "message", rollback);
  ASSERT_NE(box, std::string::npos) << ::testing::PrintToString(lines);
  EXPECT_NE(lines[box].find("lines refused"), std::string::npos) << lines[box];
  // The master row written before the refusal went with the rollback.
  Read<CellValue> n =
      session.sql_value("select count(*) from t_host_demo_master where c_supplier_no = 'S001'");
  ASSERT_TRUE(n.value.has_value()) << n.error;
  EXPECT_EQ(*n.value, "0");
}

// A save in the console, its transcript listening, runs its statements as
// a save does unheard (each row bound from its cells, the changed lines of
// one statement run together) and the transcript shows every row of a run
// with its values and outcome, the row that stopped a run included.
TEST_F(LiveSessionTest, ASaveTheTranscriptHearsRunsItsLinesTogether) {
  for (const char* step :
       {"open w_host_demo_bill", "edit dw_1 1 c_supplier_no S004", "tick dw_2 1 c_chr_selected",
        "tick dw_2 2 c_chr_selected", "tick dw_2 3 c_chr_selected", "toolbar 保存"}) {
    ASSERT_TRUE(play(step).ok) << step;
  }
  const Read<CellValue> read = session.cell("dw_1", 1, "c_bill_no");
  ASSERT_TRUE(read.value && *read.value) << read.error;
  const std::string bill = **read.value;
  auto reopen_with_sums = [&](const std::vector<const char*>& sums) {
    if (!play("close").ok || !play("open w_host_demo_bill " + bill).ok) return false;
    for (std::size_t r = 0; r < sums.size(); ++r) {
      if (!play("edit dw_2 " + std::to_string(r + 1) + " c_bill_sum " + sums[r]).ok) return false;
    }
    session.take_records();
    return true;
  };
  // The lines' statements in the transcript, as "p1 -> outcome".
  auto line_updates = [](const std::vector<std::string>& lines) {
    std::vector<std::string> out;
    for (const std::string& l : lines) {
      if (!starts_with(l, "sql UPDATE t_host_demo_detail SET c_bill_sum = :p1")) continue;
      const std::size_t p1 = l.find("[p1=");
      const std::size_t arrow = l.rfind("-> ");
      if (p1 == std::string::npos || arrow == std::string::npos) return std::vector<std::string>{l};
      out.push_back(l.substr(p1 + 4, l.find(',', p1) - p1 - 4) + " " + l.substr(arrow));
    }
    return out;
  };

  ASSERT_TRUE(reopen_with_sums({"1", "2", "3"}));
  const sql::Transaction::BoundWrites before = sqlca().bound_writes();
  ASSERT_TRUE(play("toolbar 保存").ok);
  const sql::Transaction::BoundWrites after = sqlca().bound_writes();
  std::vector<std::string> lines = record_lines();
  EXPECT_EQ(line_updates(lines),
            (std::vector<std::string>{"1 -> 1 changed", "2 -> 1 changed", "3 -> 1 changed"}))
      << ::testing::PrintToString(lines);
  EXPECT_NE(find_line(lines, "sql UPDATE t_host_demo_master"), std::string::npos);
  EXPECT_NE(find_line(lines, "commit"), std::string::npos);
  // The header's update and the three lines', each bound from its cells:
  // the header alone, the lines in one run.
  EXPECT_EQ(after.rows - before.rows, 4u);
  EXPECT_EQ(after.runs - before.runs, 2u);

  // Another session changes the second line meanwhile: the run stops there,
  // and the transcript shows the lines up to it, then the rollback.
  ASSERT_TRUE(reopen_with_sums({"4", "5", "6"}));
  ASSERT_TRUE(session
                  .run_sql("update t_host_demo_detail set c_bill_sum = 9 where c_bill_no = '" +
                           bill + "' and c_bill_sum = 2")
                  .ok);
  session.take_records();
  ASSERT_TRUE(play("toolbar 保存").ok);
  lines = record_lines();
  EXPECT_EQ(line_updates(lines), (std::vector<std::string>{"4 -> 1 changed", "5 -> 0 changed"}))
      << ::testing::PrintToString(lines);
  EXPECT_NE(find_line(lines, "rollback"), std::string::npos) << ::testing::PrintToString(lines);
  EXPECT_EQ(find_line(lines, "commit"), std::string::npos) << ::testing::PrintToString(lines);
  Read<CellValue> sums = session.sql_value(
      "select group_concat(c_bill_sum) from (select c_bill_sum from t_host_demo_detail "
      "where c_bill_no = '" +
      bill + "' order by c_seq_id)");
  ASSERT_TRUE(sums.value.has_value()) << sums.error;
  EXPECT_EQ(*sums.value, "1,9,3");
}

TEST_F(LiveSessionTest, RespondPlaysStepsWhileTheResponseWindowIsOpen) {
  std::vector<std::string> played;
  auto queue = [&](const std::string& cls, const std::string& line) {
    std::string error;
    std::optional<Command> cmd = parse_line(line, 1, error);
    EXPECT_TRUE(cmd.has_value()) << error;
    return session.queue_response(cls, [this, &played, step = *cmd] {
      played.push_back(step.source);
      Window* w = session.current_window();
      if (w == nullptr || w->class_name() != "w_host_test_reponse") return false;
      return session.perform(step).ok;
    });
  };
  // The exit button closes the window while its opener waits.
  ASSERT_TRUE(queue("W_HOST_TEST_REPONSE", "click cb_exit").ok);
  Outcome opened = play("open w_host_test_reponse");
  EXPECT_TRUE(opened.ok) << opened.error;
  EXPECT_EQ(played, std::vector<std::string>{"click cb_exit"});
  EXPECT_EQ(session.runtime().find_window("w_host_test_reponse"), nullptr);

  // Steps that leave it open fail the action that opened it.
  ASSERT_TRUE(queue("w_host_test_reponse", "resize 400 300").ok);
  opened = play("open w_host_test_reponse");
  EXPECT_FALSE(opened.ok);
  EXPECT_NE(opened.error.find("still open"), std::string::npos) << opened.error;
  // Nothing queued: nobody acts on it; the step fails and the window goes.
  opened = play("open w_host_test_reponse");
  EXPECT_FALSE(opened.ok);
  EXPECT_NE(opened.error.find("no respond was queued"), std::string::npos) << opened.error;
  EXPECT_EQ(session.runtime().find_window("w_host_test_reponse"), nullptr);

  Outcome unknown = session.queue_response("w_no_such", [] { return true; });
  EXPECT_FALSE(unknown.ok);
  EXPECT_NE(unknown.error.find("no window class w_no_such"), std::string::npos);
}

TEST_F(LiveSessionTest, EnterMovesThroughTheQueryForm) {
  ASSERT_TRUE(play("open w_host_test_search").ok);
  Outcome typed = play("edit dw_where 1 bdate 2009-10-01");
  ASSERT_TRUE(typed.ok) << typed.error;
  ASSERT_TRUE(play("enter dw_where").ok);
  Command current{CommandKind::expect_current, 1, "", {{"dw_where"}, {"1"}, {"edate"}}};
  Read<CellValue> at = session.inspect(current);
  ASSERT_TRUE(at.value.has_value()) << at.error;
  EXPECT_EQ(**at.value, "1 edate");
  EXPECT_FALSE(play("enter st_changes").ok);
}

// A login takes the branch's kind from the branch table; `gvar` then sets
// any member for a test, null included where the member may be null.
TEST_F(LiveSessionTest, LoginTakesTheBranchKindAndGvarSetsAnyMember) {
  EXPECT_EQ(gvar.appname, "财务管理");  // boxes titled by the name never show an empty title
  EXPECT_EQ(gvar.is_branch, std::optional<bool>(false));  // started at the head office "00"
  struct Case {
    const char* branch;
    std::optional<bool> is_branch;
  };
  // 00: kind "0" flagged as the head office; 01: an own branch; 03, 04:
  // other kinds; 99: not in the table.
  const Case cases[] = {
      {"01", true}, {"00", false}, {"03", true}, {"04", true}, {"99", std::nullopt}};
  for (const Case& c : cases) {
    ASSERT_TRUE(play(std::string("login 0012 ") + c.branch).ok);
    EXPECT_EQ(gvar.is_branch, c.is_branch) << c.branch;
    EXPECT_EQ(gvar.g_branch_no, c.branch);
    EXPECT_EQ(gvar.operinfo.operid, "0012");
  }

  for (const char* line :
       {"gvar is_branch true", "gvar g_stock_no 0101", "gvar gs_version_type V6",
        "gvar gb_is_displayonly_supname true", "gvar order_valid_day 30", "gvar sp_vaild_day 7",
        "gvar c_query_day -2", "gvar appname 进销存", "gvar appdir /tmp/shop.app",
        "gvar apptitle 系统提示", "gvar g_branch_no 02", "gvar operid 0002"}) {
    ASSERT_TRUE(play(line).ok) << line;
  }
  EXPECT_EQ(gvar.is_branch, std::optional<bool>(true));
  EXPECT_EQ(gvar.g_stock_no, "0101");
  EXPECT_EQ(gs_version_type, "V6");
  EXPECT_TRUE(gvar.gb_is_displayonly_supname);
  EXPECT_EQ(gvar.order_valid_day, 30);
  EXPECT_EQ(gvar.sp_vaild_day, 7);
  EXPECT_EQ(gvar.c_query_day, -2);
  EXPECT_EQ(gvar.appname, "进销存");
  EXPECT_EQ(gvar.appdir, "/tmp/shop.app");
  EXPECT_EQ(session.services().app_dir, "/tmp/shop.app");
  EXPECT_EQ(gvar.apptitle, "系统提示");
  EXPECT_EQ(gvar.g_branch_no, "02");
  EXPECT_EQ(gvar.operinfo.operid, "0002");
  ASSERT_TRUE(play("gvar is_branch null").ok);
  EXPECT_FALSE(gvar.is_branch.has_value());
}

// `show` writes each cell as the grid shows it: a second display of a column
// as its list's text, and a repeated value of a suppressing column blank.
TEST_F(LiveSessionTest, ShowWritesSecondDisplaysAndSuppressesRepeats) {
  dw::LayoutRegistry::add(dw::LayoutBuilder("d_show_grid")
                              .column(dw::char_col("c_branch_no", 6))
                              .column(dw::char_col("c_seq", 2))
                              .display({"c_branch_no_1", "c_branch_no", "dw_base_ie_c_branch_price",
                                        "c_branch_name", "c_branch_no"})
                              .suppress_repeats({"c_branch_no"})
                              .build());
  DwControl* grid = demo_bill_lines_as("d_show_grid");
  ASSERT_NE(grid, nullptr);
  for (const char* row : {"01a", "01b", "00c"}) {
    const int64_t n = grid->dw().insertrow(0);
    grid->dw().set_item(n, "c_branch_no", dw::Item(std::string(row, 2)));
    grid->dw().set_item(n, "c_seq", dw::Item(std::string(row + 2)));
  }
  auto name_of = [&](const char* code) {
    Read<CellValue> v = session.sql_value(
        std::string("select c_branch_name from t_base_branch_message where c_branch_no = '") +
        code + "'");
    return v.value && *v.value ? **v.value : std::string("?");
  };
  const std::string head_office = name_of("00");
  const std::string branch = name_of("01");
  ASSERT_NE(head_office, branch);
  Read<TextTable> t = session.table("dw_2", {}, false);
  ASSERT_TRUE(t.value.has_value()) << t.error;
  // In the grid's order: the second display where the layout puts it.
  EXPECT_EQ(t.value->headers,
            (std::vector<std::string>{"#", "c_branch_no", "c_seq", "c_branch_no_1"}));
  EXPECT_EQ(t.value->rows,
            (std::vector<std::vector<std::string>>{
                {"1", "01", "a", branch}, {"2", "", "b", branch}, {"3", "00", "c", head_office}}));
  Read<TextTable> named = session.table("dw_2", {"c_branch_no_1"}, false);
  ASSERT_TRUE(named.value.has_value()) << named.error;
  EXPECT_EQ(named.value->rows[2][1], head_office);
}

// `show` lists a grid's shown columns in the grid's order, as its print
// does (a column the grid lays out last, left of the others, a computed
// field between them), and its summary band under the rows; `show --raw`
// every column in the query's order, the hidden ones too, then the row's
// computed fields.
TEST_F(LiveSessionTest, ShowListsTheGridsOrderAndRawTheQuerysOrder) {
  dw::LayoutDef grid = dw::LayoutBuilder("d_show_order")
                           .column(dw::char_col("c_bill_no", 14))
                           .column(dw::dec_col("c_fee_sum", 4))
                           .column(dw::char_col("c_hidden", 4))
                           .column(dw::char_col("c_supplierclient_no", 8))
                           .compute("c_twice", "c_fee_sum * 2")
                           .compute("c_total", "sum(c_fee_sum for all)", dw::ComputeBand::Summary)
                           .summary_text("t_total", "合计:")
                           .build();
  dw::show_as_grid(grid, {{"c_bill_no", "单号"},
                          {"c_supplierclient_no", "往来单位"},
                          {"c_twice", "两倍"},
                          {"c_fee_sum", "金额"}});
  dw::LayoutRegistry::add(grid);
  DwControl* lines = demo_bill_lines_as("d_show_order");
  ASSERT_NE(lines, nullptr);
  const int64_t n = lines->dw().insertrow(0);
  ASSERT_EQ(lines->dw().setitem(n, "c_bill_no", "AI01"), 1);
  ASSERT_EQ(lines->dw().setitem(n, "c_fee_sum", "5"), 1);
  ASSERT_EQ(lines->dw().setitem(n, "c_supplierclient_no", "S001"), 1);
  Read<TextTable> shown = session.table("dw_2", {}, false);
  ASSERT_TRUE(shown.value.has_value()) << shown.error;
  EXPECT_EQ(shown.value->headers, (std::vector<std::string>{"#", "c_bill_no", "c_supplierclient_no",
                                                            "c_twice", "c_fee_sum"}));
  // The summary band under the rows: its label, the total under its column.
  EXPECT_EQ(shown.value->rows, (std::vector<std::vector<std::string>>{
                                   {"1", "AI01", "S001", "10", "5"}, {"", "合计:", "", "", "5"}}));
  Read<TextTable> raw = session.table("dw_2", {}, true);
  ASSERT_TRUE(raw.value.has_value()) << raw.error;
  EXPECT_EQ(raw.value->headers, (std::vector<std::string>{"#", "c_bill_no", "c_fee_sum", "c_hidden",
                                                          "c_supplierclient_no", "c_twice"}));
}

// `show` writes a cell as the screen shows it where the layout gives it an
// edit style or a display format: a code through its code table or its
// drop-down list's display column, a date in its date format, a figure
// grouped; `show --raw` writes what is stored, and checks read that alike.
TEST_F(LiveSessionTest, ShowWritesDisplayValuesAndRawTheStoredOnes) {
  dw::ColumnDef kind = dw::char_col("c_kind", 1);
  kind.edit = dw::EditStyle::CodeTable;
  kind.code_table = {{"现金", "1"}, {"支票", "2"}};
  dw::ColumnDef day = dw::datetime_col("c_day");
  day.format = "yyyy-mm-dd";
  dw::ColumnDef sum = dw::dec_col("c_sum", 4);
  sum.format = "#,##0.00";
  dw::ColumnDef branch = dw::char_col("c_branch_no", 6);
  branch.edit = dw::EditStyle::DropDownDw;
  branch.dddw_object = "dw_base_ie_c_branch_price";
  branch.dddw_display = "c_branch_name";
  branch.dddw_data = "c_branch_no";
  dw::LayoutRegistry::add(dw::LayoutBuilder("d_show_screen")
                              .column(kind)
                              .column(day)
                              .column(sum)
                              .column(branch)
                              .column(dw::char_col("c_memo", 10))
                              .build());
  DwControl* grid = demo_bill_lines_as("d_show_screen");
  ASSERT_NE(grid, nullptr);
  const int64_t n = grid->dw().insertrow(0);
  ASSERT_EQ(grid->dw().setitem(n, "c_kind", "2"), 1);
  ASSERT_EQ(grid->dw().setitem(n, "c_day", "2026-12-14 09:30:00"), 1);
  ASSERT_EQ(grid->dw().setitem(n, "c_sum", "1234567.5"), 1);
  ASSERT_EQ(grid->dw().setitem(n, "c_branch_no", "01"), 1);
  ASSERT_EQ(grid->dw().setitem(n, "c_memo", "x"), 1);
  Read<CellValue> name =
      session.sql_value("select c_branch_name from t_base_branch_message where c_branch_no = '01'");
  ASSERT_TRUE(name.value && *name.value);

  Read<TextTable> shown = session.table("dw_2", {}, false);
  ASSERT_TRUE(shown.value.has_value()) << shown.error;
  EXPECT_EQ(shown.value->rows.at(0), (std::vector<std::string>{"1", "支票", "2026-12-14",
                                                               "1,234,567.50", **name.value, "x"}));
  Read<TextTable> raw = session.table("dw_2", {}, true);
  ASSERT_TRUE(raw.value.has_value()) << raw.error;
  const std::vector<std::string> stored{"1", "2", "2026-12-14 09:30:00", "1234567.5", "01", "x"};
  ASSERT_EQ(raw.value->rows.at(0).size(), stored.size());
  for (std::size_t c = 0; c < stored.size(); ++c) {
    EXPECT_TRUE(values_match(stored[c], raw.value->rows[0][c]))
        << stored[c] << " / " << raw.value->rows[0][c];
  }
  // A check compares the stored value, whatever the screen shows.
  Read<CellValue> code = session.cell("dw_2", 1, "c_kind");
  ASSERT_TRUE(code.value && *code.value);
  EXPECT_EQ(**code.value, "2");
}

// The cells of a line of an aligned table: its texts between runs of two
// blanks or more.
std::vector<std::string> cells_of(const std::string& line) {
  std::vector<std::string> out;
  std::size_t i = line.find_first_not_of(' ');
  while (i != std::string::npos) {
    std::size_t end = line.find("  ", i);
    out.push_back(line.substr(i, end == std::string::npos ? std::string::npos : end - i));
    i = end == std::string::npos ? end : line.find_first_not_of(' ', end);
  }
  return out;
}

// The cells of the picture's line whose first cell is `first`, after the
// line `section`; empty when there is none.
std::vector<std::string> row_of(const std::vector<std::string>& picture, const std::string& section,
                                const std::string& first) {
  bool in = false;
  for (const std::string& line : picture) {
    if (line == section) in = true;
    if (in && !line.starts_with("  ") && line != section) in = false;
    if (!in) continue;
    std::vector<std::string> cells = cells_of(line);
    if (!cells.empty() && cells[0] == first) return cells;
  }
  return {};
}

// A grid with a heading over one column, none over another, a hidden column
// and a computed field, as a window's DataWindow may hold.
void register_picture_grid() {
  dw::ColumnDef hidden = dw::char_col("c_hidden", 4);
  hidden.visible = false;
  dw::LayoutRegistry::add(dw::LayoutBuilder("d_picture_grid")
                              .column(dw::char_col("c_code", 8))
                              .column(dw::char_col("c_name", 20))
                              .column(hidden)
                              .compute("c_twice", "c_code + c_code")
                              .text("c_code_t", "代码")
                              .text("c_twice_t", "两遍")
                              .build());
}

// What a window holds, as its screen would show it: controls with their
// captions and states, a DataWindow's columns with their headings, the user
// events a script may fire.
TEST_F(LiveSessionTest, ShowWithoutADataWindowPicturesTheWindow) {
  register_picture_grid();
  EXPECT_FALSE(session.window_picture().value.has_value());  // nothing open yet
  ASSERT_TRUE(play("open w_host_test_form").ok);
  ASSERT_TRUE(play("type sle_name 张三").ok);
  ASSERT_TRUE(play("tick cbx_global").ok);
  auto* form = dynamic_cast<w_host_test_form*>(session.current_window());
  ASSERT_NE(form, nullptr);
  form->cb_print->text = "打印";
  ASSERT_EQ(form->dw_1->set_dataobject("d_picture_grid"), 1);
  form->dw_1->dw().insertrow(0);
  form->dw_1->dw().insertrow(0);

  Read<std::vector<std::string>> picture = session.window_picture();
  ASSERT_TRUE(picture.value.has_value()) << picture.error;
  const std::vector<std::string>& p = *picture.value;
  ASSERT_FALSE(p.empty());
  EXPECT_EQ(p[0], "window w_host_test_form \"测试表单\"");
  using Row = std::vector<std::string>;
  const struct {
    const char* control;
    Row cells;
  } controls[] = {
      {"sle_name", {"sle_name", "edit", "\"张三\"", "enabled"}},
      {"em_lines", {"em_lines", "edit mask ####0", "\"\"", "enabled"}},
      {"ddlb_type", {"ddlb_type", "drop-down list", "\"\"", "enabled, items: 入库, 出库"}},
      {"cbx_global", {"cbx_global", "check box", "\"\"", "enabled, checked"}},
      {"rb_in", {"rb_in", "radio button", "\"\"", "enabled, checked"}},
      {"rb_out", {"rb_out", "radio button", "\"\"", "enabled, not checked"}},
      {"cb_print", {"cb_print", "button", "\"打印\"", "enabled"}},
      {"cb_hidden", {"cb_hidden", "button", "\"\"", "enabled, hidden"}},
      {"cb_disabled", {"cb_disabled", "button", "\"\"", "disabled"}},
      {"dw_1", {"dw_1", "DataWindow", "d_picture_grid", "enabled, 2 rows"}},
      {"st_enter", {"st_enter", "text", "\"0\"", "enabled"}},
  };
  for (const auto& c : controls) {
    EXPECT_EQ(row_of(p, "controls:", c.control), c.cells) << c.control;
  }
  const struct {
    const char* column;
    Row cells;
  } columns[] = {
      {"c_code", {"c_code", "代码"}},
      {"c_name", {"c_name", "c_name"}},  // no heading: the name shows
      {"c_hidden", {"c_hidden", "c_hidden", "hidden"}},
      {"c_twice", {"c_twice", "两遍", "computed"}},
  };
  const std::string section = "DataWindow dw_1 (d_picture_grid, 2 rows):";
  for (const auto& c : columns) EXPECT_EQ(row_of(p, section, c.column), c.cells) << c.column;
  EXPECT_EQ(p.back(), "user events (event NAME): ue_change_report");

  // A bill: its toolbar with each item's state, and the events of the bill
  // and its ancestors.
  ASSERT_TRUE(play("open w_host_demo_bill").ok);
  picture = session.window_picture();
  ASSERT_TRUE(picture.value.has_value()) << picture.error;
  EXPECT_EQ(row_of(*picture.value, "toolbar:", "审核"), (Row{"审核", "disabled"}));
  const std::string& events = picture.value->back();
  for (const char* event : {"ue_new", "ue_approve", "ue_printdetail"}) {
    EXPECT_NE(events.find(event), std::string::npos) << event << " in " << events;
  }
}

// `show` lists a tree view's items, nested as they show (what `tree` takes),
// and a tab's pages that have no tab to click with the step that shows each;
// `tree` with a label the tree lacks names the nearest.
TEST_F(LiveSessionTest, ShowListsTreeItemsAndHiddenPages) {
  ASSERT_TRUE(play("open w_host_test_basemessage").ok);
  auto lines_after = [&](const std::string& heading) {
    Read<std::vector<std::string>> picture = session.window_picture();
    EXPECT_TRUE(picture.value.has_value()) << picture.error;
    std::vector<std::string> out;
    if (!picture.value) return out;
    auto at = std::find(picture.value->begin(), picture.value->end(), heading);
    EXPECT_NE(at, picture.value->end()) << heading;
    for (auto it = at == picture.value->end() ? at : at + 1;
         it != picture.value->end() && starts_with(*it, "  "); ++it) {
      out.push_back(*it);
    }
    return out;
  };
  EXPECT_EQ(lines_after("tree view tv_1 (tree tv_1 LABEL):"),
            (std::vector<std::string>{"  全部机构"}));
  ASSERT_TRUE(play("tree tv_1 全部机构").ok);
  std::vector<std::string> items = lines_after("tree view tv_1 (tree tv_1 LABEL):");
  ASSERT_GE(items.size(), 2u);
  EXPECT_EQ(items[0], "  全部机构  (selected)");
  for (std::size_t i = 1; i < items.size(); ++i) {  // the branches, under the root
    EXPECT_TRUE(starts_with(items[i], "    ") && items[i][4] != ' ') << items[i];
  }
  const std::string first = items[1].substr(4);
  const std::string typo = first.substr(0, first.size() - 3);  // its last character left off
  EXPECT_EQ(play("tree tv_1 " + typo).error, "tv_1 has no item " + typo + "; nearest: " + first);
  EXPECT_TRUE(play("tree tv_1 " + first).ok);

  ASSERT_TRUE(play("open w_host_test_search").ok);
  auto* search = dynamic_cast<w_host_test_search*>(session.current_window());
  ASSERT_NE(search, nullptr);
  search->tab_1->page(3)->visible = false;
  search->tab_1->page(5)->visible = false;
  search->tab_1->page(5)->shown_by = "event ue_show_page 5";
  EXPECT_EQ(
      lines_after("hidden pages of tab_1 (no tab to click):"),
      (std::vector<std::string>{"  page 3 tabpage_3 \"供应商二\": shown by the window's own steps",
                                "  page 5 tabpage_5 \"供应商(附加)\": event ue_show_page 5"}));
  EXPECT_EQ(play("tab tab_1 5").error,
            "tab_1 page 5 is hidden or disabled; a script shows it by event ue_show_page 5");
}

// `show --headings` writes the headings the grid shows over the rows, in the
// place of the column names.
TEST_F(LiveSessionTest, ShowCanWriteHeadingsInsteadOfColumnNames) {
  register_picture_grid();
  ASSERT_TRUE(play("open w_host_test_form").ok);
  auto* form = dynamic_cast<w_host_test_form*>(session.current_window());
  ASSERT_NE(form, nullptr);
  ASSERT_EQ(form->dw_1->set_dataobject("d_picture_grid"), 1);
  const int64_t row = form->dw_1->dw().insertrow(0);
  form->dw_1->dw().set_item(row, "c_code", dw::Item(std::string("7")));
  std::ostringstream out;
  Player player(session, out, false);
  std::string error;
  for (const char* line : {"show dw_1 c_code c_name", "show --headings dw_1 c_code c_name"}) {
    std::optional<Command> cmd = parse_line(line, 0, error);
    ASSERT_TRUE(cmd.has_value()) << error;
    EXPECT_TRUE(player.play(*cmd)) << line;
  }
  std::vector<std::string> heads;
  std::istringstream lines(out.str());
  for (std::string line; std::getline(lines, line);) {
    if (line.find('#') != std::string::npos) heads.push_back(line);
  }
  ASSERT_EQ(heads.size(), 2u) << out.str();
  EXPECT_EQ(cells_of(heads[0]), (std::vector<std::string>{"#", "c_code", "c_name"}));
  EXPECT_EQ(cells_of(heads[1]), (std::vector<std::string>{"#", "代码", "c_name"}));
}

// A name that does not exist gets the nearest valid ones in its error.
TEST_F(LiveSessionTest, UnknownNamesGetTheNearestValidOnes) {
  struct Case {
    const char* line;
    const char* error;
  };
  const Case before[] = {
      {"open w_host_demo_bil", "no window class w_host_demo_bil; nearest: w_host_demo_bill"},
  };
  for (const Case& c : before) EXPECT_EQ(play(c.line).error, c.error) << c.line;
  ASSERT_TRUE(play("open w_host_test_form").ok);
  const Case on_form[] = {
      {"type sle_nam 张三", "no control sle_nam on w_host_test_form; nearest: sle_name"},
      {"window w_host_test_from", "no open window w_host_test_from; nearest: w_host_test_form"},
  };
  for (const Case& c : on_form) EXPECT_EQ(play(c.line).error, c.error) << c.line;
  ASSERT_TRUE(play("open w_host_demo_bill").ok);
  const Case on_bill[] = {
      {"toolbar 审合", "no toolbar item 审合; nearest: 审核"},
      {"edit dw_1 1 c_suplier_no S001", "dw_1 has no column c_suplier_no; nearest: c_supplier_no"},
      {"expect dw_1 1 c_bill_sun 0", "dw_1 has no column c_bill_sun; nearest: c_bill_sum"},
      {"tab tab_1 单据浏",
       "tab_1 has no page 单据浏; nearest: 单据浏览 (its pages: 1 tabpage_1 \"单据录入\", 2 "
       "tabpage_2 \"单据浏览\")"},
      {"button dw_find 1 b_fnd",
       "dw_find has no button b_fnd; nearest: b_find (its buttons: b_find \"查询\")"},
      {"event ue_nwe",
       "w_host_demo_bill has no event ue_nwe (no script of it or its ancestors, and no event "
       "every window has); nearest: ue_new"},
  };
  for (const Case& c : on_bill) {
    std::string error;
    std::optional<Command> cmd = parse_line(c.line, 1, error);
    ASSERT_TRUE(cmd.has_value()) << error;
    const std::string got = cmd->kind == CommandKind::expect
                                ? session.cell(cmd->arg(0), 1, cmd->arg(2)).error
                                : session.perform(*cmd).error;
    EXPECT_EQ(got, c.error) << c.line;
  }
  EXPECT_EQ(session.toolbar("审合").error, "no toolbar item 审合; nearest: 审核");
  EXPECT_EQ(session.table("dw_2", {"c_bill_sun"}, false).error,
            "dw_2 has no column c_bill_sun; nearest: c_bill_sum");
}

// As the platform's open: a class already open is brought to the front, not
// opened again behind it; its open event does not run again.
TEST_F(LiveSessionTest, OpenOfAnOpenClassActivatesThatWindow) {
  ASSERT_TRUE(play("open w_host_test_main A").ok);
  Window* first = session.current_window();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->title, "测试主窗口A");
  ASSERT_TRUE(play("open w_host_test_form").ok);
  record_lines();
  ASSERT_TRUE(play("open w_host_test_main B").ok);
  EXPECT_EQ(session.current_window(), first);
  EXPECT_EQ(first->title, "测试主窗口A");  // open did not run with B
  EXPECT_EQ(session.runtime().windows().size(), 2u);
  EXPECT_EQ(record_lines(),
            std::vector<std::string>{"activate class=w_host_test_main parm_not_passed=B"});
  ASSERT_TRUE(play("open w_host_test_form").ok);
  EXPECT_EQ(record_lines(), std::vector<std::string>{"activate class=w_host_test_form"});
  ASSERT_TRUE(play("close").ok);  // the current window: the form
  EXPECT_EQ(session.runtime().find_window("w_host_test_form"), nullptr);
  EXPECT_EQ(session.current_window(), first);
}

// The transcript names the step that closed a response window: a queued
// one in a script, or one the person at the shell typed.
TEST_F(LiveSessionTest, TheTranscriptNamesWhatClosedAResponseWindow) {
  std::string error;
  std::optional<Command> exit_click = parse_line("click cb_exit", 1, error);
  ASSERT_TRUE(exit_click.has_value()) << error;
  ASSERT_TRUE(
      session.queue_response("w_host_test_reponse", [&] { return session.perform(*exit_click).ok; })
          .ok);
  ASSERT_TRUE(play("open w_host_test_reponse").ok);
  std::vector<std::string> lines = record_lines();
  EXPECT_NE(std::find(lines.begin(), lines.end(),
                      "response class=w_host_test_reponse closed_by=\"click cb_exit\""),
            lines.end());

  // The person at the shell: asked with the window current, acting until it
  // closes.
  std::vector<std::string> asked;
  std::optional<Command> closing = parse_line("close", 0, error);
  ASSERT_TRUE(closing.has_value()) << error;
  session.set_responder([&](const std::string& cls, const std::function<bool()>& still_open) {
    asked.push_back(cls + (session.current_window() != nullptr
                               ? " on " + session.current_window()->class_name()
                               : std::string()));
    EXPECT_TRUE(still_open());
    EXPECT_TRUE(session.perform(*closing).ok);
    EXPECT_FALSE(still_open());
  });
  ASSERT_TRUE(play("open w_host_test_reponse").ok);
  EXPECT_EQ(asked, std::vector<std::string>{"w_host_test_reponse on w_host_test_reponse"});
  lines = record_lines();
  EXPECT_NE(
      std::find(lines.begin(), lines.end(), "response class=w_host_test_reponse closed_by=close"),
      lines.end());

  // One who gives up leaves it open: it closes as cancelled, and the step
  // that opened it fails, saying so.
  session.set_responder([](const std::string&, const std::function<bool()>&) {});
  Outcome given_up = play("open w_host_test_reponse");
  EXPECT_FALSE(given_up.ok);
  EXPECT_EQ(given_up.error, "w_host_test_reponse was left open, so it closes as cancelled");
  EXPECT_EQ(session.runtime().find_window("w_host_test_reponse"), nullptr);
}

}  // namespace
}  // namespace fin::host::driver
