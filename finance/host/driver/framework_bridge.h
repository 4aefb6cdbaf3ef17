// Binds the host framework's globals (`sqlca`, `gvar`, the service hooks of
// `gfunc` and friends) to one session's runtime, transaction and services.
// Kept apart from the services headers: the framework declares its own
// message-box enums, so the hooks cross this boundary as plain numbers
// (icons and button sets keep the same order on both sides).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace fin::host {
class Runtime;
namespace sql {
class Transaction;
}
namespace dw {
class DbPort;
}
}  // namespace fin::host

namespace fin::host::driver {

struct FrameworkHooks {
  // Returns the button number chosen.
  std::function<int(std::string_view title, std::string_view text, int icon, int buttons,
                    int default_button)>
      messagebox;
  // "yyyy-mm-dd hh:mm:ss" of the server and client clocks.
  std::function<std::string()> server_now;
  std::function<std::string()> client_now;
  // A picker's answer: kind, title and the values offered; nothing for a cancel.
  std::function<std::optional<std::string>(std::string_view kind, std::string_view title,
                                           const std::vector<std::string>& options)>
      pick;
  std::function<void(std::string_view kind,
                     const std::vector<std::pair<std::string, std::string>>& fields)>
      print;
};

// REQUIRES: the runtime, transaction and port outlive the binding (call
// unbind_framework before they go).
void bind_framework(Runtime& runtime, sql::Transaction& tx, dw::DbPort& port, FrameworkHooks hooks);
void unbind_framework();

// The login: operator id and branch of `gvar`.
void set_login(const std::string& operator_id, const std::string& branch);
std::string login_operator();
std::string login_branch();

// Registers the framework's classes (menus, host windows) with the runtime.
void register_framework_classes(Runtime& runtime);

}  // namespace fin::host::driver
