// The host's global objects as the windows use them: `gvar` (login and
// application settings), `gs_version_type`, `gfunc` (settings, rights, server
// date, numbering, choosers, preview), `gbr` (operation log), `g_api`, and
// the shared transaction `sqlca`.
//
// Everything a person or the operating system answers goes through
// HostServices: message boxes, the right check, settings, clocks, the log,
// numbering, pickers and print requests. The console host and the tests
// install the services layer there; the defaults record into the runtime's
// transcript, answer message boxes from a queue (else the default button) and
// read settings, rights and numbers from the database.
//
// One session per process: the globals are plain objects, reset by tests.
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "finance/host/dw/db_port.h"
#include "finance/host/dw/item.h"

namespace fin::host {

class Runtime;
namespace sql {
class Transaction;
}
namespace dw {
class DataWindow;
}

struct OperInfo {
  std::string operid;
};

struct GlobalVars {
  std::string apptitle;
  std::string appname;
  std::string appdir;  // no trailing "\"
  std::string g_branch_no;
  std::string g_stock_no;
  std::optional<bool> is_branch;  // null counts as false
  OperInfo operinfo;
  int order_valid_day = 0;
  long sp_vaild_day = 0;
  int c_query_day = 0;
  bool gb_is_displayonly_supname = false;

  bool branch_login() const { return is_branch.value_or(false); }
};

extern GlobalVars gvar;
extern std::string gs_version_type;

enum class Icon { information, exclamation, question, stop, none };
enum class Buttons { ok, okcancel, yesno, yesnocancel };

// A chooser or picker request: the list to choose from and the column asked.
struct PickRequest {
  std::string kind;                      // "wf_botton_select", "pub_f_choose_code", "calendar", ...
  std::string title;                     // what the user is asked
  const dw::DataWindow* list = nullptr;  // the rows offered, when there is a list
  std::string column;                    // the column whose value is the answer
};

struct HostServices {
  // Returns the button number, 1 for the first.
  std::function<int(std::string_view title, std::string_view text, Icon icon, Buttons buttons,
                    int default_button)>
      messagebox;
  std::function<bool(std::string_view bill_name, int right)> check_grant;
  std::function<std::optional<std::string>(std::string_view key)> sysvar;
  std::function<dw::DateTime()> server_now;
  std::function<dw::DateTime()> client_now;
  std::function<void(std::string_view module, std::string_view action, std::string_view bill_no)>
      oper_log;
  // The next counter of a series (kind+branch, date "yymmdd"), drawn by the
  // independent writer; nullopt when it cannot be drawn.
  std::function<std::optional<long>(std::string_view series, std::string_view period)> next_number;
  // The chosen row's answer, nullopt for a cancel.
  std::function<std::optional<std::string>(const PickRequest& request)> pick;
  // A print or preview request: kind and fields, recorded.
  std::function<void(std::string_view kind,
                     const std::vector<std::pair<std::string, std::string>>& fields)>
      print;
};

// The session the framework serves: runtime, transaction, services.
struct HostSession {
  Runtime* runtime = nullptr;
  sql::Transaction* sqlca = nullptr;
  dw::DbPort* sqlca_port = nullptr;  // the DataWindows' view of sqlca
  HostServices services;
  // Message-box answers queued by a test or script; used by the default
  // message box before it falls back to the default button.
  std::deque<int> answers;
  // Picker answers queued the same way ("" = cancel).
  std::deque<std::string> picks;
  std::string module_name = "finance";  // w_system_main_frame.is_module_name
};

HostSession& host();
// Installs the defaults for every service hook that is empty.
void install_default_services(HostSession& session);
// Clears gvar, gs_version_type and the session (tests).
void reset_globals();

int messagebox(std::string_view title, std::string_view text, Icon icon = Icon::information,
               Buttons buttons = Buttons::ok, int default_button = 1);

// gfunc: the host's function object.
struct GlobalFunctions {
  std::optional<std::string> of_get_sysvar(std::string_view key) const;
  // True or false only: a missing answer counts as no right.
  bool of_check_grant(std::string_view bill_name, int right) const;
  dw::DateTime pub_f_server_date() const;
  std::string pub_f_str2str(const std::optional<std::string>& text) const;
  std::string pub_f_xsubs(std::string_view text, std::string_view sep, int n) const;
  // The next bill number of a kind for the login branch and today's server
  // date; nullopt when no number can be drawn.
  std::optional<std::string> pub_f_get_sheeno(std::string_view kind) const;
  int pub_f_direct_preview(const dw::DataWindow& dw, std::string_view title, std::string_view s1,
                           std::string_view s2, std::string_view condition) const;
};
extern GlobalFunctions gfunc;

struct GlobalBusinessRules {
  void pub_f_oper_log(std::string_view module, std::string_view action,
                      std::string_view bill_no) const;
};
extern GlobalBusinessRules gbr;

struct qmx_nvo_api {
  std::vector<std::string> calls;
  void of_setresource(bool flag) {
    calls.push_back(flag ? "of_setresource(true)" : "of_setresource(false)");
  }
};
extern qmx_nvo_api g_api;

// Client clock (today(), now()).
dw::DateTime host_now();
dw::DateTime host_today();

}  // namespace fin::host
