// The transaction object over SQLite: statement cache, the lazy
// transaction, dynamic statements and the independent writer. Cursors are
// in cursor.cpp, binding and reading rows in statement_io.cpp.
#include "finance/host/sql/transaction.h"

#include <malloc.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <map>
#include <memory>
#include <utility>

#include "finance/host/sql/dialect.h"
#include "finance/host/sql/host_functions.h"
#include "finance/host/sql/statement_io.h"
#include "finance/host/value/bounded_cache.h"

namespace fin::host::sql {

using detail::bind_params;
using detail::count_error;
using detail::db_error;
using detail::read_row;
using detail::TextBinding;

namespace {

constexpr std::size_t kCacheLimit = 128;

// The pages a save's savepoint keeps to undo its writes (a page each for a
// stored bill's lines changed in place) stay in a statement journal in
// memory whatever its size, where SQLite writes one past 64 KB out to a
// temporary file. Set as the library loads, before any connection opens;
// should SQLite be running already, each connection keeps its temporary
// storage in memory instead. Either way no result changes, only where those
// pages are kept.
const bool kJournalsInMemory = sqlite3_config(SQLITE_CONFIG_STMTJRNL_SPILL, -1) == SQLITE_OK;

// A prepared statement, finalized when it leaves the statement cache.
struct Finalize {
  void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
};
using Prepared = std::unique_ptr<sqlite3_stmt, Finalize>;

// A SAVEPOINT opens a span of writes: it counts as the first write, so the
// transaction (and its write lock) begins before it, not inside it.
bool is_savepoint(sqlite3_stmt* stmt) {
  const char* sql = sqlite3_sql(stmt);
  while (sql && std::isspace(static_cast<unsigned char>(*sql))) ++sql;
  return sql && sqlite3_strnicmp(sql, "savepoint", 9) == 0;
}

bool writes(sqlite3_stmt* stmt) { return !sqlite3_stmt_readonly(stmt) || is_savepoint(stmt); }

bool is_word(std::string_view text, std::string_view word) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
    text.remove_prefix(1);
  while (!text.empty() &&
         (std::isspace(static_cast<unsigned char>(text.back())) || text.back() == ';'))
    text.remove_suffix(1);
  if (text.size() != word.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != word[i]) return false;
  return true;
}

// COMMIT or ROLLBACK written out as a statement; a save's INSERT row after
// row is told from them by its first letter.
bool is_control(std::string_view text) {
  std::size_t first = 0;
  while (first < text.size() &&
         (text[first] == ' ' || (text[first] >= '\t' && text[first] <= '\r')))
    ++first;
  if (first == text.size()) return false;
  const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(text[first])));
  if (c != 'c' && c != 'r') return false;
  return is_word(text, "commit") || is_word(text, "rollback");
}

sqlite3* open_connection(const std::string& path, int busy_ms,
                         const std::function<std::string()>* clock, SqlStatus& status) {
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(
      path.c_str(), &db,
      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_URI, nullptr);
  if (rc == SQLITE_OK) {
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, busy_ms);
    rc = detail::register_host_functions(db, clock);
  }
  if (rc == SQLITE_OK)
    rc = sqlite3_exec(db, detail::kConnectionSettings, nullptr, nullptr, nullptr);
  if (rc == SQLITE_OK && !kJournalsInMemory)
    rc = sqlite3_exec(db, detail::kTempStoreInMemory, nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) {
    status = db ? db_error(db) : SqlStatus::error(rc, sqlite3_errstr(rc));
    sqlite3_close_v2(db);
    return nullptr;
  }
  status = SqlStatus::success();
  return db;
}

}  // namespace

