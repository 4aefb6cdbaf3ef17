// A session over a fresh database for the framework's window tests: schema,
// the test bill tables, a supplier, a branch and the RMB pay way; a runtime
// with services, the framework and the host's test windows registered and
// the globals bound; fixed clocks (2024-05-06 10:00:00).
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "finance/host/framework/framework.h"
#include "finance/host/framework/globals.h"
#include "finance/host/framework/test_bill.h"
#include "finance/host/framework/test_windows.h"
#include "finance/host/sql/schema.h"
#include "finance/host/sql/transaction.h"
#include "finance/host/svc/services.h"
#include "finance/host/ui/runtime.h"

namespace fin::host::testing {

// Each test gets its own database, runtime and services. SetUp builds from the bottom up: the
// database is seeded and committed, then the globals are filled, then windows are registered and
// services made on the runtime, and last the session is bound to all three. TearDown undoes this
// in reverse. Tests drive windows through open() and check the outcome through scalar() for stored
// data and through the runtime's transcript for message boxes.
class SessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps parallel test processes apart and the counter keeps tests within one
    // process apart: the first test of process 4321 uses fw_test_4321_1.db.
    m_path = std::filesystem::temp_directory_path() /
             ("fw_test_" + std::to_string(::getpid()) + "_" + std::to_string(++s_counter) + ".db");
    std::filesystem::remove(m_path);
    ASSERT_EQ(tx.connect(m_path.string()), 0) << tx.sqlerrtext();
    ASSERT_EQ(sql::create_schema(tx), 0) << tx.sqlerrtext();
    ASSERT_EQ(sql::create_schema(tx, host_test_schema()), 0) << tx.sqlerrtext();
    exec(
        "insert into t_base_suppliercust_message (c_supplierclient_no, c_supplierclient_tag, "
        "c_supplier_name, c_supplier_address, zip, c_supplier_tel) values ('S001', 'S', '甲公司', "
        "'北京路1号', '100000', '5551234')");
    exec(
        "insert into t_base_suppliercust_message (c_supplierclient_no, c_supplierclient_tag, "
        "c_supplier_name) values ('S002', 'S', '乙公司')");
    exec(
        "insert into t_base_branch_message (c_branch_no, c_branch_name, address, zip, "
        "c_branch_tel) values ('01', '总店', '中山路2号', '', '5550000')");
    exec(
        "insert into t_base_pay_message (c_pay_way, c_pay_name, rate) values ('RMB', '人民币', 1)");
    exec(
        "insert into t_system_grant (c_operation_id, c_bill_name, c_right) values ('0001', "
        "'测试单据', '2')");
    // Committing here keeps the seed rows when a test rolls back its own work.
    ASSERT_EQ(tx.commit(), 0);
    tx.set_server_clock([] { return std::string("2024-05-06 10:00:00"); });

    reset_globals();
    gvar.apptitle = "财务";
    gvar.operinfo.operid = "0001";
    gvar.g_branch_no = "01";
    gvar.g_stock_no = "01";
    register_framework(rt);
    register_host_test_windows(rt);
    services = std::make_unique<svc::Services>(rt);
    // A question a test does not answer takes its default.
    services->take_defaults = true;
    services->client_clock().set(DateTime(*Date::from_ymd(2024, 5, 6), *Time::from_hms(10, 0, 0)));
    services->set_transaction(&tx);  // its server clock now stands behind host_now()
    services->server_clock().set(DateTime(*Date::from_ymd(2024, 5, 6), *Time::from_hms(10, 0, 0)));
    // Copied from the globals, so gvar.operinfo must be filled first.
    services->operator_id = gvar.operinfo.operid;
    bind_session(rt, services.get(), &tx);
  }

  void TearDown() override {
    unbind_session();
    reset_globals();
    // The services hold a pointer to tx, so they go before it is disconnected.
    services.reset();
    tx.disconnect();
    std::filesystem::remove(m_path);
    // SQLite's write-ahead log may leave these two companions; removing an absent file is not an
    // error.
    std::filesystem::remove(m_path.string() + "-wal");
    std::filesystem::remove(m_path.string() + "-shm");
  }

  // A failed assertion returns from exec only, and the caller runs on.
  void exec(const std::string& statement) {
    ASSERT_EQ(tx.execute(statement), 0) << statement << ": " << tx.sqlerrtext();
  }

  // The first column of the first row, "" for none or null.
  std::string scalar(const std::string& query) {
    sql::ResultSet rs;
    // A failed query also gives "", so an empty result alone does not prove that the query ran.
    if (tx.query(query, {}, rs) != 0 || rs.rows.empty() || rs.rows[0].empty()) return "";
    return rs.rows[0][0].to_text();
  }

  template <class W>
  W* open(const std::string& class_name, const std::string& parm = "") {
    OpenRequest r;
    r.class_name = class_name;
    r.stringparm = parm;
    // Null when the opened window is not a W, so tests should check the pointer before use.
    return dynamic_cast<W*>(rt.open(r));
  }

  std::string last_message() {
    const Record* r = rt.transcript().last("messagebox");
    // "" can mean no message box or one with empty text; messages() tells them apart.
    return r != nullptr ? r->field("text") : "";
  }
  std::size_t messages() { return rt.transcript().of_kind("messagebox").size(); }

  Runtime rt;
  sql::Transaction tx;
  std::unique_ptr<svc::Services> services;

 private:
  std::filesystem::path m_path;
  static inline int s_counter = 0;
};

}  // namespace fin::host::testing
