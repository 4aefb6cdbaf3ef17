// Each process of the host's tests adds the host's test tables to the
// schema before its first test, as a host adds its module's.
#include <gtest/gtest.h>

#include "finance/host/sql/test_tables.h"

namespace fin::host::sql::testing {
namespace {

class HostTestTables : public ::testing::Environment {
 public:
  void SetUp() override { add_host_test_tables(); }
};

[[maybe_unused]] ::testing::Environment* const kHostTestTables =
    ::testing::AddGlobalTestEnvironment(new HostTestTables);

}  // namespace
}  // namespace fin::host::sql::testing