struct Transaction::Impl {
  sqlite3* db = nullptr;
  sqlite3* writer = nullptr;
  std::string path;
  Options options;
  bool in_txn = false;
  int epoch = 0;  // counts connects, so cursors can tell a new connection
  std::vector<detail::OpenCursor*> cursors;
  std::function<std::string()> clock;
  // Prepared statements by their text, looked up without copying it.
  TextCache<Prepared> cache{kCacheLimit};
  Row select_row;      // scratch of select_into
  Params values_copy;  // scratch of execute_bound
  struct Queued {
    std::string sql;
    Params params;
  };
  std::vector<Queued> queue;
  // The last value draw_counter gave for a counter (its store text, then
  // its key values as text): the next draw goes past it even while its
  // store waits in the queue.
  std::map<std::vector<std::string>, long> drawn;
  std::function<void()> before_lock;  // once, see before_next_write_lock

  ~Impl() { close(); }

  // The entry of the last look-up: an update runs one text row after row.
  const std::string* last_key = nullptr;
  sqlite3_stmt* last_stmt = nullptr;
  // Whether last_stmt was reset after its last step (by step_write), so
  // that the next use need not reset it again.
  bool last_reset = false;
  // Whether last_stmt last ran through execute_bound with as many values as
  // it takes, and is no transaction control: run again with as many, it
  // needs neither check again.
  bool last_bound = false;
  std::size_t last_bound_count = 0;
  // The statement whose bindings are those of bind number held_serial, put
  // by bind_and_step; null once anything else may have bound it.
  sqlite3_stmt* held_stmt = nullptr;
  std::uint64_t held_serial = 0;
  std::uint64_t binds = 0;  // bind_and_step's count

  void clear_cache() {
    cache.clear();
    last_key = nullptr;
    last_stmt = nullptr;
    last_reset = false;
    last_bound = false;
    held_stmt = nullptr;
  }

  // last_stmt, when it is `sql` and last ran through execute_bound with
  // `count` values; else null.
  sqlite3_stmt* bound_again(std::string_view sql, std::size_t count) {
    if (!last_bound || last_bound_count != count || *last_key != sql) return nullptr;
    if (!std::exchange(last_reset, false)) sqlite3_reset(last_stmt);
    return last_stmt;
  }

  void close() {
    clear_cache();
    if (db) sqlite3_close_v2(db);
    if (writer) sqlite3_close_v2(writer);
    db = writer = nullptr;
    in_txn = false;
  }

  // A cached prepared statement, reset and with its bindings cleared.
  sqlite3_stmt* prepare(std::string_view sql, SqlStatus& status) {
    // Its caller binds it afresh.
    held_stmt = nullptr;
    if (last_key != nullptr && *last_key == sql) {
      if (!std::exchange(last_reset, false)) sqlite3_reset(last_stmt);
      return last_stmt;
    }
    last_reset = false;
    last_bound = false;
    if (auto* cached = cache.find_entry(sql)) {
      sqlite3_reset(cached->second.get());
      last_key = &cached->first;
      last_stmt = cached->second.get();
      return last_stmt;
    }
    std::string key(sql);
    sqlite3_stmt* stmt = nullptr;
    const char* tail = nullptr;
    if (sqlite3_prepare_v2(db, key.c_str(), static_cast<int>(key.size()), &stmt, &tail) !=
        SQLITE_OK) {
      status = db_error(db);
      return nullptr;
    }
    if (stmt == nullptr) {
      status = SqlStatus::error(kErrNullStatement, "empty statement");
      return nullptr;
    }
    while (tail && *tail && std::isspace(static_cast<unsigned char>(*tail))) ++tail;
    if (tail && *tail && *tail != ';') {
      sqlite3_finalize(stmt);
      status = SqlStatus::error(kErrNullStatement, "one statement expected");
      return nullptr;
    }
    // A full cache empties itself: the statements it held are finalized,
    // and last_key is set to the new entry below.
    last_key = &cache.put(std::move(key), Prepared(stmt)).first;
    last_stmt = stmt;
    return stmt;
  }

