// The player: commands in, transcript out. Checks compare what the session
// reads with what the script expects; numbers compare numerically, `null`
// written without quotes expects a null.
#include "finance/host/driver/player.h"

#include <sstream>
#include <utility>

#include "finance/host/ui/script_table.h"

namespace fin::host::driver {
namespace {

std::string shown(const CellValue& v) { return v ? "\"" + *v + "\"" : std::string("null"); }

std::string shown(const Arg& expected) {
  if (!expected.quoted && expected.text == "null") return "null";
  return "\"" + expected.text + "\"";
}

bool matches(const Arg& expected, const CellValue& actual) {
  bool want_null = !expected.quoted && expected.text == "null";
  if (want_null || !actual) return want_null && !actual;
  return values_match(expected.text, *actual);
}

long to_long(const std::string& s) { return std::stol(s); }

bool is_check(CommandKind k) {
  switch (k) {
    case CommandKind::show:
    case CommandKind::expect:
    case CommandKind::expect_rows:
    case CommandKind::expect_message:
    case CommandKind::expect_no_message:
    case CommandKind::expect_toolbar:
    case CommandKind::expect_sql:
    case CommandKind::expect_describe:
    case CommandKind::expect_status:
    case CommandKind::expect_current:
    case CommandKind::expect_text:
    case CommandKind::expect_property:
    case CommandKind::expect_refused:
    case CommandKind::expect_print:
    case CommandKind::expect_sheet:
      return true;
    default:
      return false;
  }
}

// Commands that only prepare what the host will answer or read; they show
// nothing, so the boxes of the action before them stay the latest.
bool is_setup(CommandKind k) {
  switch (k) {
    case CommandKind::answer:
    case CommandKind::pick:
    case CommandKind::key:
    case CommandKind::clock:
    case CommandKind::setting:
    case CommandKind::login:
    case CommandKind::gvar:
    case CommandKind::screen:
    case CommandKind::refuse_registry:
    case CommandKind::respond:
    case CommandKind::race:
    case CommandKind::quiet:
      return true;
    default:
      return false;
  }
}

// What the user does: the steps an unchecked refusal must not pass.
bool is_action(CommandKind k) { return !is_check(k) && !is_setup(k); }

// The lines that queue what the host will answer for the person.
bool is_answer(CommandKind k) {
  return k == CommandKind::answer || k == CommandKind::pick || k == CommandKind::respond;
}

// "answer yes (line 3), pick cancel (line 4)".
std::string named(const std::vector<const Command*>& commands) {
  std::string out;
  for (const Command* c : commands) {
    if (!out.empty()) out += ", ";
    out += c->source + (c->line > 0 ? " (line " + std::to_string(c->line) + ")" : "");
  }
  return out;
}

}  // namespace

// One transcript line per record: line breaks in texts show as "\n", as a
// script writes them.
std::string one_line(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') {
      out += "\\n";
    } else if (c != '\r') {
      out += c;
    }
  }
  return out;
}

void write_record(std::ostream& out, const RecordLine& r) {
  out << "    " << pad_to(r.label, 8, Align::left) << " ";
  if (r.kind == RecordLine::Kind::message) {
    out << one_line(r.title) << ": " << one_line(r.text);
    if (!r.detail.empty()) out << "  " << one_line(r.detail);
  } else {
    out << one_line(r.detail);
  }
  out << "\n";
  for (const std::string& line : r.body) out << "      | " << line << "\n";
}

void Player::flush_records() {
  for (RecordLine& r : m_session.take_records()) {
    const bool failed = r.detail.find("-> error:") != std::string::npos;
    // Quiet leaves out what only tells how the windows work: the statements
    // they run (unless one failed) and their drawing switched off and on.
    const bool inner = (r.kind == RecordLine::Kind::sql && !failed) || r.label == "redraw";
    if (!m_quiet || !inner) write_record(m_out, r);
    if (!r.refused.empty() && !m_db_refusal) m_db_refusal = DbRefusal{r.refused, m_boxes.size()};
    if (r.kind == RecordLine::Kind::message) m_boxes.push_back(std::move(r));
    if (r.kind == RecordLine::Kind::sheet) m_sheets.push_back(std::move(r));
  }
}

