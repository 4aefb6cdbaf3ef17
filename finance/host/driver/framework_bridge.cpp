/*
 * Ties the framework's global session record to one runtime, transaction and port, and turns the
 * caller's plain-number and plain-string hooks into the typed service calls the framework makes.
 * bind_framework resets the globals, fills in the hooks that are set and then installs the default
 * services. The login functions read and write gvar directly and keep no copy.
 */
#include "finance/host/driver/framework_bridge.h"

#include "finance/host/dw/datawindow.h"
#include "finance/host/framework/globals.h"
#include "finance/host/framework/menus.h"
#include "finance/host/ui/runtime.h"

namespace fin::host::driver {

void bind_framework(Runtime& runtime, sql::Transaction& tx, dw::DbPort& port,
                    FrameworkHooks hooks) {
  reset_globals();
  HostSession& s = host();
  s.runtime = &runtime;
  s.sqlca = &tx;
  s.sqlca_port = &port;
  HostServices& sv = s.services;
  if (hooks.messagebox) {
    sv.messagebox = [f = hooks.messagebox](std::string_view title, std::string_view text, Icon icon,
                                           Buttons buttons, int default_button) {
      return f(title, text, static_cast<int>(icon), static_cast<int>(buttons), default_button);
    };
  }
  // The hook runs again at each reading, so the time can move on; text that does not parse gives a
  // default DateTime, not an error.
  auto clock = [](std::function<std::string()> f) {
    return [f] {
      std::optional<dw::DateTime> t = dw::DateTime::parse(f());
      return t.value_or(dw::DateTime{});
    };
  };
  if (hooks.server_now) sv.server_now = clock(hooks.server_now);
  if (hooks.client_now) sv.client_now = clock(hooks.client_now);
  if (hooks.pick) {
    sv.pick = [f = hooks.pick](const PickRequest& r) -> std::optional<std::string> {
      std::vector<std::string> options;
      // Rows count from 1. A null cell becomes an empty string, so options keeps one entry per
      // row, in row order; without a list or column it stays empty.
      if (r.list != nullptr && !r.column.empty()) {
        for (std::int64_t row = 1; row <= r.list->rowcount(); ++row) {
          options.push_back(r.list->getitemstring(row, r.column).as_text().value_or(""));
        }
      }
      return f(r.kind, r.title, options);
    };
  }
  if (hooks.print) sv.print = hooks.print;
  install_default_services(s);
}

void unbind_framework() { reset_globals(); }

void set_login(const std::string& operator_id, const std::string& branch) {
  gvar.operinfo.operid = operator_id;
  gvar.g_branch_no = branch;
}

std::string login_operator() { return gvar.operinfo.operid; }
std::string login_branch() { return gvar.g_branch_no; }

void register_framework_classes(Runtime& runtime) { register_host_menus(runtime.classes()); }

}  // namespace fin::host::driver
