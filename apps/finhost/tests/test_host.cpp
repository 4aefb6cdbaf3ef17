// finhost_test: the console host with the host's own test windows beside the
// finance module's, for the scenario scripts that drive the ancestors and the
// driver on those windows. It is built for the tests and ships nowhere.
#include "apps/finhost/console_host.h"
#include "finance/host/framework/test_windows.h"
#include "finance/host/sql/test_tables.h"
#include "finance/module.h"

int main(int argc, char** argv) {
  // The module's tables and the test windows' own join the schema before
  // anything reads it.
  fin::add_finance_tables();
  fin::host::sql::add_host_test_tables();
  static const fin::host::driver::ModuleHooks with_test_windows{
      [](fin::host::Runtime& runtime) {
        fin::register_finance_windows(runtime);
        fin::host::register_host_test_windows(runtime);
      },
      fin::fill_finance_demo_rows};
  return fin::host::driver::run_console_host(argc, argv, with_test_windows);
}
