// Each process of the module's tests adds the module's tables to the schema
// before its first test, as a host does when it loads the module: a test
// may read the schema (a layout's columns, a new database) before any
// window session starts.
#include <gtest/gtest.h>

#include "finance/module.h"

namespace fin::test_support {
namespace {

class ModuleTables : public ::testing::Environment {
 public:
  void SetUp() override { add_finance_tables(); }
};

[[maybe_unused]] ::testing::Environment* const kModuleTables =
    ::testing::AddGlobalTestEnvironment(new ModuleTables);

}  // namespace
}  // namespace fin::test_support