// One line a failure, "SCRIPT:LINE: COMMAND: KIND: WHY", as a caller parses
// it: a reason carrying a box's text of several lines shows its breaks as
// "\n", as the transcript writes a box's.
void Player::report_error(const Command& cmd, const std::string& kind, const std::string& why) {
  if (m_errors == nullptr) return;
  *m_errors << m_name
            << (cmd.line > 0         ? ":" + std::to_string(cmd.line)
                : cmd.input_line > 0 ? ": line " + std::to_string(cmd.input_line)
                                     : std::string())
            << ": " << one_line(cmd.source) << ": " << kind << ": " << one_line(why) << "\n";
}

bool Player::fail_check(const Command& cmd, const std::string& why) {
  ++m_result.failed_checks;
  m_out << "    FAILED: " << why << "\n";
  report_error(cmd, "FAILED", why);
  return false;
}

void Player::fail_step(const Command& cmd, const std::string& why) {
  ++m_result.failed_steps;
  m_out << "    ERROR: " << why << "\n";
  report_error(cmd, "ERROR", why);
}

void Player::fail_unplayable(const std::string& line, const std::string& why, int input_line) {
  Command typed;
  typed.source = line;
  typed.input_line = input_line;
  fail_step(typed, why);
}

void Player::fail_not_run(const std::string& line, const std::string& why, int input_line) {
  Command typed;
  typed.source = line;
  typed.input_line = input_line;
  ++m_result.failed_steps;
  report_error(typed, "ERROR", why);
}

bool Player::settle_refusal() {
  if (!m_unchecked_refusal) return true;
  Command refused = std::move(*m_unchecked_refusal);
  m_unchecked_refusal.reset();
  const std::string step =
      "the step" + (refused.line > 0 ? " at line " + std::to_string(refused.line) : std::string());
  if (m_refused_by_db_only) {
    fail_step(refused, step + " was refused (" + m_db_refusal->error +
                           ") and no expect-refused, or expect-message of a box shown after it, "
                           "checks it");
  } else {
    fail_step(refused, step + " was refused and no expect-refused checks it");
  }
  return false;
}

// The latest action's refusal is checked: by expect-refused, or by an
// expect-message that held of a box shown after the statement the database
// refused.
void Player::refusal_checked() {
  m_unchecked_refusal.reset();
  // A refusal counted at once is checked now: it was what the person
  // meant, as it is in a script.
  if (m_refusal_counted) {
    --m_result.failed_steps;
    m_refusal_counted = false;
  }
}

bool Player::drop_unused(const Command* after, bool failed_already) {
  Session::Unused left = m_session.drop_queued();
  const std::vector<Command> queued = std::exchange(m_queued, {});
  // Each kind is queued and taken oldest first: what is left of it is the
  // latest lines of that kind.
  std::vector<const Command*> unused;
  for (auto it = queued.rbegin(); it != queued.rend(); ++it) {
    std::size_t& n = it->kind == CommandKind::answer ? left.answers
                     : it->kind == CommandKind::pick ? left.picks
                                                     : left.responses;
    if (n == 0) continue;
    --n;
    unused.insert(unused.begin(), &*it);
  }
  if (unused.empty()) return true;
  const std::string what = named(unused);
  if (m_drop_unused_answers || failed_already) {
    const std::string why =
        (after != nullptr ? "no question of this step took it" : "no step came after it") +
        std::string("; an answer is never kept for a later step");
    m_out << "    dropped: " << what << " (" << why << ")\n";
    if (!m_drop_unused_answers) return true;
    // At the shell each dropped line is one it did not run.
    for (const Command* c : unused) {
      ++m_result.failed_steps;
      report_error(*c, "ERROR", "dropped: " + why);
    }
    return false;
  }
  if (after != nullptr) {
    fail_step(*after, "no question of this step took " + what +
                          "; an answer is never kept for a later step");
  } else {
    fail_step(*unused.front(), "no step came after " + what + " to take it");
  }
  return false;
}

