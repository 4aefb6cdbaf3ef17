// The host's own test bill: a window on the bill ancestor over a small
// master/detail pair (t_host_test_master, t_host_test_detail), so that the
// ancestor's behaviour can be shown and tested without a module window.
// Bill kind code "TT".
#pragma once

#include <vector>

#include "finance/host/framework/parent_bill.h"
#include "finance/host/sql/schema.h"

namespace fin::host {

// The test pair's tables (not part of the standard schema).
const sql::SchemaRegistry& host_test_schema();
void register_test_bill_layouts();

class w_host_test_bill : public w_parent_bill {
 public:
  explicit w_host_test_bill(std::string class_name = "w_host_test_bill");
  const ScriptTable* script_table() const override { return &table(); }
  static const ScriptTable& table();
  void create() override;

  // The approval statement of the shown bill, null when a piece is null.
  std::optional<ApprovalUpdate> approval_sql() const;

 private:
  void ue_approve(Event& e);
};

}  // namespace fin::host
