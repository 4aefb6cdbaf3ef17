// The one save path: update() walks the delete buffer, then the primary and
// the filter buffers, and writes each change through one statement builder
// with bound parameters. It runs under a savepoint so that a failure undoes
// its own writes and leaves the caller's transaction as it was.
//
// An UPDATE finds its row by the original key values and by the values the
// columns it writes held when they were read: a row another session changed
// or deleted since then is found no more, and the whole update fails, so no
// save overwrites a change it never saw. A DELETE finds its row by its key.
// An INSERT that stores no row (a trigger of the database dropped it) fails
// the update as well: a header is never kept without the lines saved with it.
// Only the statement's own rows tell that it wrote: a trigger that writes a
// row of its own and skips the statement wrote, but the row was not.
//
// Every failure past the edit's acceptance goes out the same way: the port
// hears first that the update was not done, then the window its error.
#include <bit>
#include <map>
#include <optional>
#include <string>

#include "finance/host/dw/datawindow.h"
#include "finance/host/dw/dw_internal.h"
#include "finance/host/sql/status.h"

namespace fin::host::dw {
namespace {

constexpr long long kTruncatedCode = sql::kErrTruncation;
constexpr long long kRowChangedCode = sql::kErrNotFoundForUpdate;
constexpr long long kOutOfRangeCode = sql::kErrOutOfRange;
constexpr long long kUnreadableCode = sql::kErrUnreadableStored;
constexpr long long kNotInsertedCode = sql::kErrNotInserted;
const char* const kSavepoint = "dw_update";

// Builds INSERT, UPDATE and DELETE texts with ":pN" placeholders.
class StatementBuilder {
 public:
  explicit StatementBuilder(const std::string& table) : m_table(table) {}

  std::string insert(const std::vector<std::string>& cols, const std::vector<Item>& values,
                     SqlParams& params) {
    std::string sql = "INSERT INTO " + m_table + " (";
    std::string vals;
    for (size_t i = 0; i < cols.size(); ++i) {
      if (i) sql += ", ", vals += ", ";
      sql += cols[i];
      vals += bind(values[i], params);
    }
    return sql + ") VALUES (" + vals + ")";
  }

  // A written column as its row held it when it was read.
  struct Held {
    std::string column;
    ColType type;
    int scale;
    Item original;
  };

  std::string update(const std::vector<std::string>& cols, const std::vector<Item>& values,
                     const std::vector<std::string>& keys, const std::vector<Item>& key_values,
                     const std::vector<Held>& held, SqlParams& params) {
    std::string sql = "UPDATE " + m_table + " SET ";
    for (size_t i = 0; i < cols.size(); ++i) {
      if (i) sql += ", ";
      sql += cols[i] + " = " + bind(values[i], params);
    }
    sql += where(keys, key_values, params);
    for (const Held& h : held) sql += " AND " + still_holds(h, params);
    return sql;
  }

  std::string remove(const std::vector<std::string>& keys, const std::vector<Item>& key_values,
                     SqlParams& params) {
    return "DELETE FROM " + m_table + where(keys, key_values, params);
  }

  // A SELECT of `what` from the row of the key values.
  std::string select(const std::string& what, const std::vector<std::string>& keys,
                     const std::vector<Item>& key_values, SqlParams& params) {
    return "SELECT " + what + " FROM " + m_table + where(keys, key_values, params);
  }

