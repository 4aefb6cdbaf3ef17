// The live session: script commands played as a user would, on the real
// runtime and services. Controls are found by name anywhere in the current
// window (the bill windows keep their DataWindows on tab pages), or by their
// dotted path.
#include "finance/host/driver/live_session.h"

#include <algorithm>
#include <charconv>
#include <deque>
#include <filesystem>
#include <functional>
#include <sstream>

#include "finance/host/driver/demo_window.h"
#include "finance/host/driver/nearest.h"
#include "finance/host/driver/window_view.h"
#include "finance/host/dw/datawindow.h"
#include "finance/host/dw/layout.h"
#include "finance/host/framework/control_classes.h"
#include "finance/host/framework/dw_control.h"
#include "finance/host/framework/framework.h"
#include "finance/host/framework/globals.h"
#include "finance/host/framework/menus.h"
#include "finance/host/framework/toolbar.h"
#include "finance/host/sql/schema.h"
#include "finance/host/sql/transaction.h"
#include "finance/host/svc/clock.h"
#include "finance/host/svc/services.h"
#include "finance/host/ui/controls.h"
#include "finance/host/ui/runtime.h"
#include "finance/host/value/ascii.h"
#include "finance/host/value/builtins.h"

namespace fin::host::driver {
namespace {

// A bound text as SQL writes it: in single quotes with a quote inside
// doubled, so that "x', 'y" reads as one value, not two.
std::string quoted_text(std::string_view text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("''") : std::string(1, c);
  return out + "'";
}

std::string param_text(const dw::Item& v) {
  std::optional<std::string> t = v.as_text();
  if (!t) return "null";
  if (v.is_string()) return quoted_text(*t);
  return *t;
}

std::string params_text(const dw::SqlParams& params) {
  std::string out;
  for (const auto& [name, value] : params) {
    if (!out.empty()) out += ", ";
    out += name + "=" + param_text(value);
  }
  return out;
}

std::string sql_value_text(const sql::SqlValue& v) {
  if (v.is_null()) return "null";
  if (v.kind() == sql::SqlValue::Kind::text) return quoted_text(v.as_text());
  return v.to_text();
}

// Records what sqlca does in the transcript: statements with their bound
// values and outcome, commits, rollbacks and the independent writer's
// writes. Statements the driver runs for itself (checks, settings) and
// those of the DataWindows, which the recording port shows with their
// parameter names, are kept out while a Quiet lives.
class TranscriptObserver : public sql::TransactionObserver {
 public:
  explicit TranscriptObserver(Transcript& transcript) : m_log(transcript) {}

  class Quiet {
   public:
    explicit Quiet(TranscriptObserver& o) : m_o(o) { ++m_o.m_quiet; }
    ~Quiet() { --m_o.m_quiet; }
    Quiet(const Quiet&) = delete;
    Quiet& operator=(const Quiet&) = delete;

   private:
    TranscriptObserver& m_o;
  };

  void statement(StatementKind kind, std::string_view sql, const sql::Params& params,
                 const sql::SqlStatus& status, long rows) override {
    if (m_quiet > 0) return;
    std::vector<std::pair<std::string, std::string>> fields{{"sql", std::string(sql)},
                                                            {"params", values(params)}};
    if (kind == StatementKind::execute) {
      fields.emplace_back("changed", std::to_string(rows));
    } else {
      fields.emplace_back("rows", kind == StatementKind::cursor ? "cursor" : std::to_string(rows));
    }
    if (status.sqlcode < 0) fields.emplace_back("error", error_text(status));
    m_log.add(kind == StatementKind::execute ? "sql" : "select", std::move(fields));
  }
  void commit(const sql::SqlStatus& status) override { end("commit", status); }
  void rollback(const sql::SqlStatus& status) override { end("rollback", status); }
  void independent_write(std::string_view sql, const sql::Params& params,
                         const sql::SqlStatus& status, bool queued) override {
    if (m_quiet > 0) return;
    std::vector<std::pair<std::string, std::string>> fields{
        {"sql", std::string(sql)},
        {"params", values(params)},
        {"changed", queued ? "queued" : std::to_string(status.sqlnrows)}};
    if (status.sqlcode < 0) fields.emplace_back("error", error_text(status));
    m_log.add("writer", std::move(fields));
  }

 private:
  static std::string values(const sql::Params& params) {
    std::string out;
    for (const sql::SqlValue& v : params) {
      if (!out.empty()) out += ", ";
      out += sql_value_text(v);
    }
    return out;
  }
  static std::string error_text(const sql::SqlStatus& status) {
    return status.sqlerrtext.empty() ? "sqlcode " + std::to_string(status.sqlcode)
                                     : status.sqlerrtext;
  }
  void end(const char* kind, const sql::SqlStatus& status) {
    if (m_quiet > 0) return;
    if (status.sqlcode < 0) {
      m_log.add(kind, {{"error", error_text(status)}});
    } else {
      m_log.add(kind, {});
    }
  }

  Transcript& m_log;
  int m_quiet = 0;
};

// The DataWindows' port onto sqlca, recording every statement with its
// bound values in the transcript (and keeping the transaction's observer
// quiet meanwhile, so each shows once). REQUIRES: `inner` and `observer`
// outlive it.
class RecordingPort : public dw::DbPort {
 public:
  RecordingPort(dw::DbPort& inner, Transcript& transcript, TranscriptObserver& observer)
      : m_port(inner), m_log(transcript), m_observer(observer) {}

  bool select(const std::string& sql, const dw::SqlParams& params,
              const std::vector<dw::CellType>& types, dw::FetchedCells& rows) override {
    TranscriptObserver::Quiet quiet(m_observer);
    bool ok = m_port.select(sql, params, types, rows);
    Record r{"select",
             {{"sql", sql},
              {"params", params_text(params)},
              {"rows", ok ? std::to_string(rows.rows) : "error"}}};
    if (!ok) r.fields.emplace_back("error", error_text());
    m_log.add(std::move(r));
    return ok;
  }
  bool execute(const std::string& sql, const dw::SqlParams& params, long long& changed) override {
    TranscriptObserver::Quiet quiet(m_observer);
    bool ok = m_port.execute(sql, params, changed);
    record_sql(sql, params, ok, changed);
    return ok;
  }
  bool execute_in_order(const std::string& sql, const std::vector<const dw::Item*>& values,
                        long long& changed) override {
    TranscriptObserver::Quiet quiet(m_observer);
    bool ok = m_port.execute_in_order(sql, values, changed);
    record_sql(sql, dw::named_in_order(values), ok, changed);
    return ok;
  }
  long long last_identity() override { return m_port.last_identity(); }
  // Savepoints stay inside one update: the transcript shows the update's
  // statements and the commit or rollback that ends it.
  bool savepoint(const std::string& name) override {
    TranscriptObserver::Quiet quiet(m_observer);
    return m_port.savepoint(name);
  }
  bool release(const std::string& name) override {
    TranscriptObserver::Quiet quiet(m_observer);
    return m_port.release(name);
  }
  bool rollback_to(const std::string& name) override {
    TranscriptObserver::Quiet quiet(m_observer);
    return m_port.rollback_to(name);
  }
  dw::DbError last_error() const override { return m_port.last_error(); }
  void set_error(const dw::DbError& e) override { m_port.set_error(e); }

 private:
  std::string error_text() const {
    std::string text = m_port.last_error().text;
    return text.empty() ? "failed" : text;
  }
  void record_sql(const std::string& sql, const dw::SqlParams& params, bool ok, long long changed) {
    Record r{"sql",
             {{"sql", sql},
              {"params", params_text(params)},
              {"changed", ok ? std::to_string(changed) : "error"}}};
    if (!ok) r.fields.emplace_back("error", error_text());
    m_log.add(std::move(r));
  }

