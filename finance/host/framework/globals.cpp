// The host's global objects; see globals.h.
#include "finance/host/framework/globals.h"

#include <algorithm>
#include <cassert>
#include <ctime>
#include <optional>

#include "finance/host/dw/datawindow.h"
#include "finance/host/framework/bill_number.h"
#include "finance/host/framework/text_funcs.h"
#include "finance/host/sql/transaction.h"
#include "finance/host/svc/services.h"
#include "finance/host/ui/runtime.h"
#include "finance/host/value/ascii.h"

namespace fin::host {

GlobalVars gvar;
std::string gs_version_type;
GlobalFunctions gfunc;
GlobalBusinessRules gbr;
qmx_nvo_api g_api;

namespace {

dw::CellDateTime system_now() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  return dw::CellDateTime{static_cast<int16_t>(tm.tm_year + 1900),
                          static_cast<int8_t>(tm.tm_mon + 1),
                          static_cast<int8_t>(tm.tm_mday),
                          static_cast<int8_t>(tm.tm_hour),
                          static_cast<int8_t>(tm.tm_min),
                          static_cast<int8_t>(tm.tm_sec),
                          0};
}

dw::CellDateTime from_clock(const svc::Clock& c) {
  const DateTime now = c.now();
  const Date& d = now.date();
  // A four-digit year reads back from the clock's text as its fields: taken
  // as they are, without the round trip through the text (the fraction of a
  // second is dropped as the text drops it).
  if (d.year() >= 1000 && d.year() <= 9999) {
    const Time& t = now.time();
    return dw::CellDateTime{static_cast<int16_t>(d.year()),
                            static_cast<int8_t>(d.month()),
                            static_cast<int8_t>(d.day()),
                            static_cast<int8_t>(t.hour()),
                            static_cast<int8_t>(t.minute()),
                            static_cast<int8_t>(t.second()),
                            0};
  }
  if (auto parsed = dw::CellDateTime::parse(now.to_string())) return *parsed;
  return system_now();
}

void record(std::string kind, std::vector<std::pair<std::string, std::string>> fields) {
  if (host().runtime != nullptr)
    host().runtime->transcript().add(std::move(kind), std::move(fields));
}

}  // namespace

HostSession& host() {
  static HostSession session;
  return session;
}

void reset_globals() {
  gvar = GlobalVars{};
  gs_version_type.clear();
  g_api = qmx_nvo_api{};
  host() = HostSession{};
}

int messagebox(std::string_view title, std::string_view text, Icon icon, Buttons buttons,
               int default_button) {
  if (host().services != nullptr) {
    return host().services->messagebox(std::string(title), std::string(text), icon, buttons,
                                       default_button);
  }
  record("messagebox", {{"title", std::string(title)},
                        {"text", std::string(text)},
                        {"answer", std::to_string(default_button)}});
  return default_button;
}

std::optional<std::string> GlobalFunctions::of_get_sysvar(std::string_view key) const {
  if (host().services == nullptr) return std::nullopt;
  return host().services->sysvar(key);
}

bool GlobalFunctions::of_check_grant(std::string_view bill_name, int right) const {
  // One rule for every right check, kept with the services so that each
  // answer is recorded; without services nothing is granted.
  if (host().services == nullptr) return false;
  return host().services->check_grant(bill_name, right);
}

dw::CellDateTime GlobalFunctions::pub_f_server_date() const {
  if (host().sqlca != nullptr) {
    if (auto t = dw::CellDateTime::parse(host().sqlca->server_now())) return *t;
  }
  if (host().services != nullptr) return from_clock(host().services->server_clock());
  return system_now();
}

std::string GlobalFunctions::pub_f_str2str(const std::optional<std::string>& text) const {
  return fin::host::pub_f_str2str(text);
}

std::string GlobalFunctions::pub_f_xsubs(std::string_view text, std::string_view sep, int n) const {
  return fin::host::pub_f_xsubs(text, sep, n);
}

int GlobalFunctions::pub_f_choose_code(std::string_view title, std::string_view,
                                       std::string_view select, std::string_view column,
                                       std::string_view, std::string_view, std::string_view) const {
  if (host().services == nullptr) {
    if (host().runtime != nullptr) host().runtime->message().stringparm.clear();
    return 0;
  }
  return host().services->choose_code(title, select, column) ? 1 : 0;
}

std::optional<std::string> GlobalFunctions::pub_f_get_sheeno(std::string_view kind) const {
  sql::Transaction* tx = host().sqlca;
  if (tx == nullptr) return std::nullopt;
  const dw::CellDateTime d = pub_f_server_date();
  const std::string prefix = bill_number_prefix(kind, gvar.g_branch_no, d.year, d.month, d.day);
  long n = 0;
  // sqlca carries the outcome, so a caller can show the database's reason
  // (a read-only file, a lock) when no number could be drawn.
  if (tx->report(reserve_number(*tx, prefix.substr(0, 4), prefix.substr(4), n)) != 0) {
    return std::nullopt;
  }
  return compose_bill_number(kind, gvar.g_branch_no, d.year, d.month, d.day, static_cast<int>(n));
}

std::string GlobalFunctions::sheet_number_failure() const {
  const sql::Transaction* tx = host().sqlca;
  const std::string cause =
      tx != nullptr && tx->sqlcode() != 0 ? tx->sqlerrtext() : "不能生成单据编号";
  return "数据保存失败！\n\n错误信息：" + cause;
}