 private:
  std::string bind(const Item& v, SqlParams& params) {
    std::string name = "p" + std::to_string(params.size() + 1);
    params.emplace_back(name, v);
    return ":" + name;
  }
  // The column holds the value still, as a column of its type reads it: an
  // amount at the column's places (a stored double's binary noise is no
  // change, nor is a stored 1e-60 that read as zero), a date or date-time by
  // its canonical text (a date column by its day), anything else as it is.
  std::string still_holds(const Held& h, SqlParams& params) {
    if (h.original.is_null()) return h.column + " IS NULL";
    const std::string p = bind(h.original, params);
    switch (h.type) {
      case ColType::Decimal:
        // The plain comparison first: a value this program stored reads
        // back as the very number it wrote, and the function is asked only
        // of one that does not.
        return "(" + h.column + " = " + p + " OR host_dec_eq(" + h.column + ", " + p + ", " +
               std::to_string(h.scale) + "))";
      case ColType::Datetime:
        return "host_dt(" + h.column + ") = host_dt(" + p + ")";
      case ColType::Date:
        return "host_date(" + h.column + ") = host_date(" + p + ")";
      default:
        return h.column + " = " + p;
    }
  }
  std::string where(const std::vector<std::string>& keys, const std::vector<Item>& values,
                    SqlParams& params) {
    std::string sql = " WHERE ";
    for (size_t i = 0; i < keys.size(); ++i) {
      if (i) sql += " AND ";
      sql += values[i].is_null() ? keys[i] + " IS NULL" : keys[i] + " = " + bind(values[i], params);
    }
    return sql;
  }