  dw::DbPort& m_port;
  Transcript& m_log;
  TranscriptObserver& m_observer;
};

std::string tx_error(const sql::Transaction& tx) {
  std::string text = tx.sqlerrtext();
  if (text.empty()) text = "sqlcode " + std::to_string(tx.sqlcode());
  return text;
}

// The fields of a record after its kind, as "name=value" pairs.
std::string record_fields(const Record& r) {
  std::string line = r.text();
  return line.size() > r.kind.size() ? line.substr(r.kind.size() + 1) : std::string();
}

Object* find_named(const Object& root, const std::string& name) {
  if (Object* direct = root.find(name)) return direct;
  for (const auto& child : root.children()) {
    if (child->name() == name) return child.get();
    if (Object* deeper = find_named(*child, name)) return deeper;
  }
  return nullptr;
}

template <class T>
T* find_of_type(const Object& root) {
  for (const auto& child : root.children()) {
    if (auto* hit = dynamic_cast<T*>(child.get())) return hit;
    if (T* deeper = find_of_type<T>(*child)) return deeper;
  }
  return nullptr;
}

// An event argument as written: a whole number, `null`, `true` or `false`
// unquoted; anything else (and anything quoted) a string.
ScriptValue event_arg(const Arg& a) {
  if (!a.quoted) {
    if (a.text == "null") return ScriptValue();
    if (a.text == "true" || a.text == "false") return ScriptValue(a.text == "true");
    long long n = 0;
    const char* end = a.text.data() + a.text.size();
    auto [p, ec] = std::from_chars(a.text.data(), end, n);
    if (ec == std::errc() && p == end && !a.text.empty()) return ScriptValue(n);
  }
  return ScriptValue(a.text);
}

bool parse_long(const std::string& s, long& out) {
  try {
    std::size_t used = 0;
    out = std::stol(s, &used);
    return used == s.size();
  } catch (...) {
    return false;
  }
}

// The session's application folder: the one asked for, or one beside the
// database named after it ("shop.db" gives "shop.app"), as an absolute path
// without a trailing separator.
std::string app_folder(const std::string& db, const std::string& asked) {
  std::filesystem::path dir(asked);
  if (asked.empty()) {
    dir = std::filesystem::path(db);
    dir = dir.extension() == ".app" ? std::filesystem::path(db + ".app")
                                    : dir.replace_extension(".app");
  }
  std::error_code ec;
  std::filesystem::path full = std::filesystem::absolute(dir, ec);
  std::string out = (ec ? dir : full).lexically_normal().generic_string();
  while (out.size() > 1 && out.back() == '/') out.pop_back();
  return out;
}

}  // namespace

struct LiveSession::Impl {
  std::unique_ptr<svc::Person> person;  // first in, last out: services may ask it until the end
  sql::Transaction tx;
  Runtime runtime;
  svc::Services services{runtime};
  TranscriptObserver observer{runtime.transcript()};
  std::unique_ptr<RecordingPort> port;
  Window* current = nullptr;
  std::size_t seen_records = 0;
  // Until a script sets the server clock itself, it keeps the client
  // clock's date and time, so a script that fixes `today` fixes the dates
  // the database stamps (bill numbers, approval dates) as well.
  bool server_clock_own = false;
  std::size_t seen_prints = 0;
  bool bound = false;
  int performing = 0;  // steps being performed (queued response steps nest)
  // Steps waiting for a response window of their class, in script order.
  struct Response {
    std::string window_class;
    std::function<bool()> play;
  };
  std::deque<Response> responses;
  // Why the last response window's steps failed; reported by the action
  // that opened it.
  std::string modal_error;
  // Why the other session's statement of a `race` failed; reported by the
  // action that wrote.
  std::string race_error;
  // The step performed last, nested ones included: what closed a response
  // window when it is gone after the steps played on it.
  std::string last_step;
  // The person asked to act on a response window nothing was queued for.
  Session::Responder responder;

  // Another session commits `statement` the moment this session next takes
  // its write lock, between a save's checks and its writes.
  Outcome queue_race(const std::string& statement) {
    tx.before_next_write_lock([this, statement, path = tx.path()] {
      sql::Transaction other;
      std::string why;
      if (other.connect(path) != sql::kSqlOk) {
        why = tx_error(other);
      } else if (other.execute(statement) != sql::kSqlOk || other.commit() != sql::kSqlOk) {
        why = tx_error(other);
        other.rollback();
      }
      other.disconnect();
      std::vector<std::pair<std::string, std::string>> fields{{"sql", statement}};
      if (!why.empty()) fields.emplace_back("error", why);
      runtime.transcript().add("race", std::move(fields));
      if (!why.empty()) race_error = "race: statement failed: " + why;
    });
    return Outcome::success();
  }

  // A response window is open: its queued steps play with it as the current
  // window. Without steps nobody acts on it: in a script that abandons the
  // action that opened it; with a person at the console it closes as
  // cancelled.
  void drive_modal(Window& w) {
    std::vector<std::function<bool()>> steps;
    for (auto it = responses.begin(); it != responses.end();) {
      if (same_name(it->window_class, w.class_name())) {
        steps.push_back(std::move(it->play));
        it = responses.erase(it);
      } else {
        ++it;
      }
    }
    if (steps.empty()) {
      if (responder) {
        ask_person(w);
      } else {
        runtime.abandon_action("the response window " + w.class_name() + " \"" + w.title +
                               "\" (no respond was queued for it)");
      }
      return;
    }
    // The opener is current again however the steps end (a question left
    // unanswered in them unwinds through here).
    struct Restore {
      Window*& current;
      Window* opener;
      ~Restore() { current = opener; }
    } restore{current, current};
    current = &w;
    last_step.clear();
    const std::string name = w.class_name();  // the window may be gone after a step
    bool ok = true;
    for (auto& step : steps) {
      if (!runtime.isvalid(&w)) {
        modal_error = name + " closed before all its queued steps were played";
        ok = false;
        break;
      }
      if (!step()) {
        modal_error = "a step queued for " + name + " failed";
        ok = false;
        break;
      }
    }
    if (ok && runtime.isvalid(&w)) {
      modal_error = name + " is still open after its queued steps";
    }
    record_closer(w, name);
  }

  // The person at the terminal acts on the response window until it closes;
  // one who gives up leaves it to close as cancelled.
  void ask_person(Window& w) {
    Window* opener = current;
    current = &w;
    last_step.clear();
    const std::string name = w.class_name();
    responder(name, [this, &w] { return runtime.isvalid(&w); });
    if (runtime.isvalid(&w)) {
      modal_error = name + " was left open, so it closes as cancelled";
    }
    record_closer(w, name);
    current = opener;
  }

  // Names the step that closed a response window, when one did. REQUIRES:
  // `name` is the window's class, read while it was open.
  void record_closer(const Window& w, const std::string& name) {
    if (runtime.isvalid(&w) || last_step.empty()) return;
    runtime.transcript().add("response", {{"class", name}, {"closed_by", last_step}});
  }

  Outcome no_window_class(const std::string& name) {
    return Outcome::failure(
        with_nearest("no window class " + name, name, window_class_names(runtime.classes())));
  }

  static std::string no_column(const std::string& dw, const std::string& column,
                               const dw::LayoutDef* layout) {
    std::vector<std::string> names;
    if (layout != nullptr) {
      for (const dw::ColumnDef& c : layout->columns) names.push_back(c.name);
    }
    return with_nearest(dw + " has no column " + column, column, names);
  }

  static std::string no_toolbar_item(const n_toolbar_object& tb, const std::string& caption) {
    std::vector<std::string> captions;
    for (const ToolbarItem& item : tb.items()) captions.push_back(item.text);
    return with_nearest("no toolbar item " + caption, caption, captions);
  }

