// A writer of demo rows: bound INSERTs in one transaction, where the first
// failure stops the rest and is what the whole fill reports.
//
//   DemoRows f(tx);
//   f.row("INSERT INTO t (a, b) VALUES (?,?)", {demo::t("x"), demo::n(1.5)});
//   return f.finish();
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "finance/host/sql/transaction.h"

namespace fin::host::sql {

class DemoRows {
 public:
  explicit DemoRows(Transaction& tx) : m_tx(tx) {}

  // Runs the statement unless an earlier one failed.
  void row(std::string_view sql, const Params& params = {}) {
    if (m_ok && m_tx.execute(sql, params) != kSqlOk) m_ok = false;
  }
  bool ok() const { return m_ok; }

  // Gives an operator a right on a bill (t_system_grant; "2" approves).
  void grant(std::string_view operator_id, std::string_view bill_name, std::string_view right) {
    row("INSERT INTO t_system_grant (c_operation_id, c_bill_name, c_right) VALUES (?,?,?)",
        {text(operator_id), text(bill_name), text(right)});
  }

  // Sets a system setting, adding it where no row holds it yet.
  void setting(std::string_view id, std::string_view value) {
    row("UPDATE t_system_setup SET c_system_var_value = ? WHERE c_system_var_id = ?",
        {text(value), text(id)});
    row("INSERT INTO t_system_setup (c_system_var_id, c_system_var_value) SELECT ?, ? WHERE "
        "NOT EXISTS (SELECT 1 FROM t_system_setup WHERE c_system_var_id = ?)",
        {text(id), text(value), text(id)});
  }

  // Commits; after a failure rolls back instead and reports the failure
  // (its status stays on the transaction).
  long finish() {
    if (m_ok) return m_tx.commit();
    SqlStatus failed = m_tx.status();
    (void)m_tx.rollback();
    return m_tx.report(std::move(failed));
  }

 private:
  static SqlValue text(std::string_view s) { return SqlValue::text(std::string(s)); }

  Transaction& m_tx;
  bool m_ok = true;
};

// Short value makers for demo tables; a null text pointer is a null.
namespace demo {
inline SqlValue t(const char* s) { return s == nullptr ? SqlValue::null() : SqlValue::text(s); }
inline SqlValue t(const std::string& s) { return SqlValue::text(s); }
inline SqlValue n(double v) { return SqlValue::real(v); }
inline SqlValue i(std::int64_t v) { return SqlValue::integer(v); }
inline SqlValue null() { return SqlValue::null(); }
}  // namespace demo

}  // namespace fin::host::sql
