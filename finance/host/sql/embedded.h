// Embedded SQL over the script's values: the forms the module's scripts use
// (singleton SELECT … INTO, cursor OPEN/FETCH, static DML, EXECUTE … USING)
// with host variables given as Values and targets as typed Value variables.
//
// Going in, a value is bound by kind: strings as text, integral and boolean
// values as integers, decimals as the nearest double, doubles as is, dates
// and datetimes as canonical "yyyy-mm-dd hh:mm:ss" text (fractions of a
// second dropped). A decimal that a double would not give back (more than
// 15 significant digits, or 10^15 and more) fails the statement instead. Coming out, a column
// converts to its target's kind: decimals by the 15-significant-digit rule, datetimes from their
// text, any column into a string as its text. A column that cannot convert fails the statement (-1)
// and, as every failure, leaves all targets unchanged.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "finance/host/sql/cursor.h"
#include "finance/host/sql/transaction.h"
#include "finance/host/value/value.h"

namespace fin::host::sql {

using HostVars = std::vector<Value>;
using Targets = std::vector<Value*>;

// Value → bound parameter. False (with a message) for an object reference.
bool to_sql(const Value& value, SqlValue& out, std::string& error);

// Column → a value of `target` kind (Kind::Any: integer → long, or decimal
// beyond 32 bits; real → double; text → string). False with a message when
// the column cannot become that kind.
bool from_sql(const SqlValue& column, Kind target, Value& out, std::string& error);

// The same conversion for the common cases, straight from a fetched column:
// true with exactly what from_sql gives, or false (`out` untouched) where the
// caller must take from_sql.
bool from_column(const FetchedRow::Value& column, Kind target, Value& out);

long select_into(Transaction& tx, std::string_view sql, const HostVars& params,
                 const Targets& targets);
long execute(Transaction& tx, std::string_view sql, const HostVars& params);
long open(Cursor& cursor, Transaction& tx, const HostVars& params);
long fetch_into(Cursor& cursor, Transaction& tx, const Targets& targets);

}  // namespace fin::host::sql
