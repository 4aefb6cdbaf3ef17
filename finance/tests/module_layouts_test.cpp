// Every layout a host of the module registers loads as written: its
// computed fields and group keys compile, its band fields have their group
// level, its second displays their column. A release build shows null for
// an expression that does not compile; here it fails a test instead. And
// every layout of the module retrieves from the module's schema as a new
// database holds it: a SELECT that names a table or a column the schema
// lacks fails here, not in the window that first retrieves it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "finance/host/driver/host_session.h"
#include "finance/host/driver/window_view.h"
#include "finance/host/dw/datawindow.h"
#include "finance/host/dw/dw_observer.h"
#include "finance/host/dw/layout.h"
#include "finance/host/dw/sqlca_port.h"
#include "finance/host/dw/value_bridge.h"
#include "finance/host/framework/test_windows.h"
#include "finance/host/sql/transaction.h"
#include "finance/host/ui/object.h"
#include "finance/host/ui/runtime.h"
#include "finance/module.h"

namespace fin {
namespace {

// Registers the windows with the runtime, then makes and creates each: a
// window may complete its layouts as it is made.
void make_every_window(host::Runtime& rt) {
  for (const std::string& name : host::driver::window_class_names(rt.classes())) {
    std::unique_ptr<host::Object> made = rt.classes().make(name);
    if (auto* window = dynamic_cast<host::Window*>(made.get())) window->create();
  }
}

TEST(ModuleLayouts, EveryRegisteredLayoutLoadsAsWritten) {
  host::dw::LayoutRegistry::clear();
  host::Runtime rt;
  register_finance_windows(rt);
  host::register_host_test_windows(rt);
  make_every_window(rt);
  std::set<std::string> names;
  size_t computes = 0, keys = 0;
  for (const host::dw::LayoutDef* def : host::dw::LayoutRegistry::all()) {
    names.insert(def->name);
    computes += def->computes.size();
    for (const auto& g : def->groups) keys += g.keys.size();
    EXPECT_THAT(host::dw::DataWindow::layout_faults(*def), ::testing::IsEmpty()) << def->name;
  }
  // The module's bills, lists and pickers are among them, with their fields.
  for (const char* name : {"dw_finance_cp_detail", "dw_finance_ly_detail", "dw_finance_zl_master"})
    EXPECT_TRUE(names.count(name)) << name;
  EXPECT_GT(computes, 100u);
  EXPECT_GT(keys, 0u);
}

// What a failed retrieve reported.
class DbErrors : public host::dw::DataWindowObserver {
 public:
  int dberror(host::dw::DataWindow&, const host::dw::DbErrorEvent& e) override {
    text = e.text;
    return 1;
  }
  std::string text;
};

// A database as `finhost init` makes it, without demo rows: the module's
// schema and nothing in it.
class EmptyModuleDatabase {
 public:
  EmptyModuleDatabase()
      : m_path((std::filesystem::temp_directory_path() /
                ("module_layouts_" + std::to_string(::getpid()) + ".db"))
                   .string()) {
    remove_files();
    outcome = host::driver::init_database(m_path, {});
    if (outcome.ok) connected = tx.connect(m_path);
  }
  ~EmptyModuleDatabase() {
    tx.disconnect();
    remove_files();
  }
  EmptyModuleDatabase(const EmptyModuleDatabase&) = delete;
  EmptyModuleDatabase& operator=(const EmptyModuleDatabase&) = delete;

  host::driver::Outcome outcome;
  long connected = -1;
  host::sql::Transaction tx;

 private:
  void remove_files() {
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(m_path + suffix);
  }
  std::string m_path;
};

TEST(ModuleLayouts, EveryModuleLayoutRetrievesFromTheModuleSchema) {
  host::dw::LayoutRegistry::clear();
  host::Runtime rt;
  register_finance_windows(rt);
  make_every_window(rt);
  EmptyModuleDatabase db;
  ASSERT_TRUE(db.outcome.ok) << db.outcome.error;
  ASSERT_EQ(db.connected, host::sql::kSqlOk) << db.tx.sqlerrtext();
  host::dw::SqlcaPort port(db.tx);
  size_t retrieved = 0;
  for (const host::dw::LayoutDef* def : host::dw::LayoutRegistry::all()) {
    if (def->external()) continue;
    // Each argument a value of its declared type.
    std::vector<host::Value> args;
    for (const host::dw::ArgDef& a : def->args)
      args.push_back(host::Value::initial(host::dw::kind_of(a.type)));
    host::dw::DataStore ds(def->name);
    DbErrors errors;
    ds.set_observer(&errors);
    ds.settransobject(&port);
    EXPECT_EQ(ds.retrieve(args), 0) << def->name << ": " << errors.text;
    ds.set_observer(nullptr);
    ++retrieved;
  }
  // The module's bills, lists and pickers, not a handful.
  EXPECT_GT(retrieved, 100u);
}

}  // namespace
}  // namespace fin
