// The transaction object as the DataWindow engine's database port: retrieve
// and update of a DataWindow bound with settransobject(sqlca) run through the
// same connection and set the same status fields as the scripts' own SQL.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "finance/host/dw/db_port.h"
#include "finance/host/sql/cursor.h"
#include "finance/host/sql/transaction.h"
#include "finance/host/value/bounded_cache.h"

namespace fin::host::dw {

// Does not own the transaction, which must outlive it. Intentionally copyable.
class SqlcaPort : public DbPort {
 public:
  explicit SqlcaPort(sql::Transaction& tx) : m_tx(&tx) {}

  bool select(const std::string& sql, const SqlParams& params, const std::vector<CellType>& types,
              FetchedCells& out) override;
  bool execute(const std::string& sql, const SqlParams& params, long long& changed) override;
  bool execute_in_order(const std::string& sql, const std::vector<const PackedCell*>& values,
                        long long& changed) override;
  size_t execute_rows_in_order(const std::string& sql, const std::vector<const PackedCell*>& values,
                               size_t per_row, size_t rows, bool& failed) override;
  long long last_identity() override { return m_tx->last_insert_id(); }
  bool savepoint(const std::string& name) override;
  bool release(const std::string& name) override;
  bool rollback_to(const std::string& name) override;
  DbError last_error() const override;
  void set_error(const DbError& e) override;
  void update_not_done(const std::string& what, const DbError& why) override;

  sql::Transaction& transaction() const { return *m_tx; }

 private:
  sql::Transaction* m_tx;
  struct DateText {
    char text[CellDateTime::kTextSize];
  };
  // An update runs the same few statement texts once per row: the order of
  // their parameter names is read once per text. Shared by copies.
  struct Plan {
    std::vector<std::string> order;  // the text's names
    std::vector<std::string> names;  // the names of the last call's values
    std::vector<int> positions;      // for each of `order`, its value's index, -1 none
  };
  static constexpr std::size_t kPlanLimit = 256;
  // A DataStore retrieved again and again with other arguments (a look-up
  // by code, once an item) runs one text: its cursor is kept, closed, with
  // its statement prepared, where preparing it anew cost more than the read.
  static constexpr std::size_t kCursorLimit = 32;
  struct Plans {
    TextCache<Plan> by_text{kPlanLimit};
    const std::string* last_text = nullptr;  // the key of the plan used last
    Plan* last = nullptr;
    sql::Params bound;            // the values of the statement being run
    std::vector<DateText> dates;  // and the texts of its dates
    // The cells of the last row bound into a statement, and that bind's
    // number: a cell equal to the last row's is left where the statement
    // holds it (a bill's lines share most of theirs). A text is bound from
    // a copy of its own here, which stays as long as the binding.
    std::vector<PackedCell> last_row;
    std::vector<std::string> texts;
    std::uint64_t last_bind = 0;
    TextCache<std::unique_ptr<sql::Cursor>> cursors{kCursorLimit};  // every one closed
  };
  std::shared_ptr<Plans> m_plans = std::make_shared<Plans>();
};

// Named parameters in the positional order the transaction expects: each
// ":name" of the text in the order of its first appearance. Unknown names
// bind null.
sql::Params positional_params(const std::string& sql, const SqlParams& params);

// The two halves of positional_params: the ":name"s of a text in the order
// of their first appearance, and the values bound in that order.
std::vector<std::string> param_order(const std::string& sql);
sql::Params bind_in_order(const std::vector<std::string>& order, const SqlParams& params);

}  // namespace fin::host::dw
