// ConsignmentBill: what the two consignment settlement windows
// (`w_finance_bill_dx` and its later layout `w_finance_bill_dx_v6`) share.
// Both settle a consignment supplier (sale way "B") into the master table
// t_finance_recpay_dx_master and carry one set of window functions and
// control scripts: the checks before a save, the line totals copied into
// the header, the approval statement, the detail print and view, the
// drill-down from a batch line, the header code texts, the cut-off date
// from the supplier's terms, the toolbar, the header's constructor,
// losefocus and supplier picker, and the two buttons `cb_1` ("减前台销售数")
// and `cb_2` ("仅盘点批次").
//
// Each window adds its own open, new bill, save, line generation and the
// change handlers of its header and lines. The scripts the bill windows
// share (finance/bill/bill_scripts.h) are bound here with the consignment
// bills' parameters.
//
// Ownership: dw_print, cb_1 and cb_2 are made in `create` and released in
// `destroy`; the window belongs to the runtime.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "finance/bill/bill_ancestor.h"
#include "finance/host/dw/item.h"
#include "finance/host/ui/controls.h"
#include "finance/settlement/settlement_bill.h"

namespace fin::settlement {

using host::Event;
using host::EventResult;
using host::ScriptTable;

class ConsignmentBill : public SettlementBill {
 public:
  ConsignmentBill(std::string class_name, std::string master, std::string detail);

  static const ScriptTable& table();
  const ScriptTable* script_table() const override { return &table(); }

  void create() override;
  void destroy() override;

  // ---- Window functions shared by both windows.
  int wf_check_data() override;
  int wf_check_data1() override;
  std::string wf_textset(std::string_view as_type,
                         const std::optional<std::string>& as_data) override;
  // Sets c_end_date of header row `ai_row` from the supplier's settlement
  // terms. Always 1. The host's ancestor calls it once a counterpart code
  // stands in the header (typed, or picked).
  int wf_atuoset_paydate(std::string_view as_supcust, long ai_row,
                         const std::optional<std::string>& as_data) override;
  virtual int wf_get_recpay_data() = 0;
  void wf_recompute_amt() {}
  void wf_return_money(std::string&, host::dw::CellDecimal&) {}
  void wf_sheet_op(const std::string& as_sheetno);

  host::CommandButton& cb_1() const { return *m_cb_1; }
  host::CommandButton& cb_2() const { return *m_cb_2; }

  bool is_showdetail = false;

 protected:
  // The supplier list of both windows: consignment suppliers settled at the
  // login branch.
  static std::string consignment_supplier_filter();
  // A new bill, asking first whether to save a changed one (Yes saves
  // through the host's one save). `cutoff_and_settle` also stamps
  // c_end_date and c_settle_date with the current time.
  enum class StampDates { none, cutoff_and_settle };
  void start_new_bill(StampDates dates);
  // Empties the lines to one new blank line.
  void empty_lines();
  // Takes every line off the bill; a stored line is deleted from its table
  // at the next save.
  void delete_all_lines();

  // The supplier record the header checks read.
  struct SupplierRow {
    host::Value name, taxno, bank, account, pay_way, pay_tag, sale_way, settle_branch;
  };
  enum class Refusal { none, not_found, other_branch, frozen, not_consignment };
  // Reads the supplier and applies the checks shared by both headers, in
  // their order, showing the refusal's message. `row` receives the record.
  Refusal check_supplier(const std::string& code, SupplierRow& row);
  // Copies the supplier's texts and pay way into header row `row`.
  void copy_supplier(long row, const SupplierRow& s);

  // The print layout matching dw_2's rows.
  virtual std::string detail_print_layout() const { return "dw_finance_dx_detail_print"; }
  // Whether a double click on a line drills down (the sales lines carry no
  // batch number).
  virtual bool lines_have_batches() const { return true; }

  // Events shared by both windows.
  EventResult ue_approve(Event& e);
  EventResult ue_printdetail(Event& e);
  EventResult ue_showdetail(Event& e);
  EventResult dw_1_constructor(Event& e);
  EventResult dw_1_losefocus(Event& e);
  EventResult dw_1_buttonclicking(Event& e);
  EventResult cb_1_clicked(Event& e);
  EventResult cb_2_clicked(Event& e);
  EventResult cb_2_constructor(Event& e);

 private:
  host::CommandButton* m_cb_1 = nullptr;
  host::CommandButton* m_cb_2 = nullptr;
};

}  // namespace fin::settlement