bool Player::settle_answers() { return drop_unused(nullptr, false); }

bool Player::play(const Command& cmd) {
  if (is_action(cmd.kind)) settle_refusal();
  ++m_result.commands;
  if (cmd.line > 0) {
    m_out << "[" << cmd.line << "] " << cmd.source << "\n";
  } else if (m_echo) {
    m_out << cmd.source << "\n";
  }
  if (cmd.kind == CommandKind::quiet) {
    m_quiet = cmd.arg(0) == "on";
    return true;
  }
  if (is_check(cmd.kind)) {
    flush_records();
    return check(cmd);
  }
  // Steps played while this one runs (a response window's) are inside it:
  // only the outermost action settles the answers queued before it, and
  // answers for what the host did not carry out in any of them.
  const bool outermost_action = is_action(cmd.kind) && m_depth == 0;
  if (!is_setup(cmd.kind)) {
    m_boxes.clear();
    m_refused = false;
    m_refusal_counted = false;
    m_refused_by_db_only = false;
    m_sheets.clear();
    if (outermost_action) {
      m_db_refusal.reset();
    } else if (m_db_refusal) {
      m_db_refusal->boxes_before = 0;  // the boxes from here on come after it
    }
  }
  struct Depth {
    int& n;
    ~Depth() { --n; }
  } depth{++m_depth};
  Outcome done;
  if (cmd.kind == CommandKind::sql) {
    done = m_session.run_sql(cmd.arg(0));
  } else if (cmd.kind == CommandKind::respond) {
    std::optional<Command> queued = responded_command(cmd);
    if (queued) {
      queued->input_line = cmd.input_line;
      // What the opener did before the window opened shows before the step.
      done = m_session.queue_response(cmd.arg(0), [this, step = *queued] {
        flush_records();
        return play(step);
      });
    } else {
      done = Outcome::failure("respond: cannot read the queued command");
    }
  } else {
    done = m_session.perform(cmd);
  }
  flush_records();
  if (!done.ok) {
    fail_step(cmd, done.error);
    if (outermost_action) drop_unused(&cmd, true);
    return false;
  }
  if (is_answer(cmd.kind)) m_queued.push_back(cmd);
  bool ok = true;
  std::string refusal = done.refused ? done.error : std::string();
  if (outermost_action && m_db_refusal) {
    m_out << "    refused: " << m_db_refusal->error << "\n";
    if (refusal.empty()) {
      refusal = m_db_refusal->error;
      m_refused_by_db_only = true;
    }
  }
  if (!refusal.empty()) {
    m_refused = true;
    if (done.refused) m_out << "    refused: " << done.error << "\n";
    if (m_refusals_at_once) {
      ++m_result.failed_steps;
      m_refusal_counted = true;
      report_error(cmd, "refused", refusal);
      ok = false;
    } else {
      m_unchecked_refusal = cmd;
    }
  }
  if (outermost_action && !drop_unused(&cmd, false)) ok = false;
  return ok;
}

