// Benchmark databases: schema and demo data through the transaction object,
// the volume rows through one plain connection with the host's collation
// and functions, one prepared statement per table and column list.
#include "finance/bench/bench_db.h"

#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <utility>

#include "finance/bench/raw_sqlite.h"
#include "finance/host/sql/transaction.h"
#include "finance/host/value/datetime.h"
#include "finance/module.h"

namespace fin::bench {

namespace sql = host::sql;
namespace {

// The width is a minimum, not a limit: prefix "FG0126110", width 5 and number 42 give
// "FG012611000042", while 123456 keeps its six digits and makes a longer code.
std::string padded(std::string_view prefix, int width, std::int64_t number) {
  char digits[32];
  std::snprintf(digits, sizeof digits, "%0*lld", width, static_cast<long long>(number));
  std::string s(prefix);
  s += digits;
  return s;
}

// Errors go into `ec` and are dropped, so a file that does not exist is no failure. The destructor
// and the constructor's failure paths rely on this.
void remove_file(const std::string& path) {
  std::error_code ec;
  for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path + suffix, ec);
}

// `i` is SQLite's parameter number, counted from 1. The result code goes back unchecked; rows()
// turns anything but SQLITE_OK into an exception.
int bind(sqlite3_stmt* st, int i, const SqlValue& v) {
  switch (v.kind()) {
    case SqlValue::Kind::null:
      return sqlite3_bind_null(st, i);
    case SqlValue::Kind::integer:
      return sqlite3_bind_int64(st, i, v.as_integer());
    case SqlValue::Kind::real:
      return sqlite3_bind_double(st, i, v.as_real());
    case SqlValue::Kind::text:
      // SQLITE_TRANSIENT makes SQLite copy the text, so a value generated for this one call may go
      // before the statement is stepped.
      return sqlite3_bind_text(st, i, v.as_text().data(), static_cast<int>(v.as_text().size()),
                               SQLITE_TRANSIENT);
  }
  return SQLITE_MISUSE;
}

}  // namespace

// With every 3, start 1 and four values, row 7 is in step 2 and takes values[(2 + 1) % 4], the
// last one. An `every` of zero or less counts as 1, which avoids a division by zero.
size_t BenchColumn::index(std::int64_t k) const {
  const std::int64_t step = k / (every > 0 ? every : 1);
  return static_cast<size_t>((step + start) % static_cast<std::int64_t>(values.size()));
}

// A cycle without values gives NULL, tested before index() so that its modulo never sees a size of
// zero. For numbers, first 1 and every 10 give rows 0 to 9 the number 1 and row 10 the number 2.
SqlValue BenchColumn::value(std::int64_t k) const {
  const std::int64_t step = k / (every > 0 ? every : 1);
  switch (rule) {
    case Rule::numbered:
      return SqlValue::text(padded(prefix, width, first + step));
    case Rule::counted:
      return SqlValue::integer(first + step);
    case Rule::cycle:
      break;
  }
  return values.empty() ? SqlValue::null() : values[index(k)];
}

// A constant is a cycle of one value: the default rule stays, and any step modulo 1 is index 0.
BenchColumn fixed(std::string name, SqlValue value) {
  BenchColumn c;
  c.name = std::move(name);
  c.values.push_back(std::move(value));
  return c;
}
// A null pointer becomes SQL NULL; it must be caught here because a text cannot be built from it.
BenchColumn fixed(std::string name, const char* text) {
  return fixed(std::move(name), text == nullptr ? SqlValue::null() : SqlValue::text(text));
}
BenchColumn fixed(std::string name, double number) {
  return fixed(std::move(name), SqlValue::real(number));
}
BenchColumn fixed(std::string name, int number) {
  return fixed(std::move(name), SqlValue::integer(number));
}

