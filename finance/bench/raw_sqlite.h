// The raw side of a benchmark: the same statements a window runs, through a
// plain SQLite connection with nothing of the host between, so that what
// the host adds shows beside them. Connections with the host's collation,
// functions and journal settings; statements prepared once and kept, as the
// host keeps its own; and the database work every bill window shares (its
// number drawn, its approval).
#pragma once

#include <sqlite3.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fin::bench {

// A plain SQLite connection on `path` with the host's collation and
// functions, the transaction's journal settings and SQLite's own page
// cache (as a plain program has it), for measuring what the
// same statements cost without the host. The caller closes it with
// close_raw_connection (a plain sqlite3_close fails while kept statements
// are open on it).
sqlite3* open_raw_connection(const std::string& path);
// Finalizes the statements kept on `db` (kept_raw) and closes it.
void close_raw_connection(sqlite3* db);
// Empties the page cache of every raw connection open: a run after it
// reads its pages anew, as a connection just opened does, and pays for its
// own cache (what a check or a put-back read on the connection before it
// is not left resident for it).
void release_raw_caches();
// `text` prepared on `db`; nullptr where SQLite refuses it (its step then
// fails). The caller finalizes it.
sqlite3_stmt* prepare_raw(sqlite3* db, const char* text);
// `text` prepared on `db` at its first use and kept with the connection
// after, found again by its text and reset, as the host's transaction keeps
// the statements it runs. close_raw_connection finalizes it.
sqlite3_stmt* kept_raw(sqlite3* db, const char* text);
// Steps `st` to its end with every column of every row read; the rows.
long step_all(sqlite3_stmt* st);

// The host's statements for every bill: a number drawn (the code of its
// kind and branch, the day), and the operator's grant read (the operator,
// the bill's name, the right).
constexpr const char* kDrawNumber =
    "INSERT INTO t_system_sheetno (c_code, c_date, c_seq) VALUES (:code, :period, 1) ON "
    "CONFLICT (c_code, c_date) DO UPDATE SET c_seq = c_seq + 1";
constexpr const char* kGrantRead =
    "SELECT count(*) FROM t_system_grant WHERE c_operation_id = :op "
    "AND (c_bill_name = :bill OR upper(c_bill_name) = 'ALL') "
    "AND (trim(c_right) = :right OR upper(trim(c_right)) = 'ALL')";

// A bill's database work through SQLite alone, as the host does it for every
// bill window. The statements that failed, each.
//
// The number `bill` drawn: the counter of its kind and branch for its day.
long raw_draw_number(sqlite3* db, std::string_view bill);
// The approval of `bill` in `table` by operator 0012: the operator's grant
// to approve `bill_name` read (the statement kept, as the host keeps it),
// the approval statement (exactly one bill approved) and the commit. Begins
// a transaction unless one is open.
long raw_approve(sqlite3* db, std::string_view table, std::string_view bill_name,
                 std::string_view bill);
// The grant read of an approval: whether operator 0012 may approve
// `bill_name`.
bool raw_approval_granted(sqlite3* db, std::string_view bill_name);

// Column i of the current row as a view of SQLite's own text ("" for a
// null), valid until the next step or reset.
inline std::string_view column_view(sqlite3_stmt* st, int i) {
  const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
  return p ? std::string_view(p, static_cast<size_t>(sqlite3_column_bytes(st, i)))
           : std::string_view();
}

// A text kept in its row, up to N bytes, as a program that knows its
// schema's widths keeps it: no allocation a row, a row copied as plain
// bytes. A longer text is refused, never cut, so a row holds a text whole
// or not at all. Null until assigned.
template <size_t N>
class FixedText {
 public:
  static_assert(N < 256);
  // Whether `s` fits; a text that does not leaves the value null.
  bool assign(std::string_view s) {
    if (s.size() > N) {
      m_size = kNull;
      return false;
    }
    // An empty view may carry no pointer at all, and memcpy's source must
    // be one even for no bytes.
    if (!s.empty()) std::memcpy(m_data, s.data(), s.size());
    m_size = static_cast<unsigned char>(s.size());
    return true;
  }
  void set_null() { m_size = kNull; }
  bool is_null() const { return m_size == kNull; }
  // The text ("" for a null).
  std::string_view view() const { return {m_data, is_null() ? size_t{0} : size_t{m_size}}; }
  bool operator==(std::string_view s) const { return !is_null() && view() == s; }

 private:
  static constexpr unsigned char kNull = 255;
  char m_data[N];
  unsigned char m_size = kNull;
};

// Binding, stepping and reading a statement that the caller does not own
// (one kept on its connection by kept_raw, or a Stmt's): the raw sides' one
// way to do each, so that a row costs the SQLite calls it needs and no
// allocation.
class StmtRef {
 public:
  explicit StmtRef(sqlite3_stmt* st) : m_st(st) {}

