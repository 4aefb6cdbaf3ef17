// The services kept in the host database: system variables, rights, the
// operation log and bill numbers, all through the attached transaction.
#include "finance/host/svc/services.h"

namespace fin::host::svc {

// Lookups and writes go through the attached transaction and add a transcript entry whether they
// succeed or not; with none attached they yield no value, no grant or no number. sysvar and
// check_grant set the transaction's status fields, while oper_log uses the independent writer and
// leaves them alone. Attaching takes the clock off the previous transaction first. The new clock
// callback captures this object and reads m_server at each call, so it must not be called once
// this object is gone.
void Services::set_transaction(sql::Transaction* sqlca) {
  if (m_sqlca != nullptr) m_sqlca->set_server_clock(nullptr);
  m_sqlca = sqlca;
  m_registry.attach(sqlca);
  if (m_sqlca != nullptr) m_sqlca->set_server_clock([this] { return m_server.now().to_string(); });
}

std::optional<std::string> Services::sysvar(std::string_view key) {
  std::optional<std::string> value;
  if (m_sqlca != nullptr) {
    sql::ResultSet rs;
    // The lower() match can find several keys that differ only in case; query() accepts that and
    // the first row is used, where select_into() would give -1 on a second row.
    long rc = m_sqlca->query(
        "SELECT c_system_var_value FROM t_system_setup WHERE lower(c_system_var_id) = lower(:key)",
        {sql::SqlValue::text(std::string(key))}, rs);
    if (rc == 0 && !rs.rows.empty() && !rs.rows[0][0].is_null()) value = rs.rows[0][0].to_text();
  }
  transcript().add("setting", {{"key", std::string(key)}, {"value", value.value_or("(null)")}});
  return value;
}

bool Services::check_grant(std::string_view bill_name, int right) {
  bool granted = false;
  if (m_sqlca != nullptr) {
    // A count is one row: read into a row, without a result set's names.
    sql::Row count;
    // count(*) yields one row even when nothing matches, so a missing right shows as 0 and not as
    // sqlcode 100. The right is compared as text: 3 matches a stored " 3 " but not "03".
    long rc = m_sqlca->select_into(
        "SELECT count(*) FROM t_system_grant WHERE c_operation_id = :op "
        "AND (c_bill_name = :bill OR upper(c_bill_name) = 'ALL') "
        "AND (trim(c_right) = :right OR upper(trim(c_right)) = 'ALL')",
        {sql::SqlValue::text(operator_id), sql::SqlValue::text(std::string(bill_name)),
         sql::SqlValue::text(std::to_string(right))},
        count);
    // A failed query counts as not granted, just like a count of 0.
    granted = rc == 0 && !count.empty() && count[0].to_double() > 0;
  }
  transcript().add("grant", {{"operator", operator_id},
                             {"bill", std::string(bill_name)},
                             {"right", std::to_string(right)},
                             {"answer", granted ? "true" : "false"}});
  return granted;
}

void Services::oper_log(std::string_view module, std::string_view action,
                        std::string_view bill_no) {
  std::string result = "no database";
  if (m_sqlca != nullptr) {
    // The log row survives a rollback of the caller's transaction. A failure reaches only the
    // transcript, since nothing is returned.
    sql::SqlStatus st = m_sqlca->independent_execute(
        "INSERT INTO t_system_oper_log (c_module, c_action, c_bill_no, c_operation_id, "
        "c_oper_date) VALUES (:module, :action, :bill, :op, :at)",
        {sql::SqlValue::text(std::string(module)), sql::SqlValue::text(std::string(action)),
         sql::SqlValue::text(std::string(bill_no)), sql::SqlValue::text(operator_id),
         sql::SqlValue::text(m_server.now().to_string())});
    result = st.ok() ? "ok" : st.sqlerrtext;
  }
  transcript().add("oper_log", {{"module", std::string(module)},
                                {"action", std::string(action)},
                                {"bill_no", std::string(bill_no)},
                                {"operator", operator_id},
                                {"result", result}});
}

std::optional<long> Services::next_number(std::string_view series, std::string_view period) {
  std::optional<long> number;
  if (m_sqlca != nullptr && m_numbering) {
    long n = 0;
    // n counts only when the status is ok, so its initial 0 is never handed out as a number after
    // a failure.
    if (m_numbering(*m_sqlca, series, period, n).ok()) number = n;
  }
  transcript().add("number", {{"series", std::string(series)},
                              {"period", std::string(period)},
                              {"answer", number ? std::to_string(*number) : "(none)"}});
  return number;
}

}  // namespace fin::host::svc
