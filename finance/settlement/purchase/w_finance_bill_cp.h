// w_finance_bill_cp: the purchase settlement bill ("供应商结算单"). The user
// starts a bill, names a supplier (by code, by part of the name, or with
// the picker), lets the window list the supplier's open ledger items as
// lines, ticks lines or edits the amounts paid now, saves, approves (the
// zero lines are removed first), prints the lines and drills down from a
// line to its source document. The contract rebate is worked out for the
// listed total. A second way to fill the bill draws lines from the daily
// sales summary.
//
// The scripts shared with the other bill windows live in
// finance/bill/bill_scripts.h; this class binds them with the purchase
// bill's parameters and adds its own.
#pragma once

#include <optional>
#include <string>

#include "finance/bill/bill_ancestor.h"
#include "finance/host/dw/item.h"
#include "finance/settlement/settlement_bill.h"

namespace fin::settlement {

using host::Event;
using host::EventResult;
using host::ScriptTable;

class w_finance_bill_cp : public SettlementBill {
 public:
  w_finance_bill_cp();

  static const ScriptTable& table();
  const ScriptTable* script_table() const override { return &table(); }

  void create() override;

  // ---- Window functions.
  int wf_check_data() override;
  int wf_check_data1() override;
  std::string wf_textset(std::string_view as_type,
                         const std::optional<std::string>& as_data) override;
  int wf_get_recpay_alldata();
  int wf_get_recpay_data();
  void wf_return_money(const std::string& as_c_supplierclient_no, host::dw::CellDecimal ad_sum);
  void wf_sheet_op(const std::string& as_sheetno);
  void wf_select_ac_data();
  void wf_recompute_amt();

  // Window variables.
  bool is_showdetail = false;
  std::string is_no;

 private:
  enum class DueBound { all, due_by_server_clock };
  int list_ledger_items(DueBound bound);

  // Events of the window.
  EventResult open(Event& e);
  EventResult ue_new(Event& e);
  EventResult ue_generate(Event& e);
  EventResult ue_save(Event& e);
  EventResult ue_approve(Event& e);
  EventResult ue_deletesheet(Event& e);
  EventResult ue_printdetail(Event& e);
  EventResult ue_showdetail(Event& e);
  // Events of the controls.
  EventResult dw_1_itemchanged(Event& e);
  EventResult dw_1_buttonclicking(Event& e);
  EventResult dw_1_ue_set_sup(Event& e);
  EventResult dw_2_itemchanged(Event& e);
  EventResult dw_2_doubleclicked(Event& e);

  EventResult supplier_changed(long row, std::string data);

  // While the lines are generated the bill's total is set once at the end,
  // not re-summed after each filled line.
  bool m_generating_lines = false;
};

}  // namespace fin::settlement
