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
// of `sqlca` (operation log, drawn counters), each committed on its own:
// through `sqlca`'s connection while that is idle, through a second
// connection on the same file while `sqlca` runs a statement. When `sqlca`
// holds uncommitted writes, such a write is queued and performed as soon as
// `sqlca`'s transaction ends; a drawn counter value is kept in memory at
// once, so the caller has it immediately and the next draw goes past it.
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
#include "finance/host/sql/statement_io.h"
#include "finance/host/sql/status.h"

namespace fin::host::sql {

// Rows of a query with their column names and declared types ("" for an
// expression column).
struct ResultSet {
  std::vector<std::string> names;
  std::vector<std::string> decltypes;
  std::vector<Row> rows;
};

class Cursor;
class DynamicStatement;

namespace detail {
// What the transaction asks of an open cursor (see Cursor): to read the
// rest of its rows ahead before the transaction takes the write lock, and to
// close when the transaction ends, without touching the status fields.
class OpenCursor {
 public:
  virtual void drain() = 0;
  virtual void close_silently() = 0;

 protected:
  ~OpenCursor() = default;
};
}  // namespace detail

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
  // Writes a caller set out to make were not carried out (see
  // Transaction::report_not_done): `what` names them, `why` is the failure.
  virtual void not_done(std::string_view /*what*/, const SqlStatus& /*why*/) {}
};
class SchemaRegistry;
struct DemoOptions;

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
  // Gives the writer connection's pages and the allocator's free memory
  // back to the system. The session's connection keeps its page cache,
  // which SQLite bounds (about 2 MB): a bill closed and opened again finds
  // the pages it used last.
  void release_memory();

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
  // the rows it changed itself; the rows its triggers wrote are not counted.
  long execute(std::string_view sql, const Params& params = {});

  // execute(sql, values) for a text run row after row with values read
  // where the caller keeps them (a save binding each row's cells): the
  // values go to the cached statement directly, with no Params in between,
  // whether an observer listens or not. The same statement, status fields,
  // changed rows, errors and observer record as execute() with the values
  // as Params. REQUIRES: every text of `values` stays as it is until the
  // call returns.
  long execute_values(std::string_view sql, const std::vector<BoundValue>& values);

  // The same with no list of values at all: `put(binder)` puts the `count`
  // values in order, each straight from where it lies. An observer hears
  // the statement after it ran, its values put a second time, into Params.
  // REQUIRES: `put` puts exactly `count` values, the same each time it is
  // called, and every text it puts stays as it is until the call returns.
  template <class Put>
  long execute_bound(std::string_view sql, std::size_t count, Put&& put) {
    return run_execute_bound(sql, count, [&put](ValueBinder& b) { put(b); });
  }
  // execute_bound() of one text for rows 0 … rows-1 in turn, row i's values
  // put by put(i, binder): it stops at the first row that fails or changes
  // no row, and returns how many rows ran before it, each changing a row.
  // The status is the last run's. An observer hears each row that ran (the
  // one that stopped them too) after it ran, as execute_bound() tells one.
  template <class Put>
  std::size_t execute_bound_rows(std::string_view sql, std::size_t count, std::size_t rows,
                                 Put&& put) {
    return run_execute_bound_rows(sql, count, rows,
                                  [&put](std::size_t i, ValueBinder& b) { put(i, b); });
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

  // The one report of writes that did not happen: a layer above that set
  // out to carry out writes (a bill's save, approval or delete, a
  // DataWindow's update) and stopped short of their commit, for whatever
  // reason, tells it here. `what` names the writes ("the save of the
  // bill"), `why` says what stopped them. Only the observer hears it; the
  // status fields stay as they are.
  void report_not_done(std::string_view what, const SqlStatus& why) {
    if (m_observer) m_observer->not_done(what, why);
  }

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
  // rule checked here cannot be undone by another session meanwhile. A
  // lock not taken (held elsewhere past the wait, a read-only file) is told
  // to the observer as a failed BEGIN IMMEDIATE.
  long lock_for_write();

  // Runs `hook` once, the next time this connection is about to take the
  // write lock of a transaction: after every read before it, before any of
  // its writes. A test puts another session's commit exactly there.
  void before_next_write_lock(std::function<void()> hook);

  // The observer told of every statement, commit, rollback and independent
  // write from now on; nullptr for none. It hears what ran and chooses
  // nothing of how it runs. REQUIRES: it outlives its use here.
  void set_observer(TransactionObserver* observer) { m_observer = observer; }

  // The runs of execute_bound() and execute_bound_rows() that reached their
  // statement, and the rows they ran in all (the one that stopped a run
  // included): which way a caller's writes went (a save's changed rows of
  // one text go many rows a run), for a test to tell.
  struct BoundWrites {
    std::uint64_t runs = 0;
    std::uint64_t rows = 0;
  };
  const BoundWrites& bound_writes() const { return m_bound_writes; }

  // Independent writer. Neither call touches `sqlca`'s status fields.
  SqlStatus independent_execute(std::string_view sql, const Params& params);
  // Draws the next value of a counter kept in a table row: `read` selects
  // the stored value (one integer column) of the row that the `key` values
  // name, no row counting as 0; `store` stores a value, its parameters the
  // key values and then the value. The value drawn is one more than both the
  // stored one and the last drawn here for the same `store` and key. Stored
  // at once, the read and the store are one write-locked transaction of the
  // independent writer, so two sessions never draw the same value; else the
  // store is queued (the rule above) and the value is the caller's at once.
  SqlStatus draw_counter(std::string_view read, std::string_view store, const Params& key,
                         long& value);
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
  std::size_t run_execute_bound_rows(std::string_view sql, std::size_t count, std::size_t rows,
                                     const std::function<void(std::size_t, ValueBinder&)>& put);
  // The statement of a bound text, prepared, checked and reset; null with the
  // status set when it cannot run so.
  sqlite3_stmt* bound_statement(std::string_view sql, std::size_t count);
  template <class Put>
  long bind_and_step(sqlite3_stmt* stmt, const Put& put);
  template <class Put>
  const Params& kept_values(const Put& put);
  template <class Put>
  void tell_bound(std::string_view sql, const Put& put);
  long step_write(sqlite3_stmt* stmt);
  long run_query(std::string_view sql, const Params& params, ResultSet& out);
  long run_commit();
  long run_rollback();
  void observe(TransactionObserver::StatementKind kind, std::string_view sql, const Params& params,
               long rows);
  // For cursors: the connection (null when not connected), a number that
  // changes with each connect (a statement prepared on an earlier
  // connection is gone), and what must precede a statement's first step
  // (the write lock for a write, see Impl::before).
  sqlite3* connection() const;
  int connection_epoch() const;
  SqlStatus before_step(sqlite3_stmt* stmt);
  void register_cursor(detail::OpenCursor* cursor);
  void unregister_cursor(detail::OpenCursor* cursor);
  void close_all_cursors();
  void end_transaction_hooks();

  std::unique_ptr<Impl> m_impl;
  SqlStatus m_status;
  bool m_has_writes = false;
  TransactionObserver* m_observer = nullptr;
  BoundWrites m_bound_writes;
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
