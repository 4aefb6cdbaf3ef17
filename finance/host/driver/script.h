// Session scripts: the line language that `finhost run` plays and `finhost
// shell` reads at its prompt. One command per line; `#` outside quotes starts
// a comment; an argument with blanks is written in double quotes ("\"",
// "\\" and "\n" escape inside them).
//
// Parsing is complete before anything is played: a script with a bad line is
// reported line by line and never half-run. The parser checks the shape of
// every argument it can (counts, row numbers, keywords, dates and times) so
// that a typo fails at its own line, not as a puzzling failure further on.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fin::host::driver {

enum class CommandKind {
  login,           // login OPERATOR BRANCH
  setting,         // setting KEY VALUE
  clock,           // clock today|now|server VALUE
  open,            // open CLASS [PARM]
  window,          // window CLASS
  toolbar,         // toolbar CAPTION
  event,           // event NAME [ARG...]
  edit,            // edit DW ROW COLUMN TEXT
  tick,            // tick DW ROW COLUMN | tick CONTROL (a check box or radio button)
  button,          // button DW ROW OBJECT
  click,           // click CONTROL | click DW ROW [COLUMN]
  dblclick,        // dblclick DW ROW [COLUMN]
  rclick,          // rclick DW ROW [COLUMN]
  tab,             // tab CONTROL PAGE
  key,             // key KEY down|up
  answer,          // answer ok|yes|no|cancel|retry|ignore|abort|NUMBER
  pick,            // pick VALUE...
  show,            // show [--headings] [--raw] [DW [COLUMN...]] (no DW: the window's picture)
  expect,          // expect DW ROW COLUMN VALUE
  expect_rows,     // expect-rows DW N
  expect_message,  // expect-message TEXT
  expect_no_message,
  expect_toolbar,  // expect-toolbar CAPTION enabled|disabled|visible|hidden
  sql,             // sql STATEMENT
  race,            // race STATEMENT (another session's commit just before the next write lock)
  expect_sql,      // expect-sql STATEMENT => VALUE
  close,
  resize,           // resize WIDTH HEIGHT (the current window, as a user drags it)
  tree,             // tree CONTROL LABEL (select an item by its label)
  screen,           // screen WIDTH HEIGHT (pixels, for getenvironment)
  refuse_registry,  // refuse-registry KEY [VALUENAME]
  expect_describe,  // expect-describe DW EXPRESSION VALUE
  expect_status,    // expect-status DW ROW [COLUMN] new|newmodified|notmodified|datamodified
  expect_current,   // expect-current DW ROW COLUMN (the current row and column)
  expect_text,      // expect-text DW TEXT (the pending edit text)
  expect_property,  // expect-property CONTROL|window PROPERTY VALUE
  enter,            // enter DW (the Enter key in a DataWindow: its ue_enter_tab)
  respond,          // respond CLASS COMMAND... (played while that response window is open)
  type_text,        // type CONTROL TEXT (a single-line edit or an edit mask), or
                    // type DW ROW COLUMN TEXT (typed into a cell, not left: a pending edit)
  choose,        // choose CONTROL ITEM (a drop-down list box) or DW ROW COLUMN ITEM (a cell's list)
  press,         // press DW KEY (a key pressed in a DataWindow)
  expect_print,  // expect-print WHAT [ARG...] VALUE (the latest print request)
  expect_sheet,  // expect-sheet CLASS [PARM] (a window the last action opened)
  expect_refused,  // expect-refused (the step before was refused as the platform would)
  gvar,            // gvar MEMBER VALUE (a member of the host's global object, for a test)
  quiet,           // quiet on|off (leave the statements out of the transcript)
};

// One argument as written. `quoted` tells `null` (no value) from "null" (the
// text) where a command compares values.
struct Arg {
  std::string text;
  bool quoted = false;

  bool operator==(const Arg&) const = default;
};

struct Command {
  CommandKind kind = CommandKind::close;
  int line = 0;           // 1-based line in the script; 0 when typed at a prompt
  std::string source;     // the line as written, without its comment
  std::vector<Arg> args;  // arguments after the command name
  // Typed: the line of the shell's input it was read from, when that input
  // is no terminal (a pipe, a file); 0 otherwise.
  int input_line = 0;

  const std::string& arg(std::size_t i) const { return args.at(i).text; }
};

struct ParseError {
  int line = 0;
  std::string message;
  std::string source;  // the line as written, without its surrounding blanks
};

struct Script {
  std::vector<Command> commands;
  std::vector<ParseError> errors;

  bool ok() const { return errors.empty(); }
};

// The written name of a command ("expect-rows" for CommandKind::expect_rows).
std::string_view command_name(CommandKind kind);

// Parses one line. Returns nothing for a blank or comment-only line; sets
// `error` and returns nothing for a bad line.
std::optional<Command> parse_line(std::string_view line, int line_no, std::string& error);

// The command a `respond` line queues, parsed from its text (checked when
// the `respond` line itself was parsed).
std::optional<Command> responded_command(const Command& respond);

// The usage line of every command, one a line, for `finhost help`.
std::string command_help();

// One command's usage and what it does, for `help COMMAND`; nothing for a
// word that is no command.
std::optional<std::string> command_help(std::string_view word);

// The name of every command, in the order `help` lists them.
std::vector<std::string> command_names();

// Parses a whole script; every bad line is listed, in order.
Script parse_script(std::string_view text);

// The members of the host's global object that `gvar` sets, and what each
// takes: any text, true|false, true|false|null, or a whole number.
enum class GvarKind { text, flag, nullable_flag, number };
std::optional<GvarKind> gvar_member(std::string_view name);

// Message-box answers: a button by name or a raw button number (any integer,
// so that "other value" paths can be played).
enum class AnswerName { ok, yes, no, cancel, retry, ignore, abort, number };

struct Answer {
  AnswerName name = AnswerName::number;
  long long number = 0;  // the button number when name == number
};

std::optional<Answer> parse_answer(std::string_view text);

// Checks of the clock values: "yyyy-mm-dd", "hh:mm:ss", "yyyy-mm-dd hh:mm:ss".
bool is_date_text(std::string_view text);
bool is_time_text(std::string_view text);
bool is_datetime_text(std::string_view text);

// Compares a shown value with an expected one: numbers numerically (exactly,
// as decimal text: "12.50" equals "12.5" and "+012.5"), anything else as text.
bool values_match(std::string_view expected, std::string_view actual);

// The statements of an SQL text as SQLite reads it, each with what leads to
// it (blanks, comments) and its ';' when it has one: a ';' inside a literal,
// a quoted name, a comment or a trigger's body ends nothing, and a piece of
// blanks, comments and ';' alone is no statement.
std::vector<std::string> sql_statements(std::string_view text);

}  // namespace fin::host::driver
