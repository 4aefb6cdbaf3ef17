// The receipt bills: the customer settlement bill ("客户结算单",
// w_finance_bill_rp) settles a customer's open receivable items, the
// internal receipt bill ("内部收款单", w_finance_bill_zp) a franchise
// branch's open internal items, each by one receipt spread by line or as a
// header total. One window with one set of scripts serves both classes;
// each registers it with its variant record, which holds every difference
// as data: the counterpart column, its display text and picker button, the
// ledger, the layouts, the messages, the list filters and the toolbar.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "finance/bill/bill_ancestor.h"

namespace fin::receivables {

using host::Event;
using host::EventResult;
using host::ScriptTable;

enum class Ledger { receivable, internal };

// The cursors of a counterpart's open items, bound to the code as :code:
// the customer's receivable items, the franchise branch's internal ones.
extern const std::string kReceivableItemsSql;
extern const std::string kInternalItemsSql;

struct ReceiptVariant {
  const char* class_name;
  const char* title;
  const char* master;  // dw_1
  const char* detail;  // dw_2
  Ledger ledger;
  const char* counterpart;  // the header's counterpart column
  const char* display;      // its display text
  const char* button;       // its picker button
  // The ledger read's refusal of a code that is no such counterpart, the
  // numbered bill's refusal, and the save check's.
  const char* not_counterpart;
  const char* numbered;
  const char* missing;
  bool filter_lists;  // the customer list by branch, the pay ways by version
  bool own_toolbar;   // the bill frame's toolbar look
  long master_height;
};

class w_finance_bill_receipt : public bill::BillAncestor {
 public:
  explicit w_finance_bill_receipt(const ReceiptVariant& variant);

  static const ScriptTable& table();
  const ScriptTable* script_table() const override;

  void create() override;

  const ReceiptVariant& variant() const { return m_v; }

  // ---- Window functions.
  // The counterpart's open items as the lines: 1, or -1 when the code is
  // refused (told, but for an empty code).
  int wf_get_recpay_data(const std::optional<std::string>& as_c_supplierclient_no);
  int wf_check_data() override;
  // Spreads the header total over the lines by their c_pay_type; no script
  // of these windows calls it. Always 1.
  int wf_allocation_total_sum();

 private:
  // Events of the window.
  EventResult open(Event& e);
  EventResult ue_new(Event& e);
  EventResult ue_save(Event& e);
  EventResult ue_approve(Event& e);
  EventResult ue_delete(Event& e);
  EventResult closequery(Event& e);
  // Events of the controls.
  EventResult dw_1_itemchanged(Event& e);
  EventResult dw_1_buttonclicked(Event& e);
  EventResult dw_2_itemchanged(Event& e);
  EventResult dw_2_doubleclicked(Event& e);

  // The master's current row is refused a counterpart: emptied with its
  // display text and the pending entry.
  void clear_counterpart();
  // The pay-way edit: the rate, then the native amounts of the lines.
  void pay_way_changed(long row, const std::string& data);
  // The line amount edit of `row`.
  void line_amount_changed(long row, const std::string& data);
  // The lines' total of amounts received, 0 without lines.
  host::dw::Item lines_total();

  const ReceiptVariant& m_v;
};

}  // namespace fin::receivables
