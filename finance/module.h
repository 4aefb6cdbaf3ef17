// The finance module as its host loads it: the records of its window
// folders (every window class it exports, with the menus, layouts, tables
// and demo rows those windows need beside the host's own).
#pragma once

namespace fin::host {
class Runtime;
namespace sql {
class Transaction;
}
}  // namespace fin::host

namespace fin {

// Adds the module's tables to the host's schema. A host calls it as it
// loads the module, before anything reads the schema; again, it adds
// nothing. THROWS std::logic_error when the schema was read before the
// module's tables were added.
void add_finance_tables();

// Adds the module's tables (see above) and installs the module's window
// records with the runtime (the host framework beneath them is the host's
// to register): the classes, and the layouts once in the process.
void register_finance_windows(host::Runtime& runtime);

// Adds the module's demo rows to a database that holds the host's demo
// data (adding the module's tables to the schema first, see above). Returns 0 on success; otherwise
// the transaction holds the error.
long fill_finance_demo_rows(host::sql::Transaction& tx);

}  // namespace fin
