// Database set-up for the console host, and the choice of session.
#include "finance/host/driver/host_session.h"

#include <filesystem>
#include <limits>

#include "finance/host/sql/schema.h"
#include "finance/host/sql/transaction.h"

namespace fin::host::driver {
namespace {

std::string status_text(const sql::Transaction& tx) {
  return tx.sqlerrtext().empty() ? "code " + std::to_string(tx.sqldbcode()) : tx.sqlerrtext();
}

}  // namespace

Outcome init_database(const std::string& path, const InitOptions& options) {
  std::error_code ec;
  if (std::filesystem::exists(path, ec)) {
    return Outcome::failure("\"" + path + "\" exists already; init only creates a new database");
  }
  if (options.scale > std::numeric_limits<int>::max()) {
    return Outcome::failure("--scale is too large");
  }
  sql::Transaction tx;
  if (tx.connect(path) != sql::kSqlOk) {
    return Outcome::failure("cannot create \"" + path + "\": " + status_text(tx));
  }
  Outcome result;
  if (sql::create_schema(tx) != sql::kSqlOk) {
    result = Outcome::failure("cannot create the schema: " + status_text(tx));
  } else if (options.demo_data) {
    sql::DemoOptions demo;
    demo.seed = static_cast<std::uint64_t>(options.seed);
    demo.scale = static_cast<int>(options.scale);
    if (sql::fill_demo_data(tx, demo) != sql::kSqlOk) {
      result = Outcome::failure("cannot fill the demo data: " + status_text(tx));
    }
  }
  tx.disconnect();
  if (!result.ok) {
    // A half-made database is worse than none: the next init would refuse it.
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path + suffix, ec);
  }
  return result;
}

std::unique_ptr<Session> open_session(const std::string& path, const SessionOptions&, Answerer,
                                      std::string& error) {
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) {
    error = "no database \"" + path + "\" (create one with: finhost init " + path + " --demo)";
    return nullptr;
  }
  error = "the window layer is not in this build yet";
  return nullptr;
}

}  // namespace fin::host::driver
