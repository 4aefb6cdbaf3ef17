// Sessions on the demo database for the module's whole-module tests: a
// copy of the demo database made once, a fresh copy for each session, and
// a session that has run a person's first steps (log in as the demo's
// accountant, fix the clocks at the demo's day, open a window).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "finance/host/driver/host_session.h"
#include "finance/host/driver/live_session.h"
#include "finance/host/driver/script.h"

namespace fin::test_support {

// A command line parsed as a script line; a line that does not parse fails
// the test and gives an empty command.
host::driver::Command command(const std::string& line);

// A copy of the demo database, made once, for each session. Not copyable:
// it owns its files.
class DemoDatabase {
 public:
  DemoDatabase();
  ~DemoDatabase();
  DemoDatabase(const DemoDatabase&) = delete;
  DemoDatabase& operator=(const DemoDatabase&) = delete;

  // A fresh copy of the demo database; its path.
  const std::string& fresh();

  host::driver::Outcome outcome;

 private:
  std::string m_template;
  std::string m_work;
};

// A session on a fresh copy that has run the accountant's login (0012 at
// branch 01), the demo day's clocks (2026-12-14 10:00:00) and then `steps`;
// its records so far taken. Empty (and a test failure) when a step fails.
std::unique_ptr<host::driver::Session> demo_session(DemoDatabase& db,
                                                    const std::vector<std::string>& steps);

inline host::driver::LiveSession& live(host::driver::Session& s) {
  return dynamic_cast<host::driver::LiveSession&>(s);
}

}  // namespace fin::test_support
