/*
 * Turns the argument list of the console host into a CliRequest or an error text, and builds the
 * usage and help texts. parse_cli settles the command first, then looks for a help flag, then
 * reads options and file arguments, and it acts on nothing itself. The usage texts come from the
 * table kCommands, which is also searched to resolve the word after `help`. Words that are not in
 * the table are tried as script commands and then as the shell's own words.
 */
#include "finance/host/driver/cli.h"

#include <charconv>

#include "finance/host/driver/nearest.h"
#include "finance/host/driver/script.h"

namespace fin::host::driver {
namespace {

// The whole string must be used up, so "12x" fails because p stops at the x. from_chars skips no
// leading blanks and takes no plus sign, and a number too large for long comes back as an error in
// ec. Zero and negative numbers parse but fail the last test. `out` may already be written when
// the result is false.
bool parse_positive(const std::string& s, long& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size() && out >= 1;
}

// The empty request is what marks a failure; the error text goes with it.
CliParse fail(std::string why) { return {std::nullopt, std::move(why)}; }

}  // namespace

namespace {

// Each command: its name, its usage line and what its options mean.
struct CommandText {
  // Links the row to parse_cli, which picks a mode from the verb, and to command_usage, which
  // finds its text by mode.
  CliMode mode;
  const char* verb;
  const char* usage;
  const char* details;
};

// Shared by run and shell, and appended by command_usage. The defaults named here are text only:
// parse_cli leaves a session field empty when its option is not given. An option added to
// parse_cli for these two commands needs its line here.
constexpr const char* kSessionOptions =
    "  --quiet            leave the statements (sql, select and writer lines) and the\n"
    "                     redraw lines out of the transcript; a statement that fails\n"
    "                     still shows\n"
    "  --operator ID      log in as this operator (default 0001)\n"
    "  --branch CODE      at this branch (default 00, the head office)\n"
    "  --today YYYY-MM-DD fix the client clock's date, and the server clock's with it\n"
    "  --now HH:MM:SS     fix the client clock's time, and the server clock's with it\n"
    "                     (scripts set them with `clock`; `clock server` sets the\n"
    "                     server clock alone)\n"
    "  --appdir DIR       the application folder, where windows keep their report and\n"
    "                     template files (default: DB's name with .app beside it, so\n"
    "                     shop.app for shop.db)\n";

// The order of the rows is the order of the lines in cli_usage. parse_cli has its own chain of
// verbs, so a new command needs a row here and a branch there.
const CommandText kCommands[] = {
    {CliMode::init, "init", "finhost init DB [--demo] [--seed N] [--scale K]",
     "Creates a new module database DB (never overwrites a file).\n"
     "  --demo             fill it with the demo data\n"
     "  --seed N           the demo data's random seed (default 1)\n"
     "  --scale K          K times the demo data's rows (default 1)\n"},
    {CliMode::run, "run",
     "finhost run DB SCRIPT [--quiet] [--operator ID] [--branch CODE] [--today YYYY-MM-DD] "
     "[--now HH:MM:SS] [--appdir DIR]",
     "Plays SCRIPT on DB and prints the transcript; errors and failed checks go to\n"
     "standard error too. A question the script queued no answer for (answer, pick,\n"
     "respond) fails its step and nothing of the step's action is done; a box with\n"
     "only an OK button is acknowledged. An answer belongs to the step it stands\n"
     "before: one that step did not use fails it, and so does one naming no button\n"
     "of its box.\n"},
    {CliMode::shell, "shell",
     "finhost shell DB [--quiet] [--operator ID] [--branch CODE] [--today YYYY-MM-DD] "
     "[--now HH:MM:SS] [--appdir DIR]",
     "Reads script commands at a prompt (line editing and history at a terminal)\n"
     "and asks the questions of the windows that have a choice there (a box with\n"
     "only an OK button is acknowledged). An answer the step after it did not use is\n"
     "dropped, and the shell says so; like a line that is no command or a reply that\n"
     "is no answer, it counts as a failed step. Reading no terminal, each error names\n"
     "the line of the input (`finhost shell: line 3: ...`). End of input (Ctrl-D)\n"
     "ends the session; at a question it answers nothing: the step that asked is\n"
     "abandoned, nothing of its action is done, and the shell exits with status 1.\n"},
    {CliMode::demo, "demo", "finhost demo",
     "Plays the bundled walkthrough on a fresh demo database in a temporary folder.\n"},
    {CliMode::windows, "windows", "finhost windows",
     "Lists every window class: its title and what it is for, one a line.\n"},
    {CliMode::help, "help", "finhost help [COMMAND|SCRIPT-COMMAND]",
     "Prints the usage and every script command, or one command's usage with its\n"
     "options (as COMMAND --help), or one script command's usage and what it does\n"
     "(`finhost help open`).\n"},
};

// The pointer leads into a static table, so callers may keep it. A mode without a row gives null.
const CommandText* command_text(CliMode mode) {
  for (const CommandText& c : kCommands) {
    if (c.mode == mode) return &c;
  }
  return nullptr;
}

// Compares text by exact case. "--help" and "-h" are not verbs of the table, so parse_cli handles
// them itself.
const CommandText* command_text(const std::string& verb) {
  for (const CommandText& c : kCommands) {
    if (verb == c.verb) return &c;
  }
  return nullptr;
}

// The shell's own words that are neither a command of the command line
// (`help`, `windows`) nor a script command.
constexpr const char* kQuitHelp =
    "usage: quit | exit (in `finhost shell`)\n"
    "Ends the shell, as Ctrl-D does; lines after it are not read. A response\n"
    "window left open closes as cancelled and the step that opened it fails;\n"
    "windows still open close without saving.\n";

const char* shell_word_help(const std::string& word) {
  return word == "quit" || word == "exit" ? kQuitHelp : nullptr;
}

constexpr const char* kExitStatus =
    "Exit status: 0 when every step was done and every check holds; 1 when a check\n"
    "fails, a step cannot be done (or is refused and no expect-refused follows it),\n"
    "a question is left unanswered, an answer is left unused (run), the shell did\n"
    "not run a line (no command, a reply that is no answer, an answer dropped), the\n"
    "database is no module database, is busy past the wait of 10 s or cannot be\n"
    "read, or the script cannot be read; 2 for a bad command line.\n";

}  // namespace

// One line per table row, then the hint about help and the exit status.
std::string cli_usage() {
  std::string out = "usage:\n";
  for (const CommandText& c : kCommands) out += "  " + std::string(c.usage) + "\n";
  out +=
      "`finhost COMMAND --help` tells one command's options; `finhost help open` what\n"
      "a script command does.\n";
  out += kExitStatus;
  return out;
}

std::string command_usage(CliMode mode) {
  const CommandText* c = command_text(mode);
  // Falls back to the whole usage when the mode has no row.
  if (c == nullptr) return cli_usage();
  std::string out = "usage: " + std::string(c->usage) + "\n" + c->details;
  // Only run and shell open a session with these options, so init, demo, windows and help end
  // after their details.
  if (mode == CliMode::run || mode == CliMode::shell) out += kSessionOptions;
  if (mode == CliMode::run || mode == CliMode::shell) out += kExitStatus;
  return out;
}

// The first match wins: a command of the command line, then a script command, then a word of the
// shell. A script command with the same name as a table verb would therefore show the table's
// text.
std::string help_text(const std::string& word, bool& ok) {
  ok = true;
  if (const CommandText* c = command_text(word)) return command_usage(c->mode);
  if (std::optional<std::string> text = command_help(word)) return *text;
  if (const char* text = shell_word_help(word)) return text;
  ok = false;
  // Collects the names from all three sources, so that the suggestion can be a word of any kind
  // that `help` knows.
  std::vector<std::string> names{"quit", "exit"};
  for (const CommandText& c : kCommands) names.emplace_back(c.verb);
  for (const std::string& n : command_names()) names.push_back(n);
  return with_nearest("unknown command \"" + word + "\"", word, names);
}

// The order of the steps decides which message a line with several mistakes gets: unknown command
// first, then the first bad option, then the number of file arguments. A help flag after a known
// command comes before the last two.
CliParse parse_cli(const std::vector<std::string>& args) {
  if (args.empty()) return fail("missing command");
  CliRequest req;
  const std::string& verb = args[0];
  // The exact number of file arguments the command takes. It stays 0 for demo and windows.
  std::size_t positional = 0;
  if (verb == "init") {
    req.mode = CliMode::init;
    positional = 1;
  } else if (verb == "run") {
    req.mode = CliMode::run;
    positional = 2;
  } else if (verb == "shell") {
    req.mode = CliMode::shell;
    positional = 1;
  } else if (verb == "demo") {
    req.mode = CliMode::demo;
  } else if (verb == "windows") {
    req.mode = CliMode::windows;
  } else if (verb == "help" || verb == "--help" || verb == "-h") {
    req.mode = CliMode::help;
    // help has its own count check because it returns before the passes below, which read options
    // and file arguments.
    if (args.size() > 2) return fail("\"help\" takes one command at most");
    if (args.size() == 2) {
      const std::string& word = args[1];
      // `finhost help --help` needs this test, since the table lookup finds only verbs.
      if (word == "--help" || word == "-h") {
        req.help_for = CliMode::help;
      } else if (const CommandText* c = command_text(word)) {
        req.help_for = c->mode;
      } else if (command_help(word) || shell_word_help(word) != nullptr) {
        req.help_command = word;
      } else {
        // The word has failed the same lookups that help_text makes, so the call yields its error
        // text with the nearest names. The flag is only there to fill the parameter.
        bool ok = false;
        return fail(help_text(word, ok));
      }
    }
    return {req, {}};
  } else {
    return fail("unknown command \"" + verb + "\"");
  }

  // `finhost COMMAND --help` asks for that command's usage, whatever else
  // the line holds.
  for (std::size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "--help" || args[i] == "-h") {
      // A fresh request, so nothing but the command asked about is passed on. This pass runs
      // before options are checked: `finhost init --bogus --help` prints the usage of init instead
      // of refusing --bogus.
      CliRequest help;
      help.mode = CliMode::help;
      help.help_for = req.mode;
      return {help, {}};
    }
  }

