// Benchmark databases: schema and demo data through the transaction object,
// the volume rows through one plain connection with the host's collation
// and functions, one cached statement per table and column list.
#include "finance/host/sql/bench_db.h"

#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <utility>

#include "finance/host/sql/host_functions.h"
#include "finance/host/sql/transaction.h"
#include "finance/host/value/datetime.h"

namespace fin::host::sql {
namespace {

// Builds throwaway databases and fills them with rows computed from a row number, and gives
// benchmarks plain SQLite calls to set beside the host's. A BenchColumn turns row k into a value,
// and BenchDatabase::rows binds those values to one INSERT per call. The constructor makes the
// schema through a Transaction and disconnects it before opening the raw connection that rows,
// begin and commit share. Rows stay in one open transaction until commit; a failure or the
// destructor rolls them back. Statements from kept_raw belong to a shared list and are finalized
// by close_raw_connection.
std::string padded(std::string_view prefix, int width, std::int64_t number) {
  char digits[32];
  // The width is a minimum: with width 3, 7 becomes "007" and 1234 stays "1234". The buffer holds
  // at most 31 digits.
  std::snprintf(digits, sizeof digits, "%0*lld", width, static_cast<long long>(number));
  std::string s(prefix);
  s += digits;
  return s;
}

void remove_file(const std::string& path) {
  // Taking the error code keeps a missing file from throwing, which matters because the destructor
  // also comes through here.
  std::error_code ec;
  for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path + suffix, ec);
}

int bind(sqlite3_stmt* st, int i, const SqlValue& v) {
  switch (v.kind()) {
    case SqlValue::Kind::null:
      return sqlite3_bind_null(st, i);
    case SqlValue::Kind::integer:
      return sqlite3_bind_int64(st, i, v.as_integer());
    case SqlValue::Kind::real:
      return sqlite3_bind_double(st, i, v.as_real());
    case SqlValue::Kind::text:
      // SQLite copies the text, since the value may be a temporary that is gone before the
      // statement is stepped.
      return sqlite3_bind_text(st, i, v.as_text().data(), static_cast<int>(v.as_text().size()),
                               SQLITE_TRANSIENT);
  }
  // Reached only by a kind outside the enum; with no default case, a compiler can warn when a new
  // kind is not handled.
  return SQLITE_MISUSE;
}

}  // namespace

// Each value holds for `every` rows, beginning at `start`. With 3 values, every 2 and start 1,
// rows 0 and 1 give index 1, rows 2 and 3 give 2, and rows 4 and 5 give 0. The values must not be
// empty, as the size is the divisor, and step + start must not be negative; callers test for empty
// first.
size_t BenchColumn::index(std::int64_t k) const {
  // An `every` of zero or less counts as 1, which also avoids a division by zero.
  const std::int64_t step = k / (every > 0 ? every : 1);
  return static_cast<size_t>((step + start) % static_cast<std::int64_t>(values.size()));
}

// With prefix "S", width 3, first 1 and every 2, a numbered column gives "S001" for rows 0 and 1
// and "S002" for rows 2 and 3. A cycle without values gives NULL.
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

// Sets no rule and relies on the default of BenchColumn; with a single value, the index is 0 for
// every row.
BenchColumn fixed(std::string name, SqlValue value) {
  BenchColumn c;
  c.name = std::move(name);
  c.values.push_back(std::move(value));
  return c;
}
// A null pointer stands for SQL NULL, while "" stays an empty text.
BenchColumn fixed(std::string name, const char* text) {
  return fixed(std::move(name), text == nullptr ? SqlValue::null() : SqlValue::text(text));
}
BenchColumn fixed(std::string name, double number) {
  return fixed(std::move(name), SqlValue::real(number));
}
// A literal 0 matches this overload exactly, so it is taken as an integer and not as a null text
// pointer.
BenchColumn fixed(std::string name, int number) {
  return fixed(std::move(name), SqlValue::integer(number));
}

// `every` is the number of rows in a row that share a value, and `start` is the index row 0 begins
// at.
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
// Each text must be non-null, because it becomes a std::string; a cycle with NULL in it needs the
// SqlValue overload.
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
  // printf reads a negative width as left alignment and would pad with spaces on the right.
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
  // A negative count cast to size_t would ask for an enormous reserve; as 0 it gives an empty
  // list, since the loop does not run either.
  out.reserve(static_cast<size_t>(count > 0 ? count : 0));
  for (std::int64_t k = 0; k < count; ++k)
    out.push_back(SqlValue::text(padded(prefix, width, first + k)));
  return out;
}

