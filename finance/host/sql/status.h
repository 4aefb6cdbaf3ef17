// The four status fields that every statement sets on the transaction object,
// and the codes the host gives to failures it detects itself (the database's
// own codes are SQLite's extended result codes, all below 10000).
//
// Intentionally copyable.
#pragma once

#include <string>

namespace fin::host::sql {

// Values of `sqlcode`.
inline constexpr long kSqlOk = 0;
inline constexpr long kSqlNotFound = 100;
inline constexpr long kSqlError = -1;

// Values of `sqldbcode` for failures the host detects itself.
enum HostErrorCode : long {
  kErrMoreThanOneRow = 90001,     // singleton SELECT found a second row
  kErrCursorNotOpen = 90002,      // FETCH or CLOSE of a cursor that is not open
  kErrTranslate = 90003,          // the dialect translator refused the text
  kErrBind = 90004,               // parameter count or target count mismatch
  kErrNullStatement = 90005,      // a null or empty statement text
  kErrNotConnected = 90006,       // no database connection
  kErrNotFoundForUpdate = 90007,  // DataWindow update: an UPDATE found no row
  kErrTruncation = 90008,         // DataWindow update: a text longer than its column
  kErrCursorOpen = 90009,         // OPEN of a cursor that is already open
  kErrOutOfRange = 90010,         // a number beyond what its column keeps exactly
  kErrUnreadableStored = 90011,   // DataWindow update: a stored value its column cannot read
  kErrNotInserted = 90012,        // DataWindow update: an INSERT that stored no row
};

struct SqlStatus {
  long sqlcode = kSqlOk;  // 0 success, 100 no row / end of rows, -1 error
  long sqldbcode = 0;     // the database's (or host's) error code
  std::string sqlerrtext;
  long sqlnrows = 0;  // rows the last DML statement changed itself (not its triggers)

  bool ok() const { return sqlcode == kSqlOk; }
  static SqlStatus success(long nrows = 0) { return {kSqlOk, 0, {}, nrows}; }
  static SqlStatus not_found() { return {kSqlNotFound, 0, {}, 0}; }
  static SqlStatus error(long dbcode, std::string text) {
    return {kSqlError, dbcode, std::move(text), 0};
  }
};

}  // namespace fin::host::sql