  ~Impl() {
    // The session is over: nobody answers the questions the windows ask as
    // they close ("save the changes?"), so each is left unanswered and its
    // action (a save) not done.
    services.set_person(nullptr);
    // Windows go first: their destroy scripts may still use the framework.
    while (!runtime.windows().empty()) {
      Window& w = *runtime.windows().back();
      std::size_t before = runtime.windows().size();
      runtime.close(w);
      runtime.clear_abandoned();
      if (runtime.windows().size() == before) break;  // kept open by closequery
    }
    if (bound) {
      unbind_session();
      reset_globals();
    }
    tx.set_observer(nullptr);
    tx.disconnect();
  }

  // A login at a branch: the operator, the branch and the store (the
  // operator works at the branch he logs in at, so a bill that takes the
  // store takes that branch), and whether the branch is one
  // (`gvar.is_branch`) from its kind in the branch table. The head
  // office is the row of kind (`property`) "0" flagged "1" in `c_other3`:
  // false; any other listed branch: true; a code the table lacks (or a
  // failed read) leaves it null, which counts as head office.
  void login(const std::string& operator_id, const std::string& branch) {
    gvar.operinfo.operid = operator_id;
    gvar.g_branch_no = branch;
    gvar.g_stock_no = branch;
    services.operator_id = operator_id;
    gvar.is_branch = branch_kind(branch);
  }

  std::optional<bool> branch_kind(const std::string& branch) {
    TranscriptObserver::Quiet quiet(observer);  // the login reads, no window did
    sql::ResultSet rs;
    if (tx.query("select property, c_other3 from t_base_branch_message where c_branch_no = :b",
                 {sql::SqlValue::text(branch)}, rs) != sql::kSqlOk ||
        rs.rows.empty()) {
      return std::nullopt;
    }
    auto text = [](const sql::SqlValue& v) { return v.is_null() ? std::string() : v.to_text(); };
    const bool head_office = text(rs.rows[0][0]) == "0" && text(rs.rows[0][1]) == "1";
    return !head_office;
  }

  // A member of the host's global object, as a test sets it (the parser
  // checked the member and the shape of its value).
  Outcome set_gvar(const std::string& member, const Arg& value) {
    const std::string& v = value.text;
    if (member == "is_branch") {
      gvar.is_branch = v == "null" ? std::nullopt : std::optional<bool>(v == "true");
    } else if (member == "gb_is_displayonly_supname") {
      gvar.gb_is_displayonly_supname = v == "true";
    } else if (member == "order_valid_day" || member == "sp_vaild_day" || member == "c_query_day") {
      long n = 0;
      if (!parse_long(v, n)) return Outcome::failure("not a whole number: " + v);
      if (member == "order_valid_day") gvar.order_valid_day = static_cast<int>(n);
      if (member == "sp_vaild_day") gvar.sp_vaild_day = n;
      if (member == "c_query_day") gvar.c_query_day = static_cast<int>(n);
    } else if (member == "apptitle") {
      gvar.apptitle = v;
    } else if (member == "appname") {
      gvar.appname = v;
    } else if (member == "appdir") {
      gvar.appdir = v;
      services.app_dir = v;
    } else if (member == "g_branch_no") {
      gvar.g_branch_no = v;
    } else if (member == "g_stock_no") {
      gvar.g_stock_no = v;
    } else if (member == "operid") {
      gvar.operinfo.operid = v;
      services.operator_id = v;
    } else if (member == "gs_version_type") {
      gs_version_type = v;
    } else {
      return Outcome::failure("gvar has no member " + member);
    }
    runtime.transcript().add("gvar", {{member, v}});
    return Outcome::success();
  }

  Window* window() {
    if (current != nullptr && !runtime.isvalid(current)) current = nullptr;
    if (current == nullptr && !runtime.windows().empty()) current = runtime.windows().back().get();
    return current;
  }

  Outcome need_window(Window*& w) {
    w = window();
    if (w == nullptr) return Outcome::failure("no window is open");
    return Outcome::success();
  }

  Outcome find_control(const std::string& name, Object*& out) {
    Window* w = nullptr;
    if (Outcome o = need_window(w); !o.ok) return o;
    out = find_named(*w, name);
    if (out == nullptr) {
      return Outcome::failure(
          with_nearest("no control " + name + " on " + w->class_name(), name, control_names(*w)));
    }
    return Outcome::success();
  }

  Outcome find_dw(const std::string& name, DwControl*& out) {
    Object* obj = nullptr;
    if (Outcome o = find_control(name, obj); !o.ok) return o;
    out = dynamic_cast<DwControl*>(obj);
    if (out == nullptr) return Outcome::failure(name + " is not a DataWindow");
    return Outcome::success();
  }

  Outcome check_cell(DwControl& dwc, const std::string& name, long row, const std::string& col,
                     bool allow_row_zero) {
    long rows = static_cast<long>(dwc.dw().rowcount());
    if (row < (allow_row_zero ? 0 : 1) || row > rows) {
      return Outcome::failure(name + " has no row " + std::to_string(row) + " (" +
                              std::to_string(rows) + " rows)");
    }
    if (!col.empty()) {
      const dw::LayoutDef* layout = dwc.dw().layout();
      if (layout == nullptr || layout->column_index(col) < 0) {
        return Outcome::failure(no_column(name, col, layout));
      }
    }
    return Outcome::success();
  }

  // A computed field of the DataWindow's layout (read, never edited).
  static bool is_compute(DwControl& dwc, const std::string& name) {
    const dw::LayoutDef* layout = dwc.dw().layout();
    if (layout == nullptr) return false;
    for (const dw::ComputeDef& c : layout->computes) {
      if (c.name == name) return true;
    }
    return false;
  }

  Outcome toolbar_of(n_toolbar_object*& out) {
    Window* w = nullptr;
    if (Outcome o = need_window(w); !o.ok) return o;
    out = find_of_type<n_toolbar_object>(*w);
    if (out == nullptr) return Outcome::failure(w->class_name() + " has no toolbar");
    return Outcome::success();
  }

  Outcome set_clock(const std::string& which, const std::string& value) {
    if (which == "today") {
      std::optional<Date> day = parse_date(value);
      if (!day) return Outcome::failure("not a date: " + value);
      // A script's clock never takes the machine's time of day: until
      // `clock now` sets one, the day starts at midnight.
      svc::Clock& client = services.client_clock();
      if (client.fixed())
        client.set_date(*day);
      else
        client.set(DateTime(*day, Time()));
    } else if (which == "now") {
      std::optional<Time> t = parse_time(value);
      if (!t) return Outcome::failure("not a time: " + value);
      services.client_clock().set_time(*t);
    } else {
      std::optional<DateTime> t = parse_datetime(value);
      if (!t) return Outcome::failure("not a date and time: " + value);
      services.server_clock().set(*t);
      server_clock_own = true;
    }
    if (!server_clock_own) services.server_clock().set(services.client_clock().now());
    runtime.transcript().add("clock", {{which, value}});
    return Outcome::success();
  }

  Outcome write_setting(const std::string& key, const std::string& value) {
    TranscriptObserver::Quiet quiet(observer);  // shown as the setting below
    sql::Params p{sql::SqlValue::text(key)};
    if (tx.execute("delete from t_system_setup where lower(c_system_var_id) = lower(:key)", p) !=
            sql::kSqlOk ||
        tx.execute("insert into t_system_setup (c_system_var_id, c_system_var_value) "
                   "values (:key, :value)",
                   {sql::SqlValue::text(key), sql::SqlValue::text(value)}) != sql::kSqlOk) {
      std::string why = tx_error(tx);
      tx.rollback();
      return Outcome::failure("cannot write setting " + key + ": " + why);
    }
    tx.commit();
    runtime.transcript().add("setting", {{"key", key}, {"value", value}});
    return Outcome::success();
  }

