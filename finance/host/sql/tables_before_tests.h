// For test programs: adds tables to the standard schema before the first
// test, as a host adds its module's as it loads it (a test may read the
// schema before any database is made). Test-only: included by test files.
//
//   [[maybe_unused]] const bool kAdded = add_tables_before_tests(&add_host_test_tables);
#pragma once

#include <gtest/gtest.h>

namespace fin::host::sql {

// Registers `add` to run once the test program starts, before its first
// test; returns true.
inline bool add_tables_before_tests(void (*add)()) {
  class Adding : public ::testing::Environment {
   public:
    explicit Adding(void (*add)()) : m_add(add) {}
    void SetUp() override { m_add(); }

   private:
    void (*m_add)();
  };
  ::testing::AddGlobalTestEnvironment(new Adding(add));
  return true;
}

}  // namespace fin::host::sql
