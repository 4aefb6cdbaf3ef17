// StockFlowBill: the settlement bills that settle a supplier's unpaid sales
// from the host's stock flow t_stock_seq: the deduction-rate consignment bill
// `w_finance_bill_kldx` (sale way "F") and the current joint-operation bill
// `w_finance_bill_ly` (sale way "C"). One frame, one engine, one set of
// checks and one header entry; each window gives its tables, columns, texts
// and toolbar items as a StockFlowKind and overrides the few scripts that
// differ (the header texts, the picker's stored-bill rule, the print, the
// line edit).
//
// Road: the user starts a bill (the period from the last daily close),
// names a supplier (typed or picked; refused when missing, frozen, of
// another sale way or settled at another branch), generates the lines from
// the sales of the period and branch, edits the withheld percentage and the
// other deductions, saves and approves.
//
// Ownership: dw_print is made in `create` and released in `destroy`; the
// window belongs to the runtime.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "finance/bill/bill_ancestor.h"
#include "finance/bill/bill_scripts.h"
#include "finance/host/ui/controls.h"
#include "finance/settlement/settlement_bill.h"
#include "finance/settlement/settlement_scripts.h"
#include "finance/settlement/stock_flow/stock_flow_rules.h"

namespace fin::settlement {

using host::Event;
using host::EventResult;
using host::ScriptTable;

struct StockFlowKind {
  const char* class_name;
  const char* title;
  const char* master;               // header layout
  const char* detail;               // lines layout
  const char* master_print;         // dw_print as designed
  const char* detail_print;         // the lines' print
  const char* master_table;         // the bill master table
  const char* sale_way;             // "F" or "C"
  const char* rate_column;          // the line's rate
  const char* share_column;         // the line's share
  const char* share_total;          // the lines' total share (summary field)
  bool share_by_mode;               // the item's share mode decides rate × qty or × amount
  bool always_delete_lines;         // regeneration deletes lines even of a bill never stored
  bool void_item;                   // "作废" follows "审核"
  const char* close_default;        // last daily close when the host has none
  const char* wrong_sale_way;       // refusal of a supplier of another sale way
  const char* close_warning_way;    // "扣率代销" / "联营结算"
  const char* close_warning_goods;  // "扣率代销商品" / "联营商品"
  const char* close_warning_not;    // the "不能大于或等于" line
  bool unapproved_before_dates;     // the entry check's order
  std::vector<const char*> supplier_texts;  // header texts a new bill empties
};

class StockFlowBill : public SettlementBill {
 public:
  explicit StockFlowBill(const StockFlowKind& kind);

  static const ScriptTable& table();
  const ScriptTable* script_table() const override { return &table(); }

  void create() override;

  // ---- Window functions.
  int wf_check_data() override;
  int wf_check_data1() override;
  void wf_select_ac_data();
  void wf_recompute_amt();

  const StockFlowKind& kind() const { return m_kind; }

  bool is_showdetail = false;
  std::string is_rj_date;

 protected:
  // The supplier read from t_base_suppliercust_message with the header texts.
  struct SupplierRow {
    SupplierFacts facts;
    std::optional<std::string> name, address, taxno, bank, account;
  };
  static SupplierRow read_supplier(const std::string& code);
  void show_refusal(SupplierVerdict v, const std::string& code);
  // The header's texts after an accepted supplier.
  virtual void supplier_accepted(const std::string& code, const SupplierRow& s) = 0;
  // Whether the picker opens on a bill that has a number.
  virtual bool picker_on_stored_bill() const { return true; }
  // The row the picked code is read from after the picker.
  virtual long picked_row(long clicked) const { return clicked; }
  // The window's open beyond the shared steps.
  virtual void open_extra() {}

  // Empties the lines: reset for a bill never stored, row by row otherwise
  // (the stored lines are then deleted by the next save).
  void clear_lines(bool always_delete);
  // Whether the header's print carries the bill's lines under it.
  enum class ItemLines { left_out, printed };
  // The header's print on the report window; with the lines under it when
  // the user asked for the item details.
  void print_header(ItemLines lines);
  // Toolbar after an edit of the bill: "保存" on, "审核" (and "作废") off.
  void mark_edited();

  EventResult open(Event& e);
  EventResult dw_1_constructor(Event& e);
  EventResult dw_1_itemchanged(Event& e);
  EventResult dw_1_buttonclicking(Event& e);
  virtual EventResult dw_2_itemchanged(Event& e);
  EventResult dw_2_rbuttondown(Event& e);
  EventResult ue_generate(Event& e);
  EventResult ue_delete(Event& e);
  EventResult ue_new(Event& e);
  EventResult ue_save(Event& e);
  EventResult ue_approve(Event& e);
  virtual EventResult ue_print(Event& e) = 0;
  EventResult ue_printdetail(Event& e);
  EventResult ue_showdetail(Event& e);

 private:
  EventResult dispatch_dw_2_itemchanged(Event& e) { return dw_2_itemchanged(e); }
  EventResult dispatch_ue_print(Event& e) { return ue_print(e); }

  const StockFlowKind& m_kind;
  // One unapproved bill per supplier at the bill's branch or "ALL", checked
  // when the supplier is entered and again inside a new bill's save.
  const UnapprovedRule m_unapproved;
  // The supplier the bill held before a pick, while the picker's own call of
  // itemchanged runs.
  BeforePick m_before_pick;
};

// The supplier filter of the header's drop-down: suppliers of `sale_way`
// settled at the login branch.
std::string stock_flow_supplier_filter(std::string_view sale_way);

}  // namespace fin::settlement