  Outcome open(const std::string& class_name, const std::string& parm) {
    if (!runtime.classes().contains(class_name)) return no_window_class(class_name);
    // As the platform's open: a window of the class that is open already is
    // brought to the front, not opened a second time behind it; its open
    // event does not run again, so a parameter reaches nothing.
    if (Window* open_already = runtime.find_window(class_name)) {
      current = open_already;
      std::vector<std::pair<std::string, std::string>> fields{
          {"class", open_already->class_name()}};
      if (!parm.empty()) fields.emplace_back("parm_not_passed", parm);
      runtime.transcript().add("activate", std::move(fields));
      return Outcome::success();
    }
    OpenRequest req;
    req.class_name = class_name;
    req.stringparm = parm;
    req.as = OpenAs::sheet;
    bool failed = false;
    Window* w = runtime.open(req, &failed);
    if (failed) return Outcome::failure("cannot open " + class_name);
    if (w != nullptr) current = w;
    return Outcome::success();
  }

  // A cell a user's step goes to: a column the layout lacks is the script's
  // error; a row that does not exist, or a cell the cursor can never enter
  // (tab order 0, protected, read-only), refuses the step as the platform
  // does, with no event.
  Outcome user_cell(DwControl*& dwc, const std::string& name, long row, const std::string& col) {
    if (Outcome o = find_dw(name, dwc); !o.ok) return o;
    const dw::LayoutDef* layout = dwc->dw().layout();
    if (layout == nullptr || layout->column_index(col) < 0) {
      return Outcome::failure(no_column(name, col, layout));
    }
    if (!dwc->user_can_enter(row, col)) {
      const long rows = static_cast<long>(dwc->dw().rowcount());
      if (row < 1 || row > rows) {
        return Outcome::refusal(name + " has no row " + std::to_string(row) + " (" +
                                std::to_string(rows) + " rows)");
      }
      return Outcome::refusal(name + " row " + std::to_string(row) + " " + col +
                              " cannot be entered");
    }
    return Outcome::success();
  }

  Outcome edit(const std::string& name, long row, const std::string& col, const std::string& text,
               bool leave) {
    DwControl* dwc = nullptr;
    if (Outcome o = user_cell(dwc, name, row, col); !o.ok || o.refused) return o;
    if (leave) {
      dwc->edit(row, col, text);
    } else {
      dwc->type(row, col, text);
    }
    return Outcome::success();
  }

  Outcome tick(const std::string& name, long row, const std::string& col) {
    DwControl* dwc = nullptr;
    if (Outcome o = user_cell(dwc, name, row, col); !o.ok || o.refused) return o;
    const dw::LayoutDef* layout = dwc->dw().layout();
    const dw::ColumnDef& def = layout->columns[static_cast<std::size_t>(layout->column_index(col))];
    if (def.edit != dw::EditStyle::CheckBox) {
      return Outcome::failure(name + "." + col + " is not a check box");
    }
    bool on = dwc->string_at(row, col).value_or("") == def.check_on;
    dwc->edit(row, col, on ? def.check_off : def.check_on);
    return Outcome::success();
  }

  // A control a user can reach: shown and enabled.
  Outcome find_usable(const std::string& name, Object*& out) {
    if (Outcome o = find_control(name, out); !o.ok) return o;
    if (auto* g = dynamic_cast<GraphicObject*>(out); g && (!g->visible || !g->enabled)) {
      return Outcome::failure(name + " is hidden or disabled");
    }
    return Outcome::success();
  }

  // A tick on a check box (toggles it) or a radio button (checks it), with
  // its clicked event, as a mouse click does.
  Outcome tick_control(const std::string& name) {
    Object* obj = nullptr;
    if (Outcome o = find_usable(name, obj); !o.ok) return o;
    auto* cb = dynamic_cast<CheckBox*>(obj);
    auto* rb = dynamic_cast<RadioButton*>(obj);
    if (cb == nullptr && rb == nullptr) {
      return Outcome::failure(name + " is not a check box or radio button");
    }
    runtime.act([&] {
      if (cb != nullptr) cb->click();
      if (rb != nullptr) rb->click();
    });
    return Outcome::success();
  }

  // Text typed into a single-line edit or an edit mask, then the focus
  // leaving it: its modified event fires when the text changed. An edit
  // mask drops the keystrokes its mask refuses and keeps the others; the
  // step is then a refusal naming the dropped keys.
  Outcome type(const std::string& name, const std::string& text) {
    Object* obj = nullptr;
    if (Outcome o = find_usable(name, obj); !o.ok) return o;
    bool changed = false;
    std::string refusal;
    if (auto* sle = dynamic_cast<SingleLineEdit*>(obj)) {
      changed = sle->text != text;
      if (changed) sle->type(text);
    } else if (auto* em = dynamic_cast<EditMask*>(obj)) {
      const std::string before = em->text();
      std::string dropped;
      for (const std::string& key : em->type(text)) dropped += key;
      if (!dropped.empty()) {
        refusal = name + "'s mask " + em->mask() + " refuses \"" + dropped + "\"";
      }
      changed = em->text() != before;
    } else if (dynamic_cast<DwControl*>(obj) != nullptr) {
      return Outcome::failure(name + " is a DataWindow: type into a cell by row and column");
    } else if (dynamic_cast<DropDownListBox*>(obj) != nullptr) {
      return Outcome::failure(name + " is a drop-down list box: choose one of its items");
    } else {
      return Outcome::failure(name + " is not a single-line edit or an edit mask");
    }
    if (changed) runtime.act([&] { runtime.trigger(*obj, "modified"); });
    if (!refusal.empty()) return Outcome::refusal(refusal);
    return Outcome::success();
  }

  // A choice in a drop-down list box: by the item's text, or its number.
  Outcome choose(const std::string& name, const std::string& item) {
    Object* obj = nullptr;
    if (Outcome o = find_usable(name, obj); !o.ok) return o;
    auto* dd = dynamic_cast<DropDownListBox*>(obj);
    if (dd == nullptr) return Outcome::failure(name + " is not a drop-down list box");
    std::string text = item;
    if (std::find(dd->items.begin(), dd->items.end(), item) == dd->items.end()) {
      long index = 0;
      if (!parse_long(item, index) || index < 1 || index > static_cast<long>(dd->items.size())) {
        std::string offered;
        for (const std::string& i : dd->items) offered += (offered.empty() ? "" : ", ") + i;
        return Outcome::failure(name + " has no item " + item + " (it offers: " + offered + ")");
      }
      text = dd->items[static_cast<std::size_t>(index - 1)];
    }
    runtime.act([&] { dd->choose(text); });
    return Outcome::success();
  }

  // A pick from a cell's drop-down list: by the text the list shows for the
  // item, or the item's number. The list's current row moves to the item
  // and its code goes into the cell as the user's edit, the checks and
  // itemchanged following.
  Outcome choose_in_list(const std::string& name, long row, const std::string& col,
                         const std::string& item) {
    DwControl* dwc = nullptr;
    if (Outcome o = user_cell(dwc, name, row, col); !o.ok || o.refused) return o;
    const dw::LayoutDef* layout = dwc->dw().layout();
    const dw::ColumnDef& def = layout->columns[static_cast<std::size_t>(layout->column_index(col))];
    dw::DataWindow* list = nullptr;
    if (def.edit != dw::EditStyle::DropDownDw || dwc->dw().getchild(col, list) != 1 ||
        list == nullptr) {
      return Outcome::failure(name + "." + col + " has no drop-down list");
    }
    const dw::LayoutDef* items_layout = list->layout();
    if (items_layout == nullptr)
      return Outcome::failure(name + "." + col + " has no drop-down list");
    const int shown = items_layout->column_index(def.dddw_display) + 1;
    const int code = items_layout->column_index(def.dddw_data) + 1;
    const int64_t items = shown > 0 && code > 0 ? list->rowcount() : 0;
    auto text_of = [&](int64_t r, int c) { return list->item(r, c).as_text().value_or(""); };
    int64_t picked = 0;
    for (int64_t r = 1; r <= items && picked == 0; ++r) {
      if (text_of(r, shown) == item) picked = r;
    }
    long number = 0;
    if (picked == 0 && parse_long(item, number) && number >= 1 && number <= items) picked = number;
    if (picked == 0) {
      std::string offered;
      for (int64_t r = 1; r <= items; ++r) offered += (r > 1 ? ", " : "") + text_of(r, shown);
      return Outcome::failure(name + "." + col + " lists no item " + item +
                              " (it offers: " + offered + ")");
    }
    list->scrolltorow(picked);
    dwc->edit(row, col, text_of(picked, code));
    return Outcome::success();
  }

