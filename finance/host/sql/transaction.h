// The transaction object `sqlca`: one SQLite connection in WAL mode that is
// never in autocommit. The first statement after a COMMIT or ROLLBACK begins
// a transaction; the first write of a transaction takes the write lock at
// once (waiting up to the busy timeout), so two sessions approving the same
// bill are serialised and the second sees the first one's change.
//
// Every statement, COMMIT, ROLLBACK and CLOSE included, sets the four status
// fields anew (`sqlcode`, `sqldbcode`, `sqlerrtext`, `sqlnrows`), and each
// call returns the new `sqlcode`. No exception leaves this interface.
//
// Parameters: every `:name` (or `?`) in a statement text is a bound
// parameter; `Params` gives their values in the order of each name's first
// appearance. Values are never spliced into text.
//
// The independent writer performs the writes that must survive a rollback
// of `sqlca` (operation log, drawn numbers), each committed on its own:
// through `sqlca`'s connection while that is idle, through a second
// connection on the same file while `sqlca` runs a statement. When `sqlca`
// holds uncommitted writes, such a write is queued and performed as soon as
// `sqlca`'s transaction ends; numbers are reserved in memory at once so the
// caller gets them immediately.
//
// Not copyable; cursors and dynamic statements hold a reference to their
// transaction, which must outlive them.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "finance/host/sql/sql_value.h"
#include "finance/host/sql/status.h"

namespace fin::host::sql {

using Params = std::vector<SqlValue>;
using Row = std::vector<SqlValue>;

// Rows of a query with their column names and declared types ("" for an
// expression column).
struct ResultSet {
  std::vector<std::string> names;
  std::vector<std::string> decltypes;
  std::vector<Row> rows;
};

class Cursor;
class DynamicStatement;

// What the transaction did, told after the fact to whoever keeps a record of
// it (the console host's transcript). `status` is the statement's outcome;
// `rows` counts the rows it changed (execute) or read (select, query), and
// is -1 for a cursor's OPEN, whose rows are fetched later. An observer must
// not use the transaction it watches from inside these calls.
class TransactionObserver {
 public:
  enum class StatementKind { execute, select, cursor };

  virtual ~TransactionObserver() = default;
  virtual void statement(StatementKind kind, std::string_view sql, const Params& params,
                         const SqlStatus& status, long rows) = 0;
  virtual void commit(const SqlStatus& status) = 0;
  virtual void rollback(const SqlStatus& status) = 0;
  // A write of the independent writer; `queued` when it waits for the
  // transaction to end (it is then performed without a further call).
  virtual void independent_write(std::string_view sql, const Params& params,
                                 const SqlStatus& status, bool queued) = 0;
};
class SchemaRegistry;
struct DemoOptions;

// A value bound as it lies in its caller's storage (see
// Transaction::execute_values): its kind and, of the kind, the value. A text
// is borrowed, not copied.
struct BoundValue {
  SqlValue::Kind kind = SqlValue::Kind::null;
  std::int64_t integer = 0;
  double real = 0;
  std::string_view text;
};

// `out` becomes the value `v` views, its text copied.
void assign(SqlValue& out, const BoundValue& v);

// Puts a statement's values in, in order (see Transaction::execute_bound):
// into the statement itself, or copied into Params where the values must be
// kept. A text bound borrowed must stay until the statement has run; one
// without storage is an empty text, not null; a datetime text with fractions
// of a second is bound truncated to whole seconds (the stored form has none).
class ValueBinder {
 public:
  // Inline, since a save binds every cell it writes through them.
  void null() {
    if (!next()) return;
    if (m_kept)
      kept() = SqlValue::null();
    else
      m_rc = sqlite3_bind_null(m_stmt, m_count);
  }
  void integer(std::int64_t v) {
    if (!next()) return;
    if (m_kept)
      kept() = SqlValue::integer(v);
    else
      m_rc = sqlite3_bind_int64(m_stmt, m_count, v);
  }
  void real(double v) {
    if (!next()) return;
    if (m_kept)
      kept() = SqlValue::real(v);
    else
      m_rc = sqlite3_bind_double(m_stmt, m_count, v);
  }
  void text(std::string_view v) {
    // Texts to keep, long enough to be a datetime with fractions, or without
    // storage take the general way.
    if (m_kept || m_rc != 0 || v.size() > 19 || !v.data()) return other_text(v);
    m_rc = sqlite3_bind_text(m_stmt, ++m_count, v.data(), static_cast<int>(v.size()),
                             m_borrowed ? SQLITE_STATIC : SQLITE_TRANSIENT);
  }
  void value(const BoundValue& v);