  std::vector<std::string> plain;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Only two dashes make an option; a word such as "-x" counts as a file argument.
    if (!a.starts_with("--")) {
      plain.push_back(a);
      continue;
    }
    bool session_mode = req.mode == CliMode::run || req.mode == CliMode::shell;
    if (a == "--demo" && req.mode == CliMode::init) {
      req.demo_data = true;
      continue;
    }
    if (a == "--quiet" && session_mode) {
      req.quiet = true;
      continue;
    }
    // Options followed by a value. The value must be the next argument: "--seed=5" equals none of
    // these names and is refused below.
    bool takes_value = a == "--seed" || a == "--scale" || a == "--operator" || a == "--branch" ||
                       a == "--today" || a == "--now" || a == "--appdir";
    // init takes --seed and --scale, run and shell take the other five, and demo and windows take
    // none. With run, "--seed" has a value but is ruled out by name. Unknown options, and --demo
    // or --quiet on the wrong command, end in the same refusal.
    bool allowed = req.mode == CliMode::init
                       ? (a == "--seed" || a == "--scale")
                       : session_mode && takes_value && a != "--seed" && a != "--scale";
    if (!allowed) return fail("option " + a + " does not apply to \"" + verb + "\"");
    if (i + 1 >= args.size()) return fail("option " + a + " needs a value");
    // Moves i past the value, so the loop does not read it again as an option or a file argument.
    const std::string& v = args[++i];
    // Both numbers share one check, and the conditional below picks the field to write. An option
    // given twice keeps its last value.
    if (a == "--seed" || a == "--scale") {
      long n = 0;
      if (!parse_positive(v, n)) return fail(a + " needs a whole number from 1: \"" + v + "\"");
      (a == "--seed" ? req.seed : req.scale) = n;
    } else if (a == "--operator") {
      if (v.empty()) return fail("--operator needs an operator id");
      req.session.operator_id = v;
    } else if (a == "--branch") {
      if (v.empty()) return fail("--branch needs a branch code");
      req.session.branch = v;
    } else if (a == "--appdir") {
      if (v.empty()) return fail("--appdir needs a folder");
      req.session.appdir = v;
    } else if (a == "--today") {
      if (!is_date_text(v)) return fail("--today needs a date yyyy-mm-dd: \"" + v + "\"");
      req.session.today = v;
    } else {
      // Only --now can reach this branch: the `allowed` test has let through no name beyond those
      // handled above.
      if (!is_time_text(v)) return fail("--now needs a time hh:mm:ss: \"" + v + "\"");
      req.session.now = v;
    }
  }
  // The count must match exactly: `finhost run shop.db` has one file argument where run needs two,
  // and `finhost demo shop.db` has one where demo takes none.
  if (plain.size() != positional) {
    return fail(positional == 0 ? "\"" + verb + "\" takes no file arguments"
                                : "wrong number of arguments for \"" + verb + "\"");
  }
  if (positional >= 1) req.db = plain[0];
  if (positional >= 2) req.script = plain[1];
  // An empty argument, as in `finhost init ""`, passes the count above and is caught here.
  if (positional >= 1 && req.db.empty()) {
    return fail("the database file name is empty");
  }
  return {req, {}};
}

}  // namespace fin::host::driver
