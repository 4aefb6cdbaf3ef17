// Parser of session scripts. Lines are tokenised with double quotes and
// backslash escapes; `sql` and `expect-sql` keep their statement as written
// (single-quoted SQL literals may hold anything, `#` included), unless the
// statement is one double-quoted argument.
#include "finance/host/driver/script.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>

#include "finance/host/driver/nearest.h"
#include "finance/host/svc/keys.h"
#include "finance/host/value/ascii.h"
#include "finance/host/value/datetime.h"

namespace fin::host::driver {
namespace {

// Turns script text into a list of commands plus a list of per-line errors. parse_script cuts the
// text into lines and gives each to parse_line, which looks the first word up in the table of
// syntaxes(), cuts the comment, splits the rest into arguments and runs the table's check for each
// position, then the checks that need several arguments at once. The name and help functions read
// the same table, so a new entry is parsed, listed and explained together. Errors travel as text:
// a check returns "" for a good argument, and parse_line returns nullopt with an empty error for a
// blank or comment line but with a text for a bad one. The later functions judge answers, dates,
// times, compared values and SQL text, and parts of them serve the argument checks as well.
bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Returns a view into the caller's characters, not a copy, so the result lives only as long as
// they do. A text of blanks alone gives an empty view.
std::string_view trim(std::string_view s) {
  while (!s.empty() && is_blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_blank(s.back())) s.remove_suffix(1);
  return s;
}

// Calls `visit(i)` for each position i of `s` outside double quotes (in
// which a backslash escapes the next character) and, with `single_quotes`,
// outside single quotes; stops at the first `visit` that returns true.
template <class Visit>
void for_each_unquoted(std::string_view s, bool single_quotes, Visit visit) {
  bool in_double = false;
  bool in_single = false;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (in_double) {
      // The escaped character is skipped here, so \" does not end the quote. A backslash that is
      // the very last character has nothing to skip and leaves the quote open.
      if (c == '\\' && i + 1 < s.size()) {
        ++i;
      } else if (c == '"') {
        in_double = false;
      }
    } else if (in_single) {
      // A doubled quote inside an SQL literal needs no case of its own: in 'it''s' the second
      // quote closes the literal and the third opens it again at once, so no position between them
      // is visited.
      if (c == '\'') in_single = false;
    } else if (c == '"') {
      in_double = true;
    } else if (c == '\'' && single_quotes) {
      in_single = true;
    } else if (visit(i)) {
      return;
    }
  }
}

// Cuts a trailing comment: the first `#` outside double quotes (and, for SQL
// text, outside single quotes).
std::string_view strip_comment(std::string_view line, bool sql_quotes) {
  // With no comment found the cut stays at the end and the whole line comes back. A # behind a
  // quote that is never closed is not visited either, so it stays in the line and the tokenizer
  // gets to report the quote.
  std::size_t cut = line.size();
  for_each_unquoted(line, sql_quotes, [&](std::size_t i) {
    if (line[i] != '#') return false;
    cut = i;
    return true;
  });
  return line.substr(0, cut);
}

// Appends the arguments of `text` to `out` without clearing it. Empty or blank text succeeds and
// adds nothing. On failure the arguments before the bad one are already in `out`, so a caller must
// drop them when it sees false.
bool tokenize(std::string_view text, std::vector<Arg>& out, std::string& error) {
  std::size_t i = 0;
  while (true) {
    while (i < text.size() && is_blank(text[i])) ++i;
    if (i >= text.size()) return true;
    Arg arg;
    if (text[i] == '"') {
      // The flag keeps apart what the text alone cannot: a quoted "null" or "true" is a string,
      // the bare word is a value, and check_gvar relies on the difference.
      arg.quoted = true;
      ++i;
      bool closed = false;
      while (i < text.size()) {
        // The index moves past the character as it is read, so after the closing quote it already
        // stands on whatever follows, which the check after the loop needs.
        char c = text[i++];
        if (c == '"') {
          closed = true;
          break;
        }
        if (c == '\\') {
          // The length is tested first because a backslash may be the last character of the text.
          // Any escape outside the four is refused instead of being kept literally, so a Windows
          // path in quotes needs each backslash doubled.
          if (i >= text.size() ||
              (text[i] != '"' && text[i] != '\\' && text[i] != 'n' && text[i] != 'r')) {
            error = "unknown escape in quoted argument (\\\", \\\\, \\n and \\r are allowed)";
            return false;
          }
          // The index still stands on the escape letter here: n and r become control characters,
          // while a quote or a backslash stands for itself. The step after it keeps the letter
          // from being read again.
          c = text[i] == 'n' ? '\n' : text[i] == 'r' ? '\r' : text[i];
          ++i;
        }
        arg.text.push_back(c);
      }
      if (!closed) {
        error = "unterminated quote";
        return false;
      }
      // Text glued to a closing quote, as in "a"b, is refused rather than joined or split in two,
      // so a misplaced quote cannot silently change the number of arguments.
      if (i < text.size() && !is_blank(text[i])) {
        error = "a closing quote must end its argument";
        return false;
      }
    } else {
      // Outside quotes a backslash is an ordinary character, so C:\data stays as typed. The blank
      // test before the loop guarantees at least one character here, which is why only a quoted
      // argument can be empty.
      while (i < text.size() && !is_blank(text[i])) {
        if (text[i] == '"') {
          error = "a quote must start its argument";
          return false;
        }
        arg.text.push_back(text[i++]);
      }
    }
    out.push_back(std::move(arg));
  }
}

// A statement written as the rest of the line, or as one quoted argument.
bool statement_text(std::string_view rest, Arg& out, std::string& error) {
  // The text arrives with the blank after the command word, or the one before the arrow, still
  // attached. Trimming first lets the test for a leading double quote see the statement's own
  // first character.
  rest = trim(rest);
  if (rest.empty()) {
    error = "missing SQL statement";
    return false;
  }
  if (rest.front() == '"') {
    std::vector<Arg> args;
    if (!tokenize(rest, args, error)) return false;
    // Several arguments mean that more text followed the closing quote after a blank, as in
    // "select 1" x. Text with no blank before it has already failed in tokenize.
    if (args.size() != 1) {
      error = "a quoted statement must be the only text before its end";
      return false;
    }
    out = args[0];
  } else {
    out = Arg{std::string(rest), false};
  }
  // Catches a quoted argument that is empty or holds only blanks, such as "  ", which passes the
  // earlier test because its quotes are characters too.
  if (trim(out.text).empty()) {
    error = "missing SQL statement";
    return false;
  }
  return true;
}

// The position of the last "=>" outside quotes, or npos.
std::size_t find_arrow(std::string_view s) {
  std::size_t found = std::string_view::npos;
  // The visitor returns false every time, so the scan runs to the end and the last match wins: in
  // `select a => b => 3` the second arrow is the separator. Arrows inside either kind of quotes
  // are not visited and can appear in a literal or in a quoted value.
  for_each_unquoted(s, true, [&](std::size_t i) {
    if (s[i] == '=' && i + 1 < s.size() && s[i + 1] == '>') found = i;
    return false;
  });
  return found;
}

// Reads a whole decimal number that fills all of `s`. A number too large for long long fails
// through `ec`, and trailing text such as 12a fails because `p` stops before the end. `out` may
// have been written in that last case, so callers must look at the result first.
bool parse_int(std::string_view s, long long& out) {
  // std::from_chars accepts a leading minus but not a plus, so the plus is taken off by hand; a
  // lone + is then empty and refused.
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (s.empty()) return false;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}

// Tests the exact length as well as the characters, and only ASCII digits whatever the locale, so
// to_int can run on the text without checks of its own.
bool is_digits(std::string_view s, std::size_t n) {
  return s.size() == n &&
         std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Needs digits only and few of them, since nothing here checks the characters or an overflow; the
// date and time checks pass at most four after is_digits. Leading zeros do no harm: "07" gives 7.
int to_int(std::string_view s) {
  int v = 0;
  for (char c : s) v = v * 10 + (c - '0');
  return v;
}

// A check of one argument; returns an error text or "".
using ArgCheck = std::string (*)(const Arg&);

// Accepts anything. It is also a stopper in the table: an unset position repeats the last check
// before it, so {name, any} leaves all later arguments free, while {name} alone would demand that
// each be non-empty.
std::string any(const Arg&) { return ""; }

// "" for a whole number from `least`; else what the argument (`what`) must be.
std::string number_from(const Arg& a, long long least, const char* what) {
  long long v = 0;
  // Text that is no number and a number below the least share one message, so row 0 gives: row
  // must be a number from 1: "0".
  if (parse_int(a.text, v) && v >= least) return "";
  return std::string(what) + " must be a number from " + std::to_string(least) + ": \"" + a.text +
         "\"";
}

// Rows count from 1. Besides its places in the table, parse_line calls this itself for the cell
// forms of type, choose and expect-print, where only the argument count or an earlier word tells
// that a position is a row.
std::string row_number(const Arg& a) { return number_from(a, 1, "row"); }
// Double and right clicks may land on the header or below the rows: row 0.
std::string row_or_zero(const Arg& a) { return number_from(a, 0, "row"); }
// Zero is allowed, so a script can check that a DataWindow or a print has no rows.
std::string count(const Arg& a) { return number_from(a, 0, "count"); }
std::string pixels(const Arg& a) { return number_from(a, 1, "size"); }

// A page may be given by number, name or caption, so the parser can refuse only an empty text and
// leaves the rest to the step itself.
std::string page(const Arg& a) {
  if (a.text.empty()) return "missing page";
  return "";
}

std::string key_state(const Arg& a) {
  if (a.text == "down" || a.text == "up") return "";
  return "key state must be down or up: \"" + a.text + "\"";
}

// A key of the keyboard or mouse in any spelling the host knows
// ("enter", "KeyEnter!", "esc", "ctrl"); another word names nothing to press.
std::string key_text(const Arg& a) {
  if (svc::is_key(a.text)) return "";
  std::string names;
  // The list of keys is built only once a name has been refused, so the usual path pays nothing
  // for it.
  for (const std::string& k : svc::key_names()) names += (names.empty() ? "" : " ") + k;
  return with_nearest("no key \"" + a.text + "\"", svc::key_name(a.text), svc::key_names()) +
         " (the keys: " + names + ")";
}

// Another session's commit is one statement: a second one would run after
// the first had committed, or not at all, while the step's own write waits.
// A text of blanks and comments alone holds none, and would commit nothing.
std::string one_statement(const Arg& a) {
  // The split is done by SQLite's own rules, so a semicolon inside a literal or a trigger's body
  // does not count as a second statement, and a trailing semicolon adds none.
  const std::vector<std::string> found = sql_statements(a.text);
  if (found.empty()) {
    return "race needs a statement, another session's one commit: \"" + a.text + "\" holds none";
  }
  if (found.size() > 1) {
    // The second piece begins right after the first one's semicolon and so carries the blank
    // between them; trimming keeps it out of the message. From `delete from a; delete from b` the
    // text shown is `delete from b`.
    return "race takes one statement, another session's one commit: \"" +
           std::string(trim(found[1])) + "\" follows the first; queue each with a race of its own";
  }
  return "";
}

std::string toolbar_state(const Arg& a) {
  static constexpr std::array<std::string_view, 4> states{"enabled", "disabled", "visible",
                                                          "hidden"};
  if (std::find(states.begin(), states.end(), a.text) != states.end()) return "";
  return "toolbar state must be enabled, disabled, visible or hidden: \"" + a.text + "\"";
}

// Asks parse_answer itself, so the words accepted when the script is read are exactly those it can
// turn into an answer later.
std::string answer_text(const Arg& a) {
  if (parse_answer(a.text)) return "";
  return "answer must be ok, yes, no, cancel, retry, ignore, abort or a number: \"" + a.text + "\"";
}

std::string on_off(const Arg& a) {
  if (a.text == "on" || a.text == "off") return "";
  return "must be on or off: \"" + a.text + "\"";
}

// Only a quoted "" can fail here, as the tokenizer makes no empty bare argument. Whether the name
// exists is not known while parsing.
std::string name(const Arg& a) {
  if (a.text.empty()) return "empty name";
  return "";
}

// What of a print request `expect-print` reads, and how many arguments
// follow the word (the value included).
std::size_t print_what_args(std::string_view what) {
  // The numbers returned count what follows the word: one for a value alone, two for a name and
  // its value, three for a cell's row, column and value. Zero doubles as the sign of an unknown
  // word, which print_what depends on, so no real word may return it.
  static constexpr std::array<std::string_view, 6> plain{"layout", "title",  "kind",
                                                         "rows",   "modify", "condition"};
  if (std::find(plain.begin(), plain.end(), what) != plain.end()) return 1;
  if (what == "field" || what == "text" || what == "heading" || what == "total") return 2;
  if (what == "cell") return 3;
  return 0;
}

std::string print_what(const Arg& a) {
  if (print_what_args(a.text) > 0) return "";
  return "expect-print reads layout, title, kind, rows, modify, condition, field, text, "
         "heading, total or cell, of the page or (after `lines`) of the lines under it: \"" +
         a.text + "\"";
}

// The first word of `expect-print`: what it reads, or `lines`, which reads
// the same of the lines printed under the page's rows.
std::string print_part_or_what(const Arg& a) { return a.text == "lines" ? "" : print_what(a); }

// One row of the command table: how a command is spelled, how many arguments it takes, how each is
// checked and what help says of it.
struct Syntax {
  CommandKind kind;
  std::string_view name;
  // Both limits count the arguments after the command word. They can only give a range, so a count
  // inside it that fits no form of the command is refused separately in parse_line.
  std::size_t min_args;
  std::size_t max_args;              // SIZE_MAX: no limit
  // Unset entries are null, which is how parse_line tells that the check before them has to be
  // repeated.
  std::array<ArgCheck, 4> checks{};  // per position; the last repeats for extra arguments
  // Printed after "usage: " in errors and in help. Neither this nor the text after it ends with a
  // newline, because command_help adds its own.
  std::string_view usage;
  std::string_view what;  // what the command does, for `help COMMAND`
};

// The largest size_t, so the test for too many arguments cannot be true for a command that has it
// as its limit.
constexpr std::size_t many = static_cast<std::size_t>(-1);

// Every command once; std::to_array sizes the table from its entries.
const auto& syntaxes() {
  // Built on the first call and kept until the program ends, so pointers to entries and views of
  // their names stay valid. The order of the entries is the order of the help and of
  // command_names, and both lookups return the first entry that matches.
  static const auto table = std::to_array<Syntax>({
      {CommandKind::login,
       "login",
       2,
       2,
       {name, name},
       "login OPERATOR BRANCH",
       "Logs in as OPERATOR at BRANCH; the store (gvar g_stock_no) becomes the branch and\n"
       "gvar is_branch is read from the branch table."},
      {CommandKind::setting,
       "setting",
       2,
       2,
       {name, any},
       "setting KEY VALUE",
       "Stores a system setting (t_system_setup) that the windows read."},
      {CommandKind::clock,
       "clock",
       2,
       2,
       {any, any},
       "clock today|now|server VALUE",
       "Sets the client clock's date (today) or time (now), moving the server clock with\n"
       "it; `clock server \"DATE TIME\"` sets the server clock alone."},
      {CommandKind::open,
       "open",
       1,
       2,
       {name, any},
       "open CLASS [PARM]",
       "Opens a window by class name (`finhost windows` lists them) with an optional\n"
       "parameter (a bill number opens that bill); an open one comes to the front."},
      {CommandKind::window,
       "window",
       1,
       1,
       {name},
       "window CLASS",
       "Makes an open window of the class the current one."},
      {CommandKind::toolbar,
       "toolbar",
       1,
       1,
       {name},
       "toolbar CAPTION",
       "Clicks the current window's toolbar item with that caption (`show` lists them)."},
      {CommandKind::event,
       "event",
       1,
       many,
       {name, any},
       "event NAME [ARG...]",
       "Fires a user event of the current window (`show` lists them); bare whole numbers\n"
       "pass as numbers. An event no script of the window has, and no window has, fails."},
      {CommandKind::edit,
       "edit",
       4,
       4,
       {name, row_number, name, any},
       "edit DW ROW COLUMN TEXT",
       "Types TEXT into a cell and leaves it, as a user does: the cell's checks run."},
      {CommandKind::tick,
       "tick",
       1,
       3,
       {name, row_number, name},
       "tick DW ROW COLUMN | tick CONTROL",
       "Ticks or unticks a check box cell, or a check box or radio button control."},
      {CommandKind::button,
       "button",
       3,
       3,
       {name, row_or_zero, name},
       "button DW ROW OBJECT",
       "Clicks a button drawn in a DataWindow, on a row (`show DW` lists its buttons);\n"
       "a column or any other name is no button."},
      {CommandKind::click,
       "click",
       1,
       3,
       {name, row_number, name},
       "click CONTROL | click DW ROW [COLUMN]",
       "Clicks a control, or a DataWindow row (it becomes current, then `clicked`)."},
      {CommandKind::dblclick,
       "dblclick",
       2,
       3,
       {name, row_or_zero, name},
       "dblclick DW ROW [COLUMN]",
       "Double-clicks a DataWindow row: it becomes current, then `doubleclicked`."},
      {CommandKind::rclick,
       "rclick",
       2,
       3,
       {name, row_or_zero, name},
       "rclick DW ROW [COLUMN]",
       "Right-clicks a DataWindow row (a popup menu takes the next `pick`)."},
      {CommandKind::tab,
       "tab",
       2,
       2,
       {name, page},
       "tab CONTROL PAGE",
       "Selects a tab page by number, name or caption; a hidden page has no tab to click."},
      {CommandKind::key,
       "key",
       2,
       2,
       {key_text, key_state},
       "key KEY down|up",
       "Holds a key down (shift, control…) or lets it go, for the steps after it; a name\n"
       "that is no key is refused with the key names."},
      {CommandKind::answer,
       "answer",
       1,
       1,
       {answer_text},
       "answer ANSWER",
       "Queues the answer to the next message box: ok, yes, no, cancel, retry, ignore,\n"
       "abort (or a first letter) or a button number. Put it before the step that asks."},
      {CommandKind::pick,
       "pick",
       1,
       many,
       {any},
       "pick VALUE...",
       "Queues the choice for the next list, chooser, popup menu or dialog: a code, item,\n"
       "#ROW, date or text; `pick cancel` cancels it. Put it before the step that asks."},
      {CommandKind::show,
       "show",
       0,
       many,
       {name, name},
       "show [--headings] [--raw] [DW [COLUMN...]] (no DW: what the window holds)",
       "Prints what the current window holds (controls, tree items, tab pages, columns,\n"
       "toolbar, user events), or a DataWindow's rows as the screen shows them: its shown\n"
       "columns in the grid's order, dates and codes through the layout's formats and\n"
       "code tables. --raw prints the stored values of every column in the query's\n"
       "order; --headings heads the columns with the headings the screen shows. The\n"
       "DataWindow's buttons (what `button` clicks) follow its rows."},
      {CommandKind::expect,
       "expect",
       4,
       4,
       {name, row_number, name, any},
       "expect DW ROW COLUMN VALUE",
       "Checks a cell's stored value (numbers compare as numbers; bare null: no value)."},
      {CommandKind::expect_rows,
       "expect-rows",
       2,
       2,
       {name, count},
       "expect-rows DW N",
       "Checks a DataWindow's row count."},
      {CommandKind::expect_message,
       "expect-message",
       1,
       1,
       {any},
       "expect-message TEXT",
       "Checks the text of the latest message box the last step showed. When the host\n"
       "did not carry out what that step was to write (see expect-refused), a box shown\n"
       "after it (the window's report, \"数据保存失败！...\") checks that the refusal was\n"
       "expected."},
      {CommandKind::expect_no_message,
       "expect-no-message",
       0,
       0,
       {},
       "expect-no-message",
       "Checks that the last step showed no message box."},
      {CommandKind::expect_toolbar,
       "expect-toolbar",
       2,
       2,
       {name, toolbar_state},
       "expect-toolbar CAPTION enabled|disabled|visible|hidden",
       "Checks a toolbar item's state."},
      {CommandKind::sql,
       "sql",
       1,
       1,
       {any},
       "sql STATEMENT",
       "Runs a statement on the database and commits it, as another program would."},
      {CommandKind::race,
       "race",
       1,
       1,
       {one_statement},
       "race STATEMENT",
       "Another session commits STATEMENT (one statement, as SQLite reads it; comments\n"
       "are none) the moment this one next takes its write lock (after a save's checks,\n"
       "before its writes); races queued before one step commit in the order written.\n"
       "A race that fails abandons that step at its write lock: the step fails; what it\n"
       "wrote on its own before (a new bill's number, drawn for its save) stays spent."},
      {CommandKind::expect_sql,
       "expect-sql",
       2,
       2,
       {any, any},
       "expect-sql STATEMENT => VALUE",
       "Checks the first value a query gives."},
      {CommandKind::close,
       "close",
       0,
       0,
       {},
       "close",
       "Closes the current window as its close button does (it may ask to save)."},
      {CommandKind::resize,
       "resize",
       2,
       2,
       {pixels, pixels},
       "resize WIDTH HEIGHT",
       "Resizes the current window, as a user drags it."},
      {CommandKind::tree,
       "tree",
       2,
       2,
       {name, any},
       "tree CONTROL LABEL",
       "Clicks the tree view item with that label (`show` lists the items)."},
      {CommandKind::screen,
       "screen",
       2,
       2,
       {pixels, pixels},
       "screen WIDTH HEIGHT",
       "Sets the screen size in pixels that the windows read."},
      {CommandKind::refuse_registry,
       "refuse-registry",
       1,
       2,
       {name, name},
       "refuse-registry KEY [VALUENAME]",
       "Makes writes to a registry key (or one of its values) fail, for a test."},
      {CommandKind::expect_describe,
       "expect-describe",
       3,
       3,
       {name, name, any},
       "expect-describe DW EXPRESSION VALUE",
       "Checks what a DataWindow's Describe gives for EXPRESSION."},
      {CommandKind::expect_status,
       "expect-status",
       3,
       4,
       {name, row_number, name, name},
       "expect-status DW ROW [COLUMN] new|newmodified|notmodified|datamodified",
       "Checks a row's or cell's status."},
      {CommandKind::expect_current,
       "expect-current",
       3,
       3,
       {name, row_or_zero, any},
       "expect-current DW ROW COLUMN",
       "Checks a DataWindow's current row and column."},
      {CommandKind::expect_text,
       "expect-text",
       2,
       2,
       {name, any},
       "expect-text DW TEXT",
       "Checks the text typed into a DataWindow's cell and not yet left."},
      {CommandKind::expect_property,
       "expect-property",
       3,
       3,
       {name, name, any},
       "expect-property CONTROL|window PROPERTY VALUE",
       "Checks a property of a control or of the window: visible, enabled, text, title…"},
      {CommandKind::enter,
       "enter",
       1,
       1,
       {name},
       "enter DW",
       "Presses Enter in a DataWindow (to the next cell)."},
      {CommandKind::respond,
       "respond",
       2,
       many,
       {name, any},
       "respond CLASS COMMAND...",
       "Queues a command to play while the next response window of CLASS is open; the\n"
       "window must be closed by the commands queued for it."},
      {CommandKind::type_text,
       "type",
       2,
       4,
       {name, any, name, any},
       "type CONTROL TEXT | type DW ROW COLUMN TEXT",
       "Types into a single-line edit or an edit mask (key by key), or into a cell\n"
       "without leaving it (the text stays pending)."},
      {CommandKind::choose,
       "choose",
       2,
       4,
       {name, any, name, any},
       "choose CONTROL ITEM | choose DW ROW COLUMN ITEM",
       "Chooses an item of a drop-down list box, or of a cell's drop-down list, by its\n"
       "shown text or number."},
      {CommandKind::press,
       "press",
       2,
       2,
       {name, key_text},
       "press DW KEY",
       "Presses a key in a DataWindow: its key event, then Enter's; esc first gives up\n"
       "the text typed into the cell. A name that is no key is refused with the key names."},
      {CommandKind::expect_print,
       "expect-print",
       2,
       5,
       {print_part_or_what, any},
       "expect-print [lines] layout|title|kind|rows|modify|condition VALUE | expect-print "
       "[lines] field|text|heading|total NAME VALUE | expect-print [lines] cell ROW COLUMN "
       "VALUE",
       "Checks the latest print request: its layout, title, kind, row count, modify text\n"
       "(a part of it), condition, a field of the request, a text of the page (a title,\n"
       "a text the modify set), a column's heading, a cell by row and column name, or\n"
       "the summary band under the rows: `total label` its label, `total NAME` the\n"
       "summary field NAME, or the total printed under column NAME. After `lines` the\n"
       "same of the lines printed under the page's rows (a bill's lines under its\n"
       "header): `expect-print lines cell 1 c_sub_sum 300.00`."},
      {CommandKind::expect_sheet,
       "expect-sheet",
       1,
       2,
       {name, any},
       "expect-sheet CLASS [PARM]",
       "Checks that the last step opened a window of CLASS (with PARM)."},
      {CommandKind::expect_refused,
       "expect-refused",
       0,
       0,
       {},
       "expect-refused",
       "Checks that the last step was refused, as the platform refuses it, or that the\n"
       "host did not carry out what it was to write: a statement the database refused\n"
       "(a trigger's abort, the write lock held past the wait at begin, statement or\n"
       "commit, a read-only or full file), or a save, approval or delete of a bill or a\n"
       "DataWindow's update not done (a row changed, deleted or approved by another\n"
       "session since it was read, the bill approved or deleted meanwhile, an insert\n"
       "that stored no row). A window's own check that shows its message before\n"
       "anything is written is no refusal. Unchecked, a refusal fails the run at the\n"
       "next step; an expect-message of the box shown after it checks it as well."},
      {CommandKind::gvar,
       "gvar",
       2,
       2,
       {name, any},
       "gvar MEMBER VALUE",
       "Sets a member of the global object (is_branch, g_stock_no, appname…)."},
      {CommandKind::quiet,
       "quiet",
       1,
       1,
       {on_off},
       "quiet on|off",
       "Leaves the statements (sql, select and writer lines) and redraw lines out of\n"
       "the transcript, or shows them again; a statement that fails still shows."},
  });
  return table;
}

// Compares the word exactly, case included, and returns null for an unknown one. The pointer leads
// into the static table, so the caller neither owns nor frees it.
const Syntax* find_syntax(std::string_view word) {
  for (const Syntax& s : syntaxes()) {
    if (s.name == word) return &s;
  }
  return nullptr;
}

// Needs two arguments to be there; parse_line calls it only after the count has been checked. The
// first argument decides which form the second must have, which a check by position cannot
// express.
std::string check_clock(const std::vector<Arg>& args) {
  const std::string& which = args[0].text;
  const std::string& value = args[1].text;
  if (which == "today") {
    return is_date_text(value) ? "" : "clock today needs a date yyyy-mm-dd: \"" + value + "\"";
  }
  if (which == "now") {
    return is_time_text(value) ? "" : "clock now needs a time hh:mm:ss: \"" + value + "\"";
  }
  if (which == "server") {
    // The full form contains a blank, so it has to be quoted to stay one argument: clock server
    // "2024-03-01 08:00:00". Without quotes it makes three arguments and fails on the count. A
    // date alone is accepted too.
    return is_datetime_text(value) || is_date_text(value)
               ? ""
               : "clock server needs \"yyyy-mm-dd hh:mm:ss\" or yyyy-mm-dd: \"" + value + "\"";
  }
  return "clock must be today, now or server: \"" + which + "\"";
}

// The members of the global object a script may set, in the order the
// refusal of an unknown one lists them.
const auto& gvar_members() {
  // The array size is written out and must follow the entries. One too many does not compile, but
  // one too few leaves an empty entry that would match an empty name and show up in the list of
  // members.
  static constexpr std::array<std::pair<std::string_view, GvarKind>, 12> members{{
      {"apptitle", GvarKind::text},
      {"appname", GvarKind::text},
      {"appdir", GvarKind::text},
      {"g_branch_no", GvarKind::text},
      {"g_stock_no", GvarKind::text},
      {"operid", GvarKind::text},
      {"is_branch", GvarKind::nullable_flag},
      {"gb_is_displayonly_supname", GvarKind::flag},
      {"order_valid_day", GvarKind::number},
      {"sp_vaild_day", GvarKind::number},
      {"c_query_day", GvarKind::number},
      {"gs_version_type", GvarKind::text},
  }};
  return members;
}

std::string check_gvar(const std::vector<Arg>& args) {
  const std::string& member = args[0].text;
  const Arg& value = args[1];
  // The kind comes from the same list that the refusal prints, so a member added to that list is
  // accepted and named at once.
  std::optional<GvarKind> kind = gvar_member(member);
  if (!kind) {
    std::string names;
    for (const auto& entry : gvar_members()) {
      if (!names.empty()) names += ", ";
      names += entry.first;
    }
    return "gvar has no member \"" + member + "\" (it has " + names + ")";
  }
  // Only the bare words count as flags; "true" in quotes is a string and is refused for a flag
  // member. Members of kind text accept anything, the empty text included.
  const bool flag = !value.quoted && (value.text == "true" || value.text == "false");
  long long n = 0;
  switch (*kind) {
    case GvarKind::text:
      return "";
    case GvarKind::flag:
      return flag ? "" : "gvar " + member + " takes true or false: \"" + value.text + "\"";
    case GvarKind::nullable_flag:
      return flag || (!value.quoted && value.text == "null")
                 ? ""
                 : "gvar " + member + " takes true, false or null: \"" + value.text + "\"";
    case GvarKind::number:
      // Only whether the text parses matters here and `n` is dropped; the command keeps the
      // argument as text. Quotes make no difference for a number.
      return parse_int(value.text, n)
                 ? ""
                 : "gvar " + member + " takes a whole number: \"" + value.text + "\"";
  }
  return "";
}

// `show`'s options come first: --headings and --raw need a DataWindow.
std::string check_show(const std::vector<Arg>& args) {
  std::size_t i = 0;
  // The index ends up as the number of leading options. Words after the first one without dashes
  // are not looked at here, so an option has to stand before the DataWindow's name.
  for (; i < args.size() && args[i].text.starts_with("--"); ++i) {
    if (args[i].text != "--headings" && args[i].text != "--raw") {
      return "show takes --headings and --raw: \"" + args[i].text + "\"";
    }
  }
  // For `show --raw` the index is 1 and equals the size, so nothing is left to name a DataWindow;
  // `show --raw dw_1` has size 2 and passes. A bare `show` has index 0 and passes as well.
  if (i > 0 && i == args.size()) return "show " + args[0].text + " needs a DataWindow";
  return "";
}

}  // namespace

// Exact and case-sensitive; nullopt means a script may not set that member.
std::optional<GvarKind> gvar_member(std::string_view name) {
  for (const auto& [member, kind] : gvar_members()) {
    if (member == name) return kind;
  }
  return std::nullopt;
}

// The reverse of find_syntax. A kind that has no entry in the table gives "?" instead of failing.
std::string_view command_name(CommandKind kind) {
  for (const Syntax& s : syntaxes()) {
    if (s.kind == kind) return s.name;
  }
  return "?";
}

// Reads one line into a command. The caller must tell two empty results apart: nullopt with an
// empty `error` is a line with nothing to do, nullopt with a text is a refused line. It calls
// itself once for the command inside a respond.
std::optional<Command> parse_line(std::string_view line, int line_no, std::string& error) {
  // Cleared first so that a caller can use one string for many lines without an old error making a
  // blank line look bad.
  error.clear();
  std::string_view text = trim(line);
  std::size_t word_end = 0;
  while (word_end < text.size() && !is_blank(text[word_end])) ++word_end;
  std::string_view word = text.substr(0, word_end);
  // After the trim the first character is no blank, so an empty word means an empty line. A
  // comment line is dropped here, before the lookup could call its first word an unknown command.
  if (word.empty() || word.front() == '#') return std::nullopt;

  const Syntax* syn = find_syntax(word);
  if (syn == nullptr) {
    std::vector<std::string> names;
    for (const Syntax& known : syntaxes()) names.emplace_back(known.name);
    // All command names are gathered for with_nearest only on this failing path.
    error = with_nearest("unknown command \"" + std::string(word) + "\"", word, names);
    return std::nullopt;
  }
  // Only these two commands treat a single quote as a quote. Elsewhere it is an apostrophe: in
  // `edit dw_1 1 memo it's # note` it would otherwise open a literal that hides the comment.
  bool is_sql = syn->kind == CommandKind::sql || syn->kind == CommandKind::expect_sql;
  std::string_view body = trim(strip_comment(text, is_sql));
  // The body still starts with the whole word, because no command name contains a # where the
  // comment could have been cut, so its length is a valid place to split.
  std::string_view rest = body.substr(word.size());

  Command cmd;
  cmd.kind = syn->kind;
  cmd.line = line_no;
  // The command's source is the line without its comment and outer blanks, not the raw line.
  cmd.source = std::string(body);

  if (syn->kind == CommandKind::sql) {
    Arg stmt;
    if (!statement_text(rest, stmt, error)) return std::nullopt;
    cmd.args.push_back(std::move(stmt));
    return cmd;
  }
  if (syn->kind == CommandKind::expect_sql) {
    // The arrow is looked for before the statement is read, since everything left of it is SQL
    // that must not be split into arguments. Text after the last arrow is tokenized as usual, so a
    // value with blanks needs double quotes.
    std::size_t arrow = find_arrow(rest);
    if (arrow == std::string_view::npos) {
      error = "expect-sql needs \"=> VALUE\" after the statement";
      return std::nullopt;
    }
    Arg stmt;
    if (!statement_text(rest.substr(0, arrow), stmt, error)) return std::nullopt;
    std::vector<Arg> value;
    // Two characters are skipped for the arrow itself. Nothing after it gives no value and several
    // words give too many; the count test below refuses both.
    if (!tokenize(rest.substr(arrow + 2), value, error)) return std::nullopt;
    if (value.size() != 1) {
      error = "expect-sql needs exactly one value after \"=>\"";
      return std::nullopt;
    }
    cmd.args.push_back(std::move(stmt));
    cmd.args.push_back(std::move(value[0]));
    return cmd;
  }

  if (syn->kind == CommandKind::respond) {
    // The class, then a whole command line kept as written: it is played
    // later, while a response window of the class is open.
    std::string_view r = trim(rest);
    std::size_t end = 0;
    while (end < r.size() && !is_blank(r[end])) ++end;
    // The tokenizer is left out on purpose of keeping the text: it would remove the quotes and
    // escapes that the queued command needs when it is parsed again.
    std::string_view queued = trim(r.substr(end));
    if (end == 0 || queued.empty()) {
      error = "wrong number of arguments; usage: " + std::string(syn->usage);
      return std::nullopt;
    }
    std::string inner_error;
    // Parsed now so that a mistake in the queued command is reported with its line when the script
    // is read, not when the window opens. The result is only checked and then dropped;
    // responded_command parses the stored text again.
    std::optional<Command> inner = parse_line(queued, line_no, inner_error);
    if (!inner) {
      // An empty inner error means the queued text read as a comment, so it gets a message of its
      // own; otherwise the script would show a refused line with no reason.
      error = "respond: " + (inner_error.empty() ? "missing command" : inner_error);
      return std::nullopt;
    }
    // Keeps the nesting at one level. The inner call returns a command only if its own queued text
    // parsed, so a deeper chain is refused at the innermost pair first.
    if (inner->kind == CommandKind::respond) {
      error = "respond cannot queue another respond";
      return std::nullopt;
    }
    cmd.args.push_back(Arg{std::string(r.substr(0, end)), false});
    cmd.args.push_back(Arg{std::string(queued), false});
    return cmd;
  }

  if (!tokenize(rest, cmd.args, error)) return std::nullopt;
  std::size_t n = cmd.args.size();
  // Must come before the checks below, which index the arguments by position and rely on the least
  // number being there.
  if (n < syn->min_args || n > syn->max_args) {
    error = "wrong number of arguments; usage: " + std::string(syn->usage);
    return std::nullopt;
  }
  for (std::size_t i = 0; i < n; ++i) {
    // The table holds four checks, so the fifth argument and later ones use the last slot. For
    // `event` with six arguments, the last has i = 5 and pos = 3; slots 3 and 2 are unset, so the
    // walk back stops at slot 1, which is `any`.
    std::size_t pos = std::min<std::size_t>(i, 3);
    ArgCheck check = syn->checks[pos];
    if (check == nullptr) {
      // Positions past the table repeat the last check given.
      for (std::size_t k = pos; k-- > 0;) {
        if (syn->checks[k] != nullptr) {
          check = syn->checks[k];
          break;
        }
      }
    }
    if (check == nullptr) continue;
    // The first argument refused ends the line, so a line reports one error even when several
    // arguments are bad.
    std::string msg = check(cmd.args[i]);
    if (!msg.empty()) {
      error = msg;
      return std::nullopt;
    }
  }
  // Two forms each: a control, or a DataWindow cell by row and column.
  const bool half_form =
      (syn->kind == CommandKind::tick && n == 2) ||
      ((syn->kind == CommandKind::type_text || syn->kind == CommandKind::choose) && n == 3);
  // These counts lie inside the table's range but between the two forms: tick takes one argument
  // or three, type and choose take two or four. `type dw_1 2 name` has a row and a column but no
  // text.
  if (half_form) {
    error = "wrong number of arguments; usage: " + std::string(syn->usage);
    return std::nullopt;
  }
  // The second argument is free text in the short form and a row in the long one, so the table can
  // only say `any` for it. In `type dw_1 2 name Ann` the count of four makes the 2 a row.
  if ((syn->kind == CommandKind::type_text || syn->kind == CommandKind::choose) && n == 4) {
    error = row_number(cmd.args[1]);
    if (!error.empty()) return std::nullopt;
  }
  if (syn->kind == CommandKind::expect_print) {
    // Also serves as the offset of everything after it, so the forms with and without `lines`
    // share the code below.
    const std::size_t at = cmd.args[0].text == "lines" ? 1 : 0;  // the word of what it reads
    if (at == 1) {
      // The table checks only the first word as something to read. After `lines` that word is the
      // second argument, which the table lets through unchecked, so it is checked here before its
      // argument count is asked for.
      error = n < 2 ? "wrong number of arguments; usage: " + std::string(syn->usage)
                    : print_what(cmd.args[1]);
      if (!error.empty()) return std::nullopt;
    }
    const std::string& what = cmd.args[at].text;
    std::size_t want = print_what_args(what);
    // The total is the optional `lines`, the word itself and what the word needs. For
    // `expect-print lines cell 1 c_sub_sum 300.00` that is 1 + 3 + 1 = 5, which is also the
    // table's upper limit, so a word needing more arguments would have to raise it.
    if (n != at + want + 1) {
      error = "expect-print " + (at == 1 ? std::string("lines ") : std::string()) + what +
              " takes " + std::to_string(want) + (want == 1 ? " value" : " arguments");
      return std::nullopt;
    }
    // Comes after the exact count, which guarantees that the argument behind the word exists.
    // `error` is still empty when neither word matches, because each earlier failure has returned.
    if (what == "rows") error = count(cmd.args[at + 1]);
    if (what == "cell") error = row_number(cmd.args[at + 1]);
    if (!error.empty()) return std::nullopt;
  }
  if (syn->kind == CommandKind::show) {
    error = check_show(cmd.args);
    if (!error.empty()) return std::nullopt;
  }
  if (syn->kind == CommandKind::clock) {
    error = check_clock(cmd.args);
    if (!error.empty()) return std::nullopt;
  }
  if (syn->kind == CommandKind::gvar) {
    error = check_gvar(cmd.args);
    if (!error.empty()) return std::nullopt;
  }
  if (syn->kind == CommandKind::expect_status) {
    static constexpr std::array<std::string_view, 4> states{"new", "newmodified", "notmodified",
                                                            "datamodified"};
    // The state is the last argument whether or not a column stands before it: the third in
    // `expect-status dw_1 1 new`, the fourth with a column. The table can therefore only ask that
    // it is not empty, and the words are compared here.
    const std::string& state = cmd.args.back().text;
    if (std::find(states.begin(), states.end(), state) == states.end()) {
      error = "status must be new, newmodified, notmodified or datamodified: \"" + state + "\"";
      return std::nullopt;
    }
  }
  return cmd;
}

// One indented usage line for each command, in the order of the table.
std::string command_help() {
  std::string out;
  for (const Syntax& s : syntaxes()) out += "  " + std::string(s.usage) + "\n";
  return out;
}

// The long form for a single command; nullopt tells the caller that the word is no command, so it
// can word its own answer.
std::optional<std::string> command_help(std::string_view word) {
  const Syntax* syn = find_syntax(word);
  if (syn == nullptr) return std::nullopt;
  return "usage: " + std::string(syn->usage) + "\n" + std::string(syn->what) + "\n";
}

std::vector<std::string> command_names() {
  std::vector<std::string> out;
  for (const Syntax& s : syntaxes()) out.emplace_back(s.name);
  return out;
}

std::optional<Command> responded_command(const Command& respond) {
  // A command of another kind, or one built without its two arguments, gives nullopt rather than
  // reading past the arguments.
  if (respond.kind != CommandKind::respond || respond.args.size() < 2) return std::nullopt;
  std::string error;
  // Uses the line number of the respond itself, so the queued command points back to where it
  // stands in the script. The error is dropped: parse_line has already accepted this text for each
  // respond it returned.
  return parse_line(respond.arg(1), respond.line, error);
}

// A bad line does not stop the parse; its error is collected and the next line is read, so one
// pass reports them all. Both lists keep the order of the script, and a caller must look at the
// errors before it plays the commands.
Script parse_script(std::string_view text) {
  Script script;
  int line_no = 0;
  std::string error;
  while (!text.empty() || line_no == 0) {
    std::size_t nl = text.find('\n');
    // A line ending in \r\n keeps its \r here; parse_line trims it because is_blank counts it as a
    // blank.
    std::string_view line = text.substr(0, nl);
    text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
    ++line_no;
    // The UTF-8 byte order mark can only open the file. Left in place it would become part of the
    // first word and turn a good first line into an unknown command.
    if (line_no == 1 && line.starts_with("\xEF\xBB\xBF")) line.remove_prefix(3);
    std::optional<Command> cmd = parse_line(line, line_no, error);
    if (cmd) {
      script.commands.push_back(std::move(*cmd));
    } else if (!error.empty()) {
      // A blank or comment line reaches neither branch: it yields no command and leaves the error
      // empty.
      script.errors.push_back({line_no, error, std::string(trim(line))});
    }
    if (nl == std::string_view::npos) break;
  }
  return script;
}

// Used both to check the `answer` argument and to give its value. Empty text matches no name or
// letter and is no number, so it returns nullopt.
std::optional<Answer> parse_answer(std::string_view text) {
  static constexpr std::array<std::pair<std::string_view, AnswerName>, 7> names{{
      {"ok", AnswerName::ok},
      {"yes", AnswerName::yes},
      {"no", AnswerName::no},
      {"cancel", AnswerName::cancel},
      {"retry", AnswerName::retry},
      {"ignore", AnswerName::ignore},
      {"abort", AnswerName::abort},
  }};
  // Names in any case, or their first letter ("Yes", "Y", "y"; "abort"
  // and "a" alike); which button a letter means is read on the box.
  const std::string lower = lower_ascii(text);
  for (const auto& [word, answer] : names) {
    // The seven first letters all differ, so a single letter picks one name whatever the order of
    // the list. Longer shortenings such as "ye" do not match and, being no number, are refused.
    if (lower == word || (lower.size() == 1 && lower[0] == word[0])) return Answer{answer, 0};
  }
  long long n = 0;
  // The number is not limited here, so 0 and negative ones pass; the parser does not know how many
  // buttons the box will have.
  if (parse_int(text, n)) return Answer{AnswerName::number, n};
  return std::nullopt;
}

bool is_date_text(std::string_view t) {
  // The length is tested first, which makes the fixed positions below valid to read. The month and
  // day need their leading zeros: 2024-3-1 is too short.
  if (t.size() != 10 || t[4] != '-' || t[7] != '-') return false;
  if (!is_digits(t.substr(0, 4), 4) || !is_digits(t.substr(5, 2), 2) ||
      !is_digits(t.substr(8, 2), 2)) {
    return false;
  }
  int y = to_int(t.substr(0, 4));
  int m = to_int(t.substr(5, 2));
  int d = to_int(t.substr(8, 2));
  // The digits alone do not make a date, so Date::from_ymd decides whether that year, month and
  // day go together.
  return Date::from_ymd(y, m, d).has_value();
}

bool is_time_text(std::string_view t) {
  if (t.size() != 8 || t[2] != ':' || t[5] != ':') return false;
  if (!is_digits(t.substr(0, 2), 2) || !is_digits(t.substr(3, 2), 2) ||
      !is_digits(t.substr(6, 2), 2)) {
    return false;
  }
  // Hours run from 00 to 23, minutes and seconds from 00 to 59, so 24:00:00 and a leap second
  // 23:59:60 are refused.
  return to_int(t.substr(0, 2)) < 24 && to_int(t.substr(3, 2)) < 60 && to_int(t.substr(6, 2)) < 60;
}

bool is_datetime_text(std::string_view t) {
  // Ten characters of date, one blank and eight of time make 19. Any other separator, such as a T,
  // or fractions of a second are refused.
  return t.size() == 19 && t[10] == ' ' && is_date_text(t.substr(0, 10)) &&
         is_time_text(t.substr(11));
}

namespace {

// Decimal text reduced to sign, integer digits and fraction digits without
// leading or trailing zeros; nothing when the text is not a plain number.
struct Number {
  // False for zero whatever sign was written, so that the member-by-member comparison can treat -0
  // and 0 as equal.
  bool negative = false;
  // Empty when the whole part is zero: 0.5 and .5 both keep "" here and "5" as the fraction.
  std::string int_part;
  std::string frac_part;