  // Into `stmt`, its texts borrowed or copied; or kept in `kept`, which
  // grows to hold them (its texts' storage reused).
  ValueBinder(sqlite3_stmt* stmt, bool borrowed) : m_stmt(stmt), m_borrowed(borrowed) {}
  explicit ValueBinder(Params& kept) : m_kept(&kept) {}
  int count() const { return m_count; }
  int failure() const { return m_rc; }

 private:
  // Counts the next value in; false (and nothing put) after a failure.
  bool next() {
    if (m_rc != 0) return false;
    if (m_kept && static_cast<std::size_t>(m_count) == m_kept->size()) m_kept->emplace_back();
    ++m_count;
    return true;
  }
  SqlValue& kept() { return (*m_kept)[static_cast<std::size_t>(m_count - 1)]; }
  void other_text(std::string_view v);

  sqlite3_stmt* m_stmt = nullptr;
  Params* m_kept = nullptr;
  bool m_borrowed = false;
  int m_count = 0;  // values put so far
  int m_rc = 0;     // the first failure of SQLite's bind calls
};

class Transaction {
 public:
  struct Options {
    int busy_timeout_ms = 10000;
  };

  Transaction();
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

  // Opens the file (created when absent), sets WAL and the busy timeout and
  // registers the host's collation and functions. Sets the status.
  long connect(const std::string& path, const Options& options);
  long connect(const std::string& path) { return connect(path, Options{}); }
  // Rolls back what is open, performs queued independent writes, closes.
  long disconnect();
  bool connected() const;
  const std::string& path() const;

  // Status of the last statement.
  long sqlcode() const { return m_status.sqlcode; }
  long sqldbcode() const { return m_status.sqldbcode; }
  const std::string& sqlerrtext() const { return m_status.sqlerrtext; }
  long sqlnrows() const { return m_status.sqlnrows; }
  const SqlStatus& status() const { return m_status; }

  // Singleton SELECT … INTO: exactly one row sets `targets` to its values
  // (nulls included) and gives 0; no row gives 100 and a second row or an
  // error gives -1, both leaving `targets` as they were.
  long select_into(std::string_view sql, const Params& params, Row& targets);

  // A statement without a result set (static DML, DDL). `sqlnrows` holds
  // the rows it changed.
  long execute(std::string_view sql, const Params& params = {});

  // execute(sql, values) for a text run row after row with values read
  // where the caller keeps them (a save binding each row's cells): the
  // values go to the cached statement directly, with no Params in between.
  // The same statement, status fields, changed rows, errors and observer
  // record as execute() with the values as Params. REQUIRES: every text of
  // `values` stays as it is until the call returns.
  long execute_values(std::string_view sql, const std::vector<BoundValue>& values);

  // The same with no list of values at all: `put(binder)` puts the `count`
  // values in order, each straight from where it lies. REQUIRES: `put` puts
  // exactly `count` values, and every text it puts stays as it is until the
  // call returns.
  template <class Put>
  long execute_bound(std::string_view sql, std::size_t count, Put&& put) {
    return run_execute_bound(sql, count, [&put](ValueBinder& b) { put(b); });
  }

