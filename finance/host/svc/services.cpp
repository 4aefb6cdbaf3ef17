// The session's services: scripted answers, the person at the console,
// defaults, and the record of every call.
#include "finance/host/svc/services.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>

#include "finance/host/sql/dialect.h"
#include "finance/host/ui/menu.h"
#include "finance/host/value/ascii.h"

namespace fin::host::svc {
namespace {

bool is_cancel(const std::vector<std::string>& values) {
  return values.empty() || lower_ascii(values[0]) == "cancel";
}

std::string join(const std::vector<std::string>& values, std::string_view sep) {
  std::string out;
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i) out += sep;
    out += values[i];
  }
  return out;
}

// Columns of the console: East Asian wide characters take two.
std::size_t display_width(std::string_view s) {
  std::size_t width = 0;
  for (std::size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    std::size_t len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    unsigned cp = c;
    if (len > 1 && i + len <= s.size()) {
      cp = c & (0xFF >> (len + 1));
      for (std::size_t k = 1; k < len; ++k)
        cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    }
    bool wide = (cp >= 0x1100 && cp <= 0x115F) || (cp >= 0x2E80 && cp <= 0xA4CF) ||
                (cp >= 0xAC00 && cp <= 0xD7A3) || (cp >= 0xF900 && cp <= 0xFAFF) ||
                (cp >= 0xFE30 && cp <= 0xFE4F) || (cp >= 0xFF00 && cp <= 0xFF60) ||
                (cp >= 0xFFE0 && cp <= 0xFFE6) || (cp >= 0x20000 && cp <= 0x3FFFD);
    width += wide ? 2 : 1;
    i += len;
  }
  return width;
}

std::string pad(const std::string& s, std::size_t width) {
  std::size_t w = display_width(s);
  return w >= width ? s : s + std::string(width - w, ' ');
}

}  // namespace

