#include "finance/host/driver/player.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>

namespace fin::host::driver {
namespace {

// A session whose reads come from maps and whose actions only make the
// records a test prepares for them.
class FakeSession : public Session {
 public:
  std::map<std::string, std::vector<RecordLine>> records_for;  // by command source
  std::map<std::string, CellValue> cells;                      // "dw/row/col"
  std::map<std::string, long> rows;
  std::map<std::string, ToolbarState> toolbars;
  std::map<std::string, CellValue> queries;
  std::vector<std::string> performed;
  std::string refuse;      // a command source that fails as a step
  std::string locked_out;  // a command source the platform refuses

  // What answer, pick and respond lines have queued and no step took yet;
  // what a step's questions take of them, by its source; what each step got.
  Unused queued;
  std::map<std::string, Unused> takes;
  std::map<std::string, Unused> got;

  Outcome perform(const Command& cmd) override {
    performed.push_back(cmd.source);
    queue(cmd.source);
    if (cmd.kind == CommandKind::answer) ++queued.answers;
    if (cmd.kind == CommandKind::pick) ++queued.picks;
    if (auto it = takes.find(cmd.source); it != takes.end()) {
      Unused& g = got[cmd.source];
      g.answers = std::min(it->second.answers, queued.answers);
      g.picks = std::min(it->second.picks, queued.picks);
      g.responses = std::min(it->second.responses, queued.responses);
      queued.answers -= g.answers;
      queued.picks -= g.picks;
      queued.responses -= g.responses;
    }
    if (cmd.source == refuse) return Outcome::failure("no such control");
    if (cmd.source == locked_out) return Outcome::refusal("dw_1 row 1 c_code cannot be entered");
    return Outcome::success();
  }
  Outcome run_sql(const std::string& statement) override {
    performed.push_back("sql:" + statement);
    return Outcome::success();
  }
  Read<CellValue> cell(const std::string& dw, long row, const std::string& col) override {
    auto it = cells.find(dw + "/" + std::to_string(row) + "/" + col);
    if (it == cells.end()) return Read<CellValue>::failure("no cell " + dw + " " + col);
    return Read<CellValue>::of(it->second);
  }
  Read<long> row_count(const std::string& dw) override {
    auto it = rows.find(dw);
    if (it == rows.end()) return Read<long>::failure("no DataWindow " + dw);
    return Read<long>::of(it->second);
  }
  Read<ToolbarState> toolbar(const std::string& caption) override {
    auto it = toolbars.find(caption);
    if (it == toolbars.end()) return Read<ToolbarState>::failure("no toolbar item " + caption);
    return Read<ToolbarState>::of(it->second);
  }
  Read<CellValue> sql_value(const std::string& statement) override {
    return Read<CellValue>::of(queries.at(statement));
  }
  Read<TextTable> table(const std::string& dw, const std::vector<std::string>& cols,
                        bool raw) override {
    raw_reads.push_back(raw);
    if (auto it = tables.find(dw); it != tables.end()) return Read<TextTable>::of(it->second);
    TextTable t;
    t.headers = cols.empty() ? std::vector<std::string>{"c_code"} : cols;
    t.rows = {{"001"}};
    if (dw != "dw_1") return Read<TextTable>::failure("no DataWindow " + dw);
    return Read<TextTable>::of(t);
  }
  Read<CellValue> inspect(const Command& cmd) override {
    auto it = inspected.find(cmd.arg(0));
    if (it == inspected.end()) return Read<CellValue>::failure("nothing to inspect");
    return Read<CellValue>::of(it->second);
  }
  Read<std::string> heading(const std::string& dw, const std::string& column) override {
    auto it = headings.find(dw + "/" + column);
    return Read<std::string>::of(it == headings.end() ? column : it->second);
  }
  std::map<std::string, CellValue> inspected;   // by the first argument
  std::map<std::string, TextTable> tables;      // by DataWindow, with their "#" column
  std::map<std::string, std::string> headings;  // "dw/column"
  std::vector<bool> raw_reads;                  // what each table read asked for
  std::vector<RecordLine> take_records() override { return std::exchange(m_pending, {}); }
  Outcome queue_response(const std::string&, std::function<bool()>) override {
    ++queued.responses;
    return Outcome::success();
  }
  Unused drop_queued() override { return std::exchange(queued, {}); }