  // EXECUTE IMMEDIATE: the text goes through the dialect translator and runs
  // without parameters.
  long execute_immediate(std::string_view text);

  // All rows of a query, for the DataWindow retrieve and the choosers.
  long query(std::string_view sql, const Params& params, ResultSet& out);

  // A whole SELECT text from outside the module's code (a chooser's list):
  // translated from the dialect, then run like query() without parameters.
  long query_translated(std::string_view text, ResultSet& out);

  // Id given to the last row inserted through this connection.
  std::int64_t last_insert_id() const;

  // End the transaction; both close every open cursor. A failed COMMIT
  // gives -1 and leaves the transaction open (a ROLLBACK then ends it).
  long commit();
  long rollback();

  // Sets the status fields from a failure a layer above detected itself
  // (a conversion of a fetched column, an update that found no row, a text
  // too long for its column) and returns its sqlcode.
  long report(SqlStatus status) { return set_status(std::move(status)); }

  // True while the open transaction has changed something or holds the write
  // lock (lock_for_write).
  bool has_pending_writes() const { return m_has_writes; }

  // The server clock behind `host_now()`: canonical "yyyy-mm-dd hh:mm:ss"
  // local time. By default the machine's clock.
  void set_server_clock(std::function<std::string()> clock);
  std::string server_now() const;

  // Takes the write lock now, beginning the transaction unless one is open
  // (the hook of before_next_write_lock runs first, as before a first
  // write). Until COMMIT or ROLLBACK no other session writes, so what is
  // read from here on still holds when this transaction's writes commit: a
  // rule checked here cannot be undone by another session meanwhile.
  long lock_for_write();

  // Runs `hook` once, the next time this connection is about to take the
  // write lock of a transaction: after every read before it, before any of
  // its writes. A test puts another session's commit exactly there.
  void before_next_write_lock(std::function<void()> hook);

  // The observer told of every statement, commit, rollback and independent
  // write from now on; nullptr for none. REQUIRES: it outlives its use here.
  void set_observer(TransactionObserver* observer) { m_observer = observer; }

  // Independent writer. Neither call touches `sqlca`'s status fields.
  SqlStatus independent_execute(std::string_view sql, const Params& params);
  // Draws the next number of a series (key `code` + `period`, such as a bill
  // code and "yymmdd") from t_system_sheetno; the number is the caller's at
  // once, its storage follows the rule above.
  SqlStatus reserve_number(std::string_view code, std::string_view period, long& number);
  // Independent writes still waiting for `sqlca`'s transaction to end.
  std::size_t queued_independent_writes() const;

 private:
  friend class Cursor;
  friend class DynamicStatement;
  friend long create_schema(Transaction&, const SchemaRegistry&);
  friend long fill_demo_data(Transaction&, const DemoOptions&);
  struct Impl;

  long set_status(SqlStatus status);
  // set_status(SqlStatus::success()) without a status made and moved in.
  long set_success() {
    m_status.sqlcode = kSqlOk;
    m_status.sqldbcode = 0;
    m_status.sqlnrows = 0;
    m_status.sqlerrtext.clear();
    return kSqlOk;
  }
  long run_select_into(std::string_view sql, const Params& params, Row& targets);
  long run_execute(std::string_view sql, const Params& params);
  long run_execute_bound(std::string_view sql, std::size_t count,
                         const std::function<void(ValueBinder&)>& put);
  long step_write(sqlite3_stmt* stmt);
  long run_query(std::string_view sql, const Params& params, ResultSet& out);
  long run_commit();
  long run_rollback();
  void observe(TransactionObserver::StatementKind kind, std::string_view sql, const Params& params,
               long rows);
  void register_cursor(Cursor* cursor);
  void unregister_cursor(Cursor* cursor);
  void close_all_cursors();
  void end_transaction_hooks();