bool Player::check(const Command& cmd) {
  switch (cmd.kind) {
    case CommandKind::show:
      return show(cmd);
    case CommandKind::expect: {
      Read<CellValue> v = m_session.cell(cmd.arg(0), to_long(cmd.arg(1)), cmd.arg(2));
      if (!v.value) return fail_check(cmd, v.error);
      if (!matches(cmd.args[3], *v.value)) {
        return fail_check(cmd, "expected " + shown(cmd.args[3]) + ", got " + shown(*v.value));
      }
      break;
    }
    case CommandKind::expect_rows: {
      Read<long> n = m_session.row_count(cmd.arg(0));
      if (!n.value) return fail_check(cmd, n.error);
      if (*n.value != to_long(cmd.arg(1))) {
        return fail_check(cmd, "expected " + cmd.arg(1) + " rows, got " + std::to_string(*n.value));
      }
      break;
    }
    case CommandKind::expect_message:
      if (m_boxes.empty()) return fail_check(cmd, "no message box was shown");
      if (m_boxes.back().text != cmd.arg(0)) {
        return fail_check(cmd, "expected \"" + cmd.arg(0) + "\", the latest box says \"" +
                                   m_boxes.back().text + "\"");
      }
      // The window's own report of what the host did not carry out.
      if (m_refused_by_db_only && m_boxes.size() > m_db_refusal->boxes_before) refusal_checked();
      break;
    case CommandKind::expect_refused:
      if (!m_refused) return fail_check(cmd, "the step before was not refused");
      refusal_checked();
      break;
    case CommandKind::expect_no_message:
      if (!m_boxes.empty()) {
        return fail_check(cmd, "a message box was shown: \"" + m_boxes.back().text + "\"");
      }
      break;
    case CommandKind::expect_toolbar: {
      Read<ToolbarState> s = m_session.toolbar(cmd.arg(0));
      if (!s.value) return fail_check(cmd, s.error);
      const std::string& want = cmd.arg(1);
      bool good = want == "enabled"    ? s.value->enabled
                  : want == "disabled" ? !s.value->enabled
                  : want == "visible"  ? s.value->visible
                                       : !s.value->visible;
      if (!good) {
        return fail_check(cmd, "toolbar item \"" + cmd.arg(0) + "\" is " +
                                   (s.value->enabled ? "enabled" : "disabled") + " and " +
                                   (s.value->visible ? "visible" : "hidden"));
      }
      break;
    }
    case CommandKind::expect_sql: {
      Read<CellValue> v = m_session.sql_value(cmd.arg(0));
      if (!v.value) return fail_check(cmd, v.error);
      if (!matches(cmd.args[1], *v.value)) {
        return fail_check(cmd, "expected " + shown(cmd.args[1]) + ", got " + shown(*v.value));
      }
      break;
    }
    case CommandKind::expect_sheet: {
      // The windows opened since the last action began: class, then parm.
      const std::string parm = cmd.args.size() > 1 ? cmd.arg(1) : "";
      bool found = false;
      std::string opened;
      for (const RecordLine& r : m_sheets) {
        if (!opened.empty()) opened += ", ";
        opened += r.title + (r.text.empty() ? "" : " \"" + r.text + "\"");
        if (same_name(r.title, cmd.arg(0)) && (cmd.args.size() < 2 || r.text == parm)) {
          found = true;
        }
      }
      if (!found) {
        return fail_check(
            cmd, m_sheets.empty() ? "no window was opened" : "the windows opened were " + opened);
      }
      break;
    }
    case CommandKind::expect_print: {
      Read<CellValue> v = m_session.inspect(cmd);
      if (!v.value) return fail_check(cmd, v.error);
      const Arg& expected = cmd.args.back();
      // A modify text holds many settings: the check names the one it wants.
      const bool modify = cmd.arg(cmd.arg(0) == "lines" ? 1 : 0) == "modify";
      bool good = modify ? v.value->value_or("").find(expected.text) != std::string::npos
                         : matches(expected, *v.value);
      if (!good) {
        return fail_check(cmd, std::string(modify ? "expected a text holding " : "expected ") +
                                   shown(expected) + ", got " + shown(*v.value));
      }
      break;
    }
    case CommandKind::expect_describe:
    case CommandKind::expect_status:
    case CommandKind::expect_text:
    case CommandKind::expect_property:
    case CommandKind::expect_current: {
      Read<CellValue> v = m_session.inspect(cmd);
      if (!v.value) return fail_check(cmd, v.error);
      Arg expected = cmd.args.back();
      if (cmd.kind == CommandKind::expect_current) {
        expected = Arg{cmd.arg(1) + " " + cmd.arg(2), true};
      }
      if (!matches(expected, *v.value)) {
        return fail_check(cmd, "expected " + shown(expected) + ", got " + shown(*v.value));
      }
      break;
    }
    default:
      break;
  }
  m_out << "    ok\n";
  return true;
}

