// The DataWindow engine's port over the transaction object.
#include "finance/host/dw/sqlca_port.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <type_traits>
#include <variant>

#include "finance/host/dw/row_memory.h"
#include "finance/host/dw/stored_forms.h"
#include "finance/host/sql/cursor.h"
#include "finance/host/sql/statement_io.h"
#include "finance/host/sql/status.h"

namespace fin::host::dw {
namespace {

// How a cell travels to SQL, read where it lies: a decimal as
// CellDecimal::bind_to() gives it, a date as its text, written
// into `date`, a boolean as 1 or 0. `out` takes null(), integer(), real()
// or text().
template <class Out>
void put_cell(const Item& v, Out& out, char (&date)[CellDateTime::kTextSize]) {
  v.visit([&](const auto& x) {
    using T = std::decay_t<decltype(x)>;
    if constexpr (std::is_same_v<T, std::monostate>) {
      out.null();
    } else if constexpr (std::is_same_v<T, CellText>) {
      out.text(x.view());
    } else if constexpr (std::is_same_v<T, CellDecimal>) {
      x.bind_to(out);
    } else if constexpr (std::is_same_v<T, int64_t>) {
      out.integer(x);
    } else if constexpr (std::is_same_v<T, double>) {
      out.real(x);
    } else if constexpr (std::is_same_v<T, CellDateTime>) {
      out.text(x.to_chars(date));
    } else {
      static_assert(std::is_same_v<T, bool>);
      out.integer(x ? 1 : 0);
    }
  });
}

// put_cell's value as a BoundValue.
struct BoundOut {
  sql::BoundValue value;
  void null() { value = {}; }
  void integer(int64_t v) { value = {sql::SqlValue::Kind::integer, v, 0, {}}; }
  void real(double v) { value = {sql::SqlValue::Kind::real, 0, v, {}}; }
  void text(std::string_view v) { value = {sql::SqlValue::Kind::text, 0, 0, v}; }
};

sql::BoundValue bound_of(const Item& v, char (&date)[CellDateTime::kTextSize]) {
  BoundOut out;
  put_cell(v, out, date);
  return out.value;
}

// `out` becomes the value bound for `v`; a text reuses the storage of the
// text `out` held, so that binding row after row allocates nothing.
void put_sql(const Item& v, sql::SqlValue& out) {
  char date[CellDateTime::kTextSize];
  sql::assign(out, bound_of(v, date));
}

sql::SqlValue to_sql(const Item& v) {
  sql::SqlValue out;
  put_sql(v, out);
  return out;
}

}  // namespace

std::vector<std::string> param_order(const std::string& text) {
  std::vector<std::string> order;
  char quote = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (quote) {
      if (c == quote) quote = 0;
      continue;
    }
    if (c == '\'' || c == '"') {
      quote = c;
      continue;
    }
    if (c != ':' || i + 1 >= text.size()) continue;
    size_t j = i + 1;
    while (j < text.size() && (std::isalnum(static_cast<unsigned char>(text[j])) || text[j] == '_'))
      ++j;
    if (j == i + 1) continue;
    std::string name = text.substr(i + 1, j - i - 1);
    bool seen = false;
    for (const auto& n : order) seen = seen || n == name;
    if (!seen) order.push_back(name);
    i = j - 1;
  }
  return order;
}

namespace {

// Where each name of `order` takes its value in `params`: the last binding
// of the name, -1 when it has none.
std::vector<int> value_positions(const std::vector<std::string>& order, const SqlParams& params) {
  std::vector<int> at(order.size(), -1);
  for (size_t i = 0; i < order.size(); ++i)
    for (size_t k = 0; k < params.size(); ++k)
      if (params[k].first == order[i]) at[i] = static_cast<int>(k);
  return at;
}

sql::Params bind_at(const std::vector<int>& at, const SqlParams& params) {
  sql::Params out;
  out.reserve(at.size());
  for (int k : at)
    out.push_back(k < 0 ? sql::SqlValue() : to_sql(params[static_cast<size_t>(k)].second));
  return out;
}

}  // namespace

sql::Params bind_in_order(const std::vector<std::string>& order, const SqlParams& params) {
  return bind_at(value_positions(order, params), params);
}

sql::Params positional_params(const std::string& text, const SqlParams& params) {
  return bind_in_order(param_order(text), params);
}

