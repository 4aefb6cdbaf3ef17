// The plan of a DataWindow's update: its statements, built once per shape
// with bound parameters, the step for each row in order, and the checks a
// row must pass.
#include "finance/host/dw/dw_save_plan.h"

#include <bit>
#include <iterator>
#include <utility>

#include "finance/host/sql/status.h"

namespace fin::host::dw::save {
namespace {

constexpr long long kTruncatedCode = sql::kErrTruncation;
constexpr long long kRowChangedCode = sql::kErrNotFoundForUpdate;
constexpr long long kOutOfRangeCode = sql::kErrOutOfRange;
constexpr long long kUnreadableCode = sql::kErrUnreadableStored;
constexpr long long kNotInsertedCode = sql::kErrNotInserted;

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

// Judged where the cell lies; a number of another kind than an amount (an
// integer, a double) as an item.
template <class Limit>
bool cell_beyond(const PackedCell& p, const Limit& l) {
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
}

}  // namespace

SavePlan::Among::Among(const std::vector<int>& columns) {
  for (int c : columns)
    if (c < StoredRow::kLowColumns)
      low |= uint64_t{1} << c;
    else
      high.push_back(c);
}

// Each column of `among` the row changed, to `f` until it answers true. A
// line of a stored bill mostly changes one or two of many columns.
template <class F>
void SavePlan::each_changed(const StoredRow& r, const Among& among, F&& f) {
  for (uint64_t m = r.modified_low & among.low; m != 0; m &= m - 1)
    if (f(std::countr_zero(m))) return;
  for (int c : among.high)
    if (r.item_modified(c) && f(c)) return;
}

SavePlan::SavePlan(const LayoutDef& layout, const RowStore& store)
    : m_layout(layout), m_cols(layout.columns), m_store(store) {
  for (size_t c = 0; c < m_cols.size(); ++c) {
    if (m_cols[c].key) m_keys.push_back(static_cast<int>(c));
    if (m_cols[c].identity) m_identity = static_cast<int>(c);
    if (m_cols[c].updatable && !m_cols[c].identity) m_inserted.push_back(static_cast<int>(c));
  }
  for (int k : m_keys) m_key_names.push_back(m_cols[static_cast<size_t>(k)].db_column());
  m_db_names.resize(m_cols.size());
  m_limit_at.assign(m_cols.size(), -1);
  std::vector<int> limited;
  for (int c : m_inserted) {
    const ColumnDef& col = m_cols[static_cast<size_t>(c)];
    m_db_names[static_cast<size_t>(c)] = col.db_column();
    if (col.type == ColType::Char && col.length > 0)
      m_limits.push_back({c, true, static_cast<size_t>(col.length), 0, 0});
    else if (col.type == ColType::Decimal)
      m_limits.push_back({c, false, 0, col.kept_integer_digits(), col.scale});
    else
      continue;
    m_limit_at[static_cast<size_t>(c)] = static_cast<int>(m_limits.size() - 1);
    limited.push_back(c);
  }
  m_limited = Among(limited);
  m_written_columns = Among(m_inserted);
}

// ---------------------------------------------------------------------------
// Before anything is written

Failure SavePlan::beyond(const StoredRow& r, const Limit& l, Buffer b, int64_t row) const {
  const Item v = r.cell(l.column);
  const std::string text = l.text
                               ? std::string("string would be truncated")
                               : "数值超出可精确保存的范围（整数最多 " + std::to_string(l.digits) +
                                     " 位，小数最多 " + std::to_string(l.places) + " 位）：" +
                                     m_cols[static_cast<size_t>(l.column)].name + " = " +
                                     v.as_text().value_or(std::string());
  return {{l.text ? kTruncatedCode : kOutOfRangeCode, text}, std::string(), b, row};
}

std::optional<Failure> SavePlan::value_beyond_its_column() const {
  // The last new row's cells, each judged within its column: a new bill's
  // lines hold most of theirs alike, and a cell alike is judged alike.
  std::vector<PackedCell> judged(m_limits.size());
  bool any_judged = false;
  for (Buffer b : {Buffer::Primary, Buffer::Filter}) {
    const auto& ids = m_store.view(b);
    for (size_t i = 0; i < ids.size(); ++i) {
      const StoredRow& r = m_store.row(ids[i]);
      const Limit* found = nullptr;
      if (r.status == RowStatus::NewModified) {
        // A new row writes every column: each is judged.
        for (size_t k = 0; k < m_limits.size(); ++k) {
          const Limit& l = m_limits[k];
          const PackedCell& cell = r.packed(l.column);
          if (any_judged && cell.same_as(judged[k])) continue;
          if (cell_beyond(cell, l)) {
            found = &l;
            break;
          }
          judged[k] = cell;
        }
        any_judged = found == nullptr;
      } else if (r.status == RowStatus::DataModified) {
        // A changed row only the cells it writes.
        each_changed(r, m_limited, [&](int c) {
          const Limit& l = m_limits[static_cast<size_t>(m_limit_at[static_cast<size_t>(c)])];
          if (cell_beyond(r.packed(c), l)) found = &l;
          return found != nullptr;
        });
      }
      // Only a cell found beyond is read as an item.
      if (found) return beyond(r, *found, b, static_cast<int64_t>(i + 1));
    }
  }
  return std::nullopt;
}

// ---------------------------------------------------------------------------
// The steps

const std::vector<int>& SavePlan::written_by(const StoredRow& r) {
  m_written.clear();
  each_changed(r, m_written_columns, [this](int c) {
    m_written.push_back(c);
    return false;
  });
  return m_written;
}

bool SavePlan::next(Step& step) {
  static constexpr Buffer kOrder[] = {Buffer::Delete, Buffer::Primary, Buffer::Filter};
  for (; m_buffer < std::size(kOrder); ++m_buffer, m_at = 0, m_ids = nullptr) {
    const Buffer b = kOrder[m_buffer];
    if (m_ids == nullptr) m_ids = &m_store.view(b);
    const std::vector<uint32_t>& ids = *m_ids;
    while (m_at < ids.size()) {
      const size_t i = m_at++;
      step.buffer = b;
      step.row = static_cast<int64_t>(i + 1);
      step.id = ids[i];
      step.statement = nullptr;
      const StoredRow& r = m_store.row(ids[i]);
      if (b == Buffer::Delete) {
        step.kind = m_keys.empty() ? Step::Kind::refused : Step::Kind::remove;
        if (!m_keys.empty()) step.statement = &statement_for(step.id, {});
        return true;
      }
      if (r.status == RowStatus::NewModified) {
        if (!m_insert) m_insert = make(m_inserted, 0, true);
        step.kind = Step::Kind::insert;
        step.statement = &*m_insert;
        return true;
      }
      // A changed row that changed nothing of this table has no step.
      if (r.status != RowStatus::DataModified || written_by(r).empty()) continue;
      step.kind = m_keys.empty() ? Step::Kind::refused : Step::Kind::update;
      if (!m_keys.empty()) step.statement = &statement_for(step.id, m_written);
      return true;
    }
  }
  return false;
}

Statement SavePlan::make(const std::vector<int>& written, uint32_t key_row, bool insert) const {
  StatementBuilder build(m_layout.update_table);
  Statement s;
  SqlParams params;
  s.columns = written;
  std::vector<std::string> names;
  std::vector<Item> blanks(written.size());
  for (int c : written) names.push_back(m_db_names[static_cast<size_t>(c)]);
  if (insert) {
    s.sql = build.insert(names, blanks, params);
  } else {
    std::vector<Item> kv;
    for (int k : m_keys) {
      kv.push_back(m_store.original_value(key_row, k));
      if (!kv.back().is_null()) s.keys.push_back(k);
    }
    if (written.empty()) {
      s.sql = build.remove(m_key_names, kv, params);
    } else {
      // A written key column is matched by its original value already.
      std::vector<StatementBuilder::Held> held;
      for (int c : written) {
        const ColumnDef& col = m_cols[static_cast<size_t>(c)];
        if (col.key) continue;
        held.push_back({m_db_names[static_cast<size_t>(c)], col.type, col.scale,
                        m_store.original_value(key_row, c)});
        if (!held.back().original.is_null()) s.held.push_back(c);
      }
      s.sql = build.update(names, blanks, m_key_names, kv, held, params);
    }
  }
  s.values = params.size();
  return s;
}

// Shape of an UPDATE or DELETE: one character a column and then one a key.
// A written column is '1', or '2' when its original value is null; a column
// not written is '0'; a key is '0', or '1' when its original value is null.
namespace {
char written_mark(const RowStore& st, uint32_t id, int c) {
  return st.original_cell(id, c).is_null() ? '2' : '1';
}
char key_mark(const RowStore& st, uint32_t id, int k) {
  return st.original_cell(id, k).is_null() ? '1' : '0';
}
}  // namespace

bool SavePlan::has_shape_of(const Statement& s, uint32_t id,
                            const std::vector<int>& written) const {
  // As many columns, each written by the statement too ('0' marks one it
  // does not write): the same columns.
  if (s.columns.size() != written.size()) return false;
  for (int c : written)
    if (s.shape[static_cast<size_t>(c)] != written_mark(m_store, id, c)) return false;
  for (size_t k = 0; k < m_keys.size(); ++k)
    if (s.shape[m_cols.size() + k] != key_mark(m_store, id, m_keys[k])) return false;
  return true;
}

// The rows of a save mostly share their shape: a row that has the shape of
// the statement before takes it without its shape written out or searched
// for.
Statement& SavePlan::statement_for(uint32_t id, const std::vector<int>& written) {
  if (m_previous == nullptr || !has_shape_of(*m_previous, id, written)) {
    m_shape.assign(m_cols.size() + m_keys.size(), '0');
    for (int c : written) m_shape[static_cast<size_t>(c)] = written_mark(m_store, id, c);
    for (size_t k = 0; k < m_keys.size(); ++k)
      m_shape[m_cols.size() + k] = key_mark(m_store, id, m_keys[k]);
    auto it = m_shapes.find(m_shape);
    if (it == m_shapes.end()) {
      it = m_shapes.emplace(m_shape, make(written, id, false)).first;
      it->second.shape = m_shape;
    }
    m_previous = &it->second;
  }
  return *m_previous;
}

// ---------------------------------------------------------------------------
// What a step's outcome means

Failure SavePlan::refusal(const Step& step) const {
  return {{kRowChangedCode, step.buffer == Buffer::Delete ? "no key columns to delete by"
                                                          : "no key columns to update by"},
          std::string(),
          step.buffer,
          step.row};
}

DbError SavePlan::changed_none(const Step& step, bool skipped) const {
  if (step.kind == Step::Kind::insert)
    return {kNotInsertedCode, "row not stored: the insert changed no row"};
  return {kRowChangedCode, std::string(skipped ? kRowSkippedText : kRowChangedText)};
}

std::optional<Probe> SavePlan::skipped_probe(const Step& step,
                                             const PackedCell* const* values) const {
  if (step.kind == Step::Kind::insert || step.statement == nullptr) return std::nullopt;
  const Statement& s = *step.statement;
  const size_t where = s.sql.find(" WHERE ");
  if (where == std::string::npos) return std::nullopt;
  Probe probe;
  probe.sql = "SELECT 1 FROM " + m_layout.update_table + s.sql.substr(where);
  probe.params = named_in_order(std::vector<const PackedCell*>(values, values + s.values));
  return probe;
}

std::optional<Probe> SavePlan::unreadable_probe(const Step& step) const {
  if (step.kind != Step::Kind::update) return std::nullopt;
  Probe probe;
  std::string what;
  each_changed(m_store.row(step.id), m_written_columns, [&](int c) {
    const ColumnDef& col = m_cols[static_cast<size_t>(c)];
    const std::string& name = m_db_names[static_cast<size_t>(c)];
    std::string read;
    if (col.type == ColType::Decimal)
      read = "host_dec(" + name + ", " + std::to_string(col.scale) + ")";
    else if (col.type == ColType::Datetime || col.type == ColType::Date)
      read = "host_dt(" + name + ")";
    else
      return false;
    if (!what.empty()) what += ", ";
    what +=
        "CASE WHEN " + name + " IS NOT NULL AND " + read + " IS NULL THEN quote(" + name + ") END";
    probe.columns.push_back(c);
    return false;
  });
  if (probe.columns.empty()) return std::nullopt;
  std::vector<Item> kv;
  for (int k : m_keys) kv.push_back(m_store.original_value(step.id, k));
  probe.sql = StatementBuilder(m_layout.update_table).select(what, m_key_names, kv, probe.params);
  return probe;
}

std::optional<DbError> SavePlan::unreadable(const Step& step, const Probe& probe,
                                            const FetchedCells& found) const {
  if (found.rows == 0) return std::nullopt;
  for (size_t i = 0; i < probe.columns.size(); ++i) {
    const Item stored = found.at(0, i);
    if (stored.is_null()) continue;
    const ColumnDef& col = m_cols[static_cast<size_t>(probe.columns[i])];
    return DbError{kUnreadableCode,
                   "第 " + std::to_string(step.row) + " 行 " + col.name + " 在数据库中存的 " +
                       stored.as_text().value_or("") +
                       (col.type == ColType::Decimal ? " 不是本列能存的数值" : " 不是日期") +
                       "，不能保存；请先改正数据库中的这一值。"};
  }
  return std::nullopt;
}

}  // namespace fin::host::dw::save
