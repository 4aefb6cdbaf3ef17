// Command line of the console host:
//   finhost init DB [--demo] [--seed N] [--scale K]
//   finhost run DB SCRIPT [--quiet] [--operator ID] [--branch CODE] [--today YYYY-MM-DD]
//                         [--now HH:MM:SS] [--appdir DIR]
//   finhost shell DB [same options as run]
//   finhost demo
//   finhost help [COMMAND|SCRIPT-COMMAND]; finhost COMMAND --help
//   finhost windows
// Parsing is separate from acting so that every bad command line gets its
// own clear message (and exit status 2) before anything is touched.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace fin::host::driver {

enum class CliMode { init, run, shell, demo, windows, help };

struct SessionOptions {
  std::string operator_id;  // empty: the demo data's default operator
  std::string branch;       // empty: the demo data's default branch
  std::string today;        // yyyy-mm-dd; empty: the system clock
  std::string now;          // hh:mm:ss; empty: the system clock
  std::string appdir;       // the application folder; empty: one beside the database
  // How long a database another session holds is waited for, by the check
  // of the file at the start and by every statement of the session.
  int busy_timeout_ms = 10000;
};

struct CliRequest {
  CliMode mode = CliMode::help;
  std::string db;
  std::string script;
  bool demo_data = false;  // init --demo
  long seed = 1;           // init --seed
  long scale = 1;          // init --scale
  bool quiet = false;      // run and shell --quiet: no statements in the transcript
  SessionOptions session;
  // help: the command whose usage is asked for (`finhost run --help`,
  // `finhost help run`); empty for the whole usage.
  std::optional<CliMode> help_for;
  // help: the script command whose usage is asked for (`finhost help open`).
  std::string help_command;
};

struct CliParse {
  std::optional<CliRequest> request;
  std::string error;  // set when request is empty
};

CliParse parse_cli(const std::vector<std::string>& args);

// The usage text printed with every command line error and by `finhost help`.
std::string cli_usage();

// The usage of one command with its options, for `finhost COMMAND --help`.
std::string command_usage(CliMode mode);

// What `help WORD` prints: a command line command's usage and options, a
// script command's usage and what it does, or what a word of the shell's
// own does (`quit`); an error naming the nearest commands for a word that
// is none of them. `ok` tells which.
std::string help_text(const std::string& word, bool& ok);

}  // namespace fin::host::driver
