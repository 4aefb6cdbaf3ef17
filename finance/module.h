// The finance module as its host loads it: the records of its window
// folders (every window class it exports, with the menus, layouts and demo
// rows those windows need beside the host's own).
#pragma once

namespace fin::host {
class Runtime;
namespace sql {
class Transaction;
}
}  // namespace fin::host

namespace fin {

// Installs the module's window records with the runtime (the host framework
// beneath them is the host's to register): the classes, and the layouts
// once in the process.
void register_finance_windows(host::Runtime& runtime);

// Adds the module's demo rows to a database that holds the host's demo
// data. Returns 0 on success; otherwise the transaction holds the error.
long fill_finance_demo_rows(host::sql::Transaction& tx);

}  // namespace fin
