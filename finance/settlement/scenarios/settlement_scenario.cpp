// settlement_scenario: plays a session script on the settlement windows
// over a fresh demo database (the host's demo data plus the purchase road's
// rows), as `finhost run` plays it, and exits 0 only when every check of the
// script held. CTest runs the scripts kept beside this file through it.
//
//   settlement_scenario SCRIPT [--operator ID] [--branch CODE]
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "finance/host/driver/host_session.h"
#include "finance/host/driver/live_session.h"
#include "finance/host/driver/player.h"
#include "finance/host/driver/script.h"
#include "finance/host/sql/transaction.h"
#include "finance/settlement/purchase/cp_demo_rows.h"
#include "finance/settlement/purchase/w_finance_bill_cp.h"

namespace {

using namespace fin::host::driver;

// Takes the script through reading, parsing, database set-up and play, and returns 1 when one of
// these stages fails. Parsing comes before the database is made, so a script with errors stops the
// run before any file is written.
int run(const std::string& script_path, const SessionOptions& options) {
  std::ifstream in(script_path, std::ios::binary);
  std::ostringstream text;
  // Streaming an empty buffer sets the fail bit, so an empty script is reported as unreadable too.
  if (!in || !(text << in.rdbuf())) {
    std::cerr << "settlement_scenario: cannot read \"" << script_path << "\"\n";
    return 1;
  }
  Script script = parse_script(text.str());
  if (!script.ok()) {
    write_parse_errors(std::cerr, script_path, script);
    return 1;
  }
  // The process id in the name keeps scripts that run at the same time on separate databases.
  const std::string db = (std::filesystem::temp_directory_path() /
                          ("settlement-" + std::to_string(::getpid()) + ".db"))
                             .string();
  std::error_code ec;
  // SQLite may keep "-wal" and "-shm" files beside a database; leftovers under a reused process id
  // must go as well. Errors land in ec and are ignored, since usually there is nothing to remove.
  for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(db + suffix, ec);
  Outcome made = init_database(db, {true, 1, 1});
  if (!made.ok) {
    std::cerr << "settlement_scenario: " << made.error << "\n";
    return 1;
  }
  {
    // The rows go in over a connection of their own, closed before the session opens the same
    // file.
    fin::host::sql::Transaction tx;
    if (tx.connect(db) != 0 || fin::settlement::fill_purchase_demo_rows(tx) != 0) {
      std::cerr << "settlement_scenario: demo rows: " << tx.sqlerrtext() << "\n";
      return 1;
    }
    tx.disconnect();
  }
  // Starts as failure, so a session that cannot start still reaches the clean-up below and returns
  // 1.
  int rc = 1;
  {
    // The inner block destroys the session before its database files are removed.
    LiveSession session;
    std::string error;
    if (!session.start(db, options, error)) {
      std::cerr << "settlement_scenario: " << error << "\n";
    } else {
      session.add_classes(
          [](fin::host::Runtime& rt) { fin::settlement::register_purchase_window(rt); });
      Player player(session, std::cout);
      PlayResult r = player.play_all(script.commands);
      std::cout << "-- " << r.commands << " command(s), " << r.failed_checks << " failed check(s)"
                << (r.failed_steps > 0 ? ", stopped at a failed step" : "") << "\n";
      rc = r.ok() ? 0 : 1;
    }
  }
  for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(db + suffix, ec);
  return rc;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: settlement_scenario SCRIPT [--operator ID] [--branch CODE]\n";
    return 2;
  }
  SessionOptions options;
  // Flags and values come in pairs after the script: with "s --branch 01", argc is 4, i = 2 reads
  // argv[3], and i = 4 ends the loop. A repeated flag keeps its last value.
  for (int i = 2; i + 1 < argc; i += 2) {
    const std::string flag = argv[i];
    if (flag == "--operator") {
      options.operator_id = argv[i + 1];
    } else if (flag == "--branch") {
      options.branch = argv[i + 1];
    } else {
      std::cerr << "settlement_scenario: unknown option " << flag << "\n";
      return 2;
    }
  }
  return run(argv[1], options);
}