// Gives `count` consecutive days from first_day, each at midnight, and throws
// std::invalid_argument if first_day does not parse.
std::vector<SqlValue> day_texts(std::string_view first_day, std::int64_t count) {
  const auto start = parse_date(first_day);
  if (!start) throw std::invalid_argument("not a date: " + std::string(first_day));
  std::vector<SqlValue> out;
  out.reserve(static_cast<size_t>(count > 0 ? count : 0));
  for (std::int64_t d = 0; d < count; ++d)
    out.push_back(SqlValue::text(start->add_days(static_cast<int>(d)).to_string() + " 00:00:00"));
  return out;
}

// Each row uses one code for its number, name and sub-number alike, because the three cycles
// advance together.
std::vector<BenchColumn> items_by_code(const std::vector<SqlValue>& codes, double buy_tax) {
  return {cycle("c_entry_no", codes), cycle("c_entry_name", codes), cycle("c_entry_subno", codes),
          fixed("c_buy_tax", buy_tax)};
}

// The item changes with each row and the day only after all items had their turn. With 3 items,
// rows 0 to 2 fall on the first day and row 3 starts the second. After items times days rows the
// pairs repeat, so a larger count gives duplicates.
std::vector<BenchColumn> daily_sales(const std::vector<SqlValue>& items, std::string_view first_day,
                                     std::int64_t days) {
  const auto n = static_cast<std::int64_t>(items.size());
  return {cycle("c_entry_no", items), cycle("c_operation_date", day_texts(first_day, days), n),
          fixed("c_branch_no", "01"), fixed("c_so_qty", 2),
          fixed("c_pos_qty", 1),      fixed("ri_qty", 0),
          fixed("c_so_sum", 25),      fixed("c_pos_sum", 12.5),
          fixed("ri_amt", 0)};
}

// Returns an open connection that the caller must close, or throws. It is opened without SQLite's
// mutex, so two threads must not use it at the same time.
sqlite3* open_raw_connection(const std::string& path) {
  sqlite3* db = nullptr;
  // The flags of the transaction's own connection.
  if (sqlite3_open_v2(path.c_str(), &db,
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                      nullptr) != SQLITE_OK ||
      detail::register_host_functions(db, nullptr) != SQLITE_OK ||
      sqlite3_exec(db, detail::kConnectionSettings, nullptr, nullptr, nullptr) != SQLITE_OK) {
    // The message is copied before the close that frees it. A failed open usually still leaves a
    // handle to close; only when memory ran out is it null.
    const std::string error = db != nullptr ? sqlite3_errmsg(db) : "out of memory";
    sqlite3_close(db);
    throw std::runtime_error("raw connection on " + path + ": " + error);
  }
  return db;
}

// NULL comes back as an empty string. The length is asked for after the text, so that it counts
// the bytes of the converted form and keeps embedded zeros.
std::string column_text(sqlite3_stmt* st, int i) {
  const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
  return p ? std::string(p, static_cast<size_t>(sqlite3_column_bytes(st, i))) : std::string();
}

// Unset, zero, negative and non-numeric settings all give the fallback, because atol returns 0
// where it finds no number; "500x" counts as 500.
long env_count(const char* name, long fallback) {
  const char* s = std::getenv(name);
  const long n = s != nullptr ? std::atol(s) : 0;
  return n > 0 ? n : fallback;
}

// Returns null when the text does not compile; otherwise the caller must finalize the statement.
sqlite3_stmt* prepare_raw(sqlite3* db, const char* text) {
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, text, -1, &st, nullptr);
  return st;
}

namespace {

// The statements kept by kept_raw, of every connection.
std::vector<sqlite3_stmt*>& kept_statements() {
  static std::vector<sqlite3_stmt*> kept;
  return kept;
}

}  // namespace

// Finds a statement by connection and exact text, or prepares and keeps a new one. The list owns
// it, so callers must not finalize it. Asking again for the same text resets the statement, which
// ends any read still running on it.
sqlite3_stmt* kept_raw(sqlite3* db, const char* text) {
  for (sqlite3_stmt* st : kept_statements()) {
    if (sqlite3_db_handle(st) == db && std::strcmp(sqlite3_sql(st), text) == 0) {
      sqlite3_reset(st);
      // A reset leaves the old bindings in place, and they may point to text that no longer
      // exists.
      sqlite3_clear_bindings(st);
      return st;
    }
  }
  sqlite3_stmt* st = prepare_raw(db, text);
  if (st != nullptr) kept_statements().push_back(st);
  return st;
}

