// What the DataWindow engine needs of a database transaction.
//
// The engine does not talk to the database itself: retrieve and update go
// through this port, which the SQL component's transaction object implements
// (an adapter binds `sqlca`). Every value reaches the database as a bound
// parameter; statement texts carry ":name" placeholders only.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "finance/host/dw/item.h"
#include "finance/host/dw/row_memory.h"

namespace fin::host::dw {

using SqlParams = std::vector<std::pair<std::string, Item>>;  // ":name" → value

struct DbError {
  long long code = 0;  // the database's error code (sqldbcode)
  std::string text;    // its error text (sqlerrtext)
};

// What an update reports of a row that another session changed or deleted
// since it was retrieved; the save and the delete of a bill report a bill
// gone meanwhile in the same words.
inline constexpr std::string_view kRowChangedText = "row changed or deleted since it was retrieved";
// What an update reports of a row it found as it was retrieved and still
// did not write: the database skipped the statement (a trigger ignored it).
inline constexpr std::string_view kRowSkippedText =
    "row not written: the database skipped the write (a trigger)";

// The column a fetched value is read into (see cell_from_integer()).
struct CellType {
  ColType type = ColType::Char;
  int scale = 0;
};

// The rows of a SELECT: `width` cells a row, row after row, in blocks of
// whole rows. A block is filled in place and never reallocated, so the
// cells can stay where they were read; blocks handed in empty are filled
// first, which lets a caller read into the memory of an earlier read.
struct FetchedCells {
  size_t width = 0;
  size_t rows = 0;
  std::vector<row_memory::Block> blocks;
  // The long texts of the cells, which a store reading the rows takes over.
  TextArena texts;

  // Cell `column` (from 0) of row `row` (from 0).
  Item at(size_t row, size_t column) const {
    for (const auto& b : blocks) {
      const size_t n = b.size() / width;
      if (row < n) return b[row * width + column].get();
      row -= n;
    }
    return blocks.back().back().get();  // REQUIRES: row < rows, column < width
  }
};

// Values given in the order of ":p1", ":p2", … as those named parameters.
inline SqlParams named_in_order(const std::vector<const PackedCell*>& values) {
  SqlParams params;
  params.reserve(values.size());
  for (size_t i = 0; i < values.size(); ++i)
    params.emplace_back("p" + std::to_string(i + 1), values[i]->get());
  return params;
}

class DbPort {
 public:
  virtual ~DbPort() = default;
  // Runs a SELECT. Without `types` a row's cells come raw (null, long, double
  // or text), one a column of the statement. With `types` a row has one cell
  // a type, read into a cell of that column (see cell_from_integer()): a
  // column of the statement past them is left out, one missing is null.
  // false on error (see last_error()).
  virtual bool select(const std::string& sql, const SqlParams& params,
                      const std::vector<CellType>& types, FetchedCells& out) = 0;
  // Runs INSERT/UPDATE/DELETE; `changed` gets the number of rows changed.
  virtual bool execute(const std::string& sql, const SqlParams& params, long long& changed) = 0;
  // The same for a text whose parameters are ":p1", ":p2", … in the order
  // they appear, `values[i]` going to ":p<i+1>": a save runs a few such texts
  // row after row. This one names the values and runs execute(); a port may
  // bind them straight from the cells instead.
  virtual bool execute_in_order(const std::string& sql,
                                const std::vector<const PackedCell*>& values, long long& changed) {
    return execute(sql, named_in_order(values), changed);
  }
  // The same text for `rows` rows in turn, row i's values the `per_row`
  // cells from values[i * per_row]: it stops at the first row that fails
  // (`failed`) or changes no row, and returns how many rows ran before it.
  // This one runs execute_in_order() row by row; a port may run the rows
  // from one step to the next.
  virtual size_t execute_rows_in_order(const std::string& sql,
                                       const std::vector<const PackedCell*>& values, size_t per_row,
                                       size_t rows, bool& failed) {
    failed = false;
    std::vector<const PackedCell*> row(per_row);
    for (size_t i = 0; i < rows; ++i) {
      std::copy_n(values.begin() + static_cast<std::ptrdiff_t>(i * per_row), per_row, row.begin());
      long long changed = 0;
      if (!execute_in_order(sql, row, changed)) failed = true;
      if (failed || changed == 0) return i;
    }
    return rows;
  }
  // The identity value of the last INSERT on this connection.
  virtual long long last_identity() = 0;
  // Savepoints (nested inside the caller's transaction).
  virtual bool savepoint(const std::string& name) = 0;
  virtual bool release(const std::string& name) = 0;
  virtual bool rollback_to(const std::string& name) = 0;
  virtual DbError last_error() const = 0;
  // The engine detected an error itself (a text too long for its column, an
  // UPDATE that found no row): the transaction records it as its last error.
  virtual void set_error(const DbError& e) = 0;
  // An update stopped short of writing all its rows and took back what it
  // wrote (`what` names it: "the update of d_x"): the transaction's one
  // report of writes that did not happen. Called before the update tells
  // its error (dberror), so that what the window shows of it comes after.
  virtual void update_not_done(const std::string& /*what*/, const DbError& /*why*/) {}
};

}  // namespace fin::host::dw