  std::string m_table;
};

}  // namespace

int DataWindow::update(bool accept, bool resetflag) {
  ChangeCheck check(*this);
  if (!m_layout || !m_port || m_layout->update_table.empty()) return -1;
  if (accept && accepttext() != 1) return -1;
  const auto& cols = m_layout->columns;
  RowStore& st = *m_store;
  // Identity values of an earlier, not yet reset update are discarded.
  st.pending_identity.clear();

  std::vector<int> keys, inserted;
  int identity = -1;
  for (size_t c = 0; c < cols.size(); ++c) {
    if (cols[c].key) keys.push_back(static_cast<int>(c));
    if (cols[c].identity) identity = static_cast<int>(c);
    if (cols[c].updatable && !cols[c].identity) inserted.push_back(static_cast<int>(c));
  }
  std::vector<std::string> key_names;
  for (int k : keys) key_names.push_back(cols[static_cast<size_t>(k)].db_column());

  struct Failure {
    DbError error;
    std::string sql;
    Buffer buffer;
    int64_t row;
  };
  std::optional<Failure> failure;
  auto fail = [&](DbError e, std::string sql, Buffer b, int64_t row) {
    failure = Failure{std::move(e), std::move(sql), b, row};
  };
  // The update gives up: nothing of it stays written (the caller rolled
  // back to its savepoint first, when it had one).
  auto give_up = [&](const DbErrorEvent& e) {
    m_port->update_not_done("the update of " + dataobject(), {e.code, e.text});
    report_db_error(e);
    return -1;
  };

  // A value its column cannot hold fails the update before anything is
  // written: a text longer than the column, a number beyond the digits the
  // column keeps exactly (a total of many lines can get there).
  struct Limit {
    int column;
    bool text;
    size_t length;  // text: code-page-936 bytes
    int digits;     // number: integer digits kept
    int places;     // number: places kept
  };
  std::vector<Limit> limits;
  std::vector<int> limit_at(cols.size(), -1);  // a column's limit
  std::vector<int> limited;                    // the columns with one
  for (int c : inserted) {
    const ColumnDef& col = cols[static_cast<size_t>(c)];
    if (col.type == ColType::Char && col.length > 0)
      limits.push_back({c, true, static_cast<size_t>(col.length), 0, 0});
    else if (col.type == ColType::Decimal)
      limits.push_back({c, false, 0, col.kept_integer_digits(), col.scale});
    else
      continue;
    limit_at[static_cast<size_t>(c)] = static_cast<int>(limits.size() - 1);
    limited.push_back(c);
  }
  // The columns of `among` (ascending) that a changed row changed, each to
  // `f` until it answers true. A line of a stored bill mostly changes one
  // or two of many columns: the row's own flags are read as one word.
  struct Among {
    uint64_t low = 0;       // the columns below StoredRow::kLowColumns, as bits
    std::vector<int> high;  // the others
    explicit Among(const std::vector<int>& columns) {
      for (int c : columns)
        if (c < StoredRow::kLowColumns)
          low |= uint64_t{1} << c;
        else
          high.push_back(c);
    }
  };
  auto each_changed = [](const StoredRow& r, const Among& among, auto&& f) {
    for (uint64_t m = r.modified_low & among.low; m != 0; m &= m - 1)
      if (f(std::countr_zero(m))) return;
    for (int c : among.high)
      if (r.item_modified(c) && f(c)) return;
  };
  const Among limited_columns(limited), written_columns(inserted);
  // Judged where the cell lies; a number of another kind than an amount
  // (an integer, a double) as an item.
  auto beyond = [](const PackedCell& p, const Limit& l) {
    // A character takes no more code-page-936 bytes than UTF-8 bytes, so a
    // text no longer in bytes than the column fits without counting.
    if (l.text) {
      if (!p.is_text()) return false;
      const std::string_view t = p.text();
      return t.size() > l.length && cp936_length(t) > l.length;
    }
    if (p.is_decimal()) return !p.decimal().fits(l.digits, l.places);
    const Item v = p.get();
    if (!v.is_number()) return false;
    const std::optional<CellDecimal> d = v.as_decimal();
    return !d || !d->fits(l.digits, l.places);
  };
  for (Buffer b : {Buffer::Primary, Buffer::Filter}) {
    const auto& ids = st.view(b);
    for (size_t i = 0; i < ids.size() && !failure; ++i) {
      const StoredRow& r = st.row(ids[i]);
      bool is_new = r.status == RowStatus::NewModified;
      if (!is_new && r.status != RowStatus::DataModified) continue;
      // Only a written cell is read.
      auto judged_beyond = [&](const Limit& l) {
        if (!beyond(r.packed(l.column), l)) return false;
        const Item v = r.cell(l.column);
        const std::string text = l.text ? std::string("string would be truncated")
                                        : "数值超出可精确保存的范围（整数最多 " +
                                              std::to_string(l.digits) + " 位，小数最多 " +
                                              std::to_string(l.places) + " 位）：" +
                                              cols[static_cast<size_t>(l.column)].name + " = " +
                                              v.as_text().value_or(std::string());
        fail({l.text ? kTruncatedCode : kOutOfRangeCode, text}, std::string(), b,
             static_cast<int64_t>(i + 1));
        return true;
      };
      if (is_new) {
        for (const Limit& l : limits)
          if (judged_beyond(l)) break;
      } else {
        each_changed(r, limited_columns, [&](int c) {
          return judged_beyond(limits[static_cast<size_t>(limit_at[static_cast<size_t>(c)])]);
        });
      }
    }
  }
  if (failure) {
    m_port->set_error(failure->error);
    return give_up(
        {failure->error.code, failure->error.text, failure->sql, failure->buffer, failure->row});
  }

  if (!m_port->savepoint(kSavepoint)) {
    DbError e = m_port->last_error();
    return give_up({e.code, e.text, "SAVEPOINT", Buffer::Primary, 0});
  }
  // The value as retrieved of cell `c` of row `r`, which the store keeps,
  // as it is kept.
  auto original = [&st](const StoredRow& r, int c) -> const PackedCell& {
    return st.original_cell(static_cast<uint32_t>(&r - st.rows().data()), c);
  };
  StatementBuilder build(m_layout->update_table);
  std::vector<RowStore::PendingIdentity> identities;
  std::vector<std::string> db_names(cols.size());
  for (int c : inserted)
    db_names[static_cast<size_t>(c)] = cols[static_cast<size_t>(c)].db_column();

  // A statement's text depends only on its shape: the columns it writes and,
  // for UPDATE and DELETE, which key values and which original values of
  // the written columns are null. Each shape's text and parameter list are
  // built once per call; a row only puts its values in.
  struct Statement {
    std::string sql;
    std::string shape;                      // as statement_for writes it below
    SqlParams params;                       // ":p1", ":p2", … as the text names them
    std::vector<const PackedCell*> values;  // a row's cells for them, in that order
    std::vector<int> columns;               // the written columns, in parameter order
    std::vector<int> keys;                  // the key columns bound after them
    std::vector<int> held;                  // then the written columns' original values
  };
  auto make = [&](const std::vector<int>& written, const StoredRow* key_row, bool insert) {
    Statement s;
    s.columns = written;
    auto sized = [&s]() -> Statement& {
      s.values.resize(s.params.size());
      return s;
    };
    std::vector<std::string> names;
    std::vector<Item> blanks(written.size());
    for (int c : written) names.push_back(db_names[static_cast<size_t>(c)]);
    if (insert) {
      s.sql = build.insert(names, blanks, s.params);
      return sized();
    }
    std::vector<Item> kv;
    for (int k : keys) {
      kv.push_back(original(*key_row, k).get());
      if (!kv.back().is_null()) s.keys.push_back(k);
    }
    if (written.empty()) {
      s.sql = build.remove(key_names, kv, s.params);
      return sized();
    }
    // A written key column is matched by its original value already.
    std::vector<StatementBuilder::Held> held;
    for (int c : written) {
      const ColumnDef& col = cols[static_cast<size_t>(c)];
      if (col.key) continue;
      held.push_back(
          {db_names[static_cast<size_t>(c)], col.type, col.scale, original(*key_row, c).get()});
      if (!held.back().original.is_null()) s.held.push_back(c);
    }
    s.sql = build.update(names, blanks, key_names, kv, held, s.params);
    return sized();
  };
  // The row's cells for the statement's parameters, from `to` on: they are
  // bound where they lie, not copied.
  auto fill = [&](const Statement& s, const StoredRow& r, const PackedCell** to) {
    for (int c : s.columns) *to++ = &r.packed(c);
    for (int k : s.keys) *to++ = &original(r, k);
    for (int c : s.held) *to++ = &original(r, c);
  };
  auto filled = [&](Statement& s, const StoredRow& r) -> const Statement& {
    fill(s, r, s.values.data());
    return s;
  };
  // Shape of an UPDATE or DELETE: one character per written column (its
  // original null or not) and key. The rows of a save mostly share their
  // shape: a row that has the shape of the statement before takes it
  // without its shape written out or searched for.
  std::map<std::string, Statement> shapes;
  std::string shape;
  Statement* previous = nullptr;
  // A written column's mark and a key's; a column not written is '0'.
  auto written_mark = [&](const StoredRow& r, int c) {
    return original(r, c).is_null() ? '2' : '1';
  };
  auto key_mark = [&](const StoredRow& r, size_t k) {
    return original(r, keys[k]).is_null() ? '1' : '0';
  };
  auto has_shape_of = [&](const Statement& s, const StoredRow& r, const std::vector<int>& written) {
    // As many columns, each written by the statement too ('0' marks one it
    // does not write): the same columns.
    if (s.columns.size() != written.size()) return false;
    for (int c : written)
      if (s.shape[static_cast<size_t>(c)] != written_mark(r, c)) return false;
    for (size_t k = 0; k < keys.size(); ++k)
      if (s.shape[cols.size() + k] != key_mark(r, k)) return false;
    return true;
  };
  auto statement_for = [&](const StoredRow& r, const std::vector<int>& written) -> Statement& {
    if (previous == nullptr || !has_shape_of(*previous, r, written)) {
      shape.assign(cols.size() + keys.size(), '0');
      for (int c : written) shape[static_cast<size_t>(c)] = written_mark(r, c);
      for (size_t k = 0; k < keys.size(); ++k) shape[cols.size() + k] = key_mark(r, k);
      auto it = shapes.find(shape);
      if (it == shapes.end()) {
        it = shapes.emplace(shape, make(written, &r, false)).first;
        it->second.shape = shape;
      }
      previous = &it->second;
    }
    return *previous;
  };
  auto run = [&](const Statement& s, Buffer b, int64_t row, long long& changed) {
    if (m_port->execute_in_order(s.sql, s.values, changed)) return true;
    fail(m_port->last_error(), s.sql, b, row);
    return false;
  };

  // A statement that found its row no more: someone changed or deleted it
  // since it was retrieved, and the whole update fails. A row still there
  // as the statement looked for it (`values` its parameters) was not
  // changed by anyone: the database skipped the write itself (a trigger
  // that ignores the statement), and the failure says so.
  auto row_gone = [&](const Statement& s, const PackedCell* const* values, Buffer b, int64_t row) {
    const size_t where = s.sql.find(" WHERE ");
    FetchedCells found;
    const bool skipped =
        where != std::string::npos &&
        m_port->select(
            "SELECT 1 FROM " + m_layout->update_table + s.sql.substr(where),
            named_in_order(std::vector<const PackedCell*>(values, values + s.values.size())), {},
            found) &&
        found.rows > 0;
    DbError e{kRowChangedCode, std::string(skipped ? kRowSkippedText : kRowChangedText)};
    m_port->set_error(e);
    fail(e, s.sql, b, row);
  };
  // An UPDATE that found no row may have met a row still there whose
  // written amount or date holds what its column cannot read (a text, a
  // blob, a number past the column's digits, put there by another
  // program): it read as null, and no save finds the row by that. Nobody
  // changed the row; the update fails naming the column and the row.
  auto unreadable = [&](const StoredRow& r, const std::vector<int>& written, Buffer b,
                        int64_t row) {
    std::string what;
    std::vector<int> checked;
    for (int c : written) {
      const ColumnDef& col = cols[static_cast<size_t>(c)];
      const std::string& name = db_names[static_cast<size_t>(c)];
      std::string read;
      if (col.type == ColType::Decimal)
        read = "host_dec(" + name + ", " + std::to_string(col.scale) + ")";
      else if (col.type == ColType::Datetime || col.type == ColType::Date)
        read = "host_dt(" + name + ")";
      else
        continue;
      if (!what.empty()) what += ", ";
      what += "CASE WHEN " + name + " IS NOT NULL AND " + read + " IS NULL THEN quote(" + name +
              ") END";
      checked.push_back(c);
    }
    if (checked.empty()) return false;
    SqlParams params;
    std::vector<Item> kv;
    for (int k : keys) kv.push_back(original(r, k).get());
    FetchedCells found;
    if (!m_port->select(build.select(what, key_names, kv, params), params, {}, found) ||
        found.rows == 0)
      return false;
    for (size_t i = 0; i < checked.size(); ++i) {
      const Item& stored = found.at(0, i);
      if (stored.is_null()) continue;
      const ColumnDef& col = cols[static_cast<size_t>(checked[i])];
      DbError e{kUnreadableCode,
                "第 " + std::to_string(row) + " 行 " + col.name + " 在数据库中存的 " +
                    stored.as_text().value_or("") +
                    (col.type == ColType::Decimal ? " 不是本列能存的数值" : " 不是日期") +
                    "，不能保存；请先改正数据库中的这一值。"};
      m_port->set_error(e);
      fail(e, std::string(), b, row);
      return true;
    }
    return false;
  };

  // Deletes first.
  const auto& deleted = st.view(Buffer::Delete);
  if (!deleted.empty() && keys.empty())
    fail({kRowChangedCode, "no key columns to delete by"}, std::string(), Buffer::Delete, 1);
  for (size_t i = 0; i < deleted.size() && !failure; ++i) {
    long long changed = 0;
    const int64_t row = static_cast<int64_t>(i + 1);
    const StoredRow& r = st.row(deleted[i]);
    const Statement& s = filled(statement_for(r, {}), r);
    if (run(s, Buffer::Delete, row, changed) && changed == 0)
      row_gone(s, s.values.data(), Buffer::Delete, row);
  }

  // Rows in a row that update through one statement run together: their
  // values are made ready first, then they go from one step to the next
  // with nothing of the window's between (a few hundred at a time).
  struct Waiting {
    Buffer buffer;
    int64_t row;
    uint32_t id;
  };
  constexpr size_t kRun = 256;
  const Statement* run_of = nullptr;
  std::vector<const PackedCell*> run_values;
  std::vector<Waiting> waiting;
  waiting.reserve(kRun);
  std::vector<int> written;
  auto written_by = [&](const StoredRow& r) -> const std::vector<int>& {
    written.clear();
    each_changed(r, written_columns, [&written](int c) {
      written.push_back(c);
      return false;
    });
    return written;
  };
  auto run_waiting = [&]() {
    if (waiting.empty()) return;
    const Statement& s = *run_of;
    bool failed = false;
    const size_t done =
        m_port->execute_rows_in_order(s.sql, run_values, s.values.size(), waiting.size(), failed);
    if (done < waiting.size()) {
      const Waiting& w = waiting[done];
      if (failed)
        fail(m_port->last_error(), s.sql, w.buffer, w.row);
      else if (const StoredRow& r = st.row(w.id); !unreadable(r, written_by(r), w.buffer, w.row))
        row_gone(s, run_values.data() + done * s.values.size(), w.buffer, w.row);
    }
    waiting.clear();
    run_values.clear();
  };

  std::optional<Statement> insert;
  for (Buffer b : {Buffer::Primary, Buffer::Filter}) {
    const auto& ids = st.view(b);
    for (size_t i = 0; i < ids.size() && !failure; ++i) {
      const StoredRow& r = st.row(ids[i]);
      int64_t row = static_cast<int64_t>(i + 1);
      long long changed = 0;
      if (r.status == RowStatus::NewModified) {
        run_waiting();
        if (failure) break;
        if (!insert) insert = make(inserted, nullptr, true);
        if (!run(filled(*insert, r), b, row, changed)) break;
        if (changed == 0) {
          DbError e{kNotInsertedCode, "row not stored: the insert changed no row"};
          m_port->set_error(e);
          fail(e, insert->sql, b, row);
          break;
        }
        if (identity >= 0) {
          const long long value = m_port->last_identity();
          // The row after the run's last one, taking the value after its
          // last one: the run grows by one.
          RowStore::PendingIdentity* run_so_far = identities.empty() ? nullptr : &identities.back();
          if (run_so_far && run_so_far->id + run_so_far->count == ids[i] &&
              run_so_far->value + run_so_far->count == value)
            ++run_so_far->count;
          else
            identities.push_back({ids[i], identity, value});
        }
      } else if (r.status == RowStatus::DataModified) {
        if (written_by(r).empty()) continue;  // nothing of this table changed
        if (keys.empty()) {
          run_waiting();
          if (!failure)
            fail({kRowChangedCode, "no key columns to update by"}, std::string(), b, row);
          break;
        }
        const Statement& s = statement_for(r, written);
        if (&s != run_of || waiting.size() == kRun) {
          run_waiting();
          if (failure) break;
          run_of = &s;
        }
        const size_t at = run_values.size();
        run_values.resize(at + s.values.size());
        fill(s, r, run_values.data() + at);
        waiting.push_back({b, row, ids[i]});
      }
    }
  }
  if (!failure) run_waiting();

  if (failure) {
    m_port->rollback_to(kSavepoint);
    m_port->release(kSavepoint);
    m_port->set_error(failure->error);
    return give_up(
        {failure->error.code, failure->error.text, failure->sql, failure->buffer, failure->row});
  }
  m_port->release(kSavepoint);
  st.pending_identity = std::move(identities);
  if (resetflag) resetupdate();
  return 1;
}

int DataWindow::resetupdate() {
  ChangeCheck check(*this);
  RowStore& st = *m_store;
  for (const auto& p : st.pending_identity) {
    const ColumnDef& col = m_layout->columns[static_cast<size_t>(p.column)];
    // The cell a retrieve would read the stored identity into; a column
    // that cannot hold it keeps its cell.
    for (uint32_t k = 0; k < p.count; ++k) {
      Item v = cell_from_integer(p.value + k, col.type, col.scale);
      if (!v.is_null()) st.set_cell(p.id + k, p.column, std::move(v), RowPlace::Anywhere);
    }
  }
  st.pending_identity.clear();
  for (Buffer b : {Buffer::Primary, Buffer::Filter})
    for (uint32_t id : st.view(b)) {
      StoredRow& r = st.row(id);
      // A row inserted and never set stays New: it was not written.
      if (r.status == RowStatus::New) continue;
      r.status = next_status(r.status, RowEvent::Saved);
      st.clear_changes(id);
    }
  for (uint32_t id : st.buf(Buffer::Delete)) st.release(id);
  st.buf(Buffer::Delete).clear();
  return 1;
}

}  // namespace fin::host::dw
