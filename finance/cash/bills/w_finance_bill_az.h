// w_finance_bill_az ("现金转帐单"): a cash transfer moves one amount from a
// cash account (转出帐户) to another (转入帐户). The window keeps the two
// apart, lays itself out, switches between its entry and browse pages,
// draws its own approval stamp and approves through the bill ancestor's
// runner with its own steps: every line shown first, and an operation log
// entry after each committed approval.
#pragma once

#include <string_view>

#include "finance/host/framework/parent_bill.h"

namespace fin::cash {

class w_finance_bill_az : public host::w_parent_bill {
 public:
  w_finance_bill_az();

  static const host::ScriptTable& table();
  const host::ScriptTable* script_table() const override { return &table(); }
  void create() override;

  void of_resize(long al_width, long al_height) override;
  // The bill's one hidden line carries its amount into every save.
  int wf_save_sheet() override;
  // A transfer names the account the money leaves and the one it enters.
  int wf_check_data() override;

 protected:
  // The stamp goes through dw_1's event of_mark.
  void of_stamp(bool show, std::string_view text, std::string_view kind) override;

 private:
  void ue_approve(host::Event& e);
  long long tab_1_selectionchanged(host::Event& e);
  void dw_1_of_mark(host::Event& e);
  host::EventResult dw_1_itemchanged(host::Event& e);
};

}  // namespace fin::cash