  // The first write of a transaction begins it with the write lock taken at
  // once; reads run on their own until then (each sees the latest commit,
  // as the dialect's read-committed default does).
  //
  // An open cursor holds a read snapshot; a write lock cannot be taken on a
  // snapshot that another session has since moved past. So before the write
  // lock, open cursors read the rest of their rows into memory and let their
  // snapshot go; they go on handing out the rows they had.
  SqlStatus before(sqlite3_stmt* stmt) {
    if (in_txn || !writes(stmt)) return SqlStatus::success();
    return take_write_lock();
  }

  SqlStatus take_write_lock() {
    if (in_txn) return SqlStatus::success();
    for (detail::OpenCursor* c : cursors) c->drain();
    if (before_lock) std::exchange(before_lock, nullptr)();
    if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
      return db_error(db);
    in_txn = true;
    return SqlStatus::success();
  }

  // A statement ready to step: prepared (from the cache), its values bound,
  // and the transaction begun when it writes. nullptr with `status` set on
  // any failure.
  sqlite3_stmt* start(std::string_view sql, const Params& params, SqlStatus& status) {
    sqlite3_stmt* stmt = prepare(sql, status);
    if (!stmt) return nullptr;
    // Each caller steps and resets the statement before it returns.
    status = bind_params(db, stmt, params, TextBinding::borrowed);
    if (status.ok()) status = before(stmt);
    return status.ok() ? stmt : nullptr;
  }

  // After an error SQLite may have rolled the transaction back on its own.
  void sync_txn_state() {
    if (in_txn && sqlite3_get_autocommit(db)) in_txn = false;
  }

  // Whether `db` runs no statement and has no transaction open.
  bool idle() const {
    if (in_txn || !sqlite3_get_autocommit(db)) return false;
    for (sqlite3_stmt* s = sqlite3_next_stmt(db, nullptr); s; s = sqlite3_next_stmt(db, s))
      if (sqlite3_stmt_busy(s)) return false;
    return true;
  }

  // The connection an independent write goes through. While `db` is idle a
  // write of its own commits at once, as independent of a later transaction
  // as the writer's, and keeps `db`'s page cache, which SQLite drops whole
  // at the next read after another connection's commit. Otherwise the
  // writer, opened at its first use; null, with `status` set, when that fails.
  sqlite3* independent_connection(SqlStatus& status) {
    if (idle()) return db;
    if (!writer) writer = open_connection(path, options.busy_timeout_ms, &clock, status);
    return writer;
  }

  SqlStatus run_on_writer(const std::string& sql, const Params& params, long* changes) {
    SqlStatus st;
    sqlite3* c = independent_connection(st);
    return c ? run_on(c, sql, params, changes) : st;
  }

  static SqlStatus run_on(sqlite3* c, const std::string& sql, const Params& params, long* changes) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(c, sql.c_str(), static_cast<int>(sql.size()), &stmt, nullptr) !=
        SQLITE_OK)
      return db_error(c);
    SqlStatus st = bind_params(c, stmt, params);
    if (st.ok()) {
      int rc;
      while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
      }
      if (rc != SQLITE_DONE) st = db_error(c);
      if (changes) *changes = sqlite3_changes(c);
    }
    sqlite3_finalize(stmt);
    return st;
  }

  void flush_queue() {
    std::vector<Queued> q;
    q.swap(queue);
    for (auto& item : q) (void)run_on_writer(item.sql, item.params, nullptr);
  }
};

Transaction::Transaction() : m_impl(std::make_unique<Impl>()) {}

Transaction::~Transaction() { (void)disconnect(); }

long Transaction::set_status(SqlStatus status) {
  m_status = std::move(status);
  return m_status.sqlcode;
}

