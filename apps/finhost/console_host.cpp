// The console host's commands (init, run, shell, demo, windows, help) over whichever
// module's windows it is handed: finhost hands it the finance module; the
// test host adds the host's own test windows. See console_host.h.
#include "apps/finhost/console_host.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "apps/finhost/walkthrough.h"
#include "finance/host/driver/cli.h"
#include "finance/host/driver/host_session.h"
#include "finance/host/driver/line_input.h"
#include "finance/host/driver/player.h"
#include "finance/host/driver/script.h"
#include "finance/host/driver/shell.h"
#include "finance/host/driver/text_table.h"

namespace fin::host::driver {
namespace {

constexpr int kOk = 0;
constexpr int kFailed = 1;
constexpr int kUsage = 2;

// Parses a script; lists its bad lines and gives false when it has any.
bool parse_or_report(const std::string& name, const std::string& text, Script& script) {
  script = parse_script(text);
  if (script.ok()) return true;
  write_parse_errors(std::cerr, name, script);
  std::cerr << "finhost: " << script.errors.size() << " bad line(s) in " << name
            << "; nothing was played\n";
  return false;
}

int play_script(Session& session, const Script& script, const std::string& name, bool quiet) {
  Player player(session, std::cout);
  player.report_errors_to(std::cerr, name);
  player.set_quiet(quiet);
  PlayResult r = player.play_all(script.commands);
  std::cout << "-- " << r.commands << " command(s), " << r.failed_checks << " failed check(s)"
            << (r.failed_steps > 0 ? ", stopped at a failed step" : "") << "\n";
  return r.ok() ? kOk : kFailed;
}

int cmd_init(const CliRequest& req, const ModuleHooks& module) {
  Outcome done = init_database(req.db, {req.demo_data, req.seed, req.scale}, module);
  if (!done.ok) {
    std::cerr << "finhost init: " << done.error << "\n";
    return kFailed;
  }
  std::cout << "created " << req.db << (req.demo_data ? " with demo data" : "") << "\n";
  return kOk;
}

// The whole of a script file; false with `why` set (the system's reason,
// or that it is a folder) when it cannot be read.
bool read_script(const std::string& path, std::string& text, std::string& why) {
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) {
    why = "it is a folder, not a script file";
    return false;
  }
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    why = std::strerror(errno);
    return false;
  }
  text.clear();
  char buf[65536];
  ssize_t n = 0;
  while ((n = ::read(fd, buf, sizeof buf)) > 0) text.append(buf, static_cast<std::size_t>(n));
  if (n < 0) why = std::strerror(errno);
  ::close(fd);
  return n == 0;
}

int cmd_run(const CliRequest& req, const ModuleHooks& module) {
  std::string text;
  if (std::string why; !read_script(req.script, text, why)) {
    std::cerr << "finhost run: cannot read script \"" << req.script << "\": " << why << "\n";
    return kFailed;
  }
  // Parse before opening anything: a bad script touches no database.
  Script script;
  if (!parse_or_report(req.script, text, script)) return kFailed;
  std::string error;
  auto session = open_session(req.db, req.session, Answerer::defaults, error, module);
  if (!session) {
    std::cerr << "finhost run: " << error << "\n";
    return kFailed;
  }
  if (std::string w = write_warning(req.db); !w.empty()) std::cerr << "finhost run: " << w << "\n";
  return play_script(*session, script, req.script, req.quiet);
}

// Every window class, one a line: its name, its title and what it is for.
std::string windows_text(const ModuleHooks& module) {
  TextTable table{{"class", "title", "what it is for"}, {}, {}};
  for (const WindowClassInfo& w : window_classes(module)) {
    table.rows.push_back({w.name, w.title, w.purpose});
  }
  return render_table(table);
}

