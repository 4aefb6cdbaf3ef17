// The tables of the host's own tests and test windows: a small settlement
// bill (a master and its lines) on which the translator, the host functions
// and the host's demo bill are exercised without a module. Test-only: no
// shipping host links them.
#pragma once

#include <vector>

#include "finance/host/sql/schema.h"

namespace fin::host::sql {

// t_host_demo_master (a bill's header, keyed by c_bill_no, with the
// approval stamps and a settle date) and t_host_demo_detail (its lines,
// numbered by an identity, with a date kept as char(10) text).
std::vector<TableDef> host_test_tables();

// Adds them to the standard schema, once in the process.
// THROWS std::logic_error as SchemaRegistry::add_standard_tables does.
void add_host_test_tables();

}  // namespace fin::host::sql