long Transaction::connect(const std::string& path, const Options& options) {
  if (m_impl->db) (void)disconnect();
  // An in-memory database gets a name of its own so that the independent
  // writer's connection reaches the same database.
  static std::atomic<int> memory_count{0};
  m_impl->path = path == ":memory:"
                     ? "file:fin_host_mem_" + std::to_string(::getpid()) + "_" +
                           std::to_string(++memory_count) + "?mode=memory&cache=shared"
                     : path;
  m_impl->options = options;
  SqlStatus st;
  ++m_impl->epoch;
  m_impl->db = open_connection(m_impl->path, options.busy_timeout_ms, &m_impl->clock, st);
  return set_status(std::move(st));
}

long Transaction::disconnect() {
  if (!m_impl->db) return set_status(SqlStatus::success());
  close_all_cursors();
  if (m_impl->in_txn) sqlite3_exec(m_impl->db, "ROLLBACK", nullptr, nullptr, nullptr);
  m_impl->in_txn = false;
  m_has_writes = false;
  m_impl->flush_queue();
  m_impl->close();
  return set_status(SqlStatus::success());
}

bool Transaction::connected() const { return m_impl->db != nullptr; }

void Transaction::release_memory() {
  if (m_impl->db == nullptr) return;
  // The writer's pages are the counters and the log: nothing to keep.
  if (m_impl->writer != nullptr) sqlite3_db_release_memory(m_impl->writer);
  malloc_trim(0);
}
const std::string& Transaction::path() const { return m_impl->path; }

void Transaction::observe(TransactionObserver::StatementKind kind, std::string_view sql,
                          const Params& params, long rows) {
  if (m_observer) m_observer->statement(kind, sql, params, m_status, m_status.ok() ? rows : 0);
}

long Transaction::select_into(std::string_view sql, const Params& params, Row& targets) {
  long rc = run_select_into(sql, params, targets);
  observe(TransactionObserver::StatementKind::select, sql, params, rc == kSqlOk ? 1 : 0);
  return rc;
}

long Transaction::run_select_into(std::string_view sql, const Params& params, Row& targets) {
  if (!m_impl->db) return set_status(db_error(nullptr));
  SqlStatus st;
  sqlite3_stmt* stmt = m_impl->start(sql, params, st);
  if (!stmt) return set_status(std::move(st));
  int rc = sqlite3_step(stmt);
  if (rc == SQLITE_DONE) {
    sqlite3_reset(stmt);
    return set_status(SqlStatus::not_found());
  }
  if (rc != SQLITE_ROW) {
    st = db_error(m_impl->db);
    sqlite3_reset(stmt);
    m_impl->sync_txn_state();
    return set_status(std::move(st));
  }
  // Read into the row kept for this; on success it trades storage with the
  // targets, so look-ups row after row allocate nothing.
  Row& row = m_impl->select_row;
  read_row(stmt, row);
  rc = sqlite3_step(stmt);
  if (rc == SQLITE_ROW) {
    st = SqlStatus::error(kErrMoreThanOneRow, "select returned more than one row");
  } else if (rc != SQLITE_DONE) {
    st = db_error(m_impl->db);
  } else {
    targets.swap(row);
    st = SqlStatus::success();
  }
  sqlite3_reset(stmt);
  return set_status(std::move(st));
}

long Transaction::execute(std::string_view sql, const Params& params) {
  if (m_impl->db && is_control(sql)) return is_word(sql, "commit") ? commit() : rollback();
  long rc = run_execute(sql, params);
  observe(TransactionObserver::StatementKind::execute, sql, params, m_status.sqlnrows);
  return rc;
}

long Transaction::run_execute(std::string_view sql, const Params& params) {
  if (!m_impl->db) return set_status(db_error(nullptr));
  SqlStatus st;
  sqlite3_stmt* stmt = m_impl->start(sql, params, st);
  if (!stmt) return set_status(std::move(st));
  return step_write(stmt);
}

long Transaction::execute_values(std::string_view sql, const std::vector<BoundValue>& values) {
  return execute_bound(sql, values.size(), [&values](ValueBinder& b) {
    for (const BoundValue& v : values) b.value(v);
  });
}