namespace {

// The decimal cell_from_real() makes of a stored amount of at most `places`
// places (every amount this program writes), found from its scaled whole
// number, as its mantissa and scale: false for any other value, which goes
// the general way. The shortest decimal that gives the double back is the
// whole number with its trailing zeros dropped, as a double holds any
// decimal of 15 significant digits apart from every other.
[[gnu::always_inline]] inline bool decimal_at_places(double v, int places, int64_t& mantissa,
                                                     int& scale) {
  static constexpr double kPow10[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8};
  if (places < 0 || places > 8) return false;
  const double scaled = std::nearbyint(v * kPow10[places]);
  // Not finite, beyond the digits that way finds (14 before the point, 15
  // in all), or not a value of `places` places.
  if (!(std::fabs(v) < 1e14) || !(std::fabs(scaled) < 1e15) || scaled / kPow10[places] != v)
    return false;
  shortest_decimal(scaled, places, mantissa, scale);
  return true;
}

// How a column's values become its cells, chosen once a retrieve from the
// column's type: the values a column of the type commonly holds (a text of
// a text column, a whole number or an amount of its places of a decimal
// column, a long of a long column, a date-time in the stored form of a date
// column) are made their cells in place, as the general conversion makes
// them; any other value takes that conversion (general_cell()).
enum class Reading : uint8_t { General, Text, Amount, Long, DateTime, Date };

Reading reading_of(const CellType& t) {
  switch (t.type) {
    case ColType::Char:
      return Reading::Text;
    case ColType::Decimal:
      // A whole number keeps its scale 0 at any places a column keeps.
      return t.scale >= 0 && t.scale <= CellDecimal::kMaxScale ? Reading::Amount : Reading::General;
    case ColType::Long:
      return Reading::Long;
    case ColType::Datetime:
      return Reading::DateTime;
    case ColType::Date:
      return Reading::Date;
  }
  return Reading::General;
}

// The cell of value `v` of a column of `type` (none: the value as it
// is), a real rounded to its declared `places` first (-1: none): the
// conversion every value may take.
[[gnu::noinline]] PackedCell general_cell(sql::FetchedRow::Value v, int places,
                                          const CellType* type, TextArena& texts) {
  switch (v.kind) {
    case sql::SqlValue::Kind::null:
      return PackedCell();
    case sql::SqlValue::Kind::integer:
      return PackedCell::pack(type ? cell_from_integer(v.integer, type->type, type->scale)
                                   : Item(static_cast<int64_t>(v.integer)),
                              texts);
    case sql::SqlValue::Kind::real: {
      if (places >= 0) v.real = sql::at_declared_places(v.real, places);
      int64_t m;
      int scale;
      if (type && type->type == ColType::Decimal &&
          decimal_at_places(v.real, type->scale, m, scale))
        return PackedCell::of_decimal(m, scale);
      return PackedCell::pack(type ? cell_from_real(v.real, type->type, type->scale) : Item(v.real),
                              texts);
    }
    case sql::SqlValue::Kind::text:
      return PackedCell::pack(type ? cell_from_text(v.text, type->type, type->scale) : Item(v.text),
                              texts);
  }
  return PackedCell();
}

// A column's reading, and the value it read last with the cell that value
// made: a column holding one value row after row (a branch's name, a date,
// a rate) makes its cell once; the rows after share it, a long text's
// bytes included.
struct ColumnRead {
  Reading how = Reading::General;
  bool seen = false;      // `cell` was made of the value below
  uint64_t real = 0;      // an amount's bits
  std::string_view text;  // a long text, where its cell keeps it
  char stamp[19] = {};    // a stored date-time's text
  PackedCell cell;
};

// The cell of column `c` of `row`, read as `r` says for a column of `type`
// (none: an untyped read, whose cells are the values as they are).
[[gnu::always_inline]] inline PackedCell read_cell(const sql::FetchedRow& row, size_t c,
                                                   ColumnRead& r, const CellType* type,
                                                   TextArena& texts) {
  int places;
  const sql::FetchedRow::Value v = row.stored_value(c, places);
  switch (v.kind) {
    case sql::SqlValue::Kind::null:
      return PackedCell();
    case sql::SqlValue::Kind::integer:
      if (r.how == Reading::Amount) return PackedCell::of_decimal(v.integer, 0);
      if (r.how == Reading::Long) return PackedCell::of_long(v.integer);
      break;
    case sql::SqlValue::Kind::real:
      // Rounded to its declared places, a real of no more places than its
      // column keeps is itself (at_declared_places() asks the same).
      if (r.how == Reading::Amount && (places < 0 || places == type->scale)) {
        uint64_t bits;
        std::memcpy(&bits, &v.real, sizeof bits);
        if (r.seen && bits == r.real) return r.cell;
        int64_t m;
        int scale;
        if (decimal_at_places(v.real, type->scale, m, scale)) {
          r.cell = PackedCell::of_decimal(m, scale);
          r.real = bits;
          r.seen = true;
          return r.cell;
        }
      }
      break;
    case sql::SqlValue::Kind::text:
      if (r.how == Reading::Text) {
        if (v.text.size() <= PackedCell::kShortText) return PackedCell::short_text(v.text);
        if (r.seen && v.text == r.text) return r.cell;
        r.cell = PackedCell::of_text(v.text, texts);
        r.text = r.cell.text();
        r.seen = true;
        return r.cell;
      }
      if (r.how == Reading::DateTime || r.how == Reading::Date) {
        constexpr size_t kStamp = sizeof r.stamp;
        if (r.seen && v.text.size() == kStamp && std::memcmp(v.text.data(), r.stamp, kStamp) == 0)
          return r.cell;
        if (CellDateTime d; stored_datetime(v.text, d)) {
          static_assert(kStamp == 19, "the stored form's length");
          r.cell = PackedCell::of_datetime(r.how == Reading::Date ? d.date_only() : d);
          std::memcpy(r.stamp, v.text.data(), kStamp);
          r.seen = true;
          return r.cell;
        }
      }
      break;
  }
  return general_cell(v, places, type, texts);
}

// A row's cells written into `cells`, `width` of them: each value read
// once, straight into its cell, as `reads` says for its column of `types`
// (both empty: an untyped read); columns the row lacks are null.
void read_cells(const sql::FetchedRow& row, const std::vector<CellType>& types,
                std::vector<ColumnRead>& reads, size_t width, PackedCell* cells, TextArena& texts) {
  const size_t n = std::min(row.size(), width);
  if (types.empty()) {
    ColumnRead any;
    for (size_t c = 0; c < n; ++c) cells[c] = read_cell(row, c, any, nullptr, texts);
  } else {
    for (size_t c = 0; c < n; ++c) cells[c] = read_cell(row, c, reads[c], &types[c], texts);
  }
  for (size_t c = n; c < width; ++c) cells[c] = PackedCell();
}

// Rows a new block holds: as many as were read before it, so that a few
// rows take a small block and many rows a few allocations, up to a huge
// page of cells (see row_memory), which is made present at once.
constexpr size_t kFirstBlockRows = 16;
size_t most_block_rows(size_t width) {
  return std::max(kFirstBlockRows, row_memory::kHugePage / sizeof(PackedCell) / width);
}

}  // namespace

