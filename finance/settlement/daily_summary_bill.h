// DailySummaryBill: the window design of the settlement bills that settle a
// period of daily sales summaries: the earlier joint-operation bill
// `w_finance_bill_ly_old` and the counter-lease bill `w_finance_bill_zl`.
//
// The frame adds a hidden print DataWindow, locks the key columns of a
// stored bill (and withdraws "账款生成" from it), writes the period (and,
// where the bill has one, the settlement date) into the current row on
// open, opens with the lines hidden, lays out its entry area and builds its
// toolbar from `m_fm_bill_ds`. The new bill asks the save question, resets
// both DataWindows, writes the defaults and takes the lock back; the save
// runs the host's one save routine; the approval hands the bill's statement
// to the host; a quantity edit of a line updates its amount and the header's
// total; "账款生成" runs the window's wf_select_ac_data; the detail print and
// the detail view are the shared bill scripts'.
//
// Each window gives its differences as a DailySummaryKind and adds its own
// checks, texts, print, header edits, generation and amounts.
//
// Ownership: dw_print is made in `create` and released in `destroy`; the
// window belongs to the runtime.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "finance/bill/bill_ancestor.h"
#include "finance/settlement/settlement_bill.h"

namespace fin::settlement {

using host::Event;
using host::EventResult;
using host::ScriptTable;

struct DailySummaryKind {
  const char* class_name;
  const char* title;
  const char* master;
  const char* detail;
  const char* master_print;
  const char* detail_print;
  // The detail view's message for a bill without lines.
  const char* no_lines;
  const char* approval_table;
  // The Modify expressions that lock a stored bill's key columns.
  std::vector<const char*> lock;
  // The master's background colour, set on every open; nullopt: not set.
  std::optional<long> master_colour;
  // Whether the bill has a settlement date: written on open and on a new
  // bill, and stamped with the approval time.
  bool settle_date;
};

class DailySummaryBill : public SettlementBill {
 public:
  explicit DailySummaryBill(const DailySummaryKind& kind);

  static const ScriptTable& table();
  const ScriptTable* script_table() const override { return &table(); }

  void create() override;

  const DailySummaryKind& kind() const { return m_kind; }

  // A bill opened from the browse list is stored: its key columns are locked
  // and "账款生成" withdrawn, as when the window opens on a stored bill.
  void wf_stored_bill_loaded() override { lock_stored_bill(); }

  // The lines from the period's daily sales, with the header's totals.
  virtual void wf_select_ac_data() = 0;
  // The header's amounts again after an edit.
  virtual void wf_recompute_amt() = 0;

  bool is_showdetail = false;

 protected:
  // The period defaults: 30 days before today to today, both at midnight.
  void write_period(long row);
  // An edit of the period's start or end drops the generated lines: lines
  // of another period never stay under this one, where the bill would
  // settle sales outside its period and the next period's bill settle them
  // again. True when `column` (lower case) was one of the two.
  bool period_edit_dropped_lines(std::string_view column);
  // False, after telling the user, where the print setting allows printing only after approval.
  bool may_print();
  // The header print shared by the daily-summary windows: the master's rows printed through
  // `layout` with each text object set to its value (quoted, so no value can end its string).
  void print_header(std::string_view layout,
                    const std::vector<std::pair<std::string, std::string>>& texts);

  EventResult open(Event& e);
  EventResult resize(Event& e);
  EventResult ue_new(Event& e);
  EventResult ue_save(Event& e);
  EventResult ue_approve(Event& e);
  EventResult ue_generate(Event& e);
  EventResult ue_printdetail(Event& e);
  EventResult ue_showdetail(Event& e);
  EventResult dw_2_itemchanged(Event& e);

 private:
  void lock_stored_bill();

  const DailySummaryKind& m_kind;
};

}  // namespace fin::settlement