  // Binds parameter i (from 1); the text is kept by the caller until the step.
  StmtRef& text(int i, std::string_view s) {
    sqlite3_bind_text(m_st, i, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
    return *this;
  }
  StmtRef& text(int i, const char* s) {
    sqlite3_bind_text(m_st, i, s, -1, SQLITE_STATIC);
    return *this;
  }
  // The text, or null where there is none.
  StmtRef& opt_text(int i, const std::optional<std::string>& s) {
    return s ? text(i, *s) : null(i);
  }
  // A kept text, or null.
  template <size_t N>
  StmtRef& text(int i, const FixedText<N>& t) {
    return t.is_null() ? null(i) : text(i, t.view());
  }
  // Binds the parameter `name` (":name").
  StmtRef& named(const char* name, const char* s) {
    return text(sqlite3_bind_parameter_index(m_st, name), s);
  }
  StmtRef& num(int i, double v) {
    sqlite3_bind_double(m_st, i, v);
    return *this;
  }
  // A number, or null where there is none.
  StmtRef& num(int i, std::optional<double> v) { return v ? num(i, *v) : null(i); }
  StmtRef& null(int i) {
    sqlite3_bind_null(m_st, i);
    return *this;
  }
  // The next row of a query.
  bool row() { return sqlite3_step(m_st) == SQLITE_ROW; }
  // Runs a write (or a query to its end) and makes it ready for the next
  // run; whether it succeeded.
  bool run() {
    int rc = SQLITE_ROW;
    while (rc == SQLITE_ROW) rc = sqlite3_step(m_st);
    sqlite3_reset(m_st);
    return rc == SQLITE_DONE;
  }
  // Runs an insert as run() does, with the new row's identity in `id`
  // where it succeeded.
  bool insert(sqlite3_int64& id) {
    if (!run()) return false;
    id = sqlite3_last_insert_rowid(sqlite3_db_handle(m_st));
    return true;
  }
  void reset() { sqlite3_reset(m_st); }

  // Column i of the current row: a view of SQLite's own text ("" for a
  // null), valid until the next step; whether it is null; as a number.
  std::string_view view(int i) const { return column_view(m_st, i); }
  bool is_null(int i) const { return sqlite3_column_type(m_st, i) == SQLITE_NULL; }
  // Column i into a kept text (null for a null); whether it fitted.
  template <size_t N>
  bool read(int i, FixedText<N>& out) const {
    if (is_null(i)) {
      out.set_null();
      return true;
    }
    return out.assign(view(i));
  }
  // Columns first, first + 1, … into kept texts ("" for a null); whether
  // each fitted (those after one that did not are left as they were).
  template <class... Texts>
  bool texts(int first, Texts&... out) const {
    return (out.assign(view(first++)) && ...);
  }
  std::string str(int i) const { return std::string(view(i)); }
  std::optional<std::string> opt(int i) const {
    if (is_null(i)) return std::nullopt;
    return str(i);
  }
  double num(int i) const { return sqlite3_column_double(m_st, i); }
  sqlite3_stmt* get() const { return m_st; }

 protected:
  sqlite3_stmt* m_st = nullptr;
};

// `text` kept on `db` (kept_raw), its bindings cleared.
inline StmtRef kept(sqlite3* db, const char* text) { return StmtRef(kept_raw(db, text)); }

// A statement prepared on a plain connection, finalized when it goes.
class Stmt : public StmtRef {
 public:
  Stmt(sqlite3* db, const char* text) : StmtRef(prepare_raw(db, text)) {}
  ~Stmt() { sqlite3_finalize(m_st); }
  Stmt(const Stmt&) = delete;
  Stmt& operator=(const Stmt&) = delete;
};

// Every row of the query `st` read into `rows` (emptied first, its storage
// kept), one element each: `read(st, row)` reads the current row into the
// new element and says whether its texts fitted. The rows whose texts did
// not fit.
template <class Row, class Read>
long read_rows(StmtRef st, std::vector<Row>& rows, Read read) {
  rows.clear();
  long failed = 0;
  while (st.row()) {
    if (!read(st, rows.emplace_back())) ++failed;
  }
  st.reset();
  return failed;
}

// Runs `text` on `db`; whether it succeeded.
// A total of amounts as a plain program keeps money: whole units of the
// columns' fourth place. A double added to 400,000 times drifts in the fourth
// place (10,560,000.0001 for 400,000 lines of 26.40), where the window's
// decimals add up exactly; each amount added is one of four places.
class MoneyTotal {
 public:
  MoneyTotal& operator=(double v) {
    m_units = std::llround(v * 1e4);
    return *this;
  }
  MoneyTotal& operator+=(double amount) {
    m_units += std::llround(amount * 1e4);
    return *this;
  }
  operator double() const { return static_cast<double>(m_units) / 1e4; }

 private:
  int64_t m_units = 0;
};

inline bool exec(sqlite3* db, const char* text) {
  return sqlite3_exec(db, text, nullptr, nullptr, nullptr) == SQLITE_OK;
}

}  // namespace fin::bench
