// The host's demo bill, a test window: a small supplier settlement bill on
// the bill ancestor, over the host's test tables (sql/test_tables.h, which
// its host adds to the schema), on which the driver's tests
// and scenario scripts walk a bill's road (new bill, supplier, lines, a
// tick, save, approve, detail print, reopen) with no module window. It
// ships in no host: register_host_test_windows() registers it.
//
// It settles a supplier's open ledger items up to the client's today, in
// t_host_demo_master and t_host_demo_detail: the header in dw_1, one line per open
// item in dw_2, a tick taking the whole unpaid amount.
#pragma once

#include <string>

#include "finance/host/framework/parent_bill.h"

namespace fin::host {

class Runtime;

class w_host_demo_bill : public w_parent_bill {
 public:
  w_host_demo_bill();
  const ScriptTable* script_table() const override { return &table(); }
  static const ScriptTable& table();

  int wf_dwini() override;
  int wf_check_data() override;
  int wf_save_sheet() override;

 private:
  long long dw_1_itemchanged(Event& e);
  long long dw_2_itemchanged(Event& e);
  void ue_approve(Event& e);
  void ue_printdetail(Event& e);

  // Lists the supplier's open items up to today as lines; returns their count.
  long list_open_items(const std::string& supplier);
  void sum_lines();
};

// Registers the demo bill's layouts and class.
void register_demo_bill(Runtime& runtime);

}  // namespace fin::host