// `show`: the window's picture, or a DataWindow's rows under their column
// names (or, with --headings, the headings the grid shows; a free-form one
// such as a bill's master field by field beside its label), each cell as the
// screen shows it (with --raw, as stored).
bool Player::show(const Command& cmd) {
  bool headings = false;
  bool raw = false;
  std::size_t first = 0;
  for (; first < cmd.args.size() && cmd.arg(first).starts_with("--"); ++first) {
    (cmd.arg(first) == "--raw" ? raw : headings) = true;
  }
  if (cmd.args.size() == first) {
    Read<std::vector<std::string>> picture = m_session.window_picture();
    if (!picture.value) return fail_check(cmd, picture.error);
    for (const std::string& line : *picture.value) m_out << "    " << line << "\n";
    return true;
  }
  const std::string& dw = cmd.arg(first);
  std::vector<std::string> columns;
  for (std::size_t i = first + 1; i < cmd.args.size(); ++i) columns.push_back(cmd.arg(i));
  Read<TextTable> t = m_session.table(dw, columns, raw);
  if (!t.value) return fail_check(cmd, t.error);
  if (headings) {
    std::vector<std::string> labels;
    for (std::size_t c = 1; c < t.value->headers.size(); ++c) {  // "#" stays
      Read<std::string> h = m_session.heading(dw, t.value->headers[c]);
      if (!h.value) return fail_check(cmd, h.error);
      labels.push_back(*h.value);
    }
    if (t.value->free_form) {
      // A form reads as it shows: each field beside its label, a row's
      // values in a column of their own.
      const std::vector<std::vector<std::string>>& rows = t.value->rows;
      TextTable form{{"label", "column"}, {}, {}};
      for (std::size_t r = 0; r < rows.size(); ++r) {
        form.headers.push_back(rows.size() == 1 ? "value" : std::to_string(r + 1));
      }
      for (std::size_t c = 1; c < t.value->headers.size(); ++c) {
        std::vector<std::string> line{labels[c - 1], t.value->headers[c]};
        for (const auto& row : rows) line.push_back(c < row.size() ? row[c] : "");
        form.rows.push_back(std::move(line));
      }
      *t.value = std::move(form);
    } else {
      for (std::size_t c = 1; c < t.value->headers.size(); ++c) t.value->headers[c] = labels[c - 1];
    }
  }
  std::istringstream lines(render_table(*t.value));
  for (std::string line; std::getline(lines, line);) m_out << "    " << line << "\n";
  // What `button` may click on its rows.
  Read<std::string> buttons = m_session.buttons(dw);
  if (!buttons.value) return fail_check(cmd, buttons.error);
  if (!buttons.value->empty()) {
    m_out << "    buttons (button " << dw << " ROW NAME): " << *buttons.value << "\n";
  }
  return true;
}

PlayResult Player::play_all(const std::vector<Command>& commands) {
  auto stop = [this] {
    m_result.stopped = true;
    m_out << "stopped: the script cannot go on after a failed step\n";
  };
  for (const Command& cmd : commands) {
    // An unchecked refusal fails before the next action is played.
    if (is_action(cmd.kind) && !settle_refusal()) {
      stop();
      return m_result;
    }
    if (!play(cmd) && m_result.failed_steps > 0) {
      stop();
      return m_result;
    }
  }
  const bool refusals_checked = settle_refusal();
  if (!settle_answers() || !refusals_checked) stop();
  return m_result;
}

void write_parse_errors(std::ostream& out, const std::string& name, const Script& script) {
  for (const ParseError& e : script.errors) {
    out << name << ":" << e.line << ": " << e.source << ": ERROR: " << e.message << "\n";
  }
}

}  // namespace fin::host::driver
