// Each process of the module's tests adds the module's tables to the schema
// before its first test, as a host does when it loads the module: a test
// may read the schema (a layout's columns, a new database) before any
// window session starts.
#include "finance/host/sql/tables_before_tests.h"
#include "finance/module.h"

namespace fin::test_support {
namespace {

[[maybe_unused]] const bool kAdded = host::sql::add_tables_before_tests(&add_finance_tables);

}  // namespace
}  // namespace fin::test_support