long Transaction::run_execute_bound(std::string_view sql, std::size_t count,
                                    const std::function<void(ValueBinder&)>& put) {
  // A save runs one text line after line: from its second line on, the
  // statement goes straight from its last step to its next bind. The fewer
  // places a line passes through between two steps, the more of SQLite's
  // own code stays in the processor's cache.
  sqlite3_stmt* stmt = m_impl->bound_again(sql, count);
  if (stmt == nullptr) {
    // Transaction control takes the values as Params.
    if (m_impl->db && is_control(sql)) return execute(sql, kept_values(put));
    stmt = bound_statement(sql, count);
  }
  if (stmt != nullptr) {
    ++m_bound_writes.runs;
    ++m_bound_writes.rows;
    bind_and_step(stmt, put);
  }
  if (m_observer) tell_bound(sql, put);
  return m_status.sqlcode;
}

std::size_t Transaction::run_execute_bound_rows(
    std::string_view sql, std::size_t count, std::size_t rows,
    const std::function<void(std::size_t, ValueBinder&)>& put) {
  std::size_t done = 0;
  auto changed_a_row = [this](long rc) { return rc == kSqlOk && m_status.sqlnrows != 0; };
  // Transaction control: each row as its own run.
  if (m_impl->db && is_control(sql)) {
    while (done < rows && changed_a_row(run_execute_bound(
                              sql, count, [&put, done](ValueBinder& b) { put(done, b); })))
      ++done;
    return done;
  }
  // The rows go from one step to the next bind with nothing between: the
  // caller made every row's values ready before. An observer hears each
  // row after it ran, and chooses nothing of how it runs.
  sqlite3_stmt* stmt = m_impl->bound_again(sql, count);
  if (stmt == nullptr && (stmt = bound_statement(sql, count)) == nullptr) {
    // The first row could not run: heard as it would have run alone.
    if (m_observer && rows > 0) tell_bound(sql, [&put](ValueBinder& b) { put(0, b); });
    return 0;
  }
  ++m_bound_writes.runs;
  // Each step leaves the statement reset for the next row's values; `told`
  // follows each row (the rows run alike whether it tells anyone).
  auto run_rows = [&](auto&& told) {
    while (done < rows) {
      const long rc = bind_and_step(stmt, [&put, done](ValueBinder& b) { put(done, b); });
      told(done);
      if (!changed_a_row(rc)) break;
      ++done;
    }
  };
  if (m_observer == nullptr)
    run_rows([](std::size_t) {});
  else
    run_rows([&](std::size_t i) { tell_bound(sql, [&put, i](ValueBinder& b) { put(i, b); }); });
  // Every row before the one that stopped them, and that one.
  m_bound_writes.rows += done < rows ? done + 1 : done;
  return done;
}

sqlite3_stmt* Transaction::bound_statement(std::string_view sql, std::size_t count) {
  if (!m_impl->db) {
    set_status(db_error(nullptr));
    return nullptr;
  }
  SqlStatus st;
  sqlite3_stmt* stmt = m_impl->prepare(sql, st);
  if (!stmt) {
    set_status(std::move(st));
    return nullptr;
  }
  // Each caller steps and resets the statement before it returns.
  const int expected = sqlite3_bind_parameter_count(stmt);
  if (expected != static_cast<int>(count)) {
    set_status(count_error(expected, count));
    return nullptr;
  }
  m_impl->last_bound = true;
  m_impl->last_bound_count = count;
  return stmt;
}

// The values put into a statement prepared (and reset), the transaction
// begun when it writes, and the statement stepped.
template <class Put>
long Transaction::bind_and_step(sqlite3_stmt* stmt, const Put& put) {
  ValueBinder b(stmt, true);
  b.numbered(++m_impl->binds, stmt == m_impl->held_stmt ? m_impl->held_serial : 0);
  put(b);
  if (b.failure() != SQLITE_OK) {
    m_impl->held_stmt = nullptr;  // bound in part
    return set_status(db_error(m_impl->db));
  }
  m_impl->held_stmt = stmt;
  m_impl->held_serial = b.serial();
  if (!m_impl->in_txn) {
    SqlStatus st = m_impl->before(stmt);
    if (!st.ok()) return set_status(std::move(st));
  }
  return step_write(stmt);
}