bool SqlcaPort::select(const std::string& text, const SqlParams& params,
                       const std::vector<CellType>& types, FetchedCells& out) {
  auto& kept = m_plans->cursors;
  std::unique_ptr<sql::Cursor>* found = kept.find(text);
  if (found == nullptr) found = &kept.put(text, std::make_unique<sql::Cursor>(*m_tx, text)).second;
  sql::Cursor& cursor = **found;
  // A cursor that does not end closed (a failed open or fetch, a throw) is
  // dropped, its destruction closing it as a cursor of this call's would.
  struct DropUnlessClosed {
    TextCache<std::unique_ptr<sql::Cursor>>& kept;
    const std::string& text;
    bool closed = false;
    ~DropUnlessClosed() {
      if (!closed)
        kept.erase_if([this](const std::string& key, const auto&) { return key == text; });
    }
  } drop{kept, text};
  if (cursor.open(positional_params(text, params)) != sql::kSqlOk) return false;
  for (auto& b : out.blocks) b.clear();
  out.texts.clear();
  out.rows = 0;
  out.width = types.size();
  std::vector<ColumnRead> reads(types.size());
  for (size_t c = 0; c < types.size(); ++c) reads[c].how = reading_of(types[c]);
  size_t block = 0;
  sql::FetchedRow row;
  long rc;
  while ((rc = cursor.fetch(row)) == sql::kSqlOk) {
    if (types.empty() && out.rows == 0) out.width = std::max<size_t>(row.size(), 1);
    // The next block with room for a whole row; a new one when none has.
    while (block < out.blocks.size() &&
           out.blocks[block].capacity() - out.blocks[block].size() < out.width)
      ++block;
    if (block == out.blocks.size())
      out.blocks.push_back(row_memory::take_block(
          out.width,
          out.width * std::clamp(out.rows, kFirstBlockRows, most_block_rows(out.width))));
    read_cells(row, types, reads, out.width, out.blocks[block].extend(out.width), out.texts);
    ++out.rows;
  }
  if (rc != sql::kSqlNotFound) return false;
  const bool closed = cursor.close() == sql::kSqlOk;
  drop.closed = true;  // close() leaves it closed either way
  return closed;
}

