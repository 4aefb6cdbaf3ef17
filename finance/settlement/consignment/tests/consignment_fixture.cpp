// The consignment windows' test session; see consignment_fixture.h.
#include "finance/settlement/consignment/tests/consignment_fixture.h"

#include <unistd.h>

#include <filesystem>

#include "finance/host/framework/framework.h"
#include "finance/host/sql/schema.h"
#include "finance/settlement/cells.h"
#include "finance/settlement/consignment/dx_demo_rows.h"

namespace fin::settlement::dx_test {

// Gives a test its own database file, runtime, services and global variables, and takes them down
// again afterwards. SetUp fills the database before it builds the runtime, then binds services and
// transaction to the session and registers the consignment windows last. TearDown closes the
// windows while all of that still exists, and removes the files once the connection is closed. The
// helpers in between change settings and rows, and turn query results, message boxes and cells
// into plain text for comparison.
void ConsignmentSession::SetUp() {
  host::reset_globals();
  // The process id keeps parallel test processes apart, and the counter keeps apart the tests
  // within one process.
  static int serial = 0;
  m_path = (std::filesystem::temp_directory_path() /
            ("consignment-" + std::to_string(::getpid()) + "-" + std::to_string(++serial) + ".db"))
               .string();
  for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(m_path + suffix);
  // A failed ASSERT returns from SetUp at once, so m_rt may still be null when TearDown runs.
  ASSERT_EQ(m_tx.connect(m_path), 0) << m_tx.sqlerrtext();
  ASSERT_EQ(host::sql::create_schema(m_tx), 0) << m_tx.sqlerrtext();
  ASSERT_EQ(host::sql::fill_demo_data(m_tx), 0) << m_tx.sqlerrtext();
  ASSERT_EQ(fill_consignment_demo_rows(m_tx), 0) << m_tx.sqlerrtext();

  m_rt = std::make_unique<host::Runtime>();
  m_services = std::make_unique<host::svc::Services>(*m_rt);
  m_services->set_transaction(&m_tx);
  m_services->operator_id = "0012";
  // Both clocks stand at the same fixed moment, so expected dates can be written out in the tests.
  const host::DateTime now(*host::Date::from_ymd(2026, 12, 14), *host::Time::from_hms(10, 0, 0));
  m_services->client_clock().set(now);
  m_services->server_clock().set(now);
  host::register_framework(*m_rt);
  host::bind_session(*m_rt, m_services.get(), &m_tx);
  host::gvar.apptitle = "商业管理系统";
  host::gvar.appname = "财务管理";
  host::gvar.g_branch_no = "01";
  host::gvar.is_branch = true;
  host::gvar.operinfo.operid = "0012";
  register_consignment_windows(*m_rt);
}

void ConsignmentSession::TearDown() {
  if (m_rt) {
    // A window whose pending edit is refused keeps itself open; a few tries
    // are enough for every window a test leaves.
    for (int k = 0; k < 20 && !m_rt->windows().empty(); ++k) {
      // The last window in the list is closed first, and the list is read afresh on each try.
      m_rt->close(*m_rt->windows().back());
    }
  }
  // The session is unbound before the services it points to are destroyed; the services go before
  // the runtime they were built on.
  host::unbind_session();
  host::reset_globals();
  m_services.reset();
  m_rt.reset();
  m_tx.disconnect();
  for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(m_path + suffix);
}

// Replaces a setting by deleting its row and inserting a new one. A null value leaves no row,
// which differs from a row holding an empty text.
void ConsignmentSession::setting(const std::string& key, const char* value) {
  m_tx.execute("delete from t_system_setup where c_system_var_id = :k",
               {host::sql::SqlValue::text(key)});
  if (value != nullptr) {
    m_tx.execute("insert into t_system_setup (c_system_var_id, c_system_var_value) values (:k, :v)",
                 {host::sql::SqlValue::text(key), host::sql::SqlValue::text(value)});
  }
  m_tx.commit();
}

void ConsignmentSession::sql(const std::string& statement) {
  ASSERT_EQ(m_tx.execute(statement, {}), 0) << m_tx.sqlerrtext();
  m_tx.commit();
}

// Gives the first column of the first row. No row gives an empty text, an SQL null gives "null",
// and a failed query gives its error text, so a comparison shows the cause.
std::string ConsignmentSession::query(const std::string& sql) {
  host::sql::ResultSet rs;
  if (m_tx.query(sql, {}, rs) != 0) return "error: " + m_tx.sqlerrtext();
  if (rs.rows.empty()) return "";
  return rs.rows[0][0].is_null() ? "null" : rs.rows[0][0].to_text();
}

// Returns the message boxes shown since the previous call. m_seen moves past the other record
// kinds too, so a second call in a row returns nothing.
std::vector<std::string> ConsignmentSession::messages() {
  std::vector<std::string> out;
  const auto& all = m_rt->transcript().records();
  for (; m_seen < all.size(); ++m_seen) {
    if (all[m_seen].kind == "messagebox") out.push_back(all[m_seen].field("text"));
  }
  return out;
}

// Null is tested first, then the typed kinds, and text is what remains.
std::string ConsignmentSession::cell(const DwControl& c, long row, const std::string& column) {
  const host::dw::Item v = c.dw().item(row, column);
  if (v.is_null()) return "null";
  if (v.is_decimal()) return v.dec().to_string();
  if (v.is_datetime()) return v.dt().to_string();
  return v.as_text().value_or("null");
}

// DataWindow rows count from 1, so the loop includes rowcount() itself.
std::vector<std::string> ConsignmentSession::column(const DwControl& c, const std::string& name) {
  std::vector<std::string> out;
  for (long r = 1; r <= c.dw().rowcount(); ++r) out.push_back(cell(c, r, name));
  return out;
}

}  // namespace fin::settlement::dx_test