// The values `put` puts, kept as Params (their storage reused call after
// call).
template <class Put>
const Params& Transaction::kept_values(const Put& put) {
  Params& params = m_impl->values_copy;
  ValueBinder kept(params);
  put(kept);
  params.resize(static_cast<std::size_t>(kept.count()));
  return params;
}

// The observer told of a statement run from values put in place, after it
// ran: the values put again, into Params, and the status the run left.
template <class Put>
void Transaction::tell_bound(std::string_view sql, const Put& put) {
  observe(TransactionObserver::StatementKind::execute, sql, kept_values(put), m_status.sqlnrows);
}

// Steps a statement prepared, bound and begun: the rest of execute().
long Transaction::step_write(sqlite3_stmt* stmt) {
  SqlStatus st;
  bool changes = writes(stmt);
  // The rows of the statement alone, not those its triggers wrote: an
  // audit trigger that writes a row of its own and then skips the statement
  // (RAISE(IGNORE)) changed rows, but the statement wrote nothing. SQLite's
  // own count of the statement is left as it was by a statement that is no
  // INSERT, UPDATE or DELETE (DDL, transaction control): such a one changed
  // no row, which the total shows unmoved.
  const sqlite3_int64 before_total = sqlite3_total_changes64(m_impl->db);
  int rc;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
  }
  if (rc != SQLITE_DONE) {
    st = db_error(m_impl->db);
    sqlite3_reset(stmt);
    m_impl->sync_txn_state();
    if (!m_impl->in_txn) m_has_writes = false;
    return set_status(std::move(st));
  }
  sqlite3_reset(stmt);
  if (stmt == m_impl->last_stmt) m_impl->last_reset = true;
  if (changes) m_has_writes = true;
  // Transaction control written out in SQL ("begin transaction", "commit
  // transaction") moves the state the same way the calls do.
  bool autocommit = sqlite3_get_autocommit(m_impl->db) != 0;
  if (m_impl->in_txn == autocommit) {
    m_impl->in_txn = !autocommit;
    if (autocommit) {
      close_all_cursors();
      end_transaction_hooks();
    } else {
      m_has_writes = true;
    }
  }
  set_success();
  if (sqlite3_total_changes64(m_impl->db) != before_total)
    m_status.sqlnrows = static_cast<long>(sqlite3_changes64(m_impl->db));
  return kSqlOk;
}

long Transaction::execute_immediate(std::string_view text) {
  Translation t = translate(text);
  if (!t.ok) return set_status(SqlStatus::error(kErrTranslate, t.error));
  return execute(t.text);
}

long Transaction::query(std::string_view sql, const Params& params, ResultSet& out) {
  long rc = run_query(sql, params, out);
  observe(TransactionObserver::StatementKind::select, sql, params,
          static_cast<long>(out.rows.size()));
  return rc;
}

long Transaction::run_query(std::string_view sql, const Params& params, ResultSet& out) {
  if (!m_impl->db) return set_status(db_error(nullptr));
  SqlStatus st;
  sqlite3_stmt* stmt = m_impl->start(sql, params, st);
  if (!stmt) return set_status(std::move(st));
  ResultSet rs;
  int n = sqlite3_column_count(stmt);
  for (int i = 0; i < n; ++i) {
    rs.names.emplace_back(sqlite3_column_name(stmt, i));
    const char* d = sqlite3_column_decltype(stmt, i);
    rs.decltypes.emplace_back(d ? d : "");
  }
  int rc;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    rs.rows.emplace_back();
    read_row(stmt, rs.rows.back());
  }
  if (rc != SQLITE_DONE) {
    st = db_error(m_impl->db);
    sqlite3_reset(stmt);
    m_impl->sync_txn_state();
    return set_status(std::move(st));
  }
  sqlite3_reset(stmt);
  if (!sqlite3_stmt_readonly(stmt)) m_has_writes = true;
  out = std::move(rs);
  return set_status(SqlStatus::success());
}

