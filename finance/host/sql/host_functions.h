// The collation and SQL functions the host registers on every connection:
// HOSTTEXT, host_now(), dt(), host_div_round0(), host_num(), host_dec(),
// host_dec_eq(), host_dt(), host_date() and the aggregate dsum(). Internal to this
// component; the pure helpers are exposed for the translator and the tests.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "finance/host/sql/hosttext.h"

struct sqlite3;

namespace fin::host::sql::detail {

// Returns the SQLite result code of the registration.
int register_host_functions(sqlite3* db, const std::function<std::string()>* server_clock);

// The settings every connection runs with: a write-ahead log synced at its
// checkpoints. The page cache is SQLite's own (about 2 MB): a bill's pages
// come from and go to the system's file cache, and a larger cache held a
// large bill's pages as much again beside its rows, for no time saved in
// its generate, save, reopen or approval. Temporary storage is SQLite's
// own as well: a sort keeps its records in blocks, where storage in memory
// took an allocation a record (see kJournalsInMemory for the savepoint's
// undo pages).
inline constexpr const char* kConnectionSettings =
    "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;";

// What a connection adds when statement journals could not be kept in
// memory for the process: its temporary storage in memory, journals
// included.
inline constexpr const char* kTempStoreInMemory = "PRAGMA temp_store=MEMORY;";

// Canonical "yyyy-mm-dd hh:mm:ss" of a date or datetime text (date-only
// texts mean midnight, fractions of a second are dropped); nullopt when the
// text is not a valid date.
std::optional<std::string> canonical_datetime(std::string_view text);

// "yyyy-mm-dd hh:mm:ss.f…" → the first 19 characters; anything else as is.
std::string_view truncate_fraction(std::string_view text);

// The machine's local time, canonical.
std::string local_now();

}  // namespace fin::host::sql::detail
