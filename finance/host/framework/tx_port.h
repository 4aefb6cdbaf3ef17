// The DataWindows' view of the shared transaction: a dw::DbPort over
// sql::Transaction. Retrieve and update statements carry ":name"
// placeholders; their values are bound, never spliced into text.
#pragma once

#include "finance/host/dw/db_port.h"

namespace fin::host {

namespace sql {
class Transaction;
}

class TransactionPort : public dw::DbPort {
 public:
  // REQUIRES: `tx` outlives the port.
  explicit TransactionPort(sql::Transaction& tx) : m_tx(tx) {}
  TransactionPort(const TransactionPort&) = delete;
  TransactionPort& operator=(const TransactionPort&) = delete;

  bool select(const std::string& sql, const dw::SqlParams& params,
              std::vector<std::vector<dw::Item>>& rows) override;
  bool execute(const std::string& sql, const dw::SqlParams& params, long long& changed) override;
  long long last_identity() override;
  bool savepoint(const std::string& name) override;
  bool release(const std::string& name) override;
  bool rollback_to(const std::string& name) override;
  dw::DbError last_error() const override;
  void set_error(const dw::DbError& e) override;

  sql::Transaction& transaction() { return m_tx; }

 private:
  sql::Transaction& m_tx;
  dw::DbError m_forced;
  bool m_has_forced = false;
};

}  // namespace fin::host
