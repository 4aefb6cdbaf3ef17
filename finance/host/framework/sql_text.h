// SQL built by scripts: literal texts, the approval statement, LIKE patterns.
//
// Scripts that run a statement by EXECUTE IMMEDIATE put operator ids, bill
// numbers and times into its text. SqlText keeps that safe: a value appended
// with value() or literal() has its quotes doubled, so it can never end the
// literal it stands in, and a null value makes the whole statement null. A
// null statement is never run (the approval routine counts it as failure).
// Ordinary values come out exactly as plain concatenation would give them.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "finance/host/sql/sql_value.h"

namespace fin::host {

// Doubles every single quote, for text placed inside '...' of a statement.
std::string sql_escape(std::string_view value);

// The whole literal: "'" + sql_escape(value) + "'".
std::string sql_literal(std::string_view value);

// Intentionally copyable.
class SqlText {
 public:
  // Statement text written by the script itself, taken as it stands.
  SqlText& raw(std::string_view text);
  // A value inside quotes the script opened ("c_bill_no = '" ... "'").
  // nullopt makes the statement null.
  SqlText& value(std::optional<std::string_view> v);
  // A value with its own quotes. nullopt makes the statement null.
  SqlText& literal(std::optional<std::string_view> v);

  bool is_null() const { return m_null; }
  // The text, or nullopt when a null piece was appended.
  [[nodiscard]] std::optional<std::string> str() const;

 private:
  std::string m_text;
  bool m_null = false;
};

// What an approval runs: a window's own text in the dialect, run as
// EXECUTE IMMEDIATE runs it, or SQLite's text with its values bound to its
// parameters (`bound`), never placed in the text.
struct ApprovalUpdate {
  // Implicit: a window hands its own text as it stands.
  ApprovalUpdate(std::string text) : sql(std::move(text)) {}  // NOLINT(google-explicit-constructor)
  ApprovalUpdate(std::string text, sql::Params values)
      : sql(std::move(text)), params(std::move(values)), bound(true) {}

  std::string sql;
  sql::Params params;
  bool bound = false;
};

// The approval statement every bill hands to wf_approve_sheet, its values
// bound:
//   update <table> set c_approve_tag = :tag, c_affirm_man = :operid,
//   c_work_date = :work_date where c_bill_no = :bill_no and
//   (c_approve_tag <> :tag or c_approve_tag is null)
// with the values '1', operid, work_date, bill_no (one line, no blanks
// added). The text is the same for every bill of a table, so the session
// prepares it once. nullopt when any value is null. With
// SettleDate::stamped the bill's c_settle_date takes the same moment:
//   ... c_work_date = :work_date, c_settle_date = :work_date where ...
enum class SettleDate { kept, stamped };
[[nodiscard]] std::optional<ApprovalUpdate> approval_statement(
    std::string_view table, std::optional<std::string_view> operid,
    std::optional<std::string_view> work_date, std::optional<std::string_view> bill_no,
    SettleDate settle_date = SettleDate::kept);

// LIKE with a stored code: the code matches literally. like_escape escapes
// "%", "_" and the escape character "\" itself; the statement must append
// kLikeEscapeClause after the pattern. Patterns a user types to search keep
// their wildcards and do not pass through here.
inline constexpr std::string_view kLikeEscapeClause = " ESCAPE '\\'";
std::string like_escape(std::string_view code);
// like_escape(code) + "%": every code beginning with `code`.
std::string like_prefix(std::string_view code);

}  // namespace fin::host
