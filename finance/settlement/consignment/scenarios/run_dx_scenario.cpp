// Plays one session script (the language of `finhost run`) on a fresh demo
// database that also holds the consignment road's rows, with the finance
// module's consignment windows installed beside the host's classes.
//
//   dx_scenario DB SCRIPT     exit 0 when every check passed
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "finance/host/driver/host_session.h"
#include "finance/host/driver/live_session.h"
#include "finance/host/driver/player.h"
#include "finance/host/driver/script.h"
#include "finance/host/sql/transaction.h"
#include "finance/host/ui/runtime.h"
#include "finance/settlement/consignment/consignment_bill.h"
#include "finance/settlement/consignment/dx_demo_rows.h"

namespace {

using namespace fin::host::driver;

// Loads and parses the script, builds a throwaway database at the given path, plays the commands
// against it and deletes the database again. The script is checked first, so a bad one leaves
// files already at that path untouched. The demo rows go in through a connection that is closed
// before the live session opens the same file. The result becomes the exit code: 0 when the play
// result is ok, 1 when it is not, 2 for wrong arguments or a failed set-up.
int run(const std::string& db, const std::string& script_path) {
  std::ifstream in(script_path, std::ios::binary);
  std::ostringstream text;
  // Streaming a buffer that yields no characters sets the fail bit, so an empty script file is
  // reported as unreadable too.
  if (!in || !(text << in.rdbuf())) {
    std::cerr << "dx_scenario: cannot read script \"" << script_path << "\"\n";
    return 2;
  }
  Script script = parse_script(text.str());
  if (!script.ok()) {
    // Parse errors are printed together, in path:line: message form, before giving up.
    for (const ParseError& e : script.errors) {
      std::cerr << script_path << ":" << e.line << ": " << e.message << "\n";
    }
    return 2;
  }
  std::error_code ec;
  // The -wal and -shm side files go with the database, since leftovers from an earlier run must
  // not meet a new file. A missing file is no error, and ec keeps remove from throwing.
  for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(db + suffix, ec);
  if (Outcome made = init_database(db, {true, 1, 1}); !made.ok) {
    std::cerr << "dx_scenario: " << made.error << "\n";
    return 2;
  }
  {
    fin::host::sql::Transaction tx;
    // The rows are added only if the connection succeeded; either failure is reported with the
    // transaction's own error text.
    if (tx.connect(db) != 0 || fin::settlement::fill_consignment_demo_rows(tx) != 0) {
      std::cerr << "dx_scenario: cannot add the consignment rows: " << tx.sqlerrtext() << "\n";
      return 2;
    }
    tx.disconnect();
  }
  int rc = 1;
  {
    // The inner scope destroys the player and the session before the files beneath them are
    // removed.
    LiveSession session;
    std::string error;
    if (!session.start(db, SessionOptions{}, error)) {
      std::cerr << "dx_scenario: " << error << "\n";
      return 2;
    }
    // The consignment windows must be registered before the first command is played, because a
    // script may open them.
    session.add_classes(
        [](fin::host::Runtime& rt) { fin::settlement::register_consignment_windows(rt); });
    Player player(session, std::cout);
    const PlayResult r = player.play_all(script.commands);
    std::cout << "-- " << r.commands << " command(s), " << r.failed_checks << " failed check(s)"
              << (r.failed_steps > 0 ? ", stopped at a failed step" : "") << "\n";
    rc = r.ok() ? 0 : 1;
  }
  // Reached after passed and failed plays alike; the early returns above leave their files in
  // place.
  for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(db + suffix, ec);
  return rc;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: dx_scenario DB SCRIPT\n";
    return 2;
  }
  return run(argv[1], argv[2]);
}
