// The live session: script commands played as a user would, on the real
// runtime and services. Controls are found by name anywhere in the current
// window (the bill windows keep their DataWindows on tab pages), or by their
// dotted path.
//
// This file starts the session (database, login, clocks, settings), finds
// windows and controls, and dispatches each step; while a step runs it
// plays the response windows the step opens and the races it meets, and it
// ends a step abandoned on an unanswered question. The user's steps on
// controls are in simulated_input.cpp, what the checks read in
// session_reads.cpp, the transcript's records in
// transcript_recording.cpp.
#include "finance/host/driver/live_session.h"

#include <array>
#include <charconv>
#include <filesystem>
#include <functional>
#include <string_view>
#include <utility>

#include "finance/host/driver/live_session_impl.h"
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
#include "finance/host/ui/runtime.h"
#include "finance/host/value/builtins.h"

namespace fin::host::driver {
namespace {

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

namespace detail {

bool parse_long(const std::string& s, long& out) {
  try {
    std::size_t used = 0;
    out = std::stol(s, &used);
    return used == s.size();
  } catch (...) {
    return false;
  }
}

}  // namespace detail

namespace {

// "10 s", "0.25 s".
std::string wait_text(int ms) {
  std::string out = std::to_string(ms / 1000);
  if (int rest = ms % 1000; rest != 0) {
    std::string frac = std::to_string(1000 + rest).substr(1);
    while (frac.back() == '0') frac.pop_back();
    out += "." + frac;
  }
  return out + " s";
}

std::string busy_text(const std::string& path, int wait_ms, const std::string& why) {
  return "\"" + path + "\" is busy: another connection held it past the wait of " +
         wait_text(wait_ms) + " (" + why + "); nothing was written to it";
}

}  // namespace

using detail::parse_long;
using detail::TranscriptObserver;
using detail::tx_error;

Outcome LiveSession::Impl::queue_race(const std::string& statement) {
  // The script was read only with one statement in it: that statement runs,
  // without what follows its ';' (blanks, comments).
  std::vector<std::string> found = sql_statements(statement);
  races.push_back(found.empty() ? statement : std::move(found.front()));
  if (races.size() > 1) return Outcome::success();  // the hook set for the first plays it too
  tx.before_next_write_lock([this, path = tx.path()] {
    // Every race queued before the write lock, each another session's own
    // commit, in the order written.
    for (const std::string& statement : std::exchange(races, {})) {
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
      if (!why.empty() && race_error.empty()) race_error = "race: statement failed: " + why;
    }
    // The step was to meet the other session's commit; without it the step
    // is not the one the script meant, so it goes no further: nothing of it
    // has been written yet in this transaction, and nothing will be.
    if (!race_error.empty()) runtime.abandon_action(race_error);
  });
  return Outcome::success();
}

void LiveSession::Impl::drive_modal(Window& w) {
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

void LiveSession::Impl::ask_person(Window& w) {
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

void LiveSession::Impl::record_closer(const Window& w, const std::string& name) {
  if (runtime.isvalid(&w) || last_step.empty()) return;
  runtime.transcript().add("response", {{"class", name}, {"closed_by", last_step}});
}

Outcome LiveSession::Impl::no_window_class(const std::string& name) {
  return Outcome::failure(
      with_nearest("no window class " + name, name, window_class_names(runtime.classes())));
}

std::string LiveSession::Impl::no_column(const std::string& dw, const std::string& column,
                                         const dw::LayoutDef* layout) {
  std::vector<std::string> names;
  if (layout != nullptr) {
    for (const dw::ColumnDef& c : layout->columns) names.push_back(c.name);
  }
  return with_nearest(dw + " has no column " + column, column, names);
}

std::string LiveSession::Impl::no_toolbar_item(const n_toolbar_object& tb,
                                               const std::string& caption) {
  std::vector<std::string> captions;
  for (const ToolbarItem& item : tb.items()) captions.push_back(item.text);
  return with_nearest("no toolbar item " + caption, caption, captions);
}

LiveSession::Impl::~Impl() {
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

void LiveSession::Impl::login(const std::string& operator_id, const std::string& branch) {
  gvar.operinfo.operid = operator_id;
  gvar.g_branch_no = branch;
  gvar.g_stock_no = branch;
  services.operator_id = operator_id;
  gvar.is_branch = branch_kind(branch);
}

std::optional<bool> LiveSession::Impl::branch_kind(const std::string& branch) {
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

Outcome LiveSession::Impl::set_gvar(const std::string& member, const Arg& value) {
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

Window* LiveSession::Impl::window() {
  if (current != nullptr && !runtime.isvalid(current)) current = nullptr;
  if (current == nullptr && !runtime.windows().empty()) current = runtime.windows().back().get();
  return current;
}

Outcome LiveSession::Impl::need_window(Window*& w) {
  w = window();
  if (w == nullptr) return Outcome::failure("no window is open");
  return Outcome::success();
}

Outcome LiveSession::Impl::find_control(const std::string& name, Object*& out) {
  Window* w = nullptr;
  if (Outcome o = need_window(w); !o.ok) return o;
  out = find_named(*w, name);
  if (out == nullptr) {
    return Outcome::failure(
        with_nearest("no control " + name + " on " + w->class_name(), name, control_names(*w)));
  }
  return Outcome::success();
}

Outcome LiveSession::Impl::find_dw(const std::string& name, DwControl*& out) {
  Object* obj = nullptr;
  if (Outcome o = find_control(name, obj); !o.ok) return o;
  out = dynamic_cast<DwControl*>(obj);
  if (out == nullptr) return Outcome::failure(name + " is not a DataWindow");
  return Outcome::success();
}

Outcome LiveSession::Impl::find_button(DwControl& dwc, const std::string& name,
                                       const std::string& button) {
  const std::vector<DwButton> buttons = dw_buttons(dwc.dw());
  for (const DwButton& b : buttons) {
    if (!same_name(b.name, button)) continue;
    if (!b.shown) return Outcome::failure(name + "'s button " + button + " is hidden");
    return Outcome::success();
  }
  std::vector<std::string> names;
  for (const DwButton& b : buttons) names.push_back(b.name);
  std::string what = name + " has no button " + button;
  if (buttons.empty()) return Outcome::failure(what + " (it has none)");
  return Outcome::failure(with_nearest(what, button, names) +
                          " (its buttons: " + buttons_text(buttons) + ")");
}

Outcome LiveSession::Impl::known_event(const Window& w, const std::string& event) {
  if (runtime.scripted(w, event)) return Outcome::success();
  // The events every window has, whether or not a script of it runs there.
  static constexpr std::array<std::string_view, 17> platform{
      "activate", "clicked",     "close",     "closequery", "deactivate", "doubleclicked",
      "hide",     "key",         "mousedown", "mousemove",  "mouseup",    "open",
      "other",    "rbuttondown", "resize",    "show",       "timer"};
  for (std::string_view e : platform) {
    if (same_name(e, event)) return Outcome::success();
  }
  std::vector<std::string> scripted;
  if (const ScriptTable* table = w.script_table()) {
    for (const ScriptTable* t : table->chain()) {
      for (const ScriptEntry& e : t->entries()) {
        if (e.control.empty()) scripted.push_back(e.event);
      }
    }
  }
  return Outcome::failure(
      with_nearest(w.class_name() + " has no event " + event +
                       " (no script of it or its ancestors, and no event every window has)",
                   event, scripted));
}

Outcome LiveSession::Impl::check_cell(DwControl& dwc, const std::string& name, long row,
                                      const std::string& col, bool allow_row_zero) {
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

Outcome LiveSession::Impl::toolbar_of(n_toolbar_object*& out) {
  Window* w = nullptr;
  if (Outcome o = need_window(w); !o.ok) return o;
  out = find_of_type<n_toolbar_object>(*w);
  if (out == nullptr) return Outcome::failure(w->class_name() + " has no toolbar");
  return Outcome::success();
}

Outcome LiveSession::Impl::set_clock(const std::string& which, const std::string& value) {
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

Outcome LiveSession::Impl::write_setting(const std::string& key, const std::string& value) {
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

Outcome LiveSession::Impl::open(const std::string& class_name, const std::string& parm) {
  if (!runtime.classes().contains(class_name)) return no_window_class(class_name);
  // As the platform's open: a window of the class that is open already is
  // brought to the front, not opened a second time behind it; its open
  // event does not run again, so a parameter reaches nothing.
  if (Window* open_already = runtime.find_window(class_name)) {
    current = open_already;
    std::vector<std::pair<std::string, std::string>> fields{{"class", open_already->class_name()}};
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

LiveSession::LiveSession() : m_impl(std::make_unique<Impl>()) {
  // Every print is kept until take_records() has shown it.
  m_impl->services.keep_prints_from(0);
}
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
    error = ec ? "cannot read \"" + path + "\": " + ec.message()
               : "no database \"" + path + "\" (create one with: finhost init " + path + " --demo)";
    return false;
  }
  // Checked before connecting, which would write to the file. Only a file
  // that is no database of the module is told to make one; one that is busy
  // or cannot be read is said to be so, in SQLite's words.
  const sql::SchemaCheck check = sql::check_schema(path, options.busy_timeout_ms);
  switch (check.verdict) {
    case sql::SchemaCheck::Verdict::module_database:
      break;
    case sql::SchemaCheck::Verdict::no_database:
    case sql::SchemaCheck::Verdict::lacks_tables:
      error = "\"" + path + "\" is no module database: " + check.why +
              "; nothing was written to it (create a module database with: finhost init NEW.db "
              "[--demo])";
      return false;
    case sql::SchemaCheck::Verdict::busy:
      error = busy_text(path, options.busy_timeout_ms, check.why);
      return false;
    case sql::SchemaCheck::Verdict::unreadable:
      error = "cannot read \"" + path + "\": " + check.why + "; nothing was written to it";
      return false;
  }
  if (s.tx.connect(path, {options.busy_timeout_ms}) != sql::kSqlOk) {
    error = (s.tx.sqldbcode() & 0xFF) == SQLITE_BUSY
                ? busy_text(path, options.busy_timeout_ms, tx_error(s.tx))
                : "cannot open \"" + path + "\": " + tx_error(s.tx);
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
    s.port = std::make_unique<detail::RecordingPort>(*host().sqlca_port, s.runtime.transcript(),
                                                     s.observer);
    host().sqlca_port = s.port.get();
  }
  s.bound = true;
  s.tx.set_observer(&s.observer);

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
  // A race that failed abandons the step at its write lock: what the step
  // wrote on its own before then stays, as the number a new bill's save
  // draws before it writes the bill.
  const std::string raced = std::exchange(s.race_error, {});
  if (!raced.empty()) {
    return raced +
           ": the step was abandoned at its write lock and nothing more of it was done; a new "
           "bill's save had drawn the bill's number by then, and that number is spent, as for "
           "any failed save";
  }
  if (question.ends_with(kAnswerNotUsed)) {
    return question + ": the step was abandoned and nothing more of it was done";
  }
  return question + " was left unanswered: the step was abandoned and nothing more of it was done";
}

Outcome LiveSession::queue_response(const std::string& window_class, std::function<bool()> play) {
  if (!m_impl->runtime.classes().contains(window_class)) {
    return m_impl->no_window_class(window_class);
  }
  m_impl->responses.push_back({window_class, std::move(play)});
  return Outcome::success();
}

Session::Unused LiveSession::drop_queued() {
  Impl& s = *m_impl;
  Unused unused{s.services.pending_answers(), s.services.pending_picks(), s.responses.size()};
  s.services.drop_queued();
  s.responses.clear();
  return unused;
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
        if (Outcome o = s.known_event(*w, cmd.arg(0)); !o.ok) return o;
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
        if (Outcome o = s.find_button(*dwc, cmd.arg(0), cmd.arg(2)); !o.ok) return o;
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
  s.race_error.clear();
  long rc = sql::kSqlOk;
  try {
    rc = s.tx.execute(statement);
  } catch (const ActionAbandoned&) {
    // A race that failed at this statement's write lock: it did not run.
    return Outcome::failure(abandon(*s.runtime.abandoned()));
  }
  if (rc != sql::kSqlOk) {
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

void LiveSession::set_responder(Responder responder) { m_impl->responder = std::move(responder); }

std::vector<RecordLine> LiveSession::take_records() {
  Impl& s = *m_impl;
  std::vector<RecordLine> out;
  Transcript& transcript = s.runtime.transcript();
  const auto& records = transcript.records();
  if (s.seen_records > records.size()) s.seen_records = 0;  // the transcript was cleared
  for (; s.seen_records < records.size(); ++s.seen_records) {
    out.push_back(detail::record_line(records[s.seen_records], s.services, s.seen_prints));
  }
  // Every print made so far was shown, or its record is gone (a cleared
  // transcript): none is shown later. They go, but the latest, which a
  // check may still read.
  s.seen_prints = s.services.prints_made();
  s.services.keep_prints_from(s.seen_prints);
  // Nothing reads a record once it is taken: the session keeps none, or a
  // long session would keep every statement it ever ran. Room made for a
  // step of very many records goes too.
  constexpr std::size_t kKeptRoom = 4096;
  if (records.capacity() > kKeptRoom) {
    transcript = Transcript();
  } else {
    transcript.clear();
  }
  s.seen_records = 0;
  return out;
}

}  // namespace fin::host::driver
