// The DataWindow engine's port over the transaction object.
#include "finance/host/dw/sqlca_port.h"

#include <cctype>

#include "finance/host/sql/status.h"

namespace fin::host::dw {
namespace {

sql::SqlValue to_sql(const Item& v) {
  if (v.is_null()) return sql::SqlValue::null();
  if (v.is_long()) return sql::SqlValue::integer(v.lng());
  if (v.is_bool()) return sql::SqlValue::integer(v.boolean() ? 1 : 0);
  // Decimals travel as the nearest double; the column's scale keeps them exact.
  if (v.is_decimal() || v.is_double()) return sql::SqlValue::real(*v.as_double());
  if (v.is_datetime()) return sql::SqlValue::text(v.dt().to_string());
  return sql::SqlValue::text(std::string(v.str()));
}

Item from_sql(const sql::SqlValue& v) {
  switch (v.kind()) {
    case sql::SqlValue::Kind::null:
      return Item();
    case sql::SqlValue::Kind::integer:
      return Item(static_cast<int64_t>(v.as_integer()));
    case sql::SqlValue::Kind::real:
      return Item(v.as_real());
    case sql::SqlValue::Kind::text:
      return Item(v.as_text());
  }
  return Item();
}

}  // namespace

sql::Params positional_params(const std::string& text, const SqlParams& params) {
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
  sql::Params out;
  for (const auto& name : order) {
    sql::SqlValue v;
    for (const auto& [n, item] : params)
      if (n == name) v = to_sql(item);
    out.push_back(std::move(v));
  }
  return out;
}

bool SqlcaPort::select(const std::string& text, const SqlParams& params,
                       std::vector<std::vector<Item>>& rows) {
  // Row by row through a cursor, so that the rows exist once, as cells.
  sql::Cursor cursor(*m_tx, text);
  if (cursor.open(positional_params(text, params)) != sql::kSqlOk) return false;
  rows.clear();
  sql::Row row;
  long rc;
  while ((rc = cursor.fetch(row)) == sql::kSqlOk) {
    std::vector<Item> cells;
    cells.reserve(row.size());
    for (const auto& v : row) cells.push_back(from_sql(v));
    rows.push_back(std::move(cells));
  }
  if (rc != sql::kSqlNotFound) return false;
  return cursor.close() == sql::kSqlOk;
}

bool SqlcaPort::execute(const std::string& text, const SqlParams& params, long long& changed) {
  long rc = m_tx->execute(text, positional_params(text, params));
  changed = m_tx->sqlnrows();
  return rc == sql::kSqlOk;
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

}  // namespace fin::host::dw
