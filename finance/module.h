// The finance module as its host loads it: every window class it exports,
// and the demo rows those windows need beside the host's own demo data.
#pragma once

namespace fin::host {
class Runtime;
namespace sql {
class Transaction;
}
}  // namespace fin::host

namespace fin {

// Registers the module's window classes (and the host framework beneath
// them) with the runtime.
void register_finance_windows(host::Runtime& runtime);

// Adds the module's demo rows to a database that holds the host's demo
// data. Returns 0 on success; otherwise the transaction holds the error.
long fill_finance_demo_rows(host::sql::Transaction& tx);

}  // namespace fin
