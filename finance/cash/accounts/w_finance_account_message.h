// w_finance_account_message ("现金帐户"): the list of cash accounts, each
// owned by one branch or, with the branch "ALL", by every branch. The tree
// lists the branches; selecting one loads its accounts into the grid, where
// they are added, changed and deleted, and the toolbar's save writes the
// grid back in one update. An operator who works at a branch only browses.
#pragma once

#include <string>

#include "finance/host/framework/ancestors.h"

namespace fin::cash {

class w_finance_account_message : public host::w_parent_basemessage {
 public:
  w_finance_account_message();

  static const host::ScriptTable& table();
  const host::ScriptTable* script_table() const override { return &table(); }
  void create() override;

  // Builds the tree below the root: "[ALL]所有机构" and one item per branch
  // whose code is two characters long.
  void wf_init_tv(long al_handle);
  // 1 saved, 0 the current edit was not accepted, -1 refused or failed.
  int wf_save();

  // The branch code a new account receives.
  std::string is_branch = "0";

 private:
  long long open(host::Event& e);
  void ue_postopen(host::Event& e);
  long long resize(host::Event& e);
  void ue_insert(host::Event& e);
  void ue_save(host::Event& e);
  void ue_delete(host::Event& e);
  long long tv_1_itempopulate(host::Event& e);
  long long tv_1_selectionchanged(host::Event& e);
  long long dw_1_ue_enter_tab(host::Event& e);

  void show_row_count();
};

// The grid's object `dw_finance_account_message`.
void register_account_layout();

}  // namespace fin::cash