namespace {

// The label a layout gives `name`: its text object "<name>_t"; nullopt when
// it has none.
std::optional<std::string> own_label(const dw::DataWindow& dw, const std::string& name) {
  const std::string text = dw.describe(name + "_t.text");
  if (text == "!" || text == "?") return std::nullopt;
  return text;
}

// The code column a display field without a label of its own stands beside:
// the one of its codes that the layout lays out right before it, else the
// first of its codes the layout has; "" when it is no display field or the
// layout has none of its codes.
std::string field_of_display(const dw::DataWindow& dw, const std::string& name) {
  const DisplayField* field = display_field_named(name);
  const dw::LayoutDef* layout = dw.layout();
  if (field == nullptr || layout == nullptr) return "";
  const std::vector<std::string> order = dw.printed_names();
  const auto at = std::find(order.begin(), order.end(), name);
  if (at != order.begin() && at != order.end()) {
    for (std::string_view code : field->codes)
      if (iequals(*(at - 1), code)) return *(at - 1);
  }
  for (std::string_view code : field->codes) {
    const int c = layout->column_index(code);
    if (c >= 0) return layout->columns[static_cast<std::size_t>(c)].name;
  }
  return "";
}

// The printed column a display field prints right after: for a field with
// a label of its own, the printed code column under the same label (a
// franchise branch's text beside the counterpart code its label names),
// else the code field_of_display finds; "" when it is no display field.
std::string code_of_display(const dw::DataWindow& dw, const std::vector<std::string>& printed,
                            const std::string& name) {
  if (display_field_named(name) == nullptr) return "";
  if (const std::optional<std::string> label = own_label(dw, name)) {
    for (const std::string& code : printed) {
      if (code != name && display_field_named(code) == nullptr && own_label(dw, code) == label)
        return code;
    }
  }
  return field_of_display(dw, name);
}

}  // namespace

std::string layout_heading(const dw::DataWindow& dw, const std::string& name) {
  if (std::optional<std::string> label = own_label(dw, name)) return *label;
  if (const std::string field = field_of_display(dw, name); !field.empty())
    return layout_heading(dw, field);
  return name;
}

void print_rows(const dw::DataWindow& dw, svc::PrintRequest& request) {
  svc::printed_rows(dw, request);
  // A display field prints right after the code it shows the text of,
  // beside it under the code's label, so that the label is printed once:
  // the columns' new order, as indexes of the old.
  const std::vector<std::string>& columns = request.columns;
  std::vector<std::string> fields(columns.size());  // a display field's code
  for (std::size_t i = 0; i < columns.size(); ++i) {
    const std::string field = code_of_display(dw, columns, columns[i]);
    if (std::find(columns.begin(), columns.end(), field) != columns.end()) fields[i] = field;
  }
  std::vector<std::size_t> order;
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (!fields[i].empty()) continue;
    order.push_back(i);
    for (std::size_t d = 0; d < columns.size(); ++d)
      if (fields[d] == columns[i]) order.push_back(d);
  }
  auto reorder = [&order](std::vector<std::string>& cells) {
    if (cells.size() != order.size()) return;
    std::vector<std::string> moved;
    for (std::size_t i : order) moved.push_back(std::move(cells[i]));
    cells = std::move(moved);
  };
  reorder(request.columns);
  for (auto& row : request.rows) reorder(row);
  for (auto& line : request.summary) reorder(line);
  request.headings.clear();
  request.beside.clear();
  for (std::size_t k = 0; k < order.size(); ++k) {
    request.headings.push_back(layout_heading(dw, request.columns[k]));
    request.beside.push_back(!fields[order[k]].empty());
  }
  // The headings a code and its display texts print under: the code's.
  for (std::size_t i = 1; i < request.headings.size(); ++i)
    if (request.beside[i]) request.headings[i] = request.headings[i - 1];
  request.form = dw.layout() != nullptr && dw.layout()->free_form;
}

int GlobalFunctions::pub_f_direct_preview(const dw::DataWindow& dw, std::string_view title,
                                          std::string_view s1, std::string_view s2,
                                          std::string_view condition) const {
  if (host().services == nullptr) return -1;
  svc::PrintRequest r;
  r.kind = "pub_f_direct_preview";
  r.layout = dw.dataobject();
  r.title = std::string(title);
  r.condition = std::string(condition);
  r.fields = {{"s1", std::string(s1)}, {"s2", std::string(s2)}};
  print_rows(dw, r);
  head_page(r);
  host().services->print(std::move(r));
  return 1;
}

void head_page(svc::PrintRequest& request) {
  for (auto& [name, text] : request.texts) {
    if (name != "t_title" || text.empty()) continue;
    request.title = std::move(text);
    text.clear();
  }
  if (!request.condition.empty())
    request.texts.insert(request.texts.begin(), {"condition", request.condition});
}

void GlobalBusinessRules::pub_f_oper_log(std::string_view module, std::string_view action,
                                         std::string_view bill_no) const {
  // Written apart from the session's transaction, so a rollback keeps it.
  if (host().services != nullptr) host().services->oper_log(module, action, bill_no);
}

sql::Transaction& sqlca() {
  assert(host().sqlca != nullptr);
  return *host().sqlca;
}

std::string n_cst_platform::of_getsystemdirectory() const {
  std::string d = system_directory;
  while (!d.empty() && (d.back() == '\\' || d.back() == '/')) d.pop_back();
  return d;
}

int f_setplatform(n_cst_platform& platform, bool flag) {
  platform.system_directory = host().system_directory;
  record("f_setplatform", {{"flag", flag ? "true" : "false"}});
  return 1;
}

dw::CellDateTime host_now() {
  if (host().services != nullptr) return from_clock(host().services->client_clock());
  return system_now();
}

dw::CellDateTime host_today() { return host_now().date_only(); }

}  // namespace fin::host