std::string key_name(std::string_view key) {
  std::string k;
  for (char c : key) {
    if (c == '!' || c == ' ' || c == '_') continue;
    k += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  if (k.size() > 3 && k.compare(0, 3, "key") == 0) k.erase(0, 3);
  if (k == "ctrl") k = "control";
  if (k == "esc") k = "escape";
  return k;
}

std::string_view pointer_name(Pointer p) {
  switch (p) {
    case Pointer::arrow:
      return "arrow";
    case Pointer::hourglass:
      return "hourglass";
    case Pointer::cross:
      return "cross";
    case Pointer::ibeam:
      return "ibeam";
    case Pointer::sizens:
      return "sizens";
    case Pointer::sizewe:
      return "sizewe";
    case Pointer::uparrow:
      return "uparrow";
  }
  return "arrow";
}

std::optional<Pointer> parse_pointer(std::string_view name) {
  std::string k = key_name(name);
  for (Pointer p : {Pointer::arrow, Pointer::hourglass, Pointer::cross, Pointer::ibeam,
                    Pointer::sizens, Pointer::sizewe, Pointer::uparrow}) {
    if (k == pointer_name(p)) return p;
  }
  return std::nullopt;
}

Services::Services(Runtime& runtime) : m_runtime(runtime) { m_runtime.set_host(this); }

Services::~Services() {
  if (m_runtime.host() == this) m_runtime.set_host(nullptr);
  if (m_sqlca != nullptr) m_sqlca->set_server_clock(nullptr);
}

// ---- Answers ----------------------------------------------------------------

void Services::queue_answer(int button) { m_answers.emplace_back(button); }
void Services::queue_answer(std::string name) { m_answers.emplace_back(std::move(name)); }
void Services::queue_pick(std::vector<std::string> values) { m_picks.push_back(std::move(values)); }
void Services::drop_queued() {
  m_answers.clear();
  m_picks.clear();
}

int Services::messagebox(std::string title, std::string text, Icon icon, Buttons buttons,
                         int default_button) {
  const int count = static_cast<int>(button_names(buttons).size());
  if (default_button < 1 || default_button > count) default_button = 1;
  MessageBoxCall call{std::move(title), std::move(text), icon, buttons, default_button};

  std::optional<int> answer;
  std::string unmatched;
  if (!m_answers.empty()) {
    Answer a = std::move(m_answers.front());
    m_answers.pop_front();
    auto* n = std::get_if<int>(&a);
    std::optional<int> v =
        n != nullptr ? std::optional<int>(*n) : answer_number(buttons, std::get<std::string>(a));
    if (v && *v >= 1 && *v <= count) {
      answer = *v;
    } else {
      // A scripted answer the box has no button for presses nothing: the
      // box is left unanswered, whatever its default.
      unmatched = n != nullptr ? std::to_string(*n) : std::get<std::string>(a);
    }
  } else if (m_person != nullptr) {
    answer = m_person->message_box(call);
  }
  // A box with one button asks nothing: it is acknowledged.
  if (!answer && unmatched.empty() && buttons == Buttons::ok) answer = 1;
  if (!answer && unmatched.empty() && take_defaults && m_person == nullptr) {
    answer = default_button;
  }
  std::vector<std::pair<std::string, std::string>> fields{
      {"title", call.title},
      {"text", call.text},
      {"icon", std::string(icon_name(icon))},
      {"buttons", std::string(buttons_name(buttons))},
      {"default", std::to_string(default_button)},
      {"answer", answer ? std::to_string(*answer) : std::string("none")},
  };
  if (!unmatched.empty()) fields.emplace_back("unmatched", unmatched);
  transcript().add("messagebox", std::move(fields));
  if (!answer) {
    std::string names;
    for (const std::string& b : button_names(buttons)) names += (names.empty() ? "" : ", ") + b;
    m_runtime.abandon_action(
        "the message box \"" + call.title + ": " + call.text + "\" (" + names + ")" +
        (unmatched.empty() ? ""
                           : ", which has no button " + unmatched + " for the queued answer,"));
  }
  return *answer;
}

void Services::notice(UiNotice kind, std::string_view title, std::string_view text) {
  // The runtime's own boxes have one button: they take no scripted answer,
  // so an unexpected one never eats the answer meant for a later question.
  MessageBoxCall call{title.empty() ? apptitle : std::string(title), std::string(text),
                      kind == UiNotice::runtime_error ? Icon::stop : Icon::exclamation, Buttons::ok,
                      1};
  if (m_person != nullptr) (void)m_person->message_box(call);
  transcript().add("messagebox", {{"title", call.title},
                                  {"text", call.text},
                                  {"icon", std::string(icon_name(call.icon))},
                                  {"buttons", "ok"},
                                  {"default", "1"},
                                  {"answer", "1"}});
}

// ---- Keys, pointer, environment ----------------------------------------------

void Services::set_key(std::string_view key, bool down) {
  if (down) {
    m_keys.insert(key_name(key));
  } else {
    m_keys.erase(key_name(key));
  }
}

bool Services::keydown(std::string_view key) const { return m_keys.count(key_name(key)) != 0; }

Pointer Services::setpointer(Pointer p) {
  Pointer old = m_pointer;
  m_pointer = p;
  transcript().add("pointer", {{"shape", std::string(pointer_name(p))}});
  return old;
}

void Services::outermost_ended() {
  if (m_pointer == Pointer::arrow) return;
  m_pointer = Pointer::arrow;
  transcript().add("pointer", {{"shape", "arrow"}});
}

long Services::pixelstounits(long pixels, Axis axis) const {
  double f = axis == Axis::x ? units_per_pixel_x : units_per_pixel_y;
  return static_cast<long>(std::lround(static_cast<double>(pixels) * f));
}

// ---- Files -------------------------------------------------------------------

std::string Services::resolve_path(std::string_view path) const {
  std::string p(path);
  std::replace(p.begin(), p.end(), '\\', '/');
  bool absolute = !p.empty() && (p[0] == '/' || (p.size() > 2 && p[1] == ':' && p[2] == '/'));
  if (absolute || p.empty()) return p;
  std::string base = app_dir;
  std::replace(base.begin(), base.end(), '\\', '/');
  if (!base.empty() && base.back() != '/') base += '/';
  return base + p;
}

int Services::getfileopenname(std::string_view title, std::string& path, std::string& name,
                              std::string_view ext, std::string_view filter) {
  auto pick = take_pick("file", title, {std::string(ext), std::string(filter)});
  if (!pick) return 0;
  path = resolve_path((*pick)[0]);
  m_chosen_files.insert(path);
  auto slash = path.find_last_of('/');
  name = slash == std::string::npos ? path : path.substr(slash + 1);
  return 1;
}

std::string Services::browseforfolder(std::string_view prompt) {
  auto pick = take_pick("folder", prompt);
  if (!pick) return "";
  std::string folder = resolve_path((*pick)[0]);
  m_chosen_folders.insert(folder);
  return folder;
}

namespace {

// The absolute form with "." and ".." taken out and the links of the part
// that exists followed, so that a spelling cannot hide where a path goes.
std::filesystem::path real_form(const std::string& path) {
  std::error_code ec;
  std::filesystem::path p = std::filesystem::absolute(path, ec);
  if (ec) return std::filesystem::path(path).lexically_normal();
  std::filesystem::path real = std::filesystem::weakly_canonical(p, ec);
  return ec ? p.lexically_normal() : real;
}

bool lies_in(const std::filesystem::path& path, const std::filesystem::path& folder) {
  const std::filesystem::path rel = path.lexically_relative(folder);
  return !rel.empty() && *rel.begin() != "..";
}

}  // namespace

std::optional<std::string> Services::locate(std::string_view path, dw::FileUse use) {
  const std::string resolved = resolve_path(path);
  const std::filesystem::path real = real_form(resolved);
  bool allowed = !resolved.empty() &&
                 (lies_in(real, real_form(app_dir)) || m_chosen_files.count(resolved) != 0);
  for (const std::string& folder : m_chosen_folders)
    allowed = allowed || lies_in(real, real_form(folder));
  if (!allowed) {
    // An allowed use is recorded when it ends (finished), with what came of it.
    transcript().add("file", {{"path", std::string(path)},
                              {"use", use == dw::FileUse::read ? "read" : "write"},
                              {"result", "refused"}});
    messagebox(apptitle, "文件不在应用目录之下，不能使用：" + std::string(path), Icon::exclamation);
    return std::nullopt;
  }
  if (use == dw::FileUse::write) {
    std::error_code ec;
    std::filesystem::create_directories(real.parent_path(), ec);
  }
  return real.string();
}

void Services::finished(std::string_view path, dw::FileUse use, std::string_view failure) {
  std::vector<std::pair<std::string, std::string>> fields{
      {"path", std::string(path)},
      {"use", use == dw::FileUse::read ? "read" : "write"},
      {"result", failure.empty() ? "ok" : "failed"}};
  if (!failure.empty()) fields.emplace_back("why", std::string(failure));
  transcript().add("file", std::move(fields));
}

bool Services::fileexists(std::string_view path) const {
  std::error_code ec;
  std::filesystem::path p(resolve_path(path));
  return std::filesystem::exists(p, ec) && !std::filesystem::is_directory(p, ec);
}

// ---- Registry -----------------------------------------------------------------

int Services::registryset(std::string_view key, std::string_view valuename, RegType type,
                          std::string_view value) {
  const bool refused = m_refused.count({lower_ascii(key), ""}) != 0 ||
                       m_refused.count({lower_ascii(key), lower_ascii(valuename)}) != 0;
  const char* type_name = type == RegType::string ? "string" : "ulong";
  transcript().add("registry", {{"key", std::string(key)},
                                {"name", std::string(valuename)},
                                {"type", type_name},
                                {"data", std::string(value)},
                                {"result", refused ? "-1" : "1"}});
  if (refused) return -1;
  m_registry[lower_ascii(key)][lower_ascii(valuename)] = std::string(value);
  if (m_sqlca != nullptr) {
    // Kept in the host database too, so the store outlives the session as a
    // registry does; one value per key and name whatever their case.
    sql::Params where{sql::SqlValue::text(std::string(key)),
                      sql::SqlValue::text(std::string(valuename))};
    (void)m_sqlca->independent_execute(
        "DELETE FROM t_host_registry WHERE lower(c_key) = lower(:key) AND lower(c_name) = "
        "lower(:name)",
        where);
    (void)m_sqlca->independent_execute(
        "INSERT INTO t_host_registry (c_key, c_name, c_type, c_value) VALUES (:key, :name, "
        ":type, :value)",
        {where[0], where[1], sql::SqlValue::text(type_name),
         sql::SqlValue::text(std::string(value))});
  }
  m_registry_log.push_back(
      RegistryWrite{std::string(key), std::string(valuename), type, std::string(value)});
  return 1;
}

void Services::refuse_registry(std::string_view key, std::string_view valuename) {
  m_refused.insert({lower_ascii(key), lower_ascii(valuename)});
}

std::optional<std::string> Services::registry_value(std::string_view key,
                                                    std::string_view name) const {
  auto k = m_registry.find(lower_ascii(key));
  if (k == m_registry.end()) return std::nullopt;
  auto v = k->second.find(lower_ascii(name));
  if (v == k->second.end()) return std::nullopt;
  return v->second;
}

// ---- Printing -----------------------------------------------------------------

void Services::print(PrintRequest request) {
  std::vector<std::string> fields;
  for (const auto& [k, v] : request.fields) fields.push_back(k + "=" + v);
  transcript().add("print", {{"kind", request.kind},
                             {"layout", request.layout},
                             {"title", request.title},
                             {"rows", std::to_string(request.rows.size())},
                             {"fields", join(fields, ";")},
                             {"modify", request.modify},
                             {"condition", request.condition}});
  m_prints.push_back(std::move(request));
}

void rows_as_text(const dw::DataWindow& dw, std::vector<std::string>& columns,
                  std::vector<std::vector<std::string>>& rows, bool with_computes) {
  const dw::LayoutDef* l = dw.layout();
  if (l == nullptr) return;
  const std::vector<std::string> names = dw.shown_names();
  columns.insert(columns.end(), names.begin(), names.end());
  std::vector<std::string> computes;
  if (with_computes) {
    for (const auto& c : l->computes) {
      if (c.band == dw::ComputeBand::Detail) computes.push_back(c.name);
    }
  }
  columns.insert(columns.end(), computes.begin(), computes.end());
  for (int64_t row = 1; row <= dw.rowcount(); ++row) {
    std::vector<std::string> cells;
    for (const auto& c : names) cells.push_back(dw.shown_text(row, c));
    for (const auto& name : computes) cells.push_back(dw.display_text(row, name));
    rows.push_back(std::move(cells));
  }
}

PrintRequest Services::snapshot(std::string kind, const dw::DataWindow& data, std::string title) {
  PrintRequest r;
  r.kind = std::move(kind);
  r.layout = data.dataobject();
  r.title = std::move(title);
  if (const dw::LayoutDef* layout = data.layout()) {
    for (const auto& c : layout->columns) r.columns.push_back(c.name);
  }
  for (int64_t row = 1; row <= data.rowcount(); ++row) {
    std::vector<std::string> cells;
    for (const auto& c : r.columns) cells.push_back(data.item(row, c).as_text().value_or(""));
    r.rows.push_back(std::move(cells));
  }
  return r;
}

namespace {

// The lines of a cell's text: a memo's line breaks print inside its column.
std::vector<std::string> cell_lines(const std::string& text) {
  std::vector<std::string> lines(1);
  for (char c : text) {
    if (c == '\n') {
      lines.emplace_back();
    } else if (c != '\r') {
      lines.back() += c;
    }
  }
  return lines;
}

}  // namespace

std::string Services::render(const PrintRequest& request) {
  const std::vector<std::string>& heads =
      request.headings.size() == request.columns.size() ? request.headings : request.columns;
  std::vector<std::vector<std::vector<std::string>>> table;  // rows of cells of lines
  auto add_row = [&table](const std::vector<std::string>& cells) {
    table.emplace_back();
    for (const std::string& cell : cells) table.back().push_back(cell_lines(cell));
  };
  add_row(heads);
  for (const auto& row : request.rows) add_row(row);
  std::vector<std::size_t> widths(request.columns.size(), 0);
  for (const auto& row : table) {
    for (std::size_t c = 0; c < row.size() && c < widths.size(); ++c) {
      for (const std::string& l : row[c]) widths[c] = std::max(widths[c], display_width(l));
    }
  }
  std::string out = request.title.empty() ? "" : request.title + "\n";
  for (const auto& row : table) {
    std::size_t height = 1;
    for (const auto& cell : row) height = std::max(height, cell.size());
    for (std::size_t k = 0; k < height; ++k) {
      std::string line;
      for (std::size_t c = 0; c < widths.size(); ++c) {
        const std::string part = c < row.size() && k < row[c].size() ? row[c][k] : "";
        if (c) line += "  ";
        line += c + 1 < widths.size() ? pad(part, widths[c]) : part;
      }
      while (!line.empty() && line.back() == ' ') line.pop_back();
      out += line + "\n";
    }
  }
  return out;
}

// ---- Pickers and choosers -------------------------------------------------------

std::optional<std::vector<std::string>> Services::take_pick(
    std::string_view kind, std::string_view prompt, const std::vector<std::string>& options) {
  std::optional<std::vector<std::string>> answer;
  if (!m_picks.empty()) {
    answer = std::move(m_picks.front());
    m_picks.pop_front();
  } else if (m_person != nullptr) {
    answer = m_person->pick(kind, prompt, options);
  } else if (take_defaults) {
    answer = std::vector<std::string>{};
  }
  const bool unanswered = !answer;
  if (answer && is_cancel(*answer)) answer.reset();
  transcript().add("pick", {{"kind", std::string(kind)},
                            {"prompt", std::string(prompt)},
                            {"answer", unanswered ? "none"
                                       : answer   ? join(*answer, " ")
                                                  : "cancel"}});
  if (unanswered) {
    m_runtime.abandon_action("the " + std::string(kind) + " \"" + std::string(prompt) + "\"");
  }
  return answer;
}

std::optional<std::vector<std::string>> Services::choose_row(std::string_view title,
                                                             const ChooserList& list,
                                                             std::string_view asked_column) {
  std::size_t asked = 0;
  for (std::size_t c = 0; c < list.columns.size(); ++c) {
    if (lower_ascii(list.columns[c]) == lower_ascii(asked_column)) asked = c;
  }
  std::vector<std::string> options;
  for (const auto& row : list.rows) options.push_back(join(row, "^"));
  auto pick = take_pick("chooser", title, options);

  const std::vector<std::string>* chosen = nullptr;
  if (pick) {
    const std::string& v = (*pick)[0];
    for (const auto& row : list.rows) {
      if (asked < row.size() && row[asked] == v) {
        chosen = &row;
        break;
      }
    }
    if (chosen == nullptr && v.size() > 1 && v[0] == '#') {
      char* end = nullptr;
      long n = std::strtol(v.c_str() + 1, &end, 10);
      if (*end == '\0' && n >= 1 && n <= static_cast<long>(list.rows.size()))
        chosen = &list.rows[static_cast<std::size_t>(n - 1)];
    }
  }
  if (chosen == nullptr) {
    m_runtime.message().stringparm = "";
    return std::nullopt;
  }
  std::vector<std::string> fields;
  if (asked < chosen->size()) fields.push_back((*chosen)[asked]);
  for (std::size_t c = 0; c < chosen->size(); ++c) {
    if (c != asked) fields.push_back((*chosen)[c]);
  }
  m_runtime.message().stringparm = join(fields, "^");
  return fields;
}

std::optional<std::vector<std::string>> Services::choose_code(std::string_view title,
                                                              std::string_view select,
                                                              std::string_view asked_column) {
  ChooserList list;
  std::string failure;
  sql::Translation t = sql::translate(select);
  sql::ResultSet rs;
  if (m_sqlca == nullptr) {
    failure = "no database";
  } else if (!t.ok) {
    failure = t.error;
  } else if (m_sqlca->query(t.text, {}, rs) != 0) {
    failure = m_sqlca->sqlerrtext();
  }
  if (!failure.empty()) {
    transcript().add(
        "chooser-failed",
        {{"title", std::string(title)}, {"select", std::string(select)}, {"error", failure}});
    m_runtime.message().stringparm = "";
    return std::nullopt;
  }
  list.columns = rs.names;
  for (const auto& row : rs.rows) {
    std::vector<std::string> cells;
    for (const auto& v : row) cells.push_back(v.is_null() ? "" : v.to_text());
    list.rows.push_back(std::move(cells));
  }
  return choose_row(title, list, asked_column);
}

std::string Services::calendar(const std::optional<std::string>& initial) {
  auto pick = take_pick("calendar", initial.value_or(""));
  std::optional<Date> day = pick ? parse_date((*pick)[0]) : std::nullopt;
  std::string date = day ? day->to_string() : "";
  m_runtime.message().stringparm = date;
  return date;
}

int Services::expression_dialog(std::string_view kind,
                                const std::function<int(const std::string&)>& apply) {
  auto pick = take_pick(kind, "");
  if (!pick) return 0;
  return apply(join(*pick, " "));
}

// ---- Database services -----------------------------------------------------------

void Services::set_transaction(sql::Transaction* sqlca) {
  if (m_sqlca != nullptr) m_sqlca->set_server_clock(nullptr);
  m_sqlca = sqlca;
  if (m_sqlca != nullptr) m_sqlca->set_server_clock([this] { return m_server.now().to_string(); });
}

std::optional<std::string> Services::sysvar(std::string_view key) {
  std::optional<std::string> value;
  if (m_sqlca != nullptr) {
    sql::ResultSet rs;
    long rc = m_sqlca->query(
        "SELECT c_system_var_value FROM t_system_setup WHERE lower(c_system_var_id) = lower(:key)",
        {sql::SqlValue::text(std::string(key))}, rs);
    if (rc == 0 && !rs.rows.empty() && !rs.rows[0][0].is_null()) value = rs.rows[0][0].to_text();
  }
  transcript().add("setting", {{"key", std::string(key)}, {"value", value.value_or("(null)")}});
  return value;
}

bool Services::check_grant(std::string_view bill_name, int right) {
  bool granted = false;
  if (m_sqlca != nullptr) {
    sql::ResultSet rs;
    long rc = m_sqlca->query(
        "SELECT count(*) FROM t_system_grant WHERE c_operation_id = :op "
        "AND (c_bill_name = :bill OR upper(c_bill_name) = 'ALL') "
        "AND (trim(c_right) = :right OR upper(trim(c_right)) = 'ALL')",
        {sql::SqlValue::text(operator_id), sql::SqlValue::text(std::string(bill_name)),
         sql::SqlValue::text(std::to_string(right))},
        rs);
    granted = rc == 0 && !rs.rows.empty() && rs.rows[0][0].to_double() > 0;
  }
  transcript().add("grant", {{"operator", operator_id},
                             {"bill", std::string(bill_name)},
                             {"right", std::to_string(right)},
                             {"answer", granted ? "true" : "false"}});
  return granted;
}

void Services::oper_log(std::string_view module, std::string_view action,
                        std::string_view bill_no) {
  std::string result = "no database";
  if (m_sqlca != nullptr) {
    sql::SqlStatus st = m_sqlca->independent_execute(
        "INSERT INTO t_system_oper_log (c_module, c_action, c_bill_no, c_operation_id, "
        "c_oper_date) VALUES (:module, :action, :bill, :op, :at)",
        {sql::SqlValue::text(std::string(module)), sql::SqlValue::text(std::string(action)),
         sql::SqlValue::text(std::string(bill_no)), sql::SqlValue::text(operator_id),
         sql::SqlValue::text(m_server.now().to_string())});
    result = st.ok() ? "ok" : st.sqlerrtext;
  }
  transcript().add("oper_log", {{"module", std::string(module)},
                                {"action", std::string(action)},
                                {"bill_no", std::string(bill_no)},
                                {"operator", operator_id},
                                {"result", result}});
}

std::optional<long> Services::next_number(std::string_view series, std::string_view period) {
  std::optional<long> number;
  if (m_sqlca != nullptr && m_numbering) {
    long n = 0;
    if (m_numbering(*m_sqlca, series, period, n).ok()) number = n;
  }
  transcript().add("number", {{"series", std::string(series)},
                              {"period", std::string(period)},
                              {"answer", number ? std::to_string(*number) : "(none)"}});
  return number;
}

int Services::filter_dialog(dw::DataWindow& data) {
  return expression_dialog("filter", [&](const std::string& expr) {
    if (data.setfilter(expr) != 1) return -1;
    return data.filter() == 1 ? 1 : -1;
  });
}

int Services::sort_dialog(dw::DataWindow& data) {
  return expression_dialog("sort", [&](const std::string& expr) {
    if (data.setsort(expr) != 1) return -1;
    return data.sort() == 1 ? 1 : -1;
  });
}

void Services::run_modal(Window& window) {
  if (modal_driver) modal_driver(window);
}

std::string Services::popup_menu(const Menu& menu, long x, long y) {
  std::optional<std::vector<std::string>> answer;
  if (!m_picks.empty()) {
    answer = std::move(m_picks.front());
    m_picks.pop_front();
  } else if (m_person != nullptr) {
    std::vector<std::string> captions;
    for (MenuItem* item : menu.all_items()) {
      if (item->visible) captions.push_back(item->text);
    }
    answer = m_person->pick("popup", menu.class_name(), captions);
  } else if (take_defaults) {
    answer = std::vector<std::string>{};
  }
  const bool unanswered = !answer;
  if (answer && is_cancel(*answer)) answer.reset();
  std::string keys;
  if (answer && answer->size() > 1) {
    // The key state at the moment the menu closes is exactly the keys named.
    m_keys.clear();
    for (std::size_t i = 1; i < answer->size(); ++i) set_key((*answer)[i], true);
    keys = join(std::vector<std::string>(answer->begin() + 1, answer->end()), " ");
  }
  transcript().add("popup", {{"menu", menu.class_name()},
                             {"x", std::to_string(x)},
                             {"y", std::to_string(y)},
                             {"answer", unanswered ? "none"
                                        : answer   ? (*answer)[0]
                                                   : "dismiss"},
                             {"keys", keys}});
  if (unanswered) m_runtime.abandon_action("the popup menu " + menu.class_name());
  return answer ? (*answer)[0] : "";
}

}  // namespace fin::host::svc
