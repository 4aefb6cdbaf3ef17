// Every layout a host of the module registers loads as written: its
// computed fields and group keys compile, its band fields have their group
// level, its second displays their column. A release build shows null for
// an expression that does not compile; here it fails a test instead.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "finance/host/driver/window_view.h"
#include "finance/host/dw/datawindow.h"
#include "finance/host/dw/layout.h"
#include "finance/host/framework/test_windows.h"
#include "finance/host/ui/object.h"
#include "finance/host/ui/runtime.h"
#include "finance/module.h"

namespace fin {
namespace {

TEST(ModuleLayouts, EveryRegisteredLayoutLoadsAsWritten) {
  host::dw::LayoutRegistry::clear();
  host::Runtime rt;
  register_finance_windows(rt);
  host::register_host_test_windows(rt);
  // A window made and created may complete its layouts as it is made; the
  // windows stay, so that the definitions they loaded and then replaced
  // stay held, and listed, too.
  std::vector<std::unique_ptr<host::Object>> made;
  for (const std::string& name : host::driver::window_class_names(rt.classes())) {
    made.push_back(rt.classes().make(name));
    if (auto* window = dynamic_cast<host::Window*>(made.back().get())) window->create();
  }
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

}  // namespace
}  // namespace fin