BenchColumn cycle(std::string name, std::vector<SqlValue> values, std::int64_t every,
                  std::int64_t start) {
  BenchColumn c;
  c.name = std::move(name);
  c.values = std::move(values);
  c.every = every;
  c.start = start;
  return c;
}
BenchColumn cycle(std::string name, const std::vector<std::string>& texts, std::int64_t every,
                  std::int64_t start) {
  std::vector<SqlValue> values;
  values.reserve(texts.size());
  for (const std::string& t : texts) values.push_back(SqlValue::text(t));
  return cycle(std::move(name), std::move(values), every, start);
}
// The texts pass through std::string, so a null pointer is not allowed here, unlike in fixed().
BenchColumn cycle(std::string name, std::initializer_list<const char*> texts, std::int64_t every,
                  std::int64_t start) {
  return cycle(std::move(name), std::vector<std::string>(texts.begin(), texts.end()), every, start);
}

BenchColumn numbered(std::string name, std::string prefix, int width, std::int64_t first,
                     std::int64_t every) {
  BenchColumn c;
  c.name = std::move(name);
  c.rule = BenchColumn::Rule::numbered;
  c.prefix = std::move(prefix);
  // snprintf reads a negative width as left alignment, which would lose the leading zeros; 1 means
  // no padding.
  c.width = width > 0 ? width : 1;
  c.first = first;
  c.every = every;
  return c;
}

BenchColumn counted(std::string name, std::int64_t first, std::int64_t every) {
  BenchColumn c;
  c.name = std::move(name);
  c.rule = BenchColumn::Rule::counted;
  c.first = first;
  c.every = every;
  return c;
}

std::vector<SqlValue> numbered_texts(std::string_view prefix, int width, std::int64_t count,
                                     std::int64_t first) {
  std::vector<SqlValue> out;
  // A negative count would become a huge size_t, so it reserves nothing, and the loop then leaves
  // the list empty.
  out.reserve(static_cast<size_t>(count > 0 ? count : 0));
  for (std::int64_t k = 0; k < count; ++k)
    out.push_back(SqlValue::text(padded(prefix, width, first + k)));
  return out;
}

std::vector<SqlValue> day_texts(std::string_view first_day, std::int64_t count) {
  const auto start = host::parse_date(first_day);
  if (!start) throw std::invalid_argument("not a date: " + std::string(first_day));
  std::vector<SqlValue> out;
  out.reserve(static_cast<size_t>(count > 0 ? count : 0));
  for (std::int64_t d = 0; d < count; ++d)
    out.push_back(SqlValue::text(start->add_days(static_cast<int>(d)).to_string() + " 00:00:00"));
  return out;
}

// The three code columns advance together, so each row has one code as number, name and
// sub-number. Rows beyond codes.size() would begin the codes again.
std::vector<BenchColumn> items_by_code(const std::vector<SqlValue>& codes, double buy_tax) {
  return {cycle("c_entry_no", codes), cycle("c_entry_name", codes), cycle("c_entry_subno", codes),
          fixed("c_buy_tax", buy_tax)};
}

// The day is held for as many rows as there are items. With 3 items and 2 days, rows 0 to 2 are
// the first day and rows 3 to 5 the second, so an item and day pair first repeats after items ×
// days rows.
std::vector<BenchColumn> daily_sales(const std::vector<SqlValue>& items, std::string_view first_day,
                                     std::int64_t days) {
  const auto n = static_cast<std::int64_t>(items.size());
  return {cycle("c_entry_no", items), cycle("c_operation_date", day_texts(first_day, days), n),
          fixed("c_branch_no", "01"), fixed("c_so_qty", 2),
          fixed("c_pos_qty", 1),      fixed("ri_qty", 0),
          fixed("c_so_sum", 25),      fixed("c_pos_sum", 12.5),
          fixed("ri_amt", 0)};
}

// atol gives 0 for text that does not start with a number, so such text falls back just as zero
// and negative numbers do; "12abc" counts as 12.
long env_count(const char* name, long fallback) {
  const char* s = std::getenv(name);
  const long n = s != nullptr ? std::atol(s) : 0;
  return n > 0 ? n : fallback;
}