void close_raw_connection(sqlite3* db) {
  // The connection's kept statements go first, because sqlite3_close refuses to close while any is
  // left. The handle is read before finalizing, which frees the statement.
  std::erase_if(kept_statements(), [db](sqlite3_stmt* st) {
    if (sqlite3_db_handle(st) != db) return false;
    sqlite3_finalize(st);
    return true;
  });
  sqlite3_close(db);
}

// The name includes its mark, as in ":bill". The text is not copied, so it must stay alive and
// unchanged until the statement is bound anew or finalized.
void bind_named(sqlite3_stmt* st, const char* name, const char* text) {
  sqlite3_bind_text(st, sqlite3_bind_parameter_index(st, name), text, -1, SQLITE_STATIC);
}

// Fills the targets from consecutive columns, counting from 0: first 2 with three targets reads
// columns 2, 3 and 4.
void column_texts(sqlite3_stmt* st, int first, std::initializer_list<std::string*> out) {
  for (std::string* o : out) *o = column_text(st, first++);
}

void column_numbers(sqlite3_stmt* st, int first, std::initializer_list<double*> out) {
  for (double* o : out) *o = sqlite3_column_double(st, first++);
}

// Returns the first row only, as texts with NULL as "", or an empty vector if there is none. The
// arguments are bound uncopied, which holds because the statement is finalized before the call
// returns.
std::vector<std::string> select_row(sqlite3* db, const char* text,
                                    std::initializer_list<std::string_view> args) {
  sqlite3_stmt* st = prepare_raw(db, text);
  int i = 0;
  for (std::string_view a : args)
    sqlite3_bind_text(st, ++i, a.data(), static_cast<int>(a.size()), SQLITE_STATIC);
  std::vector<std::string> row;
  if (sqlite3_step(st) == SQLITE_ROW) {
    for (int c = 0; c < sqlite3_column_count(st); ++c) row.push_back(column_text(st, c));
  }
  sqlite3_finalize(st);
  return row;
}

// The first bill of a code and period stores 1 and each later one adds 1, in a single statement;
// the upsert needs a unique key over both columns. Returns 0, or 1 on failure, not the number
// drawn.
long raw_draw_number(sqlite3* db, std::string_view bill) {
  sqlite3_stmt* st = prepare_raw(
      db,
      "INSERT INTO t_system_sheetno (c_code, c_date, c_seq) VALUES (:code, :period, 1) ON "
      "CONFLICT (c_code, c_date) DO UPDATE SET c_seq = c_seq + 1");
  const std::string_view code = bill.substr(0, 4);
  // For "PI01200909001" the code is "PI01" and the period "200909". A bill shorter than 4
  // characters makes this substr throw std::out_of_range.
  const std::string_view period = bill.substr(4, 6);
  sqlite3_bind_text(st, 1, code.data(), static_cast<int>(code.size()), SQLITE_STATIC);
  sqlite3_bind_text(st, 2, period.data(), static_cast<int>(period.size()), SQLITE_STATIC);
  const long failed = sqlite3_step(st) == SQLITE_DONE ? 0 : 1;
  sqlite3_finalize(st);
  return failed;
}

bool raw_approval_granted(sqlite3* db, std::string_view bill_name) {
  // The host's grant query, word for word.
  sqlite3_stmt* st = kept_raw(db,
                              "SELECT count(*) FROM t_system_grant WHERE c_operation_id = :op "
                              "AND (c_bill_name = :bill OR upper(c_bill_name) = 'ALL') "
                              "AND (trim(c_right) = :right OR upper(trim(c_right)) = 'ALL')");
  // Parameters are numbered by first appearance in the text: :op is 1, :bill is 2 and :right is 3.
  sqlite3_bind_text(st, 1, "0012", -1, SQLITE_STATIC);
  sqlite3_bind_text(st, 2, bill_name.data(), static_cast<int>(bill_name.size()), SQLITE_STATIC);
  sqlite3_bind_text(st, 3, "2", -1, SQLITE_STATIC);
  // count(*) yields a row even if nothing matches, so the count decides and not the presence of a
  // row.
  const bool granted = sqlite3_step(st) == SQLITE_ROW && sqlite3_column_int64(st, 0) > 0;
  // Without the reset the kept statement would stay in the middle of its read and hold its read
  // transaction open.
  sqlite3_reset(st);
  return granted;
}