  // A key pressed in a DataWindow: the key is down while the control's key
  // event runs (ue_dwkey with the key and the flags of shift 1 and control
  // 2 held), then Enter's own event (ue_enter_tab). A key held with `key`
  // stays down afterwards.
  Outcome press(const std::string& name, const std::string& key) {
    Object* obj = nullptr;
    if (Outcome o = find_usable(name, obj); !o.ok) return o;
    auto* dwc = dynamic_cast<DwControl*>(obj);
    if (dwc == nullptr) return Outcome::failure(name + " is not a DataWindow");
    const std::string k = svc::key_name(key);
    const bool held = services.keydown(k);
    services.set_key(k, true);
    long long flags = (services.keydown("shift") ? 1 : 0) + (services.keydown("control") ? 2 : 0);
    runtime.act([&] {
      // Esc gives up the text typed into the cell: it shows its value again.
      if (k == "escape") dwc->discard_edit();
      EventArgs args{ScriptValue(k), ScriptValue(flags)};
      runtime.trigger(*dwc, "ue_dwkey", args);
      if (k == "enter" && runtime.isvalid(dwc)) runtime.trigger(*dwc, "ue_enter_tab");
    });
    if (!held) services.set_key(k, false);
    return Outcome::success();
  }

  Outcome mouse(const Command& cmd, const char* event) {
    DwControl* dwc = nullptr;
    if (Outcome o = find_dw(cmd.arg(0), dwc); !o.ok) return o;
    long row = std::stol(cmd.arg(1));
    std::string col = cmd.args.size() > 2 ? cmd.arg(2) : "";
    if (Outcome o = check_cell(*dwc, cmd.arg(0), row, col, true); !o.ok) return o;
    // A click, and a double click which is a click first, makes the row it
    // lands on current (a pending edit that refuses to be left keeps the
    // focus, and the click reaches nothing).
    const std::string_view kind(event);
    if ((kind == "clicked" || kind == "doubleclicked") && dwc->click_at(row, col) < 0) {
      return Outcome::refusal(cmd.arg(0) + " keeps the focus on its refused edit");
    }
    EventArgs args{0LL, 0LL, static_cast<long long>(row),
                   col.empty() ? ScriptValue() : ScriptValue(DwoRef{col})};
    runtime.trigger(*dwc, event, args);
    return Outcome::success();
  }

  Outcome click(const std::string& name) {
    Object* obj = nullptr;
    if (Outcome o = find_control(name, obj); !o.ok) return o;
    if (auto* gobj = dynamic_cast<GraphicObject*>(obj);
        gobj && (!gobj->visible || !gobj->enabled)) {
      return Outcome::failure(name + " is hidden or disabled");
    }
    if (auto* rb = dynamic_cast<RadioButton*>(obj)) rb->set_checked(true);
    if (auto* cb = dynamic_cast<CheckBox*>(obj)) cb->checked = !cb->checked;
    runtime.trigger(*obj, "clicked");
    return Outcome::success();
  }

  Outcome tab(const std::string& name, const std::string& page) {
    Object* obj = nullptr;
    if (Outcome o = find_control(name, obj); !o.ok) return o;
    auto* t = dynamic_cast<Tab*>(obj);
    if (t == nullptr) return Outcome::failure(name + " is not a tab control");
    std::vector<TabPage*> pages = t->pages();
    long index = 0;
    if (!parse_long(page, index)) {
      for (std::size_t i = 0; i < pages.size(); ++i) {
        if (pages[i]->name() == page || pages[i]->text == page) index = static_cast<long>(i + 1);
      }
    }
    if (index < 1 || index > static_cast<long>(pages.size())) {
      return Outcome::failure(name + " has no page " + page);
    }
    // A hidden page shows no tab to click.
    if (!pages[static_cast<std::size_t>(index - 1)]->visible || !t->visible || !t->enabled) {
      return Outcome::failure(name + " page " + page + " is hidden or disabled");
    }
    runtime.act([&] { t->selecttab(static_cast<int>(index)); });
    return Outcome::success();
  }

  Outcome tree(const std::string& name, const std::string& label) {
    Object* obj = nullptr;
    if (Outcome o = find_control(name, obj); !o.ok) return o;
    auto* tv = dynamic_cast<TreeView*>(obj);
    if (tv == nullptr) return Outcome::failure(name + " is not a tree view");
    // Depth first over the items shown so far, as a user sees them.
    std::vector<long> pending = tv->children_of(0);
    while (!pending.empty()) {
      long h = pending.front();
      pending.erase(pending.begin());
      TreeViewItem item;
      if (tv->getitem(h, item) == 1 && item.label == label) {
        runtime.act([&] { tv->click(h); });
        return Outcome::success();
      }
      std::vector<long> kids = tv->children_of(h);
      pending.insert(pending.begin(), kids.begin(), kids.end());
    }
    return Outcome::failure(name + " has no item " + label);
  }

  // What expect-print reads of the latest print request.
  Read<CellValue> print_read(const Command& cmd) {
    const auto& prints = services.print_requests();
    if (prints.empty()) return Read<CellValue>::failure("no print was requested");
    const svc::PrintRequest& p = prints.back();
    const std::string& what = cmd.arg(0);
    if (what == "layout") return Read<CellValue>::of(p.layout);
    if (what == "title") return Read<CellValue>::of(p.title);
    if (what == "kind") return Read<CellValue>::of(p.kind);
    if (what == "rows") return Read<CellValue>::of(std::to_string(p.rows.size()));
    if (what == "modify") return Read<CellValue>::of(p.modify);
    if (what == "condition") return Read<CellValue>::of(p.condition);
    if (what == "field") {
      std::string names;
      for (const auto& [name, value] : p.fields) {
        if (name == cmd.arg(1)) return Read<CellValue>::of(value);
        names += (names.empty() ? "" : ", ") + name;
      }
      return Read<CellValue>::failure("the print request has no field " + cmd.arg(1) +
                                      " (it has: " + names + ")");
    }
    long row = std::stol(cmd.arg(1));
    if (row > static_cast<long>(p.rows.size())) {
      return Read<CellValue>::failure("the print request has no row " + cmd.arg(1) + " (" +
                                      std::to_string(p.rows.size()) + " rows)");
    }
    auto col = std::find(p.columns.begin(), p.columns.end(), cmd.arg(2));
    if (col == p.columns.end()) {
      return Read<CellValue>::failure("the print request has no column " + cmd.arg(2));
    }
    const auto& cells = p.rows[static_cast<std::size_t>(row - 1)];
    auto index = static_cast<std::size_t>(col - p.columns.begin());
    return Read<CellValue>::of(index < cells.size() ? cells[index] : std::string());
  }

