// w_base_internal_init ("供应商期初帐款设置"): the opening balances of the
// internal accounts, the accounts between the firm and its branches. A tree
// of branches sits beside a grid of opening balance rows: the root lists the
// rows of every branch, a branch only its own. Rows are added (with the
// selected branch as counterpart), checked and stamped, deleted, found and
// written back through the grid's update in one transaction.
//
// The operator's right to change the window's data (ib_allow_save, set by
// the ancestor at opening) governs every path that writes: the toolbar's
// save, the save that follows a deletion while browsing and the save the
// insert and find prompts offer.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "finance/host/framework/ancestors.h"

namespace fin::receivables {

// True when a row's counterpart code is missing: null, empty after its
// trailing blanks are removed, or beginning with a blank.
bool counterpart_missing(const std::optional<std::string>& code);

class w_base_internal_init : public host::w_parent_basemessage {
 public:
  w_base_internal_init();

  static const host::ScriptTable& table();
  const host::ScriptTable* script_table() const override { return &table(); }
  void create() override;

  // Reads the branch list again and builds the tree anew; the grid is not
  // retrieved.
  void wf_refresh_tvdw();
  // Limits the drop-down list of `colname` to the rows whose `colno` equals
  // the flag in upper case. 1, or -1 when the column has no list.
  int wf_filter_type(std::string_view flag, host::DwControl& dw, const std::string& colname,
                     const std::string& colno);
  // The current row's counterpart (the selected branch, null at the root)
  // and date; makes the grid editable. 1.
  int wf_init_dwvalue();
  // Checks every row's counterpart and stamps the fixed values. 1, or -1
  // at the first row without a counterpart or a new row for which no
  // number could be drawn (after its message).
  int wf_check_data();
  // 1 saved and committed; 0 nothing written (no right to save, the pending
  // edit refused, or the check refused a row); -1 the update or its commit
  // failed and was rolled back, the grid keeping its changes.
  int wf_save();

 private:
  long long open(host::Event& e);
  void ue_postopen(host::Event& e);
  void ue_insert(host::Event& e);
  void ue_delete(host::Event& e);
  void ue_save(host::Event& e);
  void ue_find(host::Event& e);
  long long tv_1_itempopulate(host::Event& e);
  long long tv_1_clicked(host::Event& e);
  long long tv_1_selectionchanged(host::Event& e);
  long long dw_1_constructor(host::Event& e);
  long long dw_1_itemchanged(host::Event& e);
  long long dw_1_ue_enter_tab(host::Event& e);

  // A new current row with its defaults.
  void add_row();
  void show_row_count();
  bool entry_under_way() const { return ii_opr_status == 1 || ii_opr_status == 100; }
};

}  // namespace fin::receivables
