// The purchase window's test session; see purchase_fixture.h.
#include "finance/settlement/purchase/tests/purchase_fixture.h"

#include <unistd.h>

#include <filesystem>

#include "finance/host/framework/framework.h"
#include "finance/host/sql/schema.h"
#include "finance/settlement/cells.h"
#include "finance/settlement/purchase/cp_demo_rows.h"

namespace fin::settlement::cp_test {

// Gives each test its own database and runtime. A failed ASSERT leaves SetUp early; the test body
// is then skipped, but TearDown still runs.
void PurchaseSession::SetUp() {
  host::reset_globals();
  // The counter separates the tests of one process, and the process id separates test programs
  // running at the same time.
  static int serial = 0;
  m_path = (std::filesystem::temp_directory_path() /
            ("purchase-" + std::to_string(::getpid()) + "-" + std::to_string(++serial) + ".db"))
               .string();
  // The database may keep "-wal" and "-shm" files beside the main one; leftovers under the same
  // name must not reach the new database. Removing an absent file is no error.
  for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(m_path + suffix);
  ASSERT_EQ(m_tx.connect(m_path), 0) << m_tx.sqlerrtext();
  ASSERT_EQ(host::sql::create_schema(m_tx), 0) << m_tx.sqlerrtext();
  ASSERT_EQ(host::sql::fill_demo_data(m_tx), 0) << m_tx.sqlerrtext();
  ASSERT_EQ(fill_purchase_demo_rows(m_tx), 0) << m_tx.sqlerrtext();

  m_rt = std::make_unique<host::Runtime>();
  m_services = std::make_unique<host::svc::Services>(*m_rt);
  m_services->set_transaction(&m_tx);
  m_services->operator_id = "0012";
  // Both clocks stand at the same fixed moment, because tests compare stamps, bill numbers such as
  // "CP01261214" and due dates with literal values.
  const host::DateTime now(*host::Date::from_ymd(2026, 12, 14), *host::Time::from_hms(10, 0, 0));
  m_services->client_clock().set(now);
  m_services->server_clock().set(now);
  register_purchase_window(*m_rt);
  host::bind_session(*m_rt, m_services.get(), &m_tx);
  host::gvar.apptitle = "商业管理系统";
  host::gvar.appname = "财务管理";
  host::gvar.g_branch_no = "01";
  host::gvar.is_branch = true;
  host::gvar.operinfo.operid = "0012";
}

// Unbinds the session before the objects it points to are destroyed, and drops the services before
// the runtime they were built on. The files go last, after the disconnect.
void PurchaseSession::TearDown() {
  host::unbind_session();
  host::reset_globals();
  m_services.reset();
  m_rt.reset();
  m_tx.disconnect();
  for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(m_path + suffix);
}

w_finance_bill_cp& PurchaseSession::open_bill(const std::string& parm) {
  host::OpenRequest r;
  r.class_name = "w_finance_bill_cp";
  r.stringparm = parm;
  host::Window* w = m_rt->open(r);
  EXPECT_NE(w, nullptr);
  return static_cast<w_finance_bill_cp&>(*w);
}

// Deleting first makes this work whether or not the key already has a row.
void PurchaseSession::setting(const std::string& key, const std::string& value) {
  m_tx.execute("delete from t_system_setup where c_system_var_id = :k",
               {host::sql::SqlValue::text(key)});
  m_tx.execute("insert into t_system_setup (c_system_var_id, c_system_var_value) values (:k, :v)",
               {host::sql::SqlValue::text(key), host::sql::SqlValue::text(value)});
  m_tx.commit();
}

// Returns only the first column of the first row. No rows gives "", a null gives "null", and a
// failure gives text starting with "error: ", so a comparison shows which one happened.
std::string PurchaseSession::query(const std::string& sql) {
  host::sql::ResultSet rs;
  if (m_tx.query(sql, {}, rs) != 0) return "error: " + m_tx.sqlerrtext();
  if (rs.rows.empty()) return "";
  return rs.rows[0][0].is_null() ? "null" : rs.rows[0][0].to_text();
}

// Returns the message boxes shown since the previous call, as m_seen moves past every record read.
// Tests also call it just to discard earlier messages.
std::vector<std::string> PurchaseSession::messages() {
  std::vector<std::string> out;
  const auto& all = m_rt->transcript().records();
  for (; m_seen < all.size(); ++m_seen) {
    if (all[m_seen].kind == "messagebox") out.push_back(all[m_seen].field("text"));
  }
  return out;
}

// Searches the whole transcript and leaves m_seen alone, so repeated calls return the same records
// again.
std::vector<const host::Record*> PurchaseSession::records(const std::string& kind) const {
  return m_rt->transcript().of_kind(kind);
}

std::string PurchaseSession::cell(const DwControl& c, long row, const std::string& column) {
  // An amount is used only when the column yields no text, so a code held as text keeps its
  // leading zeros.
  if (auto a = amount_at(c.dw(), row, column); a && !text_at(c.dw(), row, column)) {
    return a->to_string();
  }
  const host::dw::Item v = c.dw().item(row, column);
  if (v.is_null()) return "null";
  if (v.is_decimal()) return v.dec().to_string();
  if (v.is_datetime()) return v.dt().to_string();
  return v.as_text().value_or("null");
}

}  // namespace fin::settlement::cp_test
