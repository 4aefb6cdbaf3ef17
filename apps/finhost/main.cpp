// finhost: the console host. It creates host databases, plays session
// scripts on the finance module's windows and prints their transcripts,
// offers the same commands at a prompt, and runs a bundled walkthrough.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "apps/finhost/walkthrough.h"
#include "finance/host/driver/cli.h"
#include "finance/host/driver/host_session.h"
#include "finance/host/driver/player.h"
#include "finance/host/driver/script.h"
#include "finance/host/driver/shell.h"
#include "finance/host/driver/text_table.h"
#include "finance/module.h"

namespace {

using namespace fin::host::driver;

constexpr int kOk = 0;
constexpr int kFailed = 1;
constexpr int kUsage = 2;

// The finance module's windows and demo rows, which this host loads.
const ModuleHooks& finance_module() {
  static const ModuleHooks hooks{fin::register_finance_windows, fin::fill_finance_demo_rows};
  return hooks;
}

// Parses a script; lists its bad lines and gives false when it has any.
bool parse_or_report(const std::string& name, const std::string& text, Script& script) {
  script = parse_script(text);
  if (script.ok()) return true;
  write_parse_errors(std::cerr, name, script);
  std::cerr << "finhost: " << script.errors.size() << " bad line(s) in " << name
            << "; nothing was played\n";
  return false;
}

int play_script(Session& session, const Script& script) {
  Player player(session, std::cout);
  PlayResult r = player.play_all(script.commands);
  std::cout << "-- " << r.commands << " command(s), " << r.failed_checks << " failed check(s)"
            << (r.failed_steps > 0 ? ", stopped at a failed step" : "") << "\n";
  return r.ok() ? kOk : kFailed;
}

int cmd_init(const CliRequest& req) {
  Outcome done = init_database(req.db, {req.demo_data, req.seed, req.scale}, finance_module());
  if (!done.ok) {
    std::cerr << "finhost init: " << done.error << "\n";
    return kFailed;
  }
  std::cout << "created " << req.db << (req.demo_data ? " with demo data" : "") << "\n";
  return kOk;
}

int cmd_run(const CliRequest& req) {
  std::ifstream in(req.script, std::ios::binary);
  std::ostringstream text;
  if (!in || !(text << in.rdbuf())) {
    std::cerr << "finhost run: cannot read script \"" << req.script << "\"\n";
    return kFailed;
  }
  // Parse before opening anything: a bad script touches no database.
  Script script;
  if (!parse_or_report(req.script, text.str(), script)) return kFailed;
  std::string error;
  auto session = open_session(req.db, req.session, Answerer::defaults, error, finance_module());
  if (!session) {
    std::cerr << "finhost run: " << error << "\n";
    return kFailed;
  }
  if (std::string w = write_warning(req.db); !w.empty()) std::cerr << "finhost run: " << w << "\n";
  return play_script(*session, script);
}

int cmd_shell(const CliRequest& req) {
  std::string error;
  auto session = open_session(req.db, req.session, Answerer::console, error, finance_module());
  if (!session) {
    std::cerr << "finhost shell: " << error << "\n";
    return kFailed;
  }
  if (std::string w = write_warning(req.db); !w.empty())
    std::cerr << "finhost shell: " << w << "\n";
  std::cout << "finhost shell on " << req.db
            << "; one command a line, `help` lists them, `quit` or Ctrl-D ends\n";
  // Typed commands are on the screen already; piped ones are echoed.
  const bool piped = ::isatty(STDIN_FILENO) == 0;
  Player player(*session, std::cout, piped);
  LineReader read = [](const std::string& prompt, std::string& line) {
    std::cout << prompt << std::flush;
    return static_cast<bool>(std::getline(std::cin, line));
  };
  bool quit = false;
  session->set_responder(console_responder(*session, player, std::cout, read, piped, quit));
  std::string line;
  while (!quit && read("finhost> ", line)) {
    if (play_typed(line, player, std::cout, piped) == Typed::quit) quit = true;
  }
  std::cout << "\n";
  return player.result().ok() ? kOk : kFailed;
}

int cmd_demo() {
  Script script;
  if (!parse_or_report("walkthrough", kWalkthrough, script)) return kFailed;
  // The walkthrough is built into the program, so its lines are nowhere to
  // be seen: the transcript numbers the steps 1, 2, 3… instead.
  int step = 0;
  for (Command& cmd : script.commands) cmd.line = ++step;
  std::error_code ec;
  std::filesystem::path dir = std::filesystem::temp_directory_path(ec);
  if (ec) dir = ".";
  std::filesystem::path db = dir / ("finhost-demo-" + std::to_string(::getpid()) + ".db");
  std::filesystem::remove(db, ec);
  Outcome made = init_database(db.string(), {true, 1, 1}, finance_module());
  if (!made.ok) {
    std::cerr << "finhost demo: cannot create the demo database: " << made.error << "\n";
    return kFailed;
  }
  std::string error;
  auto session = open_session(db.string(), {}, Answerer::defaults, error, finance_module());
  int rc = kFailed;
  if (!session) {
    std::cerr << "finhost demo: " << error << "\n";
  } else {
    rc = play_script(*session, script);
  }
  session.reset();
  for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(db.string() + suffix, ec);
  return rc;
}

// Every window class, one a line: its name, its title and what it is for.
int cmd_windows() {
  TextTable table{{"class", "title", "what it is for"}, {}, {}};
  for (const WindowClassInfo& w : window_classes(finance_module())) {
    table.rows.push_back({w.name, w.title, w.purpose});
  }
  std::cout << render_table(table);
  return kOk;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  CliParse parsed = parse_cli(args);
  if (!parsed.request) {
    std::cerr << "finhost: " << parsed.error << "\n" << cli_usage();
    return kUsage;
  }
  const CliRequest& req = *parsed.request;
  switch (req.mode) {
    case CliMode::init:
      return cmd_init(req);
    case CliMode::run:
      return cmd_run(req);
    case CliMode::shell:
      return cmd_shell(req);
    case CliMode::demo:
      return cmd_demo();
    case CliMode::windows:
      return cmd_windows();
    case CliMode::help:
      std::cout << shell_help();
      return kOk;
  }
  return kUsage;
}
