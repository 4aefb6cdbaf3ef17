// Literal SQL text with doubled quotes and null propagation; see sql_text.h.
#include "finance/host/framework/sql_text.h"

namespace fin::host {

std::string sql_escape(std::string_view value) {
  std::string out;
  out.reserve(value.size());
  for (char c : value) {
    if (c == '\'') out += '\'';
    out += c;
  }
  return out;
}

std::string sql_literal(std::string_view value) { return "'" + sql_escape(value) + "'"; }

SqlText& SqlText::raw(std::string_view text) {
  m_text += text;
  return *this;
}

SqlText& SqlText::value(std::optional<std::string_view> v) {
  if (!v) {
    m_null = true;
  } else {
    m_text += sql_escape(*v);
  }
  return *this;
}

SqlText& SqlText::literal(std::optional<std::string_view> v) {
  if (!v) {
    m_null = true;
  } else {
    m_text += sql_literal(*v);
  }
  return *this;
}

std::optional<std::string> SqlText::str() const {
  if (m_null) return std::nullopt;
  return m_text;
}

std::optional<std::string> approval_statement(std::string_view table,
                                              std::optional<std::string_view> operid,
                                              std::optional<std::string_view> work_date,
                                              std::optional<std::string_view> bill_no,
                                              SettleDate settle_date) {
  SqlText s;
  s.raw("update ")
      .raw(table)
      .raw(" set c_approve_tag='1', ")
      .raw("c_affirm_man='")
      .value(operid)
      .raw("', ")
      .raw("c_work_date='")
      .value(work_date);
  if (settle_date == SettleDate::stamped) s.raw("', ").raw("c_settle_date='").value(work_date);
  s.raw("' ")
      .raw("where c_bill_no = '")
      .value(bill_no)
      .raw("'")
      .raw(" and (c_approve_tag <> '1' or c_approve_tag is null)");
  return s.str();
}

std::string like_escape(std::string_view code) {
  std::string out;
  out.reserve(code.size());
  for (char c : code) {
    if (c == '%' || c == '_' || c == '\\') out += '\\';
    out += c;
  }
  return out;
}

std::string like_prefix(std::string_view code) { return like_escape(code) + "%"; }

}  // namespace fin::host