  RecordLine line_of(const Record& r) {
    RecordLine line;
    line.label = r.kind;
    if (r.kind == "messagebox") {
      line.kind = RecordLine::Kind::message;
      line.label = "message";
      line.title = r.field("title");
      line.text = r.field("text");
      line.detail = "[" + r.field("icon") + ", " + r.field("buttons") + ", default " +
                    r.field("default") + " -> " + r.field("answer") + "]";
      return line;
    }
    if (r.kind == "sql" || r.kind == "select" || r.kind == "writer") {
      line.kind = RecordLine::Kind::sql;
      line.detail = r.field("sql");
      std::string params = r.field("params");
      if (!params.empty()) line.detail += "  [" + params + "]";
      std::string error = r.field("error");
      if (!error.empty()) {
        line.detail += "  -> error: " + error;
      } else if (r.kind == "select") {
        std::string rows = r.field("rows");
        line.detail += rows == "cursor" ? "  -> cursor opened" : "  -> " + rows + " rows";
      } else {
        std::string changed = r.field("changed");
        line.detail += changed == "queued" ? "  -> queued until the transaction ends"
                                           : "  -> " + changed + " changed";
      }
      return line;
    }
    if (r.kind == "commit" || r.kind == "rollback") {
      line.kind = r.kind == "commit" ? RecordLine::Kind::commit : RecordLine::Kind::rollback;
      std::string error = r.field("error");
      if (!error.empty()) line.detail = "failed: " + error;
      return line;
    }
    if (r.kind == "sheet" || r.kind == "open") {
      line.kind = RecordLine::Kind::sheet;
      line.title = r.field("class");
      line.text = r.field("parm");
    }
    line.detail = record_fields(r);
    if (r.kind == "print") {
      line.kind = RecordLine::Kind::print;
      const auto& prints = services.print_requests();
      if (seen_prints < prints.size()) {
        std::istringstream text(svc::Services::render(prints[seen_prints++]));
        for (std::string l; std::getline(text, l);) line.body.push_back(l);
      }
    }
    return line;
  }
};

LiveSession::LiveSession() : m_impl(std::make_unique<Impl>()) {}
LiveSession::~LiveSession() = default;

Runtime& LiveSession::runtime() { return m_impl->runtime; }
svc::Services& LiveSession::services() { return m_impl->services; }
Window* LiveSession::current_window() { return m_impl->window(); }
void LiveSession::set_person(std::unique_ptr<svc::Person> person) {
  m_impl->services.set_person(person.get());
  m_impl->person = std::move(person);
}
void LiveSession::add_classes(const ClassInstaller& installer) { installer(m_impl->runtime); }

bool LiveSession::start(const std::string& path, const SessionOptions& options,
                        std::string& error) {
  Impl& s = *m_impl;
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) {
    error = "no database \"" + path + "\" (create one with: finhost init " + path + " --demo)";
    return false;
  }
  // Checked before connecting, which would write to the file.
  if (std::string gap = sql::schema_gap(path); !gap.empty()) {
    error = "\"" + path + "\" is no module database: " + gap +
            "; nothing was written to it (create a module database with: finhost init NEW.db "
            "[--demo])";
    return false;
  }
  if (s.tx.connect(path) != sql::kSqlOk) {
    error = "cannot open \"" + path + "\": " + tx_error(s.tx);
    return false;
  }
  s.services.set_transaction(&s.tx);
  s.services.modal_driver = [&s](Window& w) { s.drive_modal(w); };
  reset_globals();
  register_framework(s.runtime);
  bind_session(s.runtime, &s.services, &s.tx);
  // The DataWindows reach sqlca through the recording port, so their
  // statements show in the transcript.
  if (host().sqlca_port != nullptr) {
    s.port =
        std::make_unique<RecordingPort>(*host().sqlca_port, s.runtime.transcript(), s.observer);
    host().sqlca_port = s.port.get();
  }
  s.bound = true;
  s.tx.set_observer(&s.observer);
  register_demo_window(s.runtime);

  // The host's boxes carry the application's title; the console host has no
  // application of its own, so its boxes take the services' title.
  if (gvar.apptitle.empty()) gvar.apptitle = s.services.apptitle;
  // The application's name titles some windows' boxes and captions.
  if (gvar.appname.empty()) gvar.appname = "财务管理";
  // The application folder: where windows keep their report files and
  // templates. Made when something is first written under it.
  gvar.appdir = app_folder(path, options.appdir);
  s.services.app_dir = gvar.appdir;
  // The demo data's first operator and head-office branch unless told.
  s.login(options.operator_id.empty() ? "0001" : options.operator_id,
          options.branch.empty() ? "00" : options.branch);
  if (!options.today.empty()) s.set_clock("today", options.today);
  if (!options.now.empty()) s.set_clock("now", options.now);
  s.seen_records = s.runtime.transcript().size();
  return true;
}

Outcome LiveSession::perform(const Command& cmd) {
  Impl& s = *m_impl;
  // Steps queued for a response window play inside the step that opened
  // it; only the outermost step answers for an abandoned action.
  const bool outermost = s.performing == 0;
  if (outermost) s.runtime.clear_abandoned();
  s.modal_error.clear();
  s.race_error.clear();
  s.last_step = cmd.source;
  Outcome done;
  {
    struct Depth {
      int& n;
      ~Depth() { --n; }
    } depth{++s.performing};
    try {
      done = perform_step(cmd);
    } catch (const ActionAbandoned&) {
      // Asked outside any event (a response window the step opened
      // itself): the runtime has the question already.
      if (!outermost) throw;
    }
  }
  if (outermost && s.runtime.abandoned()) {
    return Outcome::failure(abandon(*s.runtime.abandoned()));
  }
  if (done.ok && !s.modal_error.empty()) done = Outcome::failure(s.modal_error);
  if (done.ok && !s.race_error.empty()) done = Outcome::failure(s.race_error);
  s.modal_error.clear();
  return done;
}

std::string LiveSession::abandon(std::string question) {
  Impl& s = *m_impl;
  s.runtime.clear_abandoned();
  // What the action had written and not committed goes with it.
  if (s.tx.has_pending_writes()) s.tx.rollback();
  s.modal_error.clear();
  s.race_error.clear();
  return question + " was left unanswered: the step was abandoned and nothing more of it was done";
}

Outcome LiveSession::queue_response(const std::string& window_class, std::function<bool()> play) {
  if (!m_impl->runtime.classes().contains(window_class)) {
    return m_impl->no_window_class(window_class);
  }
  m_impl->responses.push_back({window_class, std::move(play)});
  return Outcome::success();
}

