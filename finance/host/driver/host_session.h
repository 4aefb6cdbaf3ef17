// The host behind `finhost`: database set-up and the session that plays
// scripts on the real windows and services.
#pragma once

#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "finance/host/driver/cli.h"
#include "finance/host/driver/console_prompt.h"
#include "finance/host/driver/session.h"

namespace fin::host {
class Runtime;
namespace sql {
class Transaction;
}
}  // namespace fin::host

namespace fin::host::driver {

// What a module adds to the host it is loaded into: its window classes, and
// the demo rows its windows need beside the host's own demo data. The host
// knows no module; the program that links one passes these in.
struct ModuleHooks {
  std::function<void(Runtime&)> install_classes;
  // Returns 0 on success; otherwise the transaction holds the error.
  std::function<long(sql::Transaction&)> fill_demo_rows;
};

struct InitOptions {
  bool demo_data = false;
  long seed = 1;
  long scale = 1;
};

// Creates the schema in a new database file (and fills the demo data when
// asked). Refuses a file that already exists, so nothing is ever lost.
Outcome init_database(const std::string& path, const InitOptions& options,
                      const ModuleHooks& module = {});

// Where a session asks what a person would answer when the script has
// queued nothing: nobody (the default button, as in a script run), or the
// person at the terminal (the shell).
enum class Answerer { defaults, console };

// A warning for a session about to open `path` when this process cannot
// write the file (every save would then fail); empty when it can.
std::string write_warning(const std::string& path);

// A window class as `finhost windows` lists it.
struct WindowClassInfo {
  std::string name;
  std::string title;    // the title its window is made with; "" when its open sets one
  std::string purpose;  // "" when its registration says none
};

// Every window class a session of this host can open (the framework's, the
// host's own demo bill and the module's), by name. Reads no database.
std::vector<WindowClassInfo> window_classes(const ModuleHooks& module);

// Opens a session on an existing database. Empty with `error` set when the
// file is missing or cannot be opened. With the person at the terminal,
// `not_run` is told of each reply to a question that was no answer.
std::unique_ptr<Session> open_session(const std::string& path, const SessionOptions& options,
                                      Answerer answerer, std::string& error,
                                      const ModuleHooks& module = {}, ReplyNotRun not_run = {});

}  // namespace fin::host::driver
