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
#include <sstream>
#include <string>
#include <vector>

#include "finance/host/driver/host_session.h"
#include "finance/host/driver/player.h"
#include "finance/host/driver/script.h"
#include "finance/host/driver/window_view.h"
#include "finance/host/dw/datawindow.h"
#include "finance/host/dw/dw_observer.h"
#include "finance/host/dw/layout.h"
#include "finance/host/dw/sqlca_port.h"
#include "finance/host/dw/value_bridge.h"
#include "finance/host/framework/framework.h"
#include "finance/host/framework/test_windows.h"
#include "finance/host/sql/transaction.h"
#include "finance/host/ui/object.h"
#include "finance/host/ui/runtime.h"
#include "finance/module.h"

namespace fin {
namespace {

// Registers the windows with the runtime, then makes and creates each: a
// window may complete its layouts as it is made. The windows are kept, so
// that the definitions they loaded and then replaced stay held, and listed.
std::vector<std::unique_ptr<host::Object>> make_every_window(host::Runtime& rt) {
  std::vector<std::unique_ptr<host::Object>> made;
  for (const std::string& name : host::driver::window_class_names(rt.classes())) {
    made.push_back(rt.classes().make(name));
    if (auto* window = dynamic_cast<host::Window*>(made.back().get())) window->create();
  }
  return made;
}

TEST(ModuleLayouts, EveryRegisteredLayoutLoadsAsWritten) {
  host::dw::LayoutRegistry::clear();
  host::Runtime rt;
  host::register_framework(rt);
  register_finance_windows(rt);
  host::register_host_test_windows(rt);
  const auto windows = make_every_window(rt);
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
  // (100 in the layouts registered now and those the windows hold; the
  // definitions replaced before any window loaded them are gone.)
  EXPECT_GE(computes, 100u);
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
  host::register_framework(rt);
  register_finance_windows(rt);
  const auto windows = make_every_window(rt);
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
  // The module's bills, lists and pickers, not a handful (96 now: a
  // definition replaced before any window loaded it is gone, and is no
  // longer retrieved a second time under its name).
  EXPECT_GT(retrieved, 90u);
}

// A `finhost run` of a script that opens every window of the module twice,
// closing each, registers each layout once: when the module is loaded, by
// the record that owns it. None is registered again as a window is made,
// and none twice by records that share it.
TEST(ModuleLayouts, OpeningEveryWindowTwiceRegistersEachLayoutOnce) {
  host::dw::LayoutRegistry::clear();
  const host::driver::ModuleHooks finance{register_finance_windows, fill_finance_demo_rows};
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("module_windows_twice_" + std::to_string(::getpid()) + ".db"))
                               .string();
  for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path + suffix);
  const host::driver::Outcome made = host::driver::init_database(path, {true, 1, 1}, finance);
  ASSERT_TRUE(made.ok) << made.error;

  // The module's windows: the classes it adds to the host's own. A response
  // window is closed by what is queued for it, as a user closes it.
  std::set<std::string> host_windows;
  for (const auto& w : host::driver::window_classes({})) host_windows.insert(w.name);
  std::string text = "clock today 2026-12-14\nclock now 09:00:00\n";
  size_t windows = 0;
  host::Runtime rt;
  host::register_framework(rt);
  register_finance_windows(rt);
  for (int round = 0; round < 2; ++round) {
    for (const auto& w : host::driver::window_classes(finance)) {
      if (host_windows.count(w.name)) continue;
      const auto made = rt.classes().make(w.name);
      const auto* window = dynamic_cast<const host::Window*>(made.get());
      if (window != nullptr && window->type() == host::WindowType::response)
        text += "respond " + w.name + " close\nopen " + w.name + "\n";
      else
        text += "open " + w.name + "\nclose\n";
      windows += round == 0;
    }
  }
  EXPECT_EQ(windows, 25u);
  const host::driver::Script script = host::driver::parse_script(text);
  ASSERT_TRUE(script.ok());

  std::string error;
  auto session =
      host::driver::open_session(path, {}, host::driver::Answerer::defaults, error, finance);
  ASSERT_NE(session, nullptr) << error;
  std::ostringstream out;
  {
    host::driver::Player player(*session, out);
    const host::driver::PlayResult played = player.play_all(script.commands);
    EXPECT_TRUE(played.ok()) << out.str();
  }
  session.reset();
  for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path + suffix);

  const std::map<std::string, size_t> adds = host::dw::LayoutRegistry::add_counts();
  EXPECT_GT(adds.size(), 100u);  // the host's and the module's
  for (const auto& [name, count] : adds) EXPECT_EQ(count, 1u) << name;
}

}  // namespace
}  // namespace fin
