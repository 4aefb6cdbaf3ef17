// Sessions on the demo database; see demo_sessions.h.
#include "finance/tests/demo_sessions.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <optional>

#include "finance/module.h"

namespace fin::test_support {

namespace {

// Builds one template database with the module's demo rows and starts each session on a copy of
// it, so the cost of filling it is paid once per DemoDatabase. The same hooks serve both the
// making of the template and the opening of a session, which keeps the rows and the registered
// windows in step.
const host::driver::ModuleHooks kModule{register_finance_windows, fill_finance_demo_rows};

void remove_database(const std::string& path) {
  for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path + suffix);
}

}  // namespace

// The check is non-fatal because a fatal one cannot be used in a function that returns a value.
host::driver::Command command(const std::string& line) {
  std::string error;
  std::optional<host::driver::Command> c = host::driver::parse_line(line, 1, error);
  EXPECT_TRUE(c.has_value()) << line << ": " << error;
  return c.value_or(host::driver::Command{});
}

// The result is kept in outcome for the test to check, as a constructor cannot use fatal
// assertions.
DemoDatabase::DemoDatabase() {
  const auto dir = std::filesystem::temp_directory_path();
  const std::string stem = "demo_sessions_" + std::to_string(::getpid());
  m_template = (dir / (stem + "_demo.db")).string();
  m_work = (dir / (stem + "_work.db")).string();
  remove_database(m_template);
  host::driver::InitOptions demo;
  demo.demo_data = true;
  outcome = host::driver::init_database(m_template, demo, kModule);
}

DemoDatabase::~DemoDatabase() {
  remove_database(m_template);
  remove_database(m_work);
}

const std::string& DemoDatabase::fresh() {
  // copy_file refuses an existing target, so the old copy goes first. Every call reuses one path,
  // so a session from an earlier call should be finished by then.
  remove_database(m_work);
  std::filesystem::copy_file(m_template, m_work);
  return m_work;
}

std::unique_ptr<host::driver::Session> demo_session(DemoDatabase& db,
                                                    const std::vector<std::string>& steps) {
  std::string error;
  std::unique_ptr<host::driver::Session> s =
      host::driver::open_session(db.fresh(), {}, host::driver::Answerer::defaults, error, kModule);
  if (!s) {
    ADD_FAILURE() << error;
    return nullptr;
  }
  std::vector<std::string> lines = {"login 0012 01", "clock today 2026-12-14", "clock now 10:00:00",
                                    "clock server \"2026-12-14 10:00:00\""};
  lines.insert(lines.end(), steps.begin(), steps.end());
  // Steps run in order and the first failure ends the session, since later steps may depend on it.
  for (const std::string& line : lines) {
    if (host::driver::Outcome done = s->perform(command(line)); !done.ok) {
      ADD_FAILURE() << line << ": " << done.error;
      return nullptr;
    }
  }
  s->take_records();
  return s;
}

}  // namespace fin::test_support
