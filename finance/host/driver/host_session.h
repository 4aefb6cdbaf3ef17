// The host behind `finhost`: database set-up and the session that plays
// scripts on the real windows and services.
#pragma once

#include <iosfwd>
#include <memory>
#include <string>

#include "finance/host/driver/cli.h"
#include "finance/host/driver/session.h"

namespace fin::host::driver {

struct InitOptions {
  bool demo_data = false;
  long seed = 1;
  long scale = 1;
};

// Creates the schema in a new database file (and fills the demo data when
// asked). Refuses a file that already exists, so nothing is ever lost.
Outcome init_database(const std::string& path, const InitOptions& options);

// Where a session asks what a person would answer when the script has
// queued nothing: nobody (the default button, as in a script run), or the
// person at the terminal (the shell).
enum class Answerer { defaults, console };

// Opens a session on an existing database. Empty with `error` set when the
// file is missing or cannot be opened.
std::unique_ptr<Session> open_session(const std::string& path, const SessionOptions& options,
                                      Answerer answerer, std::string& error);

}  // namespace fin::host::driver
