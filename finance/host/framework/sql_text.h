// Literal SQL text built by scripts: approval statements, LIKE patterns.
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

// The approval statement every bill hands to wf_approve_sheet:
//   update <table> set c_approve_tag='1', c_affirm_man='<operid>',
//   c_work_date='<work_date>' where c_bill_no = '<bill_no>' and
//   (c_approve_tag <> '1' or c_approve_tag is null)
// (one line, no blanks added). nullopt when any value is null. With
// SettleDate::stamped the bill's c_settle_date takes the same moment:
//   ... c_work_date='<work_date>', c_settle_date='<work_date>' where ...
enum class SettleDate { kept, stamped };
[[nodiscard]] std::optional<std::string> approval_statement(
    std::string_view table, std::optional<std::string_view> operid,
    std::optional<std::string_view> work_date, std::optional<std::string_view> bill_no,
    SettleDate settle_date = SettleDate::kept);

// Whether `text` is the statement approval_statement() last built on this
// thread, of a table named by letters, digits and "_" and a work date of
// the form "yyyy-mm-dd hh:mm:ss": such a text is SQLite's dialect as it
// stands (the dialect translation gives it back unchanged), so it runs
// without being translated again.
[[nodiscard]] bool is_built_approval(std::string_view text);

// LIKE with a stored code: the code matches literally. like_escape escapes
// "%", "_" and the escape character "\" itself; the statement must append
// kLikeEscapeClause after the pattern. Patterns a user types to search keep
// their wildcards and do not pass through here.
inline constexpr std::string_view kLikeEscapeClause = " ESCAPE '\\'";
std::string like_escape(std::string_view code);
// like_escape(code) + "%": every code beginning with `code`.
std::string like_prefix(std::string_view code);

}  // namespace fin::host
