// HOSTTEXT as a SQLite loadable extension, so that the sqlite3 shell and
// other tools that load extensions can read, check and query a database the
// host made:  sqlite3 shop.db -cmd '.load build/lib/libhosttext'
// SQLite derives the entry point's name from the file name (libhosttext →
// sqlite3_hosttext_init).
#include <sqlite3ext.h>

#include "finance/host/sql/hosttext.h"

SQLITE_EXTENSION_INIT1

extern "C" __attribute__((visibility("default"))) int sqlite3_hosttext_init(
    sqlite3* db, char**, const sqlite3_api_routines* api) {
  SQLITE_EXTENSION_INIT2(api);
  return sqlite3_create_collation(db, fin::host::sql::detail::kHosttextName, SQLITE_UTF8, nullptr,
                                  fin::host::sql::detail::collate_hosttext);
}
