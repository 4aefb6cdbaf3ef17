// Cursors: OPEN runs the query at once, so that its errors belong to OPEN;
// FETCH reads the statement's current row in place, or a row read ahead
// once the cursor was drained for the transaction's write lock.
#include "finance/host/sql/cursor.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "finance/host/sql/statement_io.h"

namespace fin::host::sql {

using detail::db_error;
using detail::read_row;

FetchedRow::Value FetchedRow::kept_value(std::size_t i) const {
  return detail::view_of((*m_row)[i]);
}

FetchedBatch::FetchedBatch(std::size_t columns)
    : m_columns(columns), m_values(kRows * columns), m_texts(4096) {}

std::size_t FetchedBatch::take(Cursor& cursor, long& rc) {
  FetchedRow row;
  std::size_t taken = 0, used = 0;
  while (taken < kRows && (rc = cursor.fetch(row)) == 0) {
    const std::size_t first = taken * m_columns;
    for (std::size_t c = 0; c < m_columns; ++c) {
      BoundValue& v = m_values[first + c];
      v = row.value(c);
      if (v.kind != SqlValue::Kind::text || v.text.empty()) continue;
      if (v.text.size() > m_texts.size() - used) grow(first + c, used, used + v.text.size());
      char* const at = m_texts.data() + used;
      std::memcpy(at, v.text.data(), v.text.size());
      v.text = std::string_view(at, v.text.size());
      used += v.text.size();
    }
    ++taken;
  }
  return taken;
}

void FetchedBatch::grow(std::size_t values, std::size_t used, std::size_t bytes) {
  std::vector<char> bigger(std::max(2 * m_texts.size(), bytes));
  std::memcpy(bigger.data(), m_texts.data(), used);
  // Every text of the batch so far lies in the buffer: each is viewed again
  // where it is copied to.
  for (std::size_t i = 0; i < values; ++i) {
    BoundValue& v = m_values[i];
    if (v.kind == SqlValue::Kind::text && !v.text.empty())
      v.text = std::string_view(bigger.data() + (v.text.data() - m_texts.data()), v.text.size());
  }
  m_texts.swap(bigger);
}

struct Cursor::State {
  enum class Phase { closed, open, failed };
  Phase phase = Phase::closed;
  sqlite3_stmt* stmt = nullptr;
  SqlStatus failure;             // why OPEN or a FETCH failed
  int pending_rc = SQLITE_DONE;  // result of the step done at OPEN, not yet fetched
  bool pending = false;
  int epoch = 0;                    // of the connection `stmt` was prepared on
  std::vector<std::int8_t> places;  // of `stmt`'s columns (see declared_places)
  std::size_t columns = 0;          // how many columns `stmt` gives
  // After drain(): the remaining rows, then end of rows or a failure.
  bool drained = false;
  std::vector<Row> rows;
  std::size_t next = 0;
  bool drain_failed = false;
};

void Cursor::drain() {
  State& s = *m_state;
  if (s.phase != State::Phase::open || s.drained) return;
  int rc = s.pending ? s.pending_rc : sqlite3_step(s.stmt);
  s.pending = false;
  while (rc == SQLITE_ROW) {
    s.rows.emplace_back();
    read_row(s.stmt, s.rows.back());
    rc = sqlite3_step(s.stmt);
  }
  if (rc != SQLITE_DONE) {
    s.drain_failed = true;
    s.failure = db_error(m_tx.connection());
  }
  sqlite3_reset(s.stmt);
  s.drained = true;
  s.next = 0;
}

Cursor::Cursor(Transaction& transaction, std::string sql)
    : m_tx(transaction), m_sql(std::move(sql)), m_state(std::make_unique<State>()) {}

Cursor::~Cursor() {
  close_silently();
  if (m_state->stmt) sqlite3_finalize(m_state->stmt);
}

bool Cursor::is_open() const { return m_state->phase == State::Phase::open; }

void Cursor::close_silently() {
  if (m_state->phase != State::Phase::closed) {
    if (m_state->stmt) {
      sqlite3_reset(m_state->stmt);
      sqlite3_clear_bindings(m_state->stmt);
    }
    m_state->phase = State::Phase::closed;
    m_state->pending = false;
    m_state->drained = false;
    m_state->drain_failed = false;
    m_state->rows.clear();
    m_tx.unregister_cursor(this);
  }
}

long Cursor::open(const Params& params) {
  long rc = run_open(params);
  m_tx.observe(TransactionObserver::StatementKind::cursor, m_sql, params, -1);
  return rc;
}

long Cursor::run_open(const Params& params) {
  if (m_state->phase == State::Phase::open)
    return m_tx.set_status(SqlStatus::error(kErrCursorOpen, "cursor is already open"));
  close_silently();
  sqlite3* const db = m_tx.connection();
  const int epoch = m_tx.connection_epoch();
  SqlStatus st = SqlStatus::success();
  if (m_state->stmt && m_state->epoch != epoch) {
    sqlite3_finalize(m_state->stmt);  // prepared on a connection since closed
    m_state->stmt = nullptr;
  }
  if (!db) {
    st = db_error(nullptr);
  } else if (!m_state->stmt) {
    m_state->epoch = epoch;
    if (sqlite3_prepare_v2(db, m_sql.c_str(), static_cast<int>(m_sql.size()), &m_state->stmt,
                           nullptr) != SQLITE_OK) {
      st = db_error(db);
      m_state->stmt = nullptr;
    } else if (!m_state->stmt) {
      st = SqlStatus::error(kErrNullStatement, "empty statement");
    } else {
      m_state->places = detail::declared_places(m_state->stmt);
    }
  }
  if (st.ok()) st = detail::bind_params(db, m_state->stmt, params);
  if (st.ok()) st = m_tx.before_step(m_state->stmt);
  if (st.ok()) {
    // Run the query now so that its errors belong to OPEN.
    m_state->pending_rc = sqlite3_step(m_state->stmt);
    m_state->pending = true;
    // Counted after the step, which prepares the statement anew where the
    // schema changed.
    m_state->columns = static_cast<std::size_t>(sqlite3_column_count(m_state->stmt));
    if (m_state->pending_rc != SQLITE_ROW && m_state->pending_rc != SQLITE_DONE) {
      st = db_error(db);
      sqlite3_reset(m_state->stmt);
      m_state->pending = false;
    }
  }
  m_tx.register_cursor(this);
  if (!st.ok()) {
    m_state->phase = State::Phase::failed;
    m_state->failure = st;
    return m_tx.set_status(std::move(st));
  }
  m_state->phase = State::Phase::open;
  return m_tx.set_status(SqlStatus::success());
}

long Cursor::fetch(Row& targets) {
  FetchedRow row;
  const long rc = fetch(row);
  if (rc != kSqlOk) return rc;
  if (row.m_row)
    targets = *row.m_row;
  else
    read_row(row.m_stmt, targets);
  return rc;
}

long Cursor::fetch(FetchedRow& row) {
  switch (m_state->phase) {
    case State::Phase::closed:
      return m_tx.set_status(SqlStatus::error(kErrCursorNotOpen, "cursor is not open"));
    case State::Phase::failed:
      return m_tx.set_status(m_state->failure);
    case State::Phase::open:
      break;
  }
  if (m_state->drained) {
    if (m_state->next < m_state->rows.size()) {
      row.m_stmt = nullptr;
      row.m_row = &m_state->rows[m_state->next++];
      row.m_size = row.m_row->size();
      return m_tx.set_success();
    }
    if (m_state->drain_failed) {
      m_state->phase = State::Phase::failed;
      return m_tx.set_status(m_state->failure);
    }
    return m_tx.set_status(SqlStatus::not_found());
  }
  int rc;
  if (m_state->pending) {
    rc = m_state->pending_rc;
    m_state->pending = false;
  } else {
    rc = sqlite3_step(m_state->stmt);
  }
  if (rc == SQLITE_ROW) {
    row.m_stmt = m_state->stmt;
    row.m_row = nullptr;
    row.m_places = m_state->places.empty() ? nullptr : m_state->places.data();
    row.m_size = m_state->columns;
    return m_tx.set_success();
  }
  if (rc == SQLITE_DONE) {
    m_state->pending = true;  // stay at the end: later fetches give 100 again
    m_state->pending_rc = SQLITE_DONE;
    return m_tx.set_status(SqlStatus::not_found());
  }
  SqlStatus st = db_error(m_tx.connection());
  m_state->phase = State::Phase::failed;
  m_state->failure = st;
  return m_tx.set_status(std::move(st));
}

long Cursor::close() {
  if (m_state->phase != State::Phase::open) {
    close_silently();
    return m_tx.set_status(SqlStatus::error(kErrCursorNotOpen, "cursor is not open"));
  }
  close_silently();
  return m_tx.set_status(SqlStatus::success());
}

}  // namespace fin::host::sql
