// Literal SQL text with doubled quotes and null propagation; see sql_text.h.
#include "finance/host/framework/sql_text.h"

namespace fin::host {

namespace {

// Writes an extra quote before each quote it copies, so O'Brien becomes O''Brien. sql_escape() and
// SqlText::value() share it, which keeps their escaping the same.
void append_escaped(std::string& out, std::string_view value) {
  for (char c : value) {
    if (c == '\'') out += '\'';
    out += c;
  }
}

}  // namespace

std::string sql_escape(std::string_view value) {
  std::string out;
  // A lower bound only: each quote in the value adds one more character.
  out.reserve(value.size());
  append_escaped(out, value);
  return out;
}

std::string sql_literal(std::string_view value) { return "'" + sql_escape(value) + "'"; }

SqlText& SqlText::raw(std::string_view text) {
  m_text += text;
  return *this;
}

SqlText& SqlText::value(std::optional<std::string_view> v) {
  if (!v) {
    // The flag is never cleared. Later pieces are still appended, but str() goes on returning
    // nullopt.
    m_null = true;
    return *this;
  }
  // Escaped straight into the text, without a string of its own.
  append_escaped(m_text, *v);
  return *this;
}

SqlText& SqlText::literal(std::optional<std::string_view> v) {
  if (!v) {
    m_null = true;
  } else {
    // Adds both quotes itself, so the raw() text before it must not have opened one.
    m_text += sql_literal(*v);
  }
  return *this;
}

std::optional<std::string> SqlText::str() const {
  if (m_null) return std::nullopt;
  return m_text;
}

std::optional<ApprovalUpdate> approval_statement(std::string_view table,
                                                 std::optional<std::string_view> operid,
                                                 std::optional<std::string_view> work_date,
                                                 std::optional<std::string_view> bill_no,
                                                 SettleDate settle_date) {
  // Only null stops the statement here; an empty string counts as a value and is bound.
  if (!operid || !work_date || !bill_no) return std::nullopt;
  std::string text;
  // The fixed text with the settle date comes to 190 characters, so 192 beyond the table name
  // holds it without growing.
  text.reserve(table.size() + 192);
  text += "update ";
  // A table name cannot be a bound parameter, so it is joined into the text as it stands.
  text += table;
  text += " set c_approve_tag = :tag, c_affirm_man = :operid, c_work_date = :work_date";
  // Uses :work_date a second time, so the parameter list stays at four values with or without this
  // column.
  if (settle_date == SettleDate::stamped) text += ", c_settle_date = :work_date";
  // A bill already tagged '1' matches no row, so a second approval changes nothing. The null test
  // is needed because in SQL null <> '1' is not true.
  text += " where c_bill_no = :bill_no and (c_approve_tag <> :tag or c_approve_tag is null)";
  return ApprovalUpdate(
      std::move(text),
      {sql::SqlValue::text("1"), sql::SqlValue::text(std::string(*operid)),
       sql::SqlValue::text(std::string(*work_date)), sql::SqlValue::text(std::string(*bill_no))});
}

// A_1% becomes A\_1\%. The backslash is escaped too, or one inside a code would act on the
// character after it.
std::string like_escape(std::string_view code) {
  std::string out;
  out.reserve(code.size());
  for (char c : code) {
    if (c == '%' || c == '_' || c == '\\') out += '\\';
    out += c;
  }
  return out;
}

// 10_ gives 10\_%, where only the last % is a wildcard. An empty code gives a bare %.
std::string like_prefix(std::string_view code) { return like_escape(code) + "%"; }

}  // namespace fin::host
