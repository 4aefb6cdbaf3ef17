// The module's window-test session; see window_session.h.
#include "finance/testing/window_session.h"

#include <unistd.h>

#include <filesystem>
#include <iterator>
#include <sstream>

#include "finance/bill/cells.h"
#include "finance/host/dw/datawindow.h"
#include "finance/host/framework/framework.h"
#include "finance/host/sql/schema.h"

namespace fin::test_support {

// Gives each window test its own database file, runtime and services, and reads back what the
// windows did as plain text that a test can compare. The constructor only keeps the name and the
// two function pointers; SetUp calls them, the row filler once the schema and demo data exist and
// the installer last, when the session is bound and the globals are set. Messages, records and
// cells are then read from the live runtime until TearDown takes it apart.
WindowSession::WindowSession(std::string name, FillRows fill, Install install)
    : m_name(std::move(name)), m_fill(fill), m_install(install) {}

void WindowSession::SetUp() {
  host::reset_globals();
  // The process id keeps parallel test processes apart and the counter keeps the tests within one
  // process apart, so no two sessions share a file.
  static int serial = 0;
  m_path = (std::filesystem::temp_directory_path() /
            (m_name + "-" + std::to_string(::getpid()) + "-" + std::to_string(++serial) + ".db"))
               .string();
  // SQLite keeps -wal and -shm files beside the database. Ones left by an earlier process with the
  // same id must not be paired with the new file.
  for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(m_path + suffix);
  // A failed assertion leaves SetUp here, before the runtime is made, which is why TearDown tests
  // m_rt before using it.
  ASSERT_EQ(m_tx.connect(m_path), 0) << m_tx.sqlerrtext();
  ASSERT_EQ(host::sql::create_schema(m_tx), 0) << m_tx.sqlerrtext();
  ASSERT_EQ(host::sql::fill_demo_data(m_tx), 0) << m_tx.sqlerrtext();
  ASSERT_EQ(m_fill(m_tx), 0) << m_tx.sqlerrtext();

  m_rt = std::make_unique<host::Runtime>();
  m_services = std::make_unique<host::svc::Services>(*m_rt);
  // A question a test does not answer takes its default.
  m_services->take_defaults = true;
  m_services->set_transaction(&m_tx);
  m_services->operator_id = "0012";
  const host::DateTime now(*host::Date::from_ymd(2026, 12, 14), *host::Time::from_hms(10, 0, 0));
  m_services->client_clock().set(now);
  m_services->server_clock().set(now);
  host::register_framework(*m_rt);
  // The session is bound through raw pointers to objects this fixture owns, so TearDown has to
  // unbind it before they are destroyed.
  host::bind_session(*m_rt, m_services.get(), &m_tx);
  host::gvar.apptitle = "商业管理系统";
  host::gvar.appname = "财务管理";
  host::gvar.g_branch_no = "01";
  host::gvar.is_branch = true;
  host::gvar.operinfo.operid = "0012";
  m_install(*m_rt);
}

void WindowSession::TearDown() {
  if (m_rt) {
    // A window whose pending edit is refused keeps itself open; a few tries
    // are enough for every window a test leaves.
    for (int k = 0; k < 20 && !m_rt->windows().empty(); ++k) {
      m_rt->close(*m_rt->windows().back());
    }
  }
  // The order matters: unbind while the services still exist, destroy the services before the
  // runtime they were built on, and disconnect before the database files are removed.
  host::unbind_session();
  host::reset_globals();
  m_services.reset();
  m_rt.reset();
  m_tx.disconnect();
  for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(m_path + suffix);
}

// Deleting first means that setting a key twice leaves one row. A null value stops after the
// delete, while an empty string is stored as a value.
void WindowSession::setting(const std::string& key, const char* value) {
  m_tx.execute("delete from t_system_setup where c_system_var_id = :k",
               {host::sql::SqlValue::text(key)});
  if (value != nullptr) {
    m_tx.execute("insert into t_system_setup (c_system_var_id, c_system_var_value) values (:k, :v)",
                 {host::sql::SqlValue::text(key), host::sql::SqlValue::text(value)});
  }
  m_tx.commit();
}

void WindowSession::sql(const std::string& statement) {
  ASSERT_EQ(m_tx.execute(statement, {}), 0) << m_tx.sqlerrtext();
  m_tx.commit();
}

// Only the first column of the first row is read. A failed query comes back as text starting with
// "error: ", so a comparison in a test fails and shows the reason.
std::string WindowSession::query(const std::string& sql) {
  host::sql::ResultSet rs;
  if (m_tx.query(sql, {}, rs) != 0) return "error: " + m_tx.sqlerrtext();
  if (rs.rows.empty()) return "";
  return rs.rows[0][0].is_null() ? "null" : rs.rows[0][0].to_text();
}

std::vector<std::string> WindowSession::messages() {
  std::vector<std::string> out;
  const auto& all = m_rt->transcript().records();
  // m_seen moves past records of every kind, not just message boxes, so the next call starts at
  // the first record not yet looked at.
  for (; m_seen < all.size(); ++m_seen) {
    if (all[m_seen].kind == "messagebox") out.push_back(all[m_seen].field("text"));
  }
  return out;
}

std::vector<const host::Record*> WindowSession::records(const std::string& kind) const {
  return m_rt->transcript().of_kind(kind);
}

std::string WindowSession::cell(const host::DwControl& c, long row, const std::string& column) {
  // A number held in a computed field reads as its amount.
  if (auto a = bill::amount_at(c.dw(), row, column); a && !bill::text_at(c.dw(), row, column)) {
    return a->to_string();
  }
  // Reached when the cell holds text or gives no amount, so a cell with text is never shown as a
  // number.
  const host::dw::Item v = c.dw().item(row, column);
  if (v.is_null()) return "null";
  if (v.is_decimal()) return v.dec().to_string();
  if (v.is_datetime()) return v.dt().to_string();
  return v.as_text().value_or("null");
}

std::vector<std::string> WindowSession::column(const host::DwControl& c, const std::string& name) {
  std::vector<std::string> out;
  for (long r = 1; r <= c.dw().rowcount(); ++r) out.push_back(cell(c, r, name));
  return out;
}

std::vector<std::string> WindowSession::grid_headings(const char* layout) {
  host::dw::DataStore grid(layout);
  std::istringstream rendered(grid.render_text());
  std::string heading;
  std::getline(rendered, heading);
  // The heading line is split at white space, so a heading that itself contains a space would come
  // back as two entries.
  std::istringstream words(heading);
  return {std::istream_iterator<std::string>(words), {}};
}

}  // namespace fin::test_support
