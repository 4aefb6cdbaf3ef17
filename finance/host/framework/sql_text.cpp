// Literal SQL text with doubled quotes and null propagation; see sql_text.h.
#include "finance/host/framework/sql_text.h"

namespace fin::host {

namespace {

void append_escaped(std::string& out, std::string_view value) {
  for (char c : value) {
    if (c == '\'') out += '\'';
    out += c;
  }
}

}  // namespace

std::string sql_escape(std::string_view value) {
  std::string out;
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
    m_text += sql_literal(*v);
  }
  return *this;
}

std::optional<std::string> SqlText::str() const {
  if (m_null) return std::nullopt;
  return m_text;
}

namespace {

// The last approval statement built on this thread that needs no
// translation; empty when the last one built does.
std::string& built_approval() {
  thread_local std::string built;
  return built;
}

bool plain_name(std::string_view name) {
  if (name.empty()) return false;
  for (char c : name) {
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'))
      return false;
  }
  return true;
}

// "yyyy-mm-dd hh:mm:ss" with digits where it has digits: never wrapped in
// a date conversion by the translation.
bool canonical_time(std::string_view text) {
  constexpr std::string_view kShape = "0000-00-00 00:00:00";
  if (text.size() != kShape.size()) return false;
  for (std::size_t i = 0; i < kShape.size(); ++i) {
    if (kShape[i] == '0' ? (text[i] < '0' || text[i] > '9') : text[i] != kShape[i]) return false;
  }
  return true;
}

}  // namespace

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
  std::optional<std::string> text = s.str();
  std::string& built = built_approval();
  if (text && plain_name(table) && canonical_time(*work_date)) {
    built = *text;
  } else {
    built.clear();
  }
  return text;
}

bool is_built_approval(std::string_view text) {
  const std::string& built = built_approval();
  return !built.empty() && text == built;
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