 private:
  void queue(const std::string& source) {
    auto it = records_for.find(source);
    if (it != records_for.end()) {
      for (const RecordLine& r : it->second) m_pending.push_back(r);
    }
  }
  std::vector<RecordLine> m_pending;
};

RecordLine box(std::string text) {
  RecordLine r;
  r.kind = RecordLine::Kind::message;
  r.label = "message";
  r.title = "提示";
  r.text = std::move(text);
  r.detail = "[information, OK, default 1 -> 1]";
  return r;
}

Script parsed(const char* text) {
  Script s = parse_script(text);
  EXPECT_TRUE(s.ok());
  return s;
}

TEST(Player, TranscriptShowsCommandsRecordsAndVerdicts) {
  FakeSession session;
  RecordLine sql{RecordLine::Kind::sql, "sql", "UPDATE t SET a = ? [1]", "", "", {}, ""};
  RecordLine print{RecordLine::Kind::print, "print", "d_bill_print, 1 row", "", "",
                   {"单号 CP0001"},         ""};
  session.records_for["toolbar 保存"] = {box("保存成功！"), sql, print};
  session.cells["dw_1/1/c_sum"] = "117.0000";
  session.cells["dw_1/1/c_memo"] = std::nullopt;
  std::ostringstream out;
  Player player(session, out);
  PlayResult r = player.play_all(parsed("toolbar 保存\n"
                                        "expect-message 保存成功！\n"
                                        "expect dw_1 1 c_sum 117\n"
                                        "expect dw_1 1 c_memo null\n"
                                        "expect dw_1 1 c_sum 118\n")
                                     .commands);
  EXPECT_EQ(out.str(),
            "[1] toolbar 保存\n"
            "    message  提示: 保存成功！  [information, OK, default 1 -> 1]\n"
            "    sql      UPDATE t SET a = ? [1]\n"
            "    print    d_bill_print, 1 row\n"
            "      | 单号 CP0001\n"
            "[2] expect-message 保存成功！\n"
            "    ok\n"
            "[3] expect dw_1 1 c_sum 117\n"
            "    ok\n"
            "[4] expect dw_1 1 c_memo null\n"
            "    ok\n"
            "[5] expect dw_1 1 c_sum 118\n"
            "    FAILED: expected \"118\", got \"117.0000\"\n");
  EXPECT_EQ(r.commands, 5);
  EXPECT_EQ(r.failed_checks, 1);
  EXPECT_FALSE(r.ok());
  EXPECT_FALSE(r.stopped);
}

TEST(Player, ChecksFailWithTheReasonAndPlayOn) {
  struct Case {
    const char* line;
    const char* why;  // "" when the check holds
  };
  const Case cases[] = {
      {"expect dw_1 1 c_memo \"null\"", "expected \"null\", got null"},
      {"expect dw_1 1 c_code null", "expected null, got \"\""},
      {"expect dw_9 1 c_code 1", "no cell dw_9 c_code"},
      {"expect-rows dw_2 3", ""},
      {"expect-rows dw_2 2", "expected 2 rows, got 3"},
      {"expect-rows dw_7 0", "no DataWindow dw_7"},
      {"expect-toolbar 审核 disabled", ""},
      {"expect-toolbar 审核 visible", ""},
      {"expect-toolbar 审核 enabled", "toolbar item \"审核\" is disabled and visible"},
      {"expect-toolbar 作废 hidden", "no toolbar item 作废"},
      {"expect-sql select count(*) from t => 2.0", ""},
      {"expect-sql select count(*) from t => 3", "expected \"3\", got \"2\""},
      {"expect-sql select max(a) from t => null", ""},
      {"expect-message 保存成功！", "no message box was shown"},
      {"expect-no-message", ""},
      {"show dw_5", "no DataWindow dw_5"},
      {"expect-current dw_cur 2 c_sum", ""},
      {"expect-current dw_cur 1 c_sum", "expected \"1 c_sum\", got \"2 c_sum\""},
      {"expect-describe dw_desc c_sum.visible 1", ""},
      {"expect-text dw_text \"\"", ""},
      {"expect-text dw_text null", "expected null, got \"\""},
      {"expect-property nothing text x", "nothing to inspect"},
  };
  for (const Case& c : cases) {
    FakeSession session;
    session.cells["dw_1/1/c_memo"] = std::nullopt;
    session.cells["dw_1/1/c_code"] = "";
    session.rows["dw_2"] = 3;
    session.toolbars["审核"] = {false, true};
    session.queries["select count(*) from t"] = "2";
    session.queries["select max(a) from t"] = std::nullopt;
    session.inspected["dw_cur"] = "2 c_sum";
    session.inspected["dw_desc"] = "1";
    session.inspected["dw_text"] = "";
    std::ostringstream out;
    Player player(session, out);
    PlayResult r = player.play_all(parsed((std::string(c.line) + "\nclose\n").c_str()).commands);
    std::string why = c.why;
    EXPECT_EQ(r.failed_checks, why.empty() ? 0 : 1) << c.line << "\n" << out.str();
    if (!why.empty()) {
      EXPECT_NE(out.str().find("FAILED: " + why + "\n"), std::string::npos) << c.line << "\n"
                                                                            << out.str();
    }
    // A failed check does not end the script.
    ASSERT_EQ(session.performed.size(), 1u) << c.line;
    EXPECT_EQ(session.performed[0], "close");
  }
}

TEST(Player, MessageChecksSeeOnlyBoxesOfTheLatestAction) {
  FakeSession session;
  session.records_for["event ue_a"] = {box("第一"), box("第二")};
  session.takes["event ue_b"] = {1, 0, 0};
  std::ostringstream out;
  Player player(session, out);
  PlayResult r = player.play_all(parsed("event ue_a\n"
                                        "expect-message 第二\n"
                                        "expect dw_1 1 c_x 1\n"  // fails; checks keep the boxes
                                        "expect-message 第二\n"
                                        "answer yes\n"  // queues only: the boxes stay
                                        "expect-message 第二\n"
                                        "event ue_b\n"
                                        "expect-no-message\n"
                                        "expect-message 第二\n")
                                     .commands);
  EXPECT_EQ(r.failed_checks, 2) << out.str();
  EXPECT_NE(out.str().find("[9] expect-message 第二\n    FAILED: no message box was shown"),
            std::string::npos)
      << out.str();
}

TEST(Player, FailedStepStopsTheScript) {
  FakeSession session;
  session.refuse = "click cb_missing";
  std::ostringstream out;
  Player player(session, out);
  PlayResult r = player.play_all(parsed("open w_test\nclick cb_missing\nclose\n").commands);
  EXPECT_TRUE(r.stopped);
  EXPECT_EQ(r.failed_steps, 1);
  EXPECT_EQ(session.performed, (std::vector<std::string>{"open w_test", "click cb_missing"}));
  EXPECT_NE(out.str().find("[2] click cb_missing\n    ERROR: no such control\nstopped:"),
            std::string::npos)
      << out.str();
}

// A step the platform refuses is no failure: the script goes on, and
// `expect-refused` holds only right after such a step.
TEST(Player, ARefusedStepIsReportedAndCanBeExpected) {
  FakeSession session;
  session.locked_out = "edit dw_1 1 c_code 002";
  std::ostringstream out;
  Player player(session, out);
  PlayResult r = player.play_all(
      parsed("edit dw_1 1 c_code 002\nexpect-refused\nedit dw_1 1 c_name x\nexpect-refused\n")
          .commands);
  EXPECT_FALSE(r.stopped);
  EXPECT_EQ(r.failed_steps, 0);
  EXPECT_EQ(r.failed_checks, 1);
  EXPECT_NE(out.str().find("[1] edit dw_1 1 c_code 002\n    refused: dw_1 row 1 c_code cannot be "
                           "entered\n[2] expect-refused\n    ok\n"),
            std::string::npos)
      << out.str();
  EXPECT_NE(out.str().find("[4] expect-refused\n    FAILED: the step before was not refused"),
            std::string::npos)
      << out.str();
}

// A refusal the script does not check with expect-refused fails the run
// before the next action (checks and set-up may come between), and at the
// end of the script too. Failures go to the error stream as well.
//
// What the host did not carry out during an action (a statement the
// database refused: a trigger's abort, a lock held past the wait; a save
// not done: the bill approved meanwhile) refuses the action, however the
// window took it: expect-refused checks it, and so does an expect-message of
// a box shown after it (the window's own report of it), but not one of a box
// shown before it.
TEST(Player, ARefusalNoExpectRefusedChecksFailsTheRun) {
  const RecordLine refused{RecordLine::Kind::sql,
                           "sql",
                           "UPDATE t  -> error: aborted",
                           "",
                           "",
                           {},
                           "the database refused a statement: aborted"};
  const RecordLine rollback_failed{RecordLine::Kind::rollback,
                                   "rollback",
                                   "failed: disk I/O error",
                                   "",
                                   "",
                                   {},
                                   "the database refused the rollback: disk I/O error"};
  const RecordLine not_saved{RecordLine::Kind::other,
                             "not done",
                             "the save of the bill: 该单据已经被其它人审核,不能保存!",
                             "",
                             "",
                             {},
                             "the save of the bill was not done: 该单据已经被其它人审核,不能保存!"};
  const std::vector<RecordLine> reported{box("是否保存？"), refused, box("数据保存失败！")};
  const std::vector<RecordLine> approved_meanwhile{not_saved, box("该单据已经被其它人审核")};
  const std::string locked_out =
      "s.fhs:1: edit dw_1 7 c_code 002: ERROR: the step at line 1 was "
      "refused and no expect-refused checks it\n";
  const std::string by_db =
      "s.fhs:1: toolbar 保存: ERROR: the step at line 1 was refused (the database refused ";
  const std::string not_done =
      "s.fhs:1: toolbar 保存: ERROR: the step at line 1 was refused (the save of the bill was not "
      "done: 该单据已经被其它人审核,不能保存!) and no expect-refused, or expect-message of a box "
      "shown after it, checks it\n";
  struct Case {
    const char* script;
    std::vector<RecordLine> saved;  // what `toolbar 保存` records
    const std::string* error;       // the error stream's start; nullptr: the run passes
  };
  const Case cases[] = {
      {"edit dw_1 7 c_code 002\ntoolbar 保存\n", {}, &locked_out},
      {"edit dw_1 7 c_code 002\n", {}, &locked_out},
      {"edit dw_1 7 c_code 002\nexpect-rows dw_1 1\nanswer yes\nexpect-refused\ntoolbar 保存\n",
       {},
       nullptr},
      {"toolbar 保存\n", reported, &by_db},
      {"toolbar 保存\nexpect-message 数据保存失败！\nanswer yes\ntoolbar 保存\nexpect-refused\n",
       reported, nullptr},
      {"toolbar 保存\nexpect-no-message\nexpect-refused\n", {refused}, nullptr},
      {"toolbar 保存\nexpect-message 是否保存？\nedit dw_1 1 c_name x\n",
       {box("是否保存？"), refused},
       &by_db},
      {"toolbar 保存\n", {rollback_failed}, &by_db},
      {"toolbar 保存\n", approved_meanwhile, &not_done},
      {"toolbar 保存\nexpect-message 该单据已经被其它人审核\nedit dw_1 1 c_name x\n",
       approved_meanwhile, nullptr},
      {"toolbar 保存\nexpect-refused\n", {not_saved}, nullptr},
  };
  for (const Case& c : cases) {
    FakeSession session;
    session.rows["dw_1"] = 1;
    session.locked_out = "edit dw_1 7 c_code 002";
    session.takes["toolbar 保存"] = {1, 0, 0};
    session.records_for["toolbar 保存"] = c.saved;
    std::ostringstream out;
    std::ostringstream errors;
    Player player(session, out);
    player.report_errors_to(errors, "s.fhs");
    PlayResult r = player.play_all(parsed(c.script).commands);
    EXPECT_EQ(r.ok(), c.error == nullptr) << c.script << out.str();
    if (c.error == nullptr) continue;
    EXPECT_TRUE(r.stopped);
    EXPECT_EQ(r.failed_steps, 1);
    EXPECT_EQ(errors.str().substr(0, c.error->size()), *c.error) << errors.str();
    // Nothing after the refused step was played.
    EXPECT_EQ(session.performed.size(), 1u) << c.script;
    const std::string said =
        c.error == &locked_out ? "    refused: dw_1 row 1 c_code cannot be entered\n    ERROR: "
        : c.error == &not_done ? "    refused: the save of the bill was not done: "
                               : "    refused: the database refused ";
    EXPECT_NE(out.str().find(said), std::string::npos) << out.str();
  }
}

// At a prompt a refusal fails its own step as it happens (the person has
// read it; nobody types expect-refused after it), and the next command is
// played with nothing left over from it.
TEST(Player, AtAPromptARefusalFailsItsOwnStepAtOnce) {
  FakeSession session;
  session.rows["dw_1"] = 1;
  session.locked_out = "edit dw_1 7 c_code 002";
  std::ostringstream out;
  std::ostringstream errors;
  Player player(session, out, false);
  player.report_errors_to(errors, "finhost shell");
  player.fail_refusals_at_once();
  std::vector<Command> typed = parsed("edit dw_1 7 c_code 002\ntoolbar 保存\n").commands;
  for (Command& c : typed) c.line = 0;
  EXPECT_FALSE(player.play(typed[0]));
  EXPECT_EQ(
      errors.str(),
      "finhost shell: edit dw_1 7 c_code 002: refused: dw_1 row 1 c_code cannot be entered\n");
  EXPECT_TRUE(player.play(typed[1]));
  EXPECT_EQ(player.result().failed_steps, 1);
  EXPECT_EQ(session.performed,
            (std::vector<std::string>{"edit dw_1 7 c_code 002", "toolbar 保存"}));
  EXPECT_EQ(out.str().find("no expect-refused"), std::string::npos) << out.str();
  // An expect-refused typed right after a refusal takes its failure back.
  EXPECT_FALSE(player.play(typed[0]));
  EXPECT_EQ(player.result().failed_steps, 2);
  Command checked = parsed("expect-refused\n").commands.at(0);
  checked.line = 0;
  EXPECT_TRUE(player.play(checked));
  EXPECT_EQ(player.result().failed_steps, 1);
  // A statement the database refused fails its step alike; an
  // expect-message of the box that reported it, typed next, takes it back.
  session.records_for["click cb_save"] = {RecordLine{RecordLine::Kind::sql,
                                                     "sql",
                                                     "UPDATE t  -> error: locked",
                                                     "",
                                                     "",
                                                     {},
                                                     "the database refused a statement: locked"},
                                          box("数据保存失败！")};
  std::vector<Command> saved = parsed("click cb_save\nexpect-message 数据保存失败！\n").commands;
  for (Command& c : saved) c.line = 0;
  EXPECT_FALSE(player.play(saved[0]));
  EXPECT_EQ(player.result().failed_steps, 2);
  EXPECT_NE(errors.str().find("finhost shell: click cb_save: refused: the database refused a "
                              "statement: locked\n"),
            std::string::npos)
      << errors.str();
  EXPECT_TRUE(player.play(saved[1]));
  EXPECT_EQ(player.result().failed_steps, 1);
}

// An answer, pick or respond belongs to the action it stands before (checks
// and other answer lines between): what that action's questions did not
// take fails it, naming the lines, and is never kept for a later step. An
// answer after the last action fails the script; one left by a step that
// failed anyway is dropped with a note.
TEST(Player, AnAnswerBelongsToTheStepItStandsBefore) {
  struct Case {
    const char* script;
    std::map<std::string, Session::Unused> takes;
    std::vector<std::string> performed;
    const char* errors;
  };
  const Case cases[] = {
      // The yes is not kept for the delete question two steps on.
      {"answer yes\ntab tab_1 2\ntoolbar 作废\n",
       {{"toolbar 作废", {1, 0, 0}}},
       {"answer yes", "tab tab_1 2"},
       "s.fhs:2: tab tab_1 2: ERROR: no question of this step took answer yes (line 1); an "
       "answer is never kept for a later step\n"},
      {"answer yes\nexpect-rows dw_1 1\npick 01\nanswer no\ntoolbar 删除\n",
       {{"toolbar 删除", {2, 1, 0}}},
       {"answer yes", "pick 01", "answer no", "toolbar 删除"},
       ""},
      // Queues are taken oldest first: the later line is the one left.
      {"answer yes\nanswer no\ntoolbar 审核\n",
       {{"toolbar 审核", {1, 0, 0}}},
       {"answer yes", "answer no", "toolbar 审核"},
       "s.fhs:3: toolbar 审核: ERROR: no question of this step took answer no (line 2); an "
       "answer is never kept for a later step\n"},
      {"pick 01\nrespond w_x click cb_ok\nanswer yes\nclick cb_1\n",
       {{"click cb_1", {1, 0, 0}}},
       {"pick 01", "answer yes", "click cb_1"},
       "s.fhs:4: click cb_1: ERROR: no question of this step took pick 01 (line 1), respond w_x "
       "click cb_ok (line 2); an answer is never kept for a later step\n"},
      {"toolbar 保存\nanswer yes\nexpect-rows dw_1 1\npick 01\n",
       {},
       {"toolbar 保存", "answer yes", "pick 01"},
       "s.fhs:2: answer yes: ERROR: no step came after answer yes (line 2), pick 01 (line 4) to "
       "take it\n"},
      {"answer yes\nclick cb_missing\n",
       {},
       {"answer yes", "click cb_missing"},
       "s.fhs:2: click cb_missing: ERROR: no such control\n"},
  };
  for (const Case& c : cases) {
    FakeSession session;
    session.rows["dw_1"] = 1;
    session.refuse = "click cb_missing";
    session.takes = c.takes;
    std::ostringstream out;
    std::ostringstream errors;
    Player player(session, out);
    player.report_errors_to(errors, "s.fhs");
    PlayResult r = player.play_all(parsed(c.script).commands);
    EXPECT_EQ(r.ok(), std::string(c.errors).empty()) << c.script << out.str();
    EXPECT_EQ(session.performed, c.performed) << c.script;
    EXPECT_EQ(errors.str(), c.errors) << c.script;
    EXPECT_EQ(r.failed_steps, std::string(c.errors).empty() ? 0 : 1) << c.script;
  }
  FakeSession session;
  session.refuse = "click cb_missing";
  std::ostringstream out;
  Player player(session, out);
  player.play_all(parsed("answer yes\nclick cb_missing\n").commands);
  EXPECT_NE(out.str().find("    ERROR: no such control\n    dropped: answer yes (line 1) (no "
                           "question of this step took it; an answer is never kept for a later "
                           "step)\n"),
            std::string::npos)
      << out.str();
}

// At a prompt an answer its step did not use is dropped with a note: the
// later question gets no answer from it and is asked. The dropped line was
// not run, so it counts as a failed step, named on the errors by the line of
// the input it was read from.
TEST(Player, AtAPromptAnUnusedAnswerIsDroppedWithANote) {
  FakeSession session;
  session.takes["toolbar 作废"] = {1, 0, 0};
  std::ostringstream out;
  std::ostringstream errors;
  Player player(session, out, false);
  player.report_errors_to(errors, "finhost shell");
  player.fail_refusals_at_once();
  player.drop_unused_answers();
  std::vector<Command> typed = parsed("answer yes\ntab tab_1 2\ntoolbar 作废\npick 01\n").commands;
  for (Command& c : typed) {
    c.input_line = c.line;
    c.line = 0;
  }
  const bool played_ok[] = {true, false, true, true};  // the tab drops the answer before it
  for (std::size_t i = 0; i < typed.size(); ++i) {
    EXPECT_EQ(player.play(typed[i]), played_ok[i]) << typed[i].source;
  }
  EXPECT_EQ(session.got["toolbar 作废"].answers, 0u);
  EXPECT_FALSE(player.settle_answers());
  EXPECT_EQ(player.result().failed_steps, 2);
  EXPECT_EQ(player.result().failed_checks, 0);
  EXPECT_NE(out.str().find("    dropped: answer yes (no question of this step took it; an "
                           "answer is never kept for a later step)\n"),
            std::string::npos)
      << out.str();
  EXPECT_NE(out.str().find("    dropped: pick 01 (no step came after it; an answer is never kept "
                           "for a later step)\n"),
            std::string::npos)
      << out.str();
  // A line that is no command fails as a step.
  player.fail_unplayable("opne w_x", "unknown command \"opne\"; nearest: open", 5);
  EXPECT_EQ(player.result().failed_steps, 3);
  EXPECT_EQ(errors.str(),
            "finhost shell: line 1: answer yes: ERROR: dropped: no question of this step took "
            "it; an answer is never kept for a later step\n"
            "finhost shell: line 4: pick 01: ERROR: dropped: no step came after it; an answer is "
            "never kept for a later step\n"
            "finhost shell: line 5: opne w_x: ERROR: unknown command \"opne\"; nearest: open\n");
}

// Quiet leaves the statements and the redraw switches out, unless a
// statement failed; a failed check is on the error stream as well as in the
// transcript.
TEST(Player, QuietLeavesOutTheStatements) {
  FakeSession session;
  RecordLine ok_sql{RecordLine::Kind::sql, "select", "SELECT 1  -> 1 rows", "", "", {}, ""};
  RecordLine bad_sql{
      RecordLine::Kind::sql, "sql", "UPDATE t  -> error: locked", "", "", {}, "locked"};
  RecordLine redraw{RecordLine::Kind::other, "redraw", "window=w_bill on=0", "", "", {}, ""};
  session.records_for["toolbar 保存"] = {redraw, ok_sql, bad_sql, box("保存成功！")};
  session.rows["dw_1"] = 2;
  std::ostringstream out;
  std::ostringstream errors;
  Player player(session, out);
  player.report_errors_to(errors, "s.fhs");
  PlayResult r = player.play_all(parsed("quiet on\ntoolbar 保存\nexpect-refused\nquiet off\n"
                                        "toolbar 保存\nexpect-refused\nexpect-rows dw_1 3\n")
                                     .commands);
  EXPECT_EQ(r.failed_checks, 1);
  const std::string t = out.str();
  EXPECT_NE(t.find("[2] toolbar 保存\n    sql      UPDATE t  -> error: locked\n    message "),
            std::string::npos)
      << t;
  EXPECT_NE(
      t.find(
          "[5] toolbar 保存\n    redraw   window=w_bill on=0\n    select   SELECT 1  -> 1 rows\n"),
      std::string::npos)
      << t;
  EXPECT_EQ(errors.str(), "s.fhs:7: expect-rows dw_1 3: FAILED: expected 3 rows, got 2\n");
}

TEST(Player, SqlAndShow) {
  FakeSession session;
  std::ostringstream out;
  Player player(session, out);
  PlayResult r = player.play_all(parsed("sql delete from t where a = 'x'\nshow dw_1\n").commands);
  EXPECT_TRUE(r.ok());
  EXPECT_EQ(session.performed, (std::vector<std::string>{"sql:delete from t where a = 'x'"}));
  EXPECT_NE(out.str().find("[2] show dw_1\n    c_code\n    ------\n    001\n"), std::string::npos)
      << out.str();
}

// `show --headings` heads a grid's columns with their headings, and writes
// a free-form one (a bill's master) field by field beside its label;
// --raw asks the session for the stored values.
TEST(Player, ShowHeadingsAsAGridOrAsAForm) {
  FakeSession session;
  session.tables["dw_1"] = {{"#", "c_bill_no", "c_kind"}, {}, {{"1", "CP01", "现金"}}, true};
  session.tables["dw_2"] = {{"#", "c_code"}, {}, {{"1", "A"}, {"2", "B"}}};
  session.headings = {{"dw_1/c_bill_no", "单  号："}, {"dw_2/c_code", "编码"}};
  std::ostringstream out;
  Player player(session, out);
  PlayResult r = player.play_all(
      parsed("show --headings dw_1\nshow --headings dw_2\nshow --raw dw_2\nshow --raw --headings "
             "dw_2\n")
          .commands);
  EXPECT_TRUE(r.ok());
  const std::string t = out.str();
  EXPECT_NE(t.find("[1] show --headings dw_1\n"
                   "    label     column     value\n"
                   "    --------  ---------  -----\n"
                   "    单  号：  c_bill_no  CP01\n"
                   "    c_kind    c_kind     现金\n"),
            std::string::npos)
      << t;
  EXPECT_NE(t.find("[2] show --headings dw_2\n    #  编码\n    -  ----\n    1  A\n    2  B\n"),
            std::string::npos)
      << t;
  EXPECT_EQ(session.raw_reads, (std::vector<bool>{false, false, true, true}));
  EXPECT_EQ(parse_script("show --raw\n").errors.at(0).message, "show --raw needs a DataWindow");
  EXPECT_EQ(parse_script("show --wide dw_1\n").errors.at(0).message,
            "show takes --headings and --raw: \"--wide\"");
}

}  // namespace
}  // namespace fin::host::driver