// Returns how many of three checks failed, 0 to 3: the grant, the update and the commit. None of
// them stops the ones after it.
long raw_approve(sqlite3* db, std::string_view table, std::string_view bill_name,
                 std::string_view bill) {
  long failed = 0;
  // Autocommit is on only outside a transaction, so one the caller has begun is joined; the COMMIT
  // below ends that one too.
  if (sqlite3_get_autocommit(db) != 0) sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
  if (!raw_approval_granted(db, bill_name)) ++failed;
  const std::string update = "update " + std::string(table) +
                             " set c_approve_tag='1', c_affirm_man='0012', "
                             "c_work_date='2026-12-14 10:00:00' where c_bill_no = '" +
                             std::string(bill) +
                             "' and (c_approve_tag <> '1' or c_approve_tag is null)";
  // Exactly one row must change: a bill that is missing or already approved changes 0 and counts
  // as a failure.
  if (sqlite3_exec(db, update.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK ||
      sqlite3_changes(db) != 1)
    ++failed;
  if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) ++failed;
  return failed;
}

// Text is read as text and everything else as a number, so each column of each row costs a fetch.
long step_all(sqlite3_stmt* st) {
  long rows = 0;
  const int columns = sqlite3_column_count(st);
  while (sqlite3_step(st) == SQLITE_ROW) {
    // Every value is fetched as its type asks (SQLite's calls are never
    // left out, their results unused).
    for (int c = 0; c < columns; ++c) {
      if (sqlite3_column_type(st, c) == SQLITE_TEXT) {
        (void)sqlite3_column_text(st, c);
      } else {
        (void)sqlite3_column_double(st, c);
      }
    }
    ++rows;
  }
  return rows;
}

BenchDatabase::BenchDatabase(std::string_view name, std::optional<DemoOptions> demo)
    : m_path((std::filesystem::temp_directory_path() /
              ("bench-" + std::string(name) + "-" + std::to_string(::getpid()) + ".db"))
                 .string()) {
  // Clears what an earlier object or process of the same name and process id left, so that the
  // schema meets an empty file.
  remove_file(m_path);
  {
    Transaction tx;
    long code = tx.connect(m_path);
    if (code == kSqlOk) code = create_schema(tx);
    if (code == kSqlOk && demo) code = fill_demo_data(tx, *demo);
    // The text is copied before the disconnect, as the exception is thrown after it.
    const std::string error = tx.sqlerrtext();
    tx.disconnect();
    if (code != kSqlOk) {
      remove_file(m_path);
      throw std::runtime_error("benchmark database " + m_path + ": " + error);
    }
  }
  try {
    m_db = open_raw_connection(m_path);
  } catch (...) {
    // A constructor that throws gets no destructor call, so the file has to be removed here.
    remove_file(m_path);
    throw;
  }
}

BenchDatabase::BenchDatabase(BenchDatabase&& other) noexcept
    : m_path(std::move(other.m_path)),
      m_db(std::exchange(other.m_db, nullptr)),
      m_open(std::exchange(other.m_open, false)) {
  // A moved-from string may keep its text; were it not cleared, the other object's destructor
  // would delete the file now owned here.
  other.m_path.clear();
}

BenchDatabase::~BenchDatabase() {
  if (m_db != nullptr) {
    // Rows not committed are dropped, and the connection is closed before its file is removed.
    if (m_open) sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(m_db);
  }
  if (!m_path.empty()) remove_file(m_path);
}

// Does nothing while a transaction is open, so several calls of rows share one.
void BenchDatabase::begin() {
  if (m_open) return;
  if (sqlite3_exec(m_db, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK) fail("BEGIN");
  m_open = true;
}

// Does not return. The message is copied first, because finalizing and rolling back can replace
// it. The rollback drops all uncommitted rows, those of earlier tables included, and a later begin
// starts afresh.
void BenchDatabase::fail(const std::string& what, sqlite3_stmt* st) {
  const std::string error = sqlite3_errmsg(m_db);
  sqlite3_finalize(st);
  if (m_open) sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
  m_open = false;
  throw std::runtime_error(what + ": " + error);
}

// Leaves the transaction open for the caller to commit. Table and column names go into the SQL as
// they are and only values are bound; at least one column is needed, or the INSERT does not
// compile and fail throws.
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
    // The message counts rows from 1, while k counts from 0.
    if (sqlite3_step(st) != SQLITE_DONE) fail(sql + " (row " + std::to_string(k + 1) + ")", st);
    // Must come before the next row's binds, which SQLite rejects on a statement that has been
    // stepped but not reset.
    sqlite3_reset(st);
  }
  sqlite3_finalize(st);
}

void BenchDatabase::commit() {
  if (!m_open) return;
  // If the commit fails, fail rolls back and throws, so the object is not left with a transaction
  // open.
  if (sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) fail("COMMIT");
  m_open = false;
}

}  // namespace fin::host::sql
