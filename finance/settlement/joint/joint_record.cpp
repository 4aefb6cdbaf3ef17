// The record of the joint-operation settlements; see joint_record.h.
#include "finance/settlement/joint/joint_record.h"

#include <memory>

#include "finance/host/framework/window_record.h"
#include "finance/settlement/joint/ly_demo_rows.h"
#include "finance/settlement/joint/ly_layouts.h"
#include "finance/settlement/joint/w_finance_bill_ly.h"
#include "finance/settlement/joint/w_finance_bill_ly_old.h"
#include "finance/settlement/stock_flow/stock_flow_record.h"

namespace fin::settlement {

const host::WindowRecord& joint_record() {
  static const host::WindowRecord record{
      .name = "the joint-operation settlements (finance/settlement/joint)",
      .classes = {{"w_finance_bill_ly", "w_parent_bill",
                   [] { return std::make_unique<w_finance_bill_ly>(); },
                   "joint-operation (concession) settlement from daily sales", "LY"},
                  {"w_finance_bill_ly_old", "w_parent_bill",
                   [] { return std::make_unique<w_finance_bill_ly_old>(); },
                   "joint-operation settlement, the earlier form", "LY"}},
      .layouts = &register_ly_layouts,
      .demo_rows = {&fill_joint_demo_rows},
      .uses = {&stock_flow_record()},
  };
  return record;
}

void register_joint_window(host::Runtime& runtime) {
  host::install_record(runtime, joint_record());
}

void register_joint_old_window(host::Runtime& runtime) {
  host::install_record(runtime, joint_record());
}

}  // namespace fin::settlement
