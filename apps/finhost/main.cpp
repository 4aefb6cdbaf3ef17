// finhost: the console host. It creates host databases, plays session
// scripts on the finance module's windows and prints their transcripts,
// offers the same commands at a prompt, and runs a bundled walkthrough.
#include "apps/finhost/console_host.h"
#include "finance/module.h"

int main(int argc, char** argv) {
  // The module's tables join the schema before anything reads it.
  fin::add_finance_tables();
  static const fin::host::driver::ModuleHooks finance{fin::register_finance_windows,
                                                      fin::fill_finance_demo_rows};
  return fin::host::driver::run_console_host(argc, argv, finance);
}
