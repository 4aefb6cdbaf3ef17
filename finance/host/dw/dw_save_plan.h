// What a DataWindow's update writes and what each row must pass: the plan
// that DataWindow::update() (dw_update.cpp) carries out through its port.
//
// A step is one statement for one row: a DELETE for each deleted row, by
// its key; then, row after row of the primary buffer and then the filter
// buffer, an INSERT for a new row and an UPDATE for a changed one, found by
// its key and by the values the columns it writes held when they were
// read. Before any step runs, no written cell may hold what its column
// cannot keep; each step must change a row, and the plan says what it
// means when one changes none.
//
// Internal to the DataWindow's source files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "finance/host/dw/db_port.h"
#include "finance/host/dw/layout.h"
#include "finance/host/dw/row_store.h"

namespace fin::host::dw::save {

// Why an update failed: the error, the statement that met it (empty when
// none did), and the row: its buffer and its number there, from 1.
struct Failure {
  DbError error;
  std::string sql;
  Buffer buffer = Buffer::Primary;
  int64_t row = 0;
};

// One statement text, with ":p1", ":p2", … for a row's values: the written
// columns' cells, then the key columns' original values (a null key is
// matched by IS NULL and takes none), then the written columns' original
// values (likewise). Its text depends only on that shape, so the rows of a
// save share a few statements.
struct Statement {
  std::string sql;
  std::string shape;         // see SavePlan::statement_for()
  std::vector<int> columns;  // the written columns, in parameter order
  std::vector<int> keys;     // the key columns bound after them
  std::vector<int> held;     // then the written columns' original values
  size_t values = 0;         // the parameters: the three lists' sizes summed
};

// One statement for one row.
struct Step {
  enum class Kind {
    remove,   // a deleted row, by its key
    insert,   // a new row
    update,   // a changed row, by its key and what it was read with
    refused,  // a row the table cannot be written for (SavePlan::refusal())
  };
  Kind kind = Kind::refused;
  Buffer buffer = Buffer::Primary;
  int64_t row = 0;                       // in its buffer, from 1
  uint32_t id = 0;                       // in the store
  const Statement* statement = nullptr;  // null when refused
};

// A SELECT that reads what the row of an update that found no row holds
// in the written columns an amount or date of the window cannot read.
struct Probe {
  std::string sql;
  SqlParams params;
  std::vector<int> columns;  // the columns it reads, in its order
};

// REQUIRES: the layout and the store outlive the plan, and the store does
// not change while the plan is walked.
class SavePlan {
 public:
  SavePlan(const LayoutDef& layout, const RowStore& store);
  SavePlan(const SavePlan&) = delete;
  SavePlan& operator=(const SavePlan&) = delete;

  // The check before anything is written: the first new or changed row
  // whose written cell holds what its column cannot keep (a text longer
  // than the column, a number beyond the digits it keeps exactly).
  std::optional<Failure> value_beyond_its_column() const;

  // The next step, in the order they run; false past the last.
  bool next(Step& step);

  // The row's cells for the parameters of `s`, from `to` on: bound where
  // they lie, not copied.
  void fill(const Statement& s, uint32_t id, const PackedCell** to) const {
    const StoredRow& r = m_store.row(id);
    for (int c : s.columns) *to++ = &r.packed(c);
    for (int k : s.keys) *to++ = &m_store.original_cell(id, k);
    for (int c : s.held) *to++ = &m_store.original_cell(id, c);
  }

  // Why a refused step cannot be written.
  Failure refusal(const Step& step) const;
  // What a step that changed no row means: an insert stored nothing (a
  // trigger of the database dropped it); a delete or an update found its
  // row no more, someone changed or deleted it since it was retrieved, or,
  // `skipped`, its row is still there as it was read: nobody changed it,
  // the database skipped the write itself (a trigger that ignores the
  // statement).
  DbError changed_none(const Step& step, bool skipped = false) const;
  // The probe that looks for the row of a delete or update that changed no
  // row as its statement did (`values` the statement's parameters); none
  // for an insert.
  std::optional<Probe> skipped_probe(const Step& step, const PackedCell* const* values) const;
  // An update that found no row may have met a row still there whose
  // written amount or date holds what its column cannot read (put there by
  // another program): it read as null, and no save finds the row by that.
  // The probe reads such values of the row; none when the update writes no
  // amount or date.
  std::optional<Probe> unreadable_probe(const Step& step) const;
  // The failure a probe's row shows, naming the column and the row; none
  // when every value it read is one the column reads.
  std::optional<DbError> unreadable(const Step& step, const Probe& probe,
                                    const FetchedCells& found) const;

  // The identity column (its value is the database's), -1 for none.
  int identity() const { return m_identity; }

 private:
  // The columns of `among` (ascending) that a changed row changed: the
  // row's flags below StoredRow::kLowColumns are read as one word.
  struct Among {
    uint64_t low = 0;       // the columns below StoredRow::kLowColumns, as bits
    std::vector<int> high;  // the others
    explicit Among(const std::vector<int>& columns);
  };
  template <class F>
  static void each_changed(const StoredRow& r, const Among& among, F&& f);
  const std::vector<int>& written_by(const StoredRow& r);
  Statement make(const std::vector<int>& written, uint32_t key_row, bool insert) const;
  Statement& statement_for(uint32_t id, const std::vector<int>& written);
  bool has_shape_of(const Statement& s, uint32_t id, const std::vector<int>& written) const;

  // A value its column cannot hold, found where the cell lies.
  struct Limit {
    int column;
    bool text;
    size_t length;  // text: code-page-936 bytes
    int digits;     // number: integer digits kept
    int places;     // number: places kept
  };
  // The failure of a cell found beyond its column's limit.
  Failure beyond(const StoredRow& r, const Limit& l, Buffer b, int64_t row) const;

  const LayoutDef& m_layout;
  const std::vector<ColumnDef>& m_cols;
  const RowStore& m_store;
  std::vector<int> m_keys;      // the key columns
  std::vector<int> m_inserted;  // the columns written: updatable, not the identity
  int m_identity = -1;
  std::vector<std::string> m_key_names;
  std::vector<std::string> m_db_names;  // a written column's name in the table
  std::vector<Limit> m_limits;
  std::vector<int> m_limit_at;  // a column's limit, -1 none
  Among m_limited{{}};          // the written columns with a limit
  Among m_written_columns{{}};

  // The statements made so far: an UPDATE's or DELETE's by its shape, the
  // INSERT once.
  std::map<std::string, Statement> m_shapes;
  std::optional<Statement> m_insert;
  Statement* m_previous = nullptr;  // the statement of the row before
  std::string m_shape;              // scratch of statement_for()
  std::vector<int> m_written;       // scratch of written_by()

  // Where next() is: the buffer (deleted, primary, filter), its rows and
  // the row.
  size_t m_buffer = 0;
  const std::vector<uint32_t>* m_ids = nullptr;
  size_t m_at = 0;
};

}  // namespace fin::host::dw::save