Outcome LiveSession::perform_step(const Command& cmd) {
  Impl& s = *m_impl;
  try {
    switch (cmd.kind) {
      case CommandKind::login: {
        s.login(cmd.arg(0), cmd.arg(1));
        const char* kind = !gvar.is_branch ? "null" : *gvar.is_branch ? "true" : "false";
        s.runtime.transcript().add(
            "login", {{"operator", cmd.arg(0)}, {"branch", cmd.arg(1)}, {"is_branch", kind}});
        return Outcome::success();
      }
      case CommandKind::gvar:
        return s.set_gvar(cmd.arg(0), cmd.args[1]);
      case CommandKind::setting:
        return s.write_setting(cmd.arg(0), cmd.arg(1));
      case CommandKind::race:
        return s.queue_race(cmd.arg(0));
      case CommandKind::clock:
        return s.set_clock(cmd.arg(0), cmd.arg(1));
      case CommandKind::open:
        return s.open(cmd.arg(0), cmd.args.size() > 1 ? cmd.arg(1) : "");
      case CommandKind::window: {
        Window* w = s.runtime.find_window(cmd.arg(0));
        if (w == nullptr) {
          std::vector<std::string> open_classes;
          for (const auto& o : s.runtime.windows()) open_classes.push_back(o->class_name());
          return Outcome::failure(
              with_nearest("no open window " + cmd.arg(0), cmd.arg(0), open_classes));
        }
        s.current = w;
        return Outcome::success();
      }
      case CommandKind::toolbar: {
        n_toolbar_object* tb = nullptr;
        if (Outcome o = s.toolbar_of(tb); !o.ok) return o;
        const ToolbarItem* item = tb->find(cmd.arg(0));
        if (item == nullptr) return Outcome::failure(Impl::no_toolbar_item(*tb, cmd.arg(0)));
        if (!item->visible || !item->enabled) {
          return Outcome::failure("toolbar item " + cmd.arg(0) + " is " +
                                  (item->visible ? "disabled" : "hidden"));
        }
        tb->click(cmd.arg(0));
        return Outcome::success();
      }
      case CommandKind::event: {
        Window* w = nullptr;
        if (Outcome o = s.need_window(w); !o.ok) return o;
        EventArgs args;
        for (std::size_t i = 1; i < cmd.args.size(); ++i) args.push_back(event_arg(cmd.args[i]));
        s.runtime.trigger(*w, cmd.arg(0), args);
        return Outcome::success();
      }
      case CommandKind::edit:
        return s.edit(cmd.arg(0), std::stol(cmd.arg(1)), cmd.arg(2), cmd.arg(3), true);
      case CommandKind::tick:
        if (cmd.args.size() == 1) return s.tick_control(cmd.arg(0));
        return s.tick(cmd.arg(0), std::stol(cmd.arg(1)), cmd.arg(2));
      case CommandKind::type_text:
        if (cmd.args.size() == 4) {
          return s.edit(cmd.arg(0), std::stol(cmd.arg(1)), cmd.arg(2), cmd.arg(3), false);
        }
        return s.type(cmd.arg(0), cmd.arg(1));
      case CommandKind::choose:
        if (cmd.args.size() == 4) {
          return s.choose_in_list(cmd.arg(0), std::stol(cmd.arg(1)), cmd.arg(2), cmd.arg(3));
        }
        return s.choose(cmd.arg(0), cmd.arg(1));
      case CommandKind::press:
        return s.press(cmd.arg(0), cmd.arg(1));
      case CommandKind::button: {
        DwControl* dwc = nullptr;
        if (Outcome o = s.find_dw(cmd.arg(0), dwc); !o.ok) return o;
        long row = std::stol(cmd.arg(1));
        if (Outcome o = s.check_cell(*dwc, cmd.arg(0), row, "", true); !o.ok) return o;
        dwc->click_button(row, cmd.arg(2));
        return Outcome::success();
      }
      case CommandKind::click:
        if (cmd.args.size() > 1) return s.mouse(cmd, "clicked");
        return s.click(cmd.arg(0));
      case CommandKind::dblclick:
        return s.mouse(cmd, "doubleclicked");
      case CommandKind::rclick:
        return s.mouse(cmd, "rbuttondown");
      case CommandKind::tab:
        return s.tab(cmd.arg(0), cmd.arg(1));
      case CommandKind::key:
        s.services.set_key(cmd.arg(0), cmd.arg(1) == "down");
        return Outcome::success();
      case CommandKind::answer: {
        std::optional<Answer> a = parse_answer(cmd.arg(0));
        if (a && a->name == AnswerName::number) {
          s.services.queue_answer(static_cast<int>(a->number));
        } else {
          s.services.queue_answer(cmd.arg(0));
        }
        return Outcome::success();
      }
      case CommandKind::pick: {
        std::vector<std::string> values;
        for (const Arg& a : cmd.args) values.push_back(a.text);
        s.services.queue_pick(std::move(values));
        return Outcome::success();
      }
      case CommandKind::resize: {
        Window* w = nullptr;
        if (Outcome o = s.need_window(w); !o.ok) return o;
        s.runtime.act([&] { w->resize(std::stol(cmd.arg(0)), std::stol(cmd.arg(1))); });
        return Outcome::success();
      }
      case CommandKind::tree:
        return s.tree(cmd.arg(0), cmd.arg(1));
      case CommandKind::screen:
        s.services.screen_width = std::stoi(cmd.arg(0));
        s.services.screen_height = std::stoi(cmd.arg(1));
        return Outcome::success();
      case CommandKind::refuse_registry:
        s.services.refuse_registry(cmd.arg(0), cmd.args.size() > 1 ? cmd.arg(1) : "");
        return Outcome::success();
      case CommandKind::enter: {
        DwControl* dwc = nullptr;
        if (Outcome o = s.find_dw(cmd.arg(0), dwc); !o.ok) return o;
        s.runtime.trigger(*dwc, "ue_enter_tab");
        return Outcome::success();
      }
      case CommandKind::close: {
        Window* w = nullptr;
        if (Outcome o = s.need_window(w); !o.ok) return o;
        s.runtime.close(*w);
        return Outcome::success();
      }
      default:
        return Outcome::failure("not an action: " + std::string(command_name(cmd.kind)));
    }
  } catch (const ScriptError& e) {
    // Scripts' errors end at the runtime's boundary; one reaching here came
    // from the driver's own reading of a control.
    return Outcome::failure(e.what());
  }
}

Outcome LiveSession::run_sql(const std::string& statement) {
  Impl& s = *m_impl;
  if (s.tx.execute(statement) != sql::kSqlOk) {
    std::string why = tx_error(s.tx);
    s.tx.rollback();
    return Outcome::failure("statement failed: " + why);
  }
  if (s.tx.commit() != sql::kSqlOk) {
    std::string why = tx_error(s.tx);
    s.tx.rollback();
    return Outcome::failure("commit failed: " + why);
  }
  return Outcome::success();
}

Read<CellValue> LiveSession::cell(const std::string& dw, long row, const std::string& column) {
  Impl& s = *m_impl;
  DwControl* dwc = nullptr;
  if (Outcome o = s.find_dw(dw, dwc); !o.ok) return Read<CellValue>::failure(o.error);
  const bool compute = Impl::is_compute(*dwc, column);
  if (Outcome o = s.check_cell(*dwc, dw, row, compute ? "" : column, false); !o.ok) {
    return Read<CellValue>::failure(o.error);
  }
  try {
    if (compute) {
      Value v = string_of(dwc->dw().object_get(column, row));
      return Read<CellValue>::of(v.is_null() ? CellValue() : CellValue(v.as_string()));
    }
    return Read<CellValue>::of(dwc->string_at(row, column));
  } catch (const ScriptError& e) {
    return Read<CellValue>::failure(e.what());
  }
}

Read<long> LiveSession::row_count(const std::string& dw) {
  DwControl* dwc = nullptr;
  if (Outcome o = m_impl->find_dw(dw, dwc); !o.ok) return Read<long>::failure(o.error);
  return Read<long>::of(static_cast<long>(dwc->dw().rowcount()));
}

Read<ToolbarState> LiveSession::toolbar(const std::string& caption) {
  n_toolbar_object* tb = nullptr;
  if (Outcome o = m_impl->toolbar_of(tb); !o.ok) return Read<ToolbarState>::failure(o.error);
  const ToolbarItem* item = tb->find(caption);
  if (item == nullptr) return Read<ToolbarState>::failure(Impl::no_toolbar_item(*tb, caption));
  return Read<ToolbarState>::of({item->enabled, item->visible});
}

Read<CellValue> LiveSession::sql_value(const std::string& statement) {
  Impl& s = *m_impl;
  TranscriptObserver::Quiet quiet(s.observer);  // a check reads, the application did not
  sql::ResultSet rs;
  if (s.tx.query(statement, {}, rs) != sql::kSqlOk) {
    return Read<CellValue>::failure("query failed: " + tx_error(s.tx));
  }
  if (rs.rows.empty() || rs.rows[0].empty())
    return Read<CellValue>::failure("the query gave no row");
  const sql::SqlValue& v = rs.rows[0][0];
  return Read<CellValue>::of(v.is_null() ? CellValue() : CellValue(v.to_text()));
}

