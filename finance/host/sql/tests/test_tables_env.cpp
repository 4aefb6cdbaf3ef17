// Each process of the host's tests adds the host's test tables to the
// schema before its first test.
#include "finance/host/sql/tables_before_tests.h"
#include "finance/host/sql/test_tables.h"

namespace fin::host::sql::testing {
namespace {

[[maybe_unused]] const bool kAdded = add_tables_before_tests(&add_host_test_tables);

}  // namespace
}  // namespace fin::host::sql::testing
