// The DataWindows' port over the shared transaction; see tx_port.h.
#include "finance/host/framework/tx_port.h"

#include <cctype>

#include "finance/host/sql/transaction.h"

namespace fin::host {

namespace {

// Picks the bound type from what the item holds at run time; the checks run in order and an item
// matching none of them binds as null.
sql::SqlValue to_sql(const dw::Item& v) {
  if (v.is_null()) return sql::SqlValue::null();
  if (v.is_string()) return sql::SqlValue::text(v.str());
  if (v.is_long()) return sql::SqlValue::integer(v.lng());
  if (v.is_decimal()) {
    const dw::Decimal& d = v.dec();
    // A decimal without a fractional part binds as an integer whatever its scale: 12.00 goes in as
    // 12, while 12.50 goes in as the real 12.5.
    if (d.scale() == 0 || d.rounded(0) == d) return sql::SqlValue::integer(d.to_int());
    return sql::SqlValue::real(d.to_double());
  }
  if (v.is_double()) return sql::SqlValue::real(v.dbl());
  // Datetimes travel as text, and from_sql has no case that turns text back into a datetime.
  if (v.is_datetime()) return sql::SqlValue::text(v.dt().to_string());
  if (v.is_bool()) return sql::SqlValue::integer(v.boolean() ? 1 : 0);
  return sql::SqlValue::null();
}

dw::Item from_sql(const sql::SqlValue& v) {
  switch (v.kind()) {
    case sql::SqlValue::Kind::null:
      return dw::Item();
    case sql::SqlValue::Kind::integer:
      return dw::Item(static_cast<int64_t>(v.as_integer()));
    case sql::SqlValue::Kind::real:
      return dw::Item(v.as_real());
    case sql::SqlValue::Kind::text:
      return dw::Item(v.as_text());
  }
  return dw::Item();
}

std::string lower(std::string_view s) {
  std::string r(s);
  for (char& c : r) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return r;
}

// The values in the order of each name's first appearance in the text
// (quoted literals skipped), as the transaction binds them.
sql::Params ordered(const std::string& text, const dw::SqlParams& params) {
  sql::Params out;
  std::vector<std::string> seen;
  // Holds the quote character that opened the current literal, or 0 outside one. A doubled quote
  // inside a literal closes and at once reopens it, so the scan stays in step.
  char quote = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (quote != 0) {
      if (c == quote) quote = 0;
      continue;
    }
    if (c == '\'' || c == '"') {
      quote = c;
      continue;
    }
    if (c != ':' || i + 1 >= text.size()) continue;
    std::size_t j = i + 1;
    while (j < text.size() && (std::isalnum(static_cast<unsigned char>(text[j])) || text[j] == '_'))
      ++j;
    // A colon with no name character after it is no placeholder.
    if (j == i + 1) continue;
    std::string name = lower(text.substr(i + 1, j - i - 1));
    // The loop's own increment then resumes at the first character after the name.
    i = j - 1;
    bool dup = false;
    for (const auto& s : seen) dup = dup || s == name;
    // A repeated name takes one value only: "a = :x or b = :X or c = :y" gives two values, for x
    // and then y, since names are compared in lower case.
    if (dup) continue;
    seen.push_back(name);
    // Stays null when the parameters lack the name, so the values after it keep their positions.
    // Parameter names match with or without a leading colon, and the last match wins.
    dw::Item value;
    for (const auto& [n, v] : params) {
      std::string key = lower(n);
      if (!key.empty() && key[0] == ':') key.erase(0, 1);
      if (key == name) value = v;
    }
    out.push_back(to_sql(value));
  }
  return out;
}

}  // namespace

bool TransactionPort::select(const std::string& text, const dw::SqlParams& params,
                             std::vector<std::vector<dw::Item>>& rows) {
  m_has_forced = false;
  sql::ResultSet rs;
  // On failure `rows` keeps what the caller had in it, as it is cleared only after the query
  // succeeds.
  if (m_tx.query(text, ordered(text, params), rs) < 0) return false;
  rows.clear();
  rows.reserve(rs.rows.size());
  for (const auto& r : rs.rows) {
    std::vector<dw::Item> cells;
    cells.reserve(r.size());
    for (const auto& v : r) cells.push_back(from_sql(v));
    rows.push_back(std::move(cells));
  }
  return true;
}

bool TransactionPort::execute(const std::string& text, const dw::SqlParams& params,
                              long long& changed) {
  // A new statement drops an error set earlier through set_error, so that last_error speaks of
  // this statement.
  m_has_forced = false;
  long rc = m_tx.execute(text, ordered(text, params));
  // Set on failure as well, so the return value has to be checked before the count is used.
  changed = m_tx.sqlnrows();
  return rc >= 0;
}

long long TransactionPort::last_identity() { return m_tx.last_insert_id(); }

// Unlike select and execute, the three savepoint calls leave an error from set_error in place, so
// last_error still reports it after a rollback to a savepoint.
bool TransactionPort::savepoint(const std::string& name) {
  return m_tx.execute("SAVEPOINT " + name) >= 0;
}

bool TransactionPort::release(const std::string& name) {
  return m_tx.execute("RELEASE SAVEPOINT " + name) >= 0;
}

bool TransactionPort::rollback_to(const std::string& name) {
  return m_tx.execute("ROLLBACK TO SAVEPOINT " + name) >= 0;
}

// An error from set_error hides the transaction's own code and text until the next select or
// execute.
dw::DbError TransactionPort::last_error() const {
  if (m_has_forced) return m_forced;
  return dw::DbError{m_tx.sqldbcode(), m_tx.sqlerrtext()};
}

void TransactionPort::set_error(const dw::DbError& e) {
  m_forced = e;
  m_has_forced = true;
}

}  // namespace fin::host