  // Comparing the members is enough because as_number leaves one form for each value. Digits are
  // kept as text, so long amounts compare exactly, without a range limit or rounding.
  bool operator==(const Number&) const = default;
};

// Blanks around the number are ignored and one sign is taken. " -007.50" becomes negative with "7"
// and "5"; "300.00" becomes "300" with an empty fraction, the same as "300".
std::optional<Number> as_number(std::string_view s) {
  s = trim(s);
  Number n;
  if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
    n.negative = s.front() == '-';
    s.remove_prefix(1);
  }
  std::size_t dot = s.find('.');
  std::string_view ip = s.substr(0, dot);
  std::string_view fp = dot == std::string_view::npos ? std::string_view() : s.substr(dot + 1);
  // One side of the dot may be empty, so "5." and ".5" are numbers, while "", "-" and "." are not.
  // The test comes before the zeros are removed, since after that a plain 0 would look empty as
  // well.
  if (ip.empty() && fp.empty()) return std::nullopt;
  auto digits = [](std::string_view d) {
    return std::all_of(d.begin(), d.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  // A second dot ends up in the fraction and fails here, as do exponents and thousands separators;
  // such text is then compared as text.
  if (!digits(ip) || !digits(fp)) return std::nullopt;
  while (!ip.empty() && ip.front() == '0') ip.remove_prefix(1);
  while (!fp.empty() && fp.back() == '0') fp.remove_suffix(1);
  n.int_part = std::string(ip);
  n.frac_part = std::string(fp);
  if (n.int_part.empty() && n.frac_part.empty()) n.negative = false;  // -0 equals 0
  return n;
}

}  // namespace

// Compares as numbers only when both sides are plain numbers, so 300 matches 300.00 and 007
// matches 7. If either is not, the texts must be equal to the byte, case and blanks included.
bool values_match(std::string_view expected, std::string_view actual) {
  std::optional<Number> e = as_number(expected);
  std::optional<Number> a = as_number(actual);
  if (e && a) return *e == *a;
  return expected == actual;
}

// Splits `text` into its statements, each with its own semicolon if it had one. Nothing is
// executed: the pieces are only prepared against an empty in-memory database.
std::vector<std::string> sql_statements(std::string_view text) {
  std::vector<std::string> out;
  sqlite3* db = nullptr;
  if (sqlite3_open(":memory:", &db) != SQLITE_OK) {
    // SQLite may hand out a connection even when the open fails, so it is closed here too. The
    // whole text then counts as a single statement.
    sqlite3_close(db);
    return {std::string(text)};
  }
  // A piece holds a statement when SQLite's parser finds one in it: one it
  // prepares, or one it refuses (an empty database knows no table, so most
  // are refused, and each of them is a statement all the same). Blanks,
  // comments and a lone ';' prepare to nothing.
  auto holds_statement = [db](const std::string& piece) {
    sqlite3_stmt* stmt = nullptr;
    const int rc =
        sqlite3_prepare_v2(db, piece.c_str(), static_cast<int>(piece.size()), &stmt, nullptr);
    // An error counts as a statement; only success with no prepared statement means that the piece
    // held nothing.
    const bool found = rc != SQLITE_OK || stmt != nullptr;
    // Runs on both outcomes, as finalizing a null statement does nothing. A statement left open
    // would keep the connection from closing at the end.
    sqlite3_finalize(stmt);
    return found;
  };
  // A statement ends at a ';' where SQLite's own tokenizer says the text so
  // far is complete: not inside a literal, a quoted name, a comment or a
  // trigger's body.
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != ';') continue;
    std::string piece(text.substr(start, i + 1 - start));
    // A semicolon that ends nothing is passed over and `start` stays, so the piece grows. In
    // `insert into t values('a;b'); delete from t` the first one is inside the literal, and the
    // piece is cut at the second.
    if (sqlite3_complete(piece.c_str()) == 0) continue;
    if (holds_statement(piece)) out.push_back(std::move(piece));
    // Moves on even when the piece was dropped, so a comment or a lone semicolon is not glued to
    // the front of the next statement.
    start = i + 1;
  }
  // The last statement needs no semicolon. When the text ended with one this is empty or blank,
  // prepares to nothing and is dropped.
  std::string rest(text.substr(start));
  if (holds_statement(rest)) out.push_back(std::move(rest));
  sqlite3_close(db);
  return out;
}

}  // namespace fin::host::driver
