// The host's global objects and the default services; see globals.h.
#include "finance/host/framework/globals.h"

#include <chrono>
#include <ctime>

#include "finance/host/dw/datawindow.h"
#include "finance/host/framework/bill_number.h"
#include "finance/host/framework/text_funcs.h"
#include "finance/host/sql/transaction.h"
#include "finance/host/ui/runtime.h"

namespace fin::host {

GlobalVars gvar;
std::string gs_version_type;
GlobalFunctions gfunc;
GlobalBusinessRules gbr;
qmx_nvo_api g_api;

namespace {

const char* icon_name(Icon i) {
  switch (i) {
    case Icon::information:
      return "information";
    case Icon::exclamation:
      return "exclamation";
    case Icon::question:
      return "question";
    case Icon::stop:
      return "stop";
    case Icon::none:
      return "none";
  }
  return "";
}

const char* buttons_name(Buttons b) {
  switch (b) {
    case Buttons::ok:
      return "ok";
    case Buttons::okcancel:
      return "okcancel";
    case Buttons::yesno:
      return "yesno";
    case Buttons::yesnocancel:
      return "yesnocancel";
  }
  return "";
}

void record(std::string kind, std::vector<std::pair<std::string, std::string>> fields) {
  if (host().runtime != nullptr)
    host().runtime->transcript().add(std::move(kind), std::move(fields));
}

dw::DateTime system_now() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  return dw::DateTime{static_cast<int16_t>(tm.tm_year + 1900),
                      static_cast<int8_t>(tm.tm_mon + 1),
                      static_cast<int8_t>(tm.tm_mday),
                      static_cast<int8_t>(tm.tm_hour),
                      static_cast<int8_t>(tm.tm_min),
                      static_cast<int8_t>(tm.tm_sec),
                      0};
}

}  // namespace

HostSession& host() {
  static HostSession session;
  return session;
}

void install_default_services(HostSession& s) {
  HostServices& sv = s.services;
  if (!sv.messagebox) {
    sv.messagebox = [&s](std::string_view title, std::string_view text, Icon icon, Buttons buttons,
                         int default_button) {
      int answer = default_button;
      if (!s.answers.empty()) {
        answer = s.answers.front();
        s.answers.pop_front();
      }
      record("messagebox", {{"title", std::string(title)},
                            {"text", std::string(text)},
                            {"icon", icon_name(icon)},
                            {"buttons", buttons_name(buttons)},
                            {"default", std::to_string(default_button)},
                            {"answer", std::to_string(answer)}});
      return answer;
    };
  }
  if (!sv.sysvar) {
    sv.sysvar = [&s](std::string_view key) -> std::optional<std::string> {
      if (s.sqlca == nullptr) return std::nullopt;
      sql::Row out{sql::SqlValue()};
      long rc = s.sqlca->select_into(
          "select c_system_var_value from t_system_setup where lower(c_system_var_id) = "
          "lower(:key)",
          {sql::SqlValue::text(std::string(key))}, out);
      if (rc != 0 || out[0].is_null()) return std::nullopt;
      return out[0].to_text();
    };
  }
  if (!sv.check_grant) {
    // An operator without any grant row is unrestricted; one with rows has
    // exactly the rights listed.
    sv.check_grant = [&s](std::string_view bill_name, int right) {
      if (s.sqlca == nullptr) return true;
      sql::ResultSet rows;
      if (s.sqlca->query("select c_bill_name, c_right from t_system_grant where c_operation_id = "
                         ":op",
                         {sql::SqlValue::text(gvar.operinfo.operid)}, rows) != 0) {
        return false;
      }
      if (rows.rows.empty()) return true;
      for (const auto& r : rows.rows) {
        if (r[0].to_text() == bill_name && static_cast<int>(r[1].to_double()) == right) return true;
      }
      return false;
    };
  }
  if (!sv.server_now) {
    sv.server_now = [&s] {
      if (s.sqlca != nullptr) {
        if (auto t = dw::DateTime::parse(s.sqlca->server_now())) return *t;
      }
      return system_now();
    };
  }
  if (!sv.client_now) sv.client_now = system_now;
  if (!sv.oper_log) {
    sv.oper_log = [&s](std::string_view module, std::string_view action, std::string_view bill_no) {
      record("oper_log", {{"module", std::string(module)},
                          {"action", std::string(action)},
                          {"bill_no", std::string(bill_no)}});
      if (s.sqlca == nullptr) return;
      (void)s.sqlca->independent_execute(
          "insert into t_system_oper_log (c_module, c_action, c_bill_no, c_operation_id, "
          "c_oper_date) values (:m, :a, :b, :o, :d)",
          {sql::SqlValue::text(std::string(module)), sql::SqlValue::text(std::string(action)),
           sql::SqlValue::text(std::string(bill_no)), sql::SqlValue::text(gvar.operinfo.operid),
           sql::SqlValue::text(s.services.server_now().to_string())});
    };
  }
  if (!sv.next_number) {
    sv.next_number = [&s](std::string_view series, std::string_view period) -> std::optional<long> {
      if (s.sqlca == nullptr) return std::nullopt;
      long n = 0;
      if (s.sqlca->reserve_number(series, period, n).sqlcode != 0) return std::nullopt;
      return n;
    };
  }
  if (!sv.pick) {
    sv.pick = [&s](const PickRequest& r) -> std::optional<std::string> {
      std::optional<std::string> answer;
      if (!s.picks.empty()) {
        if (!s.picks.front().empty()) answer = s.picks.front();
        s.picks.pop_front();
      }
      record("pick", {{"kind", r.kind}, {"title", r.title}, {"answer", answer.value_or("")}});
      return answer;
    };
  }
  if (!sv.print) {
    sv.print = [](std::string_view kind,
                  const std::vector<std::pair<std::string, std::string>>& fields) {
      record(std::string(kind), fields);
    };
  }
}