int cmd_shell(const CliRequest& req, const ModuleHooks& module) {
  // Typed commands are on the screen already; piped ones are echoed, and
  // their errors name the line of the input they were read from.
  const bool piped = !stdin_is_terminal();
  LineInput& input = console_input();
  // A reply to a question that was no answer is a line the shell did not
  // run: a failed step.
  Player* playing = nullptr;
  ReplyNotRun not_run = [&playing, &input, piped](const std::string& line, const std::string& why) {
    if (playing != nullptr) playing->fail_not_run(line, why, piped ? input.lines_read() : 0);
  };
  std::string error;
  auto session = open_session(req.db, req.session, Answerer::console, error, module, not_run);
  if (!session) {
    std::cerr << "finhost shell: " << error << "\n";
    return kFailed;
  }
  if (std::string w = write_warning(req.db); !w.empty())
    std::cerr << "finhost shell: " << w << "\n";
  std::cout << "finhost shell on " << req.db
            << "; one command a line, `help` lists them, `quit` or Ctrl-D ends\n";
  Player player(*session, std::cout, piped);
  playing = &player;
  struct Done {
    Player*& playing;
    ~Done() { playing = nullptr; }
  } done{playing};
  // Errors show in the transcript; standard error gets them too unless both
  // are the one terminal the person reads.
  if (::isatty(STDOUT_FILENO) == 0 || ::isatty(STDERR_FILENO) == 0) {
    player.report_errors_to(std::cerr, "finhost shell");
  }
  player.set_quiet(req.quiet);
  player.fail_refusals_at_once();
  player.drop_unused_answers();
  // Commands are remembered in the line editor's history; a response
  // window's prompt reads through it as well.
  LineReader read = [&input, &player, piped](const std::string& prompt, std::string& line) {
    if (!input.read_line(prompt, line, true)) return false;
    if (piped) player.set_input_line(input.lines_read());
    return true;
  };
  // The list of window classes is made once, when first asked for.
  std::string windows;
  ShellWords words{[&windows, &module] {
    if (windows.empty()) windows = windows_text(module);
    return windows;
  }};
  bool quit = false;
  session->set_responder(console_responder(*session, player, std::cout, read, piped, quit, words));
  std::string line;
  while (!quit && read("finhost> ", line)) {
    if (play_typed(line, player, std::cout, piped, words) == Typed::quit) quit = true;
  }
  std::cout << "\n";
  player.settle_refusal();
  player.settle_answers();
  if (!player.result().ok()) {
    std::cerr << "finhost shell: " << player.result().failed_steps << " failed step(s), "
              << player.result().failed_checks << " failed check(s)\n";
  }
  return player.result().ok() ? kOk : kFailed;
}

int cmd_demo(const ModuleHooks& module) {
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
  Outcome made = init_database(db.string(), {true, 1, 1}, module);
  if (!made.ok) {
    std::cerr << "finhost demo: cannot create the demo database: " << made.error << "\n";
    return kFailed;
  }
  std::string error;
  auto session = open_session(db.string(), {}, Answerer::defaults, error, module);
  int rc = kFailed;
  if (!session) {
    std::cerr << "finhost demo: " << error << "\n";
  } else {
    rc = play_script(*session, script, "walkthrough", false);
  }
  session.reset();
  for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(db.string() + suffix, ec);
  return rc;
}

int cmd_windows(const ModuleHooks& module) {
  std::cout << windows_text(module);
  return kOk;
}

}  // namespace

int run_console_host(int argc, char** argv, const ModuleHooks& module) {
  std::vector<std::string> args(argv + 1, argv + argc);
  CliParse parsed = parse_cli(args);
  if (!parsed.request) {
    std::cerr << "finhost: " << parsed.error << "\n" << cli_usage();
    return kUsage;
  }
  if (parsed.request->help_for) {
    std::cout << command_usage(*parsed.request->help_for);
    return kOk;
  }
  if (!parsed.request->help_command.empty()) {
    bool ok = false;
    std::cout << help_text(parsed.request->help_command, ok);
    return kOk;
  }
  const CliRequest& req = *parsed.request;
  switch (req.mode) {
    case CliMode::init:
      return cmd_init(req, module);
    case CliMode::run:
      return cmd_run(req, module);
    case CliMode::shell:
      return cmd_shell(req, module);
    case CliMode::demo:
      return cmd_demo(module);
    case CliMode::windows:
      return cmd_windows(module);
    case CliMode::help:
      std::cout << shell_help();
      return kOk;
  }
  return kUsage;
}

}  // namespace fin::host::driver