long Transaction::query_translated(std::string_view text, ResultSet& out) {
  Translation t = translate(text);
  if (!t.ok) return set_status(SqlStatus::error(kErrTranslate, t.error));
  return query(t.text, {}, out);
}

std::int64_t Transaction::last_insert_id() const {
  return m_impl->db ? sqlite3_last_insert_rowid(m_impl->db) : 0;
}

void Transaction::end_transaction_hooks() {
  m_has_writes = false;
  m_impl->flush_queue();
}

long Transaction::commit() {
  long rc = run_commit();
  if (m_observer) m_observer->commit(m_status);
  return rc;
}

long Transaction::run_commit() {
  if (!m_impl->db) return set_status(db_error(nullptr));
  close_all_cursors();
  if (m_impl->in_txn) {
    if (sqlite3_exec(m_impl->db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
      SqlStatus st = db_error(m_impl->db);
      m_impl->sync_txn_state();
      if (!m_impl->in_txn) end_transaction_hooks();
      return set_status(std::move(st));
    }
    m_impl->in_txn = false;
  }
  end_transaction_hooks();
  return set_status(SqlStatus::success());
}

long Transaction::rollback() {
  long rc = run_rollback();
  if (m_observer) m_observer->rollback(m_status);
  return rc;
}

long Transaction::run_rollback() {
  if (!m_impl->db) return set_status(db_error(nullptr));
  close_all_cursors();
  SqlStatus st = SqlStatus::success();
  if (m_impl->in_txn) {
    if (sqlite3_exec(m_impl->db, "ROLLBACK", nullptr, nullptr, nullptr) != SQLITE_OK)
      st = db_error(m_impl->db);
    m_impl->sync_txn_state();
    m_impl->in_txn = !sqlite3_get_autocommit(m_impl->db);
  }
  if (!m_impl->in_txn) end_transaction_hooks();
  return set_status(std::move(st));
}

void Transaction::set_server_clock(std::function<std::string()> clock) {
  m_impl->clock = std::move(clock);
}

long Transaction::lock_for_write() {
  if (!m_impl->db) return set_status(db_error(nullptr));
  SqlStatus st = m_impl->take_write_lock();
  // Held, the lock counts as a write: the independent writer queues behind
  // it instead of waiting for it.
  if (st.ok()) m_has_writes = true;
  const long rc = set_status(std::move(st));
  if (rc != kSqlOk) observe(TransactionObserver::StatementKind::execute, "BEGIN IMMEDIATE", {}, 0);
  return rc;
}

void Transaction::before_next_write_lock(std::function<void()> hook) {
  m_impl->before_lock = std::move(hook);
}

std::string Transaction::server_now() const {
  return m_impl->clock ? m_impl->clock() : detail::local_now();
}

SqlStatus Transaction::independent_execute(std::string_view sql, const Params& params) {
  if (!m_impl->db) return db_error(nullptr);
  if (m_has_writes) {
    m_impl->queue.push_back({std::string(sql), params});
    if (m_observer) m_observer->independent_write(sql, params, SqlStatus::success(), true);
    return SqlStatus::success();
  }
  long changes = 0;
  SqlStatus st = m_impl->run_on_writer(std::string(sql), params, &changes);
  if (st.ok()) st.sqlnrows = changes;
  if (m_observer) m_observer->independent_write(sql, params, st, false);
  return st;
}

SqlStatus Transaction::draw_counter(std::string_view read, std::string_view store,
                                    const Params& key, long& value) {
  if (!m_impl->db) return db_error(nullptr);
  std::vector<std::string> drawn_key{std::string(store)};
  for (const SqlValue& v : key) drawn_key.push_back(v.to_text());
  sqlite3* w = nullptr;
  {
    SqlStatus st;
    w = m_impl->independent_connection(st);
    if (!w) return st;
  }
  bool direct = !m_has_writes;
  if (direct && sqlite3_exec(w, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
    return db_error(w);
  long stored = 0;
  sqlite3_stmt* stmt = nullptr;
  SqlStatus st = SqlStatus::success();
  if (sqlite3_prepare_v2(w, read.data(), static_cast<int>(read.size()), &stmt, nullptr) !=
      SQLITE_OK) {
    st = db_error(w);
  } else {
    st = bind_params(w, stmt, key);
    int rc = st.ok() ? sqlite3_step(stmt) : SQLITE_DONE;
    if (rc == SQLITE_ROW)
      stored = static_cast<long>(sqlite3_column_int64(stmt, 0));
    else if (rc != SQLITE_DONE)
      st = db_error(w);
  }
  sqlite3_finalize(stmt);
  if (!st.ok()) {
    if (direct) sqlite3_exec(w, "ROLLBACK", nullptr, nullptr, nullptr);
    return st;
  }
  long next = std::max(stored, m_impl->drawn[drawn_key]) + 1;
  Params store_params = key;
  store_params.push_back(SqlValue::integer(next));
  if (direct) {
    st = Impl::run_on(w, std::string(store), store_params, nullptr);
    if (sqlite3_exec(w, st.ok() ? "COMMIT" : "ROLLBACK", nullptr, nullptr, nullptr) != SQLITE_OK &&
        st.ok())
      st = db_error(w);
    if (!st.ok()) {
      sqlite3_exec(w, "ROLLBACK", nullptr, nullptr, nullptr);
      return st;
    }
  } else {
    m_impl->queue.push_back({std::string(store), std::move(store_params)});
  }
  m_impl->drawn[drawn_key] = next;
  value = next;
  return SqlStatus::success();
}

std::size_t Transaction::queued_independent_writes() const { return m_impl->queue.size(); }

sqlite3* Transaction::connection() const { return m_impl->db; }

int Transaction::connection_epoch() const { return m_impl->epoch; }

SqlStatus Transaction::before_step(sqlite3_stmt* stmt) { return m_impl->before(stmt); }

void Transaction::register_cursor(detail::OpenCursor* cursor) { m_impl->cursors.push_back(cursor); }

void Transaction::unregister_cursor(detail::OpenCursor* cursor) {
  auto& v = m_impl->cursors;
  v.erase(std::remove(v.begin(), v.end(), cursor), v.end());
}

void Transaction::close_all_cursors() {
  std::vector<detail::OpenCursor*> open;
  open.swap(m_impl->cursors);
  for (detail::OpenCursor* c : open) c->close_silently();
}

// ---------------------------------------------------------------------------
// DynamicStatement

DynamicStatement::DynamicStatement(Transaction& transaction) : m_tx(transaction) {}
DynamicStatement::~DynamicStatement() = default;

long DynamicStatement::prepare(std::string_view text) {
  m_prepared = false;
  Translation t = translate(text);
  if (!t.ok) return m_tx.set_status(SqlStatus::error(kErrTranslate, t.error));
  if (!m_tx.m_impl->db) return m_tx.set_status(db_error(nullptr));
  SqlStatus st;
  if (!m_tx.m_impl->prepare(t.text, st)) return m_tx.set_status(std::move(st));
  m_sql = std::move(t.text);
  m_prepared = true;
  return m_tx.set_status(SqlStatus::success());
}

long DynamicStatement::execute(const Params& params) {
  if (!m_prepared)
    return m_tx.set_status(SqlStatus::error(kErrNullStatement, "statement is not prepared"));
  return m_tx.execute(m_sql, params);
}

}  // namespace fin::host::sql
