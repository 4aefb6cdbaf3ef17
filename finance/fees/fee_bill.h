// The fee bill ("供应商客户费用单"): fees charged to a customer, a supplier
// or a franchise branch, or owed to one; a header and one line per fee item.
// One window with one set of scripts serves the four classes; each class
// registers it with its variant record, which holds every difference as
// data: the counterpart, the layouts, the toolbar, the finder label, the
// messages and the initial values.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "finance/bill/bill_ancestor.h"
#include "finance/fees/fee_rules.h"

namespace fin::fees {

using host::Event;
using host::EventResult;
using host::ScriptTable;

enum class Counterpart { customer, supplier, franchise_branch };

struct FeeVariant {
  const char* class_name;
  Counterpart counterpart;
  const char* master;   // dw_1
  const char* detail;   // dw_2
  long master_height;   // 0: as the ancestor leaves it
  bool own_toolbar;     // the bill frame's toolbar look
  bool relabel_finder;  // the finder's s_str6_t reads "数字3："
  TextForm text_form;
  bool initial_branch;  // new headers take the operator's branch
};

class w_finance_bill_fee : public bill::BillAncestor {
 public:
  explicit w_finance_bill_fee(const FeeVariant& variant);

  static const ScriptTable& table();
  const ScriptTable* script_table() const override;

  void create() override;

  const FeeVariant& variant() const { return m_v; }

  // ---- Window functions.
  std::string wf_textset(std::string_view as_type,
                         const std::optional<std::string>& as_data) override;
  int wf_check_data() override;
  // A stored bill whose counterpart is a franchise branch shows the
  // branch's text, which the ancestor's loader leaves out for its numbers.
  int wf_data_init() override;

  // The counterpart column's display column ("t_supcust_t"/"t_branch_t").
  const char* display_column() const;

 private:
  // Events of the window.
  EventResult open(Event& e);
  EventResult ue_new(Event& e);
  EventResult ue_save(Event& e);
  EventResult ue_approve(Event& e);
  // Events of the controls.
  EventResult dw_1_itemchanged(Event& e);
  EventResult dw_1_buttonclicked(Event& e);
  EventResult dw_1_constructor(Event& e);
  EventResult dw_2_itemchanged(Event& e);
  EventResult dw_2_ue_dwkey(Event& e);

  // 8.103's count of the counterpart: the customers with a code as typed,
  // and every counterpart of the window's kind with the trimmed code.
  long count_customers(const std::string& code) const;
  long count_counterparts(const std::string& code) const;
  void new_bill_defaults();

  const FeeVariant& m_v;
};

}  // namespace fin::fees
