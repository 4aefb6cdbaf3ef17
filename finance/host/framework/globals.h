// The host's global objects as the windows use them: `gvar` (login and
// application settings), `gs_version_type`, `gfunc` (settings, rights, server
// date, numbering, choosers, preview), `gbr` (operation log), `g_api`, and
// the shared transaction `sqlca`.
//
// Message boxes, clocks, pickers and print requests go through the services
// layer of the session; settings, rights, numbering and the operation log are
// read and written through `sqlca` (numbers and log entries by its
// independent writer).
//
// One session per process: the globals are plain objects, reset by tests.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "finance/host/dw/db_port.h"
#include "finance/host/dw/item.h"
#include "finance/host/svc/message_box.h"

namespace fin::host {

class Runtime;
namespace svc {
class Services;
struct PrintRequest;
}  // namespace svc
using svc::Buttons;
using svc::Icon;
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

// The heading a column or computed field shows under: the text object
// "<name>_t" where the layout has one; for a display field beside a code
// (t_supcust_t…, see DisplayField) without one, the heading of its code;
// else the name itself.
std::string layout_heading(const dw::DataWindow& dw, const std::string& name);

// What a print shows (svc::printed_rows: rows, summary band, page texts)
// into the request, each column headed as the layout heads it
// (layout_heading), a display field right after the code it describes and
// beside it, under the code's label (PrintRequest::beside); a free-form
// layout's page is a form (PrintRequest::form).
void print_rows(const dw::DataWindow& dw, svc::PrintRequest& request);

extern GlobalVars gvar;
extern std::string gs_version_type;

// The session the framework serves: runtime, services, transaction.
struct HostSession {
  Runtime* runtime = nullptr;
  svc::Services* services = nullptr;
  sql::Transaction* sqlca = nullptr;
  dw::DbPort* sqlca_port = nullptr;     // the DataWindows' view of sqlca
  std::string module_name = "finance";  // w_system_main_frame.is_module_name
  std::string system_directory;         // the operating system's folder
};

HostSession& host();
// Clears gvar, gs_version_type, g_api and the session (tests).
void reset_globals();

// Message box through the services (recorded, scripted answers); without
// services the default button answers.
int messagebox(std::string_view title, std::string_view text, Icon icon = Icon::information,
               Buttons buttons = Buttons::ok, int default_button = 1);

// gfunc: the host's function object.
struct GlobalFunctions {
  std::optional<std::string> of_get_sysvar(std::string_view key) const;
  // True or false only: a missing answer counts as no right.
  bool of_check_grant(std::string_view bill_name, int right) const;
  dw::CellDateTime pub_f_server_date() const;
  std::string pub_f_str2str(const std::optional<std::string>& text) const;
  std::string pub_f_xsubs(std::string_view text, std::string_view sep, int n) const;
  // The list chooser over the rows of `select`: leaves the chosen row's
  // fields in message.stringparm, joined by "^" with `column` first, or ""
  // when nothing was chosen. 1 chosen, 0 not. `style`, `column2`, `flag` and
  // `text` only shape the chooser's look.
  int pub_f_choose_code(std::string_view title, std::string_view style, std::string_view select,
                        std::string_view column, std::string_view column2, std::string_view flag,
                        std::string_view text) const;
  // The next bill number of a kind for the login branch and today's server
  // date; nullopt when no number can be drawn (sqlca then tells a database
  // refusal apart: sqlcode -1 and its text).
  std::optional<std::string> pub_f_get_sheeno(std::string_view kind) const;
  // The message of a save refused because pub_f_get_sheeno drew no number:
  // the database's own words when it refused, else that no number is left.
  std::string sheet_number_failure() const;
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

// The shared transaction `sqlca`. REQUIRES: a session is bound with one.
sql::Transaction& sqlca();

// The platform object of the voucher set-up: the configured system folder.
struct n_cst_platform {
  std::string system_directory;
  // The folder without a trailing "\" or "/".
  std::string of_getsystemdirectory() const;
};
// Fills the platform object from the session; `flag` is recorded only.
int f_setplatform(n_cst_platform& platform, bool flag);

// Client clock (today(), now()).
dw::CellDateTime host_now();
dw::CellDateTime host_today();

// The head of a printed page, once its rows are in `request`: one title, and
// under it the condition the print was asked with. A layout that carries its
// own title (its text object t_title) is titled by it, and that text is not
// printed a second time; otherwise the title the print was given stays. A
// condition (a query's period) is the page's first text, right under the
// title, named "condition".
void head_page(svc::PrintRequest& request);

}  // namespace fin::host
