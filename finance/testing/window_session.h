// A host session for tests of the module's windows: a fresh demo database
// with the window's own demo rows, the runtime with its services, the
// globals of operator 0012 logged in at branch "01", and both clocks at
// 2026-12-14 10:00:00. Each window's fixture names its rows and classes.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "finance/host/framework/dw_control.h"
#include "finance/host/framework/globals.h"
#include "finance/host/sql/transaction.h"
#include "finance/host/svc/services.h"
#include "finance/host/ui/runtime.h"

namespace fin::test_support {

class WindowSession : public ::testing::Test {
 protected:
  using FillRows = long (*)(host::sql::Transaction&);
  using Install = void (*)(host::Runtime&);

  // `name` prefixes the database file; `fill` adds the window's demo rows;
  // `install` registers its window classes.
  WindowSession(std::string name, FillRows fill, Install install);

  void SetUp() override;
  void TearDown() override;

  // Opens a window as the host does (a new bill).
  template <class W>
  W& open(const std::string& class_name, const std::string& parm = "") {
    host::OpenRequest r;
    r.class_name = class_name;
    r.stringparm = parm;
    host::Window* w = m_rt->open(r);
    EXPECT_NE(w, nullptr);
    return static_cast<W&>(*w);
  }
  // Sets (or, with a null value, removes) a system variable.
  void setting(const std::string& key, const char* value);
  void setting(const std::string& key, const std::string& value) { setting(key, value.c_str()); }
  // Runs and commits a statement.
  void sql(const std::string& statement);
  // A single value of a query, "null" for a null, "" for no row.
  std::string query(const std::string& sql);
  // Message box texts shown since the last call.
  std::vector<std::string> messages();
  // Records of a kind since the session began.
  std::vector<const host::Record*> records(const std::string& kind) const;
  // A cell of a DataWindow as text, "null" for a null.
  static std::string cell(const host::DwControl& c, long row, const std::string& column);
  // A column of every row, as `cell` gives it.
  static std::vector<std::string> column(const host::DwControl& c, const std::string& name);
  // The headings of a layout's grid, left to right, as its rendering shows them.
  static std::vector<std::string> grid_headings(const char* layout);
  host::svc::Services& services() { return *m_services; }

  std::string m_path;
  host::sql::Transaction m_tx;
  std::unique_ptr<host::Runtime> m_rt;
  std::unique_ptr<host::svc::Services> m_services;
  std::size_t m_seen = 0;

 private:
  std::string m_name;
  FillRows m_fill;
  Install m_install;
};

}  // namespace fin::test_support
