/*
 * Checks how a single script line, a whole script, an answer and an expected value are read.
 * Tables of literal texts go through parse_line, and the tests compare the Command it returns, or
 * the reason it writes through its error argument when it returns nothing. A missing result has
 * two meanings that the tests keep apart: with an empty error there was nothing to run, with a
 * filled one the line is bad. Later tests build on that for respond and for parse_script, which
 * gathers commands and errors from one text.
 */
#include "finance/host/driver/script.h"

#include <gtest/gtest.h>

namespace fin::host::driver {
namespace {

// Takes the argument texts alone, so that a case can be written as a plain list of strings. The
// quoted flag of an Arg is lost here, which is why the test on null reads args directly.
std::vector<std::string> texts(const Command& c) {
  std::vector<std::string> out;
  for (const Arg& a : c.args) out.push_back(a.text);
  return out;
}

TEST(ScriptParse, GoodLines) {
  struct Case {
    const char* line;
    CommandKind kind;
    // The arguments as they come out of parsing: enclosing quotes removed, escapes replaced and a
    // trailing comment cut off. An empty list stands for a command given without arguments, such
    // as a bare show.
    std::vector<std::string> args;
  };
  // A '#' starts a comment only outside quotes: the edit of c_memo keeps "#not a comment" as text,
  // while the toolbar line loses its remark. An unquoted sql statement is taken whole, so the
  // quotes in b = "c" stay, but a statement wholly in quotes loses them. expect-sql splits at the
  // => outside the literal, so '=>' stays in the statement and 3 becomes the value. respond has
  // two arguments, the class and the rest as written, with both blanks in "click  cb_exit".
  const Case cases[] = {
      {"login 0001 01", CommandKind::login, {"0001", "01"}},
      {"gvar is_branch null", CommandKind::gvar, {"is_branch", "null"}},
      {"gvar appname \"\"", CommandKind::gvar, {"appname", ""}},
      {"gvar order_valid_day -3", CommandKind::gvar, {"order_valid_day", "-3"}},
      {"  setting pay_auto_set 1  ", CommandKind::setting, {"pay_auto_set", "1"}},
      {"setting supname_addother \"\"", CommandKind::setting, {"supname_addother", ""}},
      {"clock today 2024-02-29", CommandKind::clock, {"today", "2024-02-29"}},
      {"clock now 23:59:59", CommandKind::clock, {"now", "23:59:59"}},
      {"clock server \"2024-03-01 08:00:00\"",
       CommandKind::clock,
       {"server", "2024-03-01 08:00:00"}},
      {"open w_host_test_bill", CommandKind::open, {"w_host_test_bill"}},
      {"open w_host_test_bill \"PI0001/X\"", CommandKind::open, {"w_host_test_bill", "PI0001/X"}},
      {"window w_test", CommandKind::window, {"w_test"}},
      {"toolbar 保存   # save the bill", CommandKind::toolbar, {"保存"}},
      {"event ue_new", CommandKind::event, {"ue_new"}},
      {"edit dw_1 1 c_supplier_no \"供应商 001\"",
       CommandKind::edit,
       {"dw_1", "1", "c_supplier_no", "供应商 001"}},
      {"edit dw_2 3 c_memo \"say \\\"hi\\\" \\\\ #not a comment\"",
       CommandKind::edit,
       {"dw_2", "3", "c_memo", "say \"hi\" \\ #not a comment"}},
      {"tick dw_2 2 c_check", CommandKind::tick, {"dw_2", "2", "c_check"}},
      {"button dw_1 1 b_supplier", CommandKind::button, {"dw_1", "1", "b_supplier"}},
      {"click cb_query", CommandKind::click, {"cb_query"}},
      {"click dw_browse_up 2 c_bill_no", CommandKind::click, {"dw_browse_up", "2", "c_bill_no"}},
      {"dblclick dw_2 0", CommandKind::dblclick, {"dw_2", "0"}},
      {"rclick dw_2 4 c_code", CommandKind::rclick, {"dw_2", "4", "c_code"}},
      {"tab tab_1 2", CommandKind::tab, {"tab_1", "2"}},
      {"key Shift down", CommandKind::key, {"Shift", "down"}},
      {"answer yes", CommandKind::answer, {"yes"}},
      {"answer 7", CommandKind::answer, {"7"}},
      {"pick 001 \"two words\" 3", CommandKind::pick, {"001", "two words", "3"}},
      {"show dw_2", CommandKind::show, {"dw_2"}},
      {"show dw_2 c_code c_sum", CommandKind::show, {"dw_2", "c_code", "c_sum"}},
      {"show", CommandKind::show, {}},
      {"show --headings dw_2 c_code", CommandKind::show, {"--headings", "dw_2", "c_code"}},
      {"expect dw_1 1 c_sum_amount 117.00",
       CommandKind::expect,
       {"dw_1", "1", "c_sum_amount", "117.00"}},
      {"expect-rows dw_2 0", CommandKind::expect_rows, {"dw_2", "0"}},
      {"expect-message \"供应商不存在！\"", CommandKind::expect_message, {"供应商不存在！"}},
      {"expect-message \"保存失败！\\n\\n错误信息：x\"",
       CommandKind::expect_message,
       {"保存失败！\n\n错误信息：x"}},
      {"expect-no-message", CommandKind::expect_no_message, {}},
      {"enter dw_where", CommandKind::enter, {"dw_where"}},
      {"respond w_calendar  click  cb_exit  # a comment",
       CommandKind::respond,
       {"w_calendar", "click  cb_exit"}},
      {"respond w_x expect-message \"a b\"",
       CommandKind::respond,
       {"w_x", "expect-message \"a b\""}},
      {"expect-toolbar 审核 disabled", CommandKind::expect_toolbar, {"审核", "disabled"}},
      {"sql update t set a = 'x # y' where b = \"c\"  # trailing",
       CommandKind::sql,
       {"update t set a = 'x # y' where b = \"c\""}},
      {"sql \"delete from t\"", CommandKind::sql, {"delete from t"}},
      {"expect-sql select count(*) from t where a = '=>' => 3",
       CommandKind::expect_sql,
       {"select count(*) from t where a = '=>'", "3"}},
      {"expect-sql \"select name from t\" => \"张 三\"",
       CommandKind::expect_sql,
       {"select name from t", "张 三"}},
      {"close", CommandKind::close, {}},
      {"resize 1024 768", CommandKind::resize, {"1024", "768"}},
      {"expect-status dw_2 1 newmodified",
       CommandKind::expect_status,
       {"dw_2", "1", "newmodified"}},
      {"expect-status dw_2 1 c_sum datamodified",
       CommandKind::expect_status,
       {"dw_2", "1", "c_sum", "datamodified"}},
      {"expect-describe dw_1 \"c_sum.protect\" 0",
       CommandKind::expect_describe,
       {"dw_1", "c_sum.protect", "0"}},
      {"tree tv_1 \"现金 账户\"", CommandKind::tree, {"tv_1", "现金 账户"}},
      {"screen 800 600", CommandKind::screen, {"800", "600"}},
      {"refuse-registry \"HKEY_CURRENT_USER\\\\Software\\\\ODBC\" Driver",
       CommandKind::refuse_registry,
       {"HKEY_CURRENT_USER\\Software\\ODBC", "Driver"}},
      {"event ue_change_report 3 \"two words\"",
       CommandKind::event,
       {"ue_change_report", "3", "two words"}},
      {"tick cbx_global", CommandKind::tick, {"cbx_global"}},
      {"type sle_filename \"PI in.txt\"", CommandKind::type_text, {"sle_filename", "PI in.txt"}},
      {"choose ddlb_type 出库", CommandKind::choose, {"ddlb_type", "出库"}},
      {"choose dw_2 1 c_charge_no F1", CommandKind::choose, {"dw_2", "1", "c_charge_no", "F1"}},
      {"press dw_2 KeyDownArrow!", CommandKind::press, {"dw_2", "KeyDownArrow!"}},
      {"press dw_2 esc", CommandKind::press, {"dw_2", "esc"}},
      {"press dw_1 KeyA!", CommandKind::press, {"dw_1", "KeyA!"}},
      {"press dw_1 F12", CommandKind::press, {"dw_1", "F12"}},
      {"key ctrl down", CommandKind::key, {"ctrl", "down"}},
      {"key leftbutton up", CommandKind::key, {"leftbutton", "up"}},
      // One statement: a ';' ends it, in a literal it is text.
      {"race \"update t set a = 'x;y' where b = 1;  \"",
       CommandKind::race,
       {"update t set a = 'x;y' where b = 1;  "}},
      {"race \"delete from t; -- the one statement\"",
       CommandKind::race,
       {"delete from t; -- the one statement"}},
      // A ';' in a comment, a quoted name or a trigger's body ends nothing.
      {"race \"update t set a = 1 -- not; a second\"",
       CommandKind::race,
       {"update t set a = 1 -- not; a second"}},
      {"race \"update \\\"t;u\\\" set a = 1 /* ; */\"",
       CommandKind::race,
       {"update \"t;u\" set a = 1 /* ; */"}},
      {"race \"create trigger g after insert on t begin delete from u; end;\"",
       CommandKind::race,
       {"create trigger g after insert on t begin delete from u; end;"}},
      {"expect-print rows 0", CommandKind::expect_print, {"rows", "0"}},
      {"expect-print field c_title \"a b\"",
       CommandKind::expect_print,
       {"field", "c_title", "a b"}},
      {"expect-print cell 2 c_sum 1.5", CommandKind::expect_print, {"cell", "2", "c_sum", "1.5"}},
      {"expect-sheet w_host_test_bill PI0001",
       CommandKind::expect_sheet,
       {"w_host_test_bill", "PI0001"}},
  };
  for (const Case& c : cases) {
    std::string error;
    std::optional<Command> cmd = parse_line(c.line, 5, error);
    // This has to be an ASSERT because the checks below dereference cmd. It leaves the test at the
    // first refused line, so later cases are not tried until that one passes; the EXPECT checks
    // let the loop go on.
    ASSERT_TRUE(cmd.has_value()) << c.line << ": " << error;
    EXPECT_EQ(cmd->kind, c.kind) << c.line;
    EXPECT_EQ(texts(*cmd), c.args) << c.line;
    // parse_line sees one line and cannot count; it must hand back the number it was given, here 5
    // for each case.
    EXPECT_EQ(cmd->line, 5);
  }
}

// A bare null and a quoted "null" have the same text, so only the quoted flag can tell a null
// value from the word. The gvar cases depend on the same difference: is_branch takes null but
// refuses "null".
TEST(ScriptParse, QuotedKeepsNullApartFromText) {
  std::string error;
  auto bare = parse_line("expect dw_1 1 c_memo null", 1, error);
  auto quoted = parse_line("expect dw_1 1 c_memo \"null\"", 1, error);
  // Both must hold a command before args is read; index 3 is the value, after the DataWindow, the
  // row and the column.
  ASSERT_TRUE(bare && quoted);
  EXPECT_FALSE(bare->args[3].quoted);
  EXPECT_TRUE(quoted->args[3].quoted);
}

// Nothing to run is not an error, so parse_line gives neither a command nor a message for such
// lines.
TEST(ScriptParse, BlankAndCommentLinesAreNotCommands) {
  for (const char* line : {"", "   ", "# only a comment", "   # indented comment", "\t"}) {
    // Starting from a filled string shows that parse_line clears the message itself. Were it left
    // alone, a caller that reuses one string would take an earlier line's error for this one's.
    std::string error = "stale";
    EXPECT_FALSE(parse_line(line, 1, error).has_value()) << line;
    EXPECT_EQ(error, "") << line;
  }
}

TEST(ScriptParse, BadLinesSayWhy) {
  struct Case {
    const char* line;
    const char* message_part;
  };
  // Many limits sit just past cases accepted above: 2023-02-29 is refused though 2024-02-29 is a
  // leap day, 24:00:00 though 23:59:59 passes, and edit refuses row 0 while dblclick takes it and
  // refuses -1. Names are checked as the line is read, with a suggestion for a near miss, such as
  // open for "opne". The command inside a respond is checked then too, and its message gets the
  // prefix "respond: ". For race, "delete from t;delete from u;" is refused because a second
  // statement follows the first ';'.
  const Case cases[] = {
      {"opne w_test", "unknown command \"opne\"; nearest: open"},
      {"expect-row dw_1 1", "unknown command \"expect-row\"; nearest: expect-rows"},
      {"frobnicate", "unknown command \"frobnicate\""},
      {"show --headings", "show --headings needs a DataWindow"},
      {"login 0001", "usage: login OPERATOR BRANCH"},
      {"open", "usage: open CLASS [PARM]"},
      {"open a b c", "usage: open CLASS [PARM]"},
      {"close now", "usage: close"},
      {"edit dw_1 0 c_code 1", "row must be a number from 1"},
      {"edit dw_1 x c_code 1", "row must be a number from 1"},
      {"expect dw_1 -1 c_code 1", "row must be a number from 1"},
      {"dblclick dw_2 -1", "row must be a number from 0"},
      {"expect-rows dw_2 many", "count must be a number from 0"},
      {"key Shift pressed", "key state must be down or up"},
      {"answer maybe", "answer must be ok, yes, no"},
      {"expect-toolbar 保存 greyed", "toolbar state must be"},
      {"clock today 2023-02-29", "clock today needs a date"},
      {"clock today 2024-13-01", "clock today needs a date"},
      {"clock now 24:00:00", "clock now needs a time"},
      {"clock server 2024-01-01T10:00:00", "clock server needs"},
      {"clock tomorrow 2024-01-01", "clock must be today, now or server"},
      {"edit dw_1 1 c_memo \"open", "unterminated quote"},
      {"edit dw_1 1 c_memo \"a\"b", "a closing quote must end its argument"},
      {"edit dw_1 1 c_memo a\"b\"", "a quote must start its argument"},
      {"edit dw_1 1 c_memo \"\\t\"", "unknown escape"},
      {"event \"\"", "empty name"},
      {"sql", "missing SQL statement"},
      {"sql   # nothing but a comment", "missing SQL statement"},
      {"sql \"select 1\" extra", "quoted statement must be the only text"},
      {"expect-sql select 1", "needs \"=> VALUE\""},
      {"expect-sql => 1", "missing SQL statement"},
      {"expect-sql select 1 =>", "exactly one value"},
      {"expect-sql select 1 => 1 2", "exactly one value"},
      {"resize 0 768", "size must be a number from 1"},
      {"expect-status dw_2 1 changed", "status must be new, newmodified"},
      {"expect-status dw_2 0 new", "row must be a number from 1"},
      {"screen 800", "usage: screen WIDTH HEIGHT"},
      {"refuse-registry", "usage: refuse-registry KEY [VALUENAME]"},
      {"enter", "usage: enter DW"},
      {"respond w_x", "usage: respond CLASS COMMAND..."},
      {"respond w_x clik cb_exit", "respond: unknown command \"clik\""},
      {"respond w_x edit dw_1 0 c 1", "respond: row must be a number from 1"},
      {"respond w_x respond w_y close", "cannot queue another respond"},
      {"tick dw_2 1", "usage: tick DW ROW COLUMN | tick CONTROL"},
      {"click dw_2 two", "row must be a number from 1"},
      {"type sle_name", "usage: type CONTROL TEXT | type DW ROW COLUMN TEXT"},
      {"type dw_2 1 c_sum", "usage: type CONTROL TEXT | type DW ROW COLUMN TEXT"},
      {"type dw_2 one c_sum 5", "row must be a number from 1"},
      {"choose dw_2 1 c_charge_no", "usage: choose CONTROL ITEM | choose DW ROW COLUMN ITEM"},
      {"choose dw_2 0 c_charge_no F1", "row must be a number from 1"},
      {"press dw_2", "usage: press DW KEY"},
      // A key name the host does not know presses nothing; the keys are listed.
      {"press dw_2 nosuchkey", "no key \"nosuchkey\" (the keys: a b c"},
      {"press dw_2 KeyEntr!", "no key \"KeyEntr!\"; nearest: enter (the keys: "},
      {"press dw_2 dwonarrow", "nearest: downarrow"},
      {"key shfit down", "no key \"shfit\"; nearest: shift"},
      {"respond w_x press dw_1 nosuchkey", "respond: no key \"nosuchkey\""},
      // Another session's commit is one statement, refused as the line is read.
      {"race \"update t set a = 1; update u set b = 2\"",
       "race takes one statement, another session's one commit: \"update u set b = 2\" follows "
       "the first"},
      {"race \"delete from t;delete from u;\"", "\"delete from u;\" follows the first"},
      {"race \"delete from t; -- c\\ndelete from u\"", "\"-- c\ndelete from u\" follows"},
      // A text without a statement would commit nothing.
      {"race \"\"", "race needs a statement, another session's one commit: \"\" holds none"},
      {"race \"  ;  \"", "holds none"},
      {"race \"-- a; comment\"", "holds none"},
      {"race \"/* only */ ;\"", "holds none"},
      {"expect-print pages 1", "expect-print reads layout, title"},
      {"expect-print rows", "usage: expect-print"},
      {"expect-print rows many", "count must be a number from 0"},
      {"expect-print field c_title", "expect-print field takes 2 arguments"},
      {"expect-print layout a b", "expect-print layout takes 1 value"},
      {"expect-print cell 0 c_sum 1", "row must be a number from 1"},
      {"expect-sheet", "usage: expect-sheet CLASS [PARM]"},
      {"gvar is_brnch true", "gvar has no member \"is_brnch\""},
      {"gvar is_branch yes", "gvar is_branch takes true, false or null"},
      {"gvar is_branch \"null\"", "gvar is_branch takes true, false or null"},
      {"gvar gb_is_displayonly_supname null", "takes true or false"},
      {"gvar c_query_day 1.5", "gvar c_query_day takes a whole number"},
      {"gvar appname", "usage: gvar MEMBER VALUE"},
  };
  for (const Case& c : cases) {
    std::string error;
    // Both checks are EXPECTs, so one run reports every line whose result or message is wrong.
    EXPECT_FALSE(parse_line(c.line, 1, error).has_value()) << c.line;
    EXPECT_NE(error.find(c.message_part), std::string::npos) << c.line << " gave: " << error;
  }
}

// A respond line holds another command. parse_line keeps it as raw text in the second argument,
// and responded_command turns that into a Command of its own, with the quotes resolved at that
// point.
TEST(ScriptParse, RespondKeepsItsCommandForLater) {
  std::string error;
  std::optional<Command> respond = parse_line("respond w_x edit dw_1 2 c_memo \"x y\"", 7, error);
  ASSERT_TRUE(respond.has_value()) << error;
  std::optional<Command> queued = responded_command(*respond);
  ASSERT_TRUE(queued.has_value());
  EXPECT_EQ(queued->kind, CommandKind::edit);
  // The queued command carries the number of its respond line, so a failure when it runs can be
  // reported at the right place in the script.
  EXPECT_EQ(queued->line, 7);
  EXPECT_EQ(queued->arg(3), "x y");
}

// A bad line does not stop parse_script. It goes on to the end, so all errors can be shown
// together, and good lines after a bad one still become commands.
TEST(ScriptParse, WholeScriptListsEveryBadLineAndKeepsLineNumbers) {
  // The text has seven lines: a comment behind a UTF-8 byte order mark, a command ending in CR LF,
  // an empty line, bad lines at 4 and 6, and good ones at 5 and 7, the last without a line break.
  // Skipped and bad lines count too, so the commands must be at 2, 5 and 7.
  const char* text =
      "\xEF\xBB\xBF# walkthrough\n"
      "open w_test\r\n"
      "\n"
      "edit dw_1 zero c_code 1\n"
      "toolbar 保存\n"
      "frobnicate\n"
      "close";
  Script s = parse_script(text);
  ASSERT_EQ(s.errors.size(), 2u);
  EXPECT_EQ(s.errors[0].line, 4);
  EXPECT_EQ(s.errors[1].line, 6);
  ASSERT_EQ(s.commands.size(), 3u);
  EXPECT_EQ(s.commands[0].line, 2);
  // source is the line without its ending; a CR left over from CR LF would fail here.
  EXPECT_EQ(s.commands[0].source, "open w_test");
  EXPECT_EQ(s.commands[1].line, 5);
  EXPECT_EQ(s.commands[2].kind, CommandKind::close);
  EXPECT_EQ(s.commands[2].line, 7);
}

// Answers are read without regard to case, and y and n do for yes and no. A whole number, also a
// negative one, is an answer by number; empty text, a fraction or an unknown word is none.
TEST(ScriptAnswers, NamesAndNumbers) {
  struct Case {
    const char* text;
    std::optional<AnswerName> name;
    long long number;
  };
  const Case cases[] = {
      {"ok", AnswerName::ok, 0},       {"cancel", AnswerName::cancel, 0},
      {"abort", AnswerName::abort, 0}, {"7", AnswerName::number, 7},
      {"-1", AnswerName::number, -1},  {"0", AnswerName::number, 0},
      {"Yes", AnswerName::yes, 0},     {"Y", AnswerName::yes, 0},
      {"n", AnswerName::no, 0},        {"CANCEL", AnswerName::cancel, 0},
      {"", std::nullopt, 0},           {"1.5", std::nullopt, 0},
      {"maybe", std::nullopt, 0},
  };
  for (const Case& c : cases) {
    std::optional<Answer> a = parse_answer(c.text);
    // Compares only whether each side has a value. After it and the continue below, both hold one,
    // so a and c.name can be dereferenced.
    ASSERT_EQ(a.has_value(), c.name.has_value()) << c.text;
    if (!a) continue;
    EXPECT_EQ(a->name, *c.name) << c.text;
    EXPECT_EQ(a->number, c.number) << c.text;
  }
}

// Two plain decimal numbers match by value, so a plus sign, leading zeros and trailing zeros do
// not matter: "12.5" matches "+012.50", and "0" matches "-0.00". There is no tolerance, as
// "1.0001" against "1" shows. Other text has to be equal to the letter, case included.
TEST(ScriptValues, NumbersCompareNumericallyOtherTextExactly) {
  struct Case {
    const char* expected;
    const char* actual;
    bool match;
  };
  // "1e2" is not taken as a number, so it does not match "100", and empty text does not pass as
  // "0".
  const Case cases[] = {
      {"117", "117.0000", true},
      {"12.5", "+012.50", true},
      {"0", "-0.00", true},
      {".5", "0.5", true},
      {"-3", "3", false},
      {"1.0001", "1", false},
      {"abc", "abc", true},
      {"abc", "ABC", false},
      {"1e2", "100", false},
      {"001", "001", true},
      {"", "", true},
      {"", "0", false},
      {"2024-01-01", "2024-01-01", true},
      {"供应商", "供应商", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(values_match(c.expected, c.actual), c.match) << c.expected << " vs " << c.actual;
  }
}

}  // namespace
}  // namespace fin::host::driver
