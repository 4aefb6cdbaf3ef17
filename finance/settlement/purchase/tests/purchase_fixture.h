// A host session for the purchase settlement window: a fresh demo database
// with the purchase road's rows, the runtime with its services, the
// globals of a branch login, and both clocks at 2026-12-14 10:00:00.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "finance/host/framework/globals.h"
#include "finance/host/sql/transaction.h"
#include "finance/host/svc/services.h"
#include "finance/host/ui/runtime.h"
#include "finance/settlement/purchase/w_finance_bill_cp.h"

namespace fin::settlement::cp_test {

class PurchaseSession : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Opens the window as the host does (a new bill).
  w_finance_bill_cp& open_bill(const std::string& parm = "");
  // Sets a system variable in the database.
  void setting(const std::string& key, const std::string& value);
  // A single value of a query, "null" for a null, "" for no row.
  std::string query(const std::string& sql);
  // Message box texts shown since the last call.
  std::vector<std::string> messages();
  // Records of a kind since the session began.
  std::vector<const host::Record*> records(const std::string& kind) const;
  // A cell of a DataWindow as text, "null" for a null.
  static std::string cell(const DwControl& c, long row, const std::string& column);

  std::string m_path;
  host::sql::Transaction m_tx;
  std::unique_ptr<host::Runtime> m_rt;
  std::unique_ptr<host::svc::Services> m_services;
  std::size_t m_seen = 0;
};

}  // namespace fin::settlement::cp_test