void reset_globals() {
  gvar = GlobalVars{};
  gs_version_type.clear();
  g_api = qmx_nvo_api{};
  HostSession& s = host();
  s.runtime = nullptr;
  s.sqlca = nullptr;
  s.sqlca_port = nullptr;
  s.services = HostServices{};
  s.answers.clear();
  s.picks.clear();
  s.module_name = "finance";
}

int messagebox(std::string_view title, std::string_view text, Icon icon, Buttons buttons,
               int default_button) {
  HostSession& s = host();
  install_default_services(s);
  return s.services.messagebox(title, text, icon, buttons, default_button);
}

std::optional<std::string> GlobalFunctions::of_get_sysvar(std::string_view key) const {
  install_default_services(host());
  return host().services.sysvar(key);
}

bool GlobalFunctions::of_check_grant(std::string_view bill_name, int right) const {
  install_default_services(host());
  return host().services.check_grant(bill_name, right);
}

dw::DateTime GlobalFunctions::pub_f_server_date() const {
  install_default_services(host());
  return host().services.server_now();
}

std::string GlobalFunctions::pub_f_str2str(const std::optional<std::string>& text) const {
  return fin::host::pub_f_str2str(text);
}

std::string GlobalFunctions::pub_f_xsubs(std::string_view text, std::string_view sep, int n) const {
  return fin::host::pub_f_xsubs(text, sep, n);
}

std::optional<std::string> GlobalFunctions::pub_f_get_sheeno(std::string_view kind) const {
  install_default_services(host());
  const dw::DateTime d = pub_f_server_date();
  const std::string prefix = bill_number_prefix(kind, gvar.g_branch_no, d.year, d.month, d.day);
  const std::string series = prefix.substr(0, 4);
  const std::string period = prefix.substr(4);
  std::optional<long> n = host().services.next_number(series, period);
  if (!n) return std::nullopt;
  return compose_bill_number(kind, gvar.g_branch_no, d.year, d.month, d.day, static_cast<int>(*n));
}

int GlobalFunctions::pub_f_direct_preview(const dw::DataWindow& dw, std::string_view title,
                                          std::string_view s1, std::string_view s2,
                                          std::string_view condition) const {
  install_default_services(host());
  host().services.print("preview", {{"dataobject", dw.dataobject()},
                                    {"rows", std::to_string(dw.rowcount())},
                                    {"title", std::string(title)},
                                    {"s1", std::string(s1)},
                                    {"s2", std::string(s2)},
                                    {"condition", std::string(condition)}});
  return 1;
}

void GlobalBusinessRules::pub_f_oper_log(std::string_view module, std::string_view action,
                                         std::string_view bill_no) const {
  install_default_services(host());
  host().services.oper_log(module, action, bill_no);
}

dw::DateTime host_now() {
  install_default_services(host());
  return host().services.client_now();
}

dw::DateTime host_today() { return host_now().date_only(); }

}  // namespace fin::host