Read<TextTable> LiveSession::table(const std::string& dw, const std::vector<std::string>& columns) {
  Impl& s = *m_impl;
  DwControl* dwc = nullptr;
  if (Outcome o = s.find_dw(dw, dwc); !o.ok) return Read<TextTable>::failure(o.error);
  const dw::LayoutDef* layout = dwc->dw().layout();
  if (layout == nullptr) return Read<TextTable>::failure(dw + " has no dataobject");
  TextTable t;
  // Columns, second displays of columns (which show their list's text) and
  // computed fields, which show beside the columns as the user sees them on
  // a row (an amount still unpaid, the amount settled now): by default the
  // visible columns and then the row's computed fields.
  std::vector<std::string> names;
  if (columns.empty()) {
    for (const std::string& name : dwc->dw().shown_names()) {
      int i = layout->column_index(name);
      if (i < 0 || layout->columns[static_cast<std::size_t>(i)].visible) names.push_back(name);
    }
    for (const dw::ComputeDef& c : layout->computes) {
      if (c.band == dw::ComputeBand::Detail) names.push_back(c.name);
    }
  } else {
    for (const std::string& name : columns) {
      if (layout->column_index(name) < 0 && layout->display_index(name) < 0 &&
          !Impl::is_compute(*dwc, name)) {
        std::vector<std::string> known;
        for (const dw::ColumnDef& c : layout->columns) known.push_back(c.name);
        for (const dw::ComputeDef& c : layout->computes) known.push_back(c.name);
        return Read<TextTable>::failure(with_nearest(dw + " has no column " + name, name, known));
      }
      names.push_back(name);
    }
  }
  t.headers.push_back("#");
  t.aligns.push_back(Align::right);
  for (const std::string& name : names) {
    t.headers.push_back(name);
    int i = layout->column_index(name);
    dw::ColType type =
        i < 0 ? dw::ColType::Char : layout->columns[static_cast<std::size_t>(i)].type;
    bool number =
        Impl::is_compute(*dwc, name) || type == dw::ColType::Decimal || type == dw::ColType::Long;
    t.aligns.push_back(number ? Align::right : Align::left);
  }
  const dw::DataWindow& data = dwc->dw();
  long rows = static_cast<long>(data.rowcount());
  try {
    for (long r = 1; r <= rows; ++r) {
      std::vector<std::string> line{std::to_string(r)};
      for (const std::string& name : names) {
        if (Impl::is_compute(*dwc, name)) {
          // As the print shows it: in its format, or as a person reads a figure.
          line.push_back(data.display_text(r, name));
        } else if (data.repeats_above(r, name) || layout->display_index(name) >= 0) {
          // A repeat the grid suppresses shows blank, as on the screen.
          line.push_back(data.shown_text(r, name));
        } else {
          line.push_back(dwc->string_at(r, name).value_or(""));
        }
      }
      t.rows.push_back(std::move(line));
    }
  } catch (const ScriptError& e) {
    return Read<TextTable>::failure(e.what());
  }
  return Read<TextTable>::of(std::move(t));
}

namespace {

// A property of a window or control as a script would read it.
Read<CellValue> property_of(Object& obj, const std::string& property) {
  const std::string p = lower_ascii(property);
  auto num = [](long v) { return Read<CellValue>::of(std::to_string(v)); };
  auto flag = [](bool v) { return Read<CellValue>::of(std::string(v ? "true" : "false")); };
  if (auto* g = dynamic_cast<GraphicObject*>(&obj)) {
    if (p == "visible") return flag(g->visible);
    if (p == "enabled") return flag(g->enabled);
    if (p == "tag") return Read<CellValue>::of(g->tag);
    if (p == "x") return num(g->x);
    if (p == "y") return num(g->y);
    if (p == "width") return num(g->width);
    if (p == "height") return num(g->height);
  }
  if (auto* w = dynamic_cast<Window*>(&obj); w && p == "title")
    return Read<CellValue>::of(w->title);
  if (auto* d = dynamic_cast<DwControl*>(&obj); d && p == "dataobject") {
    return Read<CellValue>::of(d->dw().dataobject());
  }
  if (auto* t = dynamic_cast<Tab*>(&obj); t && p == "selectedtab") return num(t->selectedtab());
  // A status bar's parts: "text1", "text2", …
  if (auto* bar = dynamic_cast<uo_statusbar*>(&obj); bar && p.size() > 4 && p.starts_with("text")) {
    long part = 0;
    if (parse_long(p.substr(4), part))
      return Read<CellValue>::of(bar->text(static_cast<int>(part)));
  }
  if (auto* c = dynamic_cast<CheckBox*>(&obj); c && p == "checked") return flag(c->checked);
  if (auto* r = dynamic_cast<RadioButton*>(&obj); r && p == "checked") return flag(r->checked());
  if (p == "text") {
    if (auto* b = dynamic_cast<CommandButton*>(&obj)) return Read<CellValue>::of(b->text);
    if (auto* st = dynamic_cast<StaticText*>(&obj)) return Read<CellValue>::of(st->text);
    if (auto* e = dynamic_cast<SingleLineEdit*>(&obj)) return Read<CellValue>::of(e->text);
    if (auto* em = dynamic_cast<EditMask*>(&obj)) return Read<CellValue>::of(em->text());
    if (auto* dd = dynamic_cast<DropDownListBox*>(&obj)) return Read<CellValue>::of(dd->text);
    if (auto* tp = dynamic_cast<TabPage*>(&obj)) return Read<CellValue>::of(tp->text);
  }
  return Read<CellValue>::failure(obj.name().empty()
                                      ? obj.class_name() + " has no property " + property
                                      : obj.name() + " has no property " + property);
}

}  // namespace

Read<CellValue> LiveSession::inspect(const Command& cmd) {
  Impl& s = *m_impl;
  if (cmd.kind == CommandKind::expect_print) return s.print_read(cmd);
  if (cmd.kind == CommandKind::expect_property) {
    Object* obj = nullptr;
    if (cmd.arg(0) == "window") {
      Window* w = nullptr;
      if (Outcome o = s.need_window(w); !o.ok) return Read<CellValue>::failure(o.error);
      obj = w;
    } else if (Outcome o = s.find_control(cmd.arg(0), obj); !o.ok) {
      return Read<CellValue>::failure(o.error);
    }
    return property_of(*obj, cmd.arg(1));
  }
  DwControl* dwc = nullptr;
  if (Outcome o = s.find_dw(cmd.arg(0), dwc); !o.ok) return Read<CellValue>::failure(o.error);
  switch (cmd.kind) {
    case CommandKind::expect_describe:
      return Read<CellValue>::of(dwc->describe(cmd.arg(1)));
    case CommandKind::expect_text:
      return Read<CellValue>::of(dwc->gettext());
    case CommandKind::expect_current:
      return Read<CellValue>::of(std::to_string(dwc->getrow()) + " " + dwc->getcolumnname());
    case CommandKind::expect_status: {
      long row = std::stol(cmd.arg(1));
      std::string column = cmd.args.size() == 4 ? cmd.arg(2) : "";
      if (Outcome o = s.check_cell(*dwc, cmd.arg(0), row, column, false); !o.ok) {
        return Read<CellValue>::failure(o.error);
      }
      dw::RowStatus st = column.empty() ? dwc->dw().getrowstatus(row)
                                        : dwc->dw().getitemstatus(row, column, dw::Buffer::Primary);
      return Read<CellValue>::of(lower_ascii(dw::status_name(st)));
    }
    default:
      return Read<CellValue>::failure("not an inspecting check");
  }
}

Read<std::vector<std::string>> LiveSession::window_picture() {
  Window* w = nullptr;
  if (Outcome o = m_impl->need_window(w); !o.ok) {
    return Read<std::vector<std::string>>::failure(o.error);
  }
  return Read<std::vector<std::string>>::of(window_view(*w));
}

Read<std::string> LiveSession::heading(const std::string& dw, const std::string& column) {
  DwControl* dwc = nullptr;
  if (Outcome o = m_impl->find_dw(dw, dwc); !o.ok) return Read<std::string>::failure(o.error);
  return Read<std::string>::of(column_heading(dwc->dw(), column));
}

void LiveSession::set_responder(Responder responder) { m_impl->responder = std::move(responder); }

std::vector<RecordLine> LiveSession::take_records() {
  Impl& s = *m_impl;
  std::vector<RecordLine> out;
  const auto& records = s.runtime.transcript().records();
  if (s.seen_records > records.size()) s.seen_records = 0;  // the transcript was cleared
  for (; s.seen_records < records.size(); ++s.seen_records) {
    out.push_back(s.line_of(records[s.seen_records]));
  }
  return out;
}

}  // namespace fin::host::driver