  std::unique_ptr<Impl> m_impl;
  SqlStatus m_status;
  bool m_has_writes = false;
  TransactionObserver* m_observer = nullptr;
};

// A number read from a column declared DECIMAL(p, s), as such a column holds
// it: the decimal that the stored double stands for (its 15 significant
// digits) at s places, half away from zero, given back as the nearest double.
// SQLite keeps whatever places another program wrote; every reader here
// takes the column's, so what a window shows is what it computes from.
// `places` < 0 (any other column) gives `value` as it is.
double at_declared_places(double value, int places);

// A fetched row read where it lies, without copying its values: valid until
// the cursor's next fetch or close.
class FetchedRow {
 public:
  // A column's value: its kind and, of the kind, the value (a blob reads as
  // text, as a fetch into a Row reads it).
  using Value = BoundValue;

  std::size_t size() const;
  // Inline: a fetch reads every column of every row through it.
  Value value(std::size_t i) const {
    if (m_row) [[unlikely]]
      return kept_value(i);
    // The column's value read through one call; the connection is this
    // thread's alone, so the value needs no protection of its own.
    Value v;
    sqlite3_value* x = sqlite3_column_value(m_stmt, static_cast<int>(i));
    switch (sqlite3_value_type(x)) {
      case SQLITE_INTEGER:
        v.kind = SqlValue::Kind::integer;
        v.integer = sqlite3_value_int64(x);
        break;
      case SQLITE_FLOAT:
        v.kind = SqlValue::Kind::real;
        v.real = sqlite3_value_double(x);
        if (m_places != nullptr) v.real = at_declared_places(v.real, m_places[i]);
        break;
      case SQLITE_NULL:
        break;
      default: {
        v.kind = SqlValue::Kind::text;
        const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(x));
        const int bytes = sqlite3_value_bytes(x);
        if (p) v.text = std::string_view(p, static_cast<std::size_t>(bytes));
      }
    }
    return v;
  }

 private:
  friend class Cursor;
  Value kept_value(std::size_t i) const;
  sqlite3_stmt* m_stmt = nullptr;
  const Row* m_row = nullptr;  // a row the cursor read ahead (see drain())
  // Each column's declared places, -1 for none; null when no column has any.
  const std::int8_t* m_places = nullptr;
};

// DECLARE c CURSOR FOR …; OPEN c; FETCH c INTO …; CLOSE c. The cursor keeps
// its own prepared statement, so other statements may run while it is open.
// A failed OPEN leaves the cursor failed: its first FETCH gives -1 with the
// OPEN's code and text. Destroying an open cursor closes it, so a cursor
// that lives in a script call is closed however the call ends.
class Cursor {
 public:
  Cursor(Transaction& transaction, std::string sql);
  ~Cursor();
  Cursor(const Cursor&) = delete;
  Cursor& operator=(const Cursor&) = delete;

  long open(const Params& params = {});
  // 0 sets `targets` to the row (nulls included); 100 and -1 leave them.
  long fetch(Row& targets);
  // The same, the row read in place.
  long fetch(FetchedRow& row);
  // -1 (and no harm) for a cursor that is not open.
  long close();
  bool is_open() const;

 private:
  friend class Transaction;
  long run_open(const Params& params);
  void close_silently();
  void drain();

  Transaction& m_tx;
  std::string m_sql;
  struct State;
  std::unique_ptr<State> m_state;
};

// PREPARE SQLSA FROM :text; EXECUTE SQLSA USING :p…. The text goes through
// the dialect translator.
class DynamicStatement {
 public:
  explicit DynamicStatement(Transaction& transaction);
  ~DynamicStatement();
  DynamicStatement(const DynamicStatement&) = delete;
  DynamicStatement& operator=(const DynamicStatement&) = delete;

  long prepare(std::string_view text);
  long execute(const Params& params);

 private:
  Transaction& m_tx;
  std::string m_sql;
  bool m_prepared = false;
};

}  // namespace fin::host::sql