bool SqlcaPort::execute(const std::string& text, const SqlParams& params, long long& changed) {
  Plans& plans = *m_plans;
  if (plans.last_text == nullptr || *plans.last_text != text) {
    auto* found = plans.by_text.find_entry(text);
    if (found == nullptr) found = &plans.by_text.put(text, Plan{param_order(text), {}, {}});
    plans.last_text = &found->first;
    plans.last = &found->second;
  }
  Plan& plan = *plans.last;
  // The same text comes with the same names row after row: the positions
  // found for them hold as long as the names do.
  bool same = plan.names.size() == params.size();
  for (size_t k = 0; same && k < params.size(); ++k) same = plan.names[k] == params[k].first;
  if (!same) {
    plan.names.clear();
    for (const auto& p : params) plan.names.push_back(p.first);
    plan.positions = value_positions(plan.order, params);
  }
  sql::Params& bound = plans.bound;
  bound.resize(plan.positions.size());
  for (size_t i = 0; i < bound.size(); ++i) {
    const int k = plan.positions[i];
    if (k < 0)
      bound[i] = sql::SqlValue();
    else
      put_sql(params[static_cast<size_t>(k)].second, bound[i]);
  }
  long rc = m_tx->execute(text, bound);
  changed = m_tx->sqlnrows();
  return rc == sql::kSqlOk;
}

bool SqlcaPort::execute_in_order(const std::string& text,
                                 const std::vector<const PackedCell*>& values, long long& changed) {
  bool failed = false;
  execute_rows_in_order(text, values, values.size(), 1, failed);
  changed = m_tx->sqlnrows();
  return !failed;
}

size_t SqlcaPort::execute_rows_in_order(const std::string& text,
                                        const std::vector<const PackedCell*>& values,
                                        size_t per_row, size_t rows, bool& failed) {
  // Each cell is bound from where it lies, as it is kept (a decimal as its
  // integer or double, a text from its bytes); only a date needs text of
  // its own while the statement runs.
  Plans& plans = *m_plans;
  std::vector<DateText>& dates = plans.dates;
  if (dates.size() < per_row) dates.resize(per_row);
  if (plans.last_row.size() != per_row) {
    plans.last_row.assign(per_row, PackedCell());
    plans.texts.resize(per_row);
    plans.last_bind = 0;
  }
  const size_t done =
      m_tx->execute_bound_rows(text, per_row, rows, [&](size_t row, sql::ValueBinder& b) {
        const PackedCell* const* cells = values.data() + row * per_row;
        DateText* texts = dates.data();
        PackedCell* const last = plans.last_row.data();
        // Values kept for an observer are not bound: they leave the last
        // row as it is.
        if (b.serial() == 0) {
          for (size_t i = 0; i < per_row; ++i) cells[i]->put(b, texts[i].text);
          return;
        }
        const bool held = plans.last_bind != 0 && b.holds() == plans.last_bind;
        std::string* const copies = plans.texts.data();
        for (size_t i = 0; i < per_row; ++i) {
          const PackedCell& cell = *cells[i];
          if (held && cell.same_as(last[i])) {
            b.same();
          } else if (cell.is_text()) {
            copies[i].assign(cell.text());
            b.text(copies[i]);
          } else {
            cell.put(b, texts[i].text);
          }
          last[i] = cell;
        }
        plans.last_bind = b.serial();
      });
  failed = done < rows && m_tx->sqlcode() != sql::kSqlOk;
  return done;
}

bool SqlcaPort::savepoint(const std::string& name) {
  return m_tx->execute("SAVEPOINT " + name) == sql::kSqlOk;
}
bool SqlcaPort::release(const std::string& name) {
  return m_tx->execute("RELEASE " + name) == sql::kSqlOk;
}
bool SqlcaPort::rollback_to(const std::string& name) {
  return m_tx->execute("ROLLBACK TO " + name) == sql::kSqlOk;
}

DbError SqlcaPort::last_error() const { return {m_tx->sqldbcode(), m_tx->sqlerrtext()}; }

void SqlcaPort::set_error(const DbError& e) {
  m_tx->report(sql::SqlStatus::error(static_cast<long>(e.code), e.text));
}

void SqlcaPort::update_not_done(const std::string& what, const DbError& why) {
  m_tx->report_not_done(what, sql::SqlStatus::error(static_cast<long>(why.code), why.text));
}

}  // namespace fin::host::dw