// The process id keeps concurrent runs apart. Two objects alive in one process need different
// names, since the second would remove the first one's file.
BenchDatabase::BenchDatabase(std::string_view name, std::optional<DemoOptions> demo)
    : m_path((std::filesystem::temp_directory_path() /
              ("bench-" + std::string(name) + "-" + std::to_string(::getpid()) + ".db"))
                 .string()) {
  remove_file(m_path);
  fin::add_finance_tables();
  {
    // Each step runs only if the one before returned kSqlOk. The message is read before disconnect
    // so that closing cannot change it.
    sql::Transaction tx;
    long code = tx.connect(m_path);
    if (code == sql::kSqlOk) code = sql::create_schema(tx);
    if (code == sql::kSqlOk && demo) code = sql::fill_demo_data(tx, *demo);
    const std::string error = tx.sqlerrtext();
    tx.disconnect();
    if (code != sql::kSqlOk) {
      // A constructor that throws gets no destructor call, so the file has to be removed here, and
      // likewise when the plain connection fails to open below.
      remove_file(m_path);
      throw std::runtime_error("benchmark database " + m_path + ": " + error);
    }
  }
  try {
    m_db = open_raw_connection(m_path);
  } catch (...) {
    remove_file(m_path);
    throw;
  }
}

BenchDatabase::BenchDatabase(BenchDatabase&& other) noexcept
    : m_path(std::move(other.m_path)),
      m_db(std::exchange(other.m_db, nullptr)),
      m_open(std::exchange(other.m_open, false)) {
  // A moved-from string may still hold its text; clearing it keeps the source's destructor from
  // deleting the file that now belongs to this object.
  other.m_path.clear();
}

// Rows never committed are rolled back, and the connection is closed before its file is removed.
BenchDatabase::~BenchDatabase() {
  if (m_db != nullptr) {
    if (m_open) sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    close_raw_connection(m_db);
  }
  if (!m_path.empty()) remove_file(m_path);
}

// rows() calls this each time, so successive calls join the transaction already open until
// commit() ends it.
void BenchDatabase::begin() {
  if (m_open) return;
  if (sqlite3_exec(m_db, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK) fail("BEGIN");
  m_open = true;
}

void BenchDatabase::fail(const std::string& what, sqlite3_stmt* st) {
  // The message is copied first because finalizing and rolling back can replace it. Finalizing a
  // null statement does nothing, which suits the callers without one.
  const std::string error = sqlite3_errmsg(m_db);
  sqlite3_finalize(st);
  if (m_open) sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
  m_open = false;
  throw std::runtime_error(what + ": " + error);
}

// Names and marks are built in one pass, so parameter c + 1 belongs to columns[c]. An empty column
// list gives invalid SQL and throws at the prepare.
void BenchDatabase::rows(std::string_view table, std::int64_t count,
                         const std::vector<BenchColumn>& columns) {
  std::string names, marks;
  for (const BenchColumn& c : columns) {
    if (!names.empty()) {
      names += ", ";
      marks += ", ";
    }
    names += c.name;
    marks += "?";
  }
  const std::string sql =
      "INSERT INTO " + std::string(table) + " (" + names + ") VALUES (" + marks + ")";
  begin();
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(m_db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) fail(sql, st);
  for (std::int64_t k = 0; k < count; ++k) {
    for (size_t c = 0; c < columns.size(); ++c) {
      const BenchColumn& column = columns[c];
      // A value taken in turn is bound where it lies; only numbers are made.
      const int rc = column.rule != BenchColumn::Rule::cycle || column.values.empty()
                         ? bind(st, static_cast<int>(c + 1), column.value(k))
                         : bind(st, static_cast<int>(c + 1), column.values[column.index(k)]);
      if (rc != SQLITE_OK) fail(sql, st);
    }
    if (sqlite3_step(st) != SQLITE_DONE) fail(sql + " (row " + std::to_string(k + 1) + ")", st);
    // SQLite refuses new bindings on a stepped statement until it is reset. Old bindings survive
    // the reset, but every parameter is bound again for the next row.
    sqlite3_reset(st);
  }
  sqlite3_finalize(st);
}

void BenchDatabase::commit() {
  if (!m_open) return;
  if (sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) fail("COMMIT");
  // Cleared only after COMMIT succeeds, so that on failure fail() still sees an open transaction
  // and rolls it back.
  m_open = false;
}

}  // namespace fin::bench
