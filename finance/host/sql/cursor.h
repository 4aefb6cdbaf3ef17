// Cursors over the transaction object, and the row a cursor hands out in
// place. Every call of a cursor sets its transaction's status fields and
// returns the new `sqlcode`, as the transaction's own calls do; COMMIT,
// ROLLBACK and disconnecting close every open cursor.
#pragma once

#include <sqlite3.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "finance/host/sql/transaction.h"

namespace fin::host::sql {

// A fetched row read where it lies, without copying its values: valid until
// the cursor's next fetch or close.
class FetchedRow {
 public:
  // A column's value: its kind and, of the kind, the value (a blob reads as
  // text, as a fetch into a Row reads it).
  using Value = BoundValue;

  // The row's columns (a statement's count, kept when it was opened).
  std::size_t size() const { return m_size; }
  // Inline, into the caller too: a fetch reads every column of every row
  // through it.
  [[gnu::always_inline]] Value value(std::size_t i) const {
    int places;
    Value v = stored_value(i, places);
    if (places >= 0 && v.kind == SqlValue::Kind::real) v.real = at_declared_places(v.real, places);
    return v;
  }
  // The same, a real as the database keeps it, `places` the places its
  // column declares (-1 for none, or where they were applied already): a
  // caller making a decimal of it rounds and converts in one step.
  [[gnu::always_inline]] Value stored_value(std::size_t i, int& places) const {
    places = -1;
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
        if (m_places != nullptr) places = m_places[i];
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
  std::size_t m_size = 0;
  // Each column's declared places, -1 for none; null when no column has any.
  const std::int8_t* m_places = nullptr;
};

// DECLARE c CURSOR FOR …; OPEN c; FETCH c INTO …; CLOSE c. The cursor keeps
// its own prepared statement, so other statements may run while it is open.
// A failed OPEN leaves the cursor failed: its first FETCH gives -1 with the
// OPEN's code and text. Destroying an open cursor closes it, so a cursor
// that lives in a script call is closed however the call ends.
class Cursor final : private detail::OpenCursor {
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
  long run_open(const Params& params);
  // Closes without touching the status fields (the transaction ending).
  void close_silently() override;
  // Reads the rest of the rows into memory and lets the read snapshot go, so
  // that the transaction can take its write lock; fetches go on handing out
  // the rows read.
  void drain() override;

  Transaction& m_tx;
  std::string m_sql;
  struct State;
  std::unique_ptr<State> m_state;
};

// A cursor's rows read a few dozen at a time, each row's values copied and
// its texts into the batch's own buffer, for a caller that does much with
// each row: SQLite's code then runs over many rows in a row and the
// caller's over as many, where row by row each evicted the other from the
// processor's instruction cache. No row is left read in place between two
// takes, so the caller may run any statement while it works on a batch.
class FetchedBatch {
 public:
  static constexpr std::size_t kRows = 32;

  // Rows of `columns` columns (a row's first ones, when it has more).
  explicit FetchedBatch(std::size_t columns);

  // Fetches up to kRows rows from `cursor` and keeps them; `rc` becomes
  // what the last fetch gave (0: the batch is full, more may follow; 100:
  // no more rows; -1: a fetch failed, the rows before it kept). Returns how
  // many rows were taken. The rows stay as they are until the next take.
  std::size_t take(Cursor& cursor, long& rc);

  // Row `r` of those taken: its values, column by column.
  const BoundValue* row(std::size_t r) const { return m_values.data() + r * m_columns; }

 private:
  // Makes room for `bytes` bytes of texts, of which `used` are the texts
  // of the batch's first `values` values.
  void grow(std::size_t values, std::size_t used, std::size_t bytes);

  std::size_t m_columns;
  std::vector<BoundValue> m_values;  // kRows rows of m_columns values
  std::vector<char> m_texts;         // the texts the values view
};

}  // namespace fin::host::sql
