// The host session. The windows, services and database layers join the
// build one by one; until they are all present this file says what is
// missing instead of pretending to run.
#include "finance/host/driver/host_session.h"

#include <filesystem>

namespace fin::host::driver {

Outcome init_database(const std::string& path, const InitOptions&) {
  std::error_code ec;
  if (std::filesystem::exists(path, ec)) {
    return Outcome::failure("\"" + path + "\" exists already; init only creates a new database");
  }
  return Outcome::failure("the database layer is not in this build yet");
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
