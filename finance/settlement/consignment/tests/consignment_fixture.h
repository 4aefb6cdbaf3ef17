// A host session for the consignment settlement windows: a fresh demo
// database with the consignment road's rows, the runtime with its
// services, the globals of a login at branch "01", and both clocks at
// 2026-12-14 10:00:00.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "finance/host/framework/globals.h"
#include "finance/host/sql/transaction.h"
#include "finance/host/svc/services.h"
#include "finance/host/ui/runtime.h"
#include "finance/settlement/consignment/w_finance_bill_dx.h"
#include "finance/settlement/consignment/w_finance_bill_dx_v6.h"

namespace fin::settlement::dx_test {

class ConsignmentSession : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Opens a window as the host does: a new bill, or the stored bill `parm`.
  template <class W>
  W& open(const std::string& class_name, const std::string& parm = "") {
    host::OpenRequest r;
    r.class_name = class_name;
    r.stringparm = parm;
    host::Window* w = m_rt->open(r);
    EXPECT_NE(w, nullptr);
    return static_cast<W&>(*w);
  }
  w_finance_bill_dx& open_dx(const std::string& parm = "") {
    return open<w_finance_bill_dx>("w_finance_bill_dx", parm);
  }
  w_finance_bill_dx_v6& open_v6(const std::string& parm = "") {
    return open<w_finance_bill_dx_v6>("w_finance_bill_dx_v6", parm);
  }
  // Sets (or, with no value, removes) a system variable.
  void setting(const std::string& key, const char* value);
  void sql(const std::string& statement);
  // A single value of a query, "null" for a null, "" for no row.
  std::string query(const std::string& sql);
  // Message box texts shown since the last call.
  std::vector<std::string> messages();
  // A cell of a DataWindow as text, "null" for a null.
  static std::string cell(const DwControl& c, long row, const std::string& column);
  // One column of every row.
  static std::vector<std::string> column(const DwControl& c, const std::string& name);
  host::svc::Services& services() { return *m_services; }

  std::string m_path;
  host::sql::Transaction m_tx;
  std::unique_ptr<host::Runtime> m_rt;
  std::unique_ptr<host::svc::Services> m_services;
  std::size_t m_seen = 0;
};

}  // namespace fin::settlement::dx_test
