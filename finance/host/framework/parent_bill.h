// The bill ancestor `w_parent_bill` and the drill-down sheet class
// `w_master_6` it derives from.
//
// A bill window shows one bill: the master in `dw_1`, the lines in `dw_2`, on
// the entry page of `tab_1`; the browse page lists bills of a period. The
// ancestor opens a new or a stored bill, saves it with its number, runs the
// approval statement a window hands it, deletes an unapproved bill, and
// offers the helpers the windows call (zero-line filter, print permission,
// picker, code texts, amounts, stamps).
//
// Events the windows extend are hooks that do nothing visible; `ue_new` and
// `ue_save` do their work only when the window has no script of its own for
// them. Window functions are virtual: the ancestor calling `wf_data_init`,
// `wf_check_data`, `wf_textset` or `wf_atuoset_paydate` reaches the window's
// override.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "finance/host/dw/item.h"
#include "finance/host/framework/control_classes.h"
#include "finance/host/framework/globals.h"
#include "finance/host/framework/sql_text.h"
#include "finance/host/framework/toolbar.h"
#include "finance/host/ui/controls.h"
#include "finance/host/ui/event.h"
#include "finance/host/ui/object.h"
#include "finance/host/ui/script_table.h"

namespace fin::host::sql {
class Transaction;
}

namespace fin::host {

class BillWrite;

// Class of the sheets a drill-down opens; every bill window is one.
class w_master_6 : public Window {
 public:
  explicit w_master_6(std::string class_name = "w_master_6") : Window(std::move(class_name)) {}
};

class w_parent_bill : public w_master_6 {
 public:
  explicit w_parent_bill(std::string class_name = "w_parent_bill");
  // The size a bill window opens at when its class names none.
  static constexpr long kDesignWidth = 3300;
  static constexpr long kDesignHeight = 2000;
  const ScriptTable* script_table() const override { return &table(); }
  static const ScriptTable& table();

  void create() override;
  void destroy() override;

  // ---- controls (made by create, in this order)
  n_toolbar_object* dw_toolbar = nullptr;
  StaticText* st_1 = nullptr;
  StaticText* st_spli = nullptr;
  Tab* tab_1 = nullptr;
  TabPage* tabpage_1 = nullptr;
  TabPage* tabpage_2 = nullptr;
  uo_dw_6* dw_1 = nullptr;
  uo_dw_6* dw_2 = nullptr;
  DwControl* dw_find = nullptr;
  DwControl* dw_browse_up = nullptr;
  DwControl* dw_browse_detail = nullptr;
  DwControl* dw_footer = nullptr;
  uo_sheet_reference* uo_relative = nullptr;
  fin::host::uo_statusbar* uo_statusbar = nullptr;
  DwControl* dw_rem = nullptr;
  DwControl* dw_4 = nullptr;
  DwControl* dw_source = nullptr;
  DwControl* dw_rem_sup = nullptr;

  // ---- instance variables
  std::string is_sheetno;    // the bill shown
  std::string is_sheetname;  // defaults to the title
  std::string is_sheetcode;  // bill kind code, by class
  std::string is_optype;     // "ADD" or "MOD"
  bool is_relative = false;
  dw::CellDecimal id_rate = dw::CellDecimal::from_int(1);
  dw::CellDateTime id_from;
  dw::CellDateTime id_to;
  std::string is_md_sheetno;
  std::string is_tempname;
  std::string is_prc_grant;

  // A window that keeps a detail summary in a header column registers the
  // pair; wf_set_amount copies it (the purchase bill: c_total_amount into
  // c_bill_sum), taking 0 when there are no lines and skipping a pair whose
  // field the lines' layout does not have.
  void register_amount(std::string detail_field, std::string header_column) {
    m_amounts.emplace_back(std::move(detail_field), std::move(header_column));
  }

  // ---- the one save of a bill, and the questions that lead to it
  // Every save of a bill runs this, whatever asked for it ("保存", a Yes to
  // the new-bill or the close question, a window's own prompt): every
  // DataWindow of the window accepts its pending edit (each must answer 1),
  // the registered line totals go into the header (wf_set_amount), the
  // window's checks run (wf_check_data), then the numbered save
  // (wf_save_sheet). 1 when saved, -1 when it stopped or failed.
  int of_save_bill();
  // Accepts the pending edit of every DataWindow of the window; 1 when
  // each answered 1, else -1 (at the first refusal).
  int of_accept_all();
  // "新增前是否保存本单据？", asked while "保存" is enabled once pending edits
  // are accepted: Yes saves through of_save_bill, No drops the changes,
  // Cancel stops. True when the new bill may go on.
  bool of_ask_save_before_new();
  // The close question "数据已修改，是否保存？" (closequery's result: 0 lets
  // the window close, 1 keeps it open). Pending edits are accepted first;
  // asked while "保存" is enabled, and, with `need_changes`, only while a
  // DataWindow of the bill holds modified or deleted rows. Yes saves through
  // of_save_bill and keeps the window open when that fails.
  long long of_ask_save_on_close(bool need_changes = false);
  // Opens the bill of a row of the browse list (`dw_browse_up`) on the entry
  // page, as a stored bill: a changed bill shown there is asked about first
  // ("数据已修改，是否保存？"; Cancel, or a failed save, keeps it), then the
  // listed bill loads (wf_data_init) and the window's wf_stored_bill_loaded
  // runs. 1 when it loaded.
  int of_open_listed(long row);

  // Steps a window adds to the approval runner (wf_approve_sheet): every line
  // shown before the statement runs; an operation log entry ("审核：" and the
  // bill name, the approved number) after each committed approval.
  // With `kind_steps`, the steps of other bill kinds run too: the stock
  // steps of "MO", "IO" and "MI" (wf_batch_minus, wf_batch_move,
  // wf_process_diff and wf_batch_add, uncommitted until the approval
  // commits), the special-price check of "PS", "PY" and "PN", and for "PI"
  // with the setting PO_stock_one-off "1" the purchase order of the bill's
  // c_receipt_no marked processed in the approval's commit.
  struct ApprovalSteps {
    bool show_all_lines = false;
    bool log_approval = false;
    bool kind_steps = false;
  };
  void set_approval_steps(ApprovalSteps steps) { m_approval_steps = steps; }

  // A window whose lines are made only by its own scripts, one line per
  // source row (the counterpart's open ledger items, the period's sales
  // movements), says so: the insert command adds no blank line there, which
  // would be settled against no source row.
  void set_lines_are_items() { m_lines_are_items = true; }
  // A window whose delete command removes no line (it only sums the lines
  // again) says so: "删除" is not offered there.
  void set_lines_kept_on_delete() { m_lines_kept_on_delete = true; }

  // A window that shows no lines (its dw_2 a hidden line of its own making)
  // says so: the print of its bill is the header alone, the header carrying
  // the amount.
  void set_no_lines_shown() { m_no_lines_shown = true; }

  // The delete command's own step: removes the current line of dw_2 unless
  // the bill is approved or its lines take no user change, and enables
  // "保存". True when a line went. A window that scripts ue_delete itself
  // calls it and then keeps its header in step.
  bool of_delete_line();
  // Whether the entry page, with the bill's lines, is shown. On the browse
  // page the line commands (insert, delete) change nothing: the bill they
  // would change is out of the user's sight.
  bool lines_shown() const;

  // ---- window functions
  virtual int wf_dwini() { return 1; }
  // A stored bill was loaded into the entry page from the browse list: what
  // the window's open does for a stored bill beyond loading it.
  virtual void wf_stored_bill_loaded() {}
  virtual int wf_data_init();
  virtual int wf_save_sheet();
  // Runs inside the save's write transaction for a bill saved for the first
  // time (`bill_no` just drawn), after its rows are written and before the
  // commit. The database's write lock is held, so the saves of every other
  // session are seen: a rule that two sessions could both pass when they
  // checked earlier (one open bill per supplier) is checked again here. -1
  // refuses the save, which is rolled back; the window tells the user.
  virtual int wf_check_in_save(const std::string& /*bill_no*/) { return 1; }
  int wf_save_data() { return wf_save_sheet(); }
  // A null or empty statement is never run and counts as failure.
  virtual int wf_approve_sheet(const std::optional<ApprovalUpdate>& as_updatesql);
  virtual int wf_filter_iszero();
  virtual int wf_allow_print();
  virtual int wf_botton_select(std::string_view as_name, long al_row, std::string_view as_sql,
                               std::string_view as_filter, std::string_view as_1 = {},
                               std::string_view as_2 = {}, std::string_view as_3 = {},
                               std::string_view as_4 = {}, std::string_view as_5 = {});
  virtual void wf_set_amount();
  virtual std::string wf_textset(std::string_view as_type,
                                 const std::optional<std::string>& as_data);
  virtual int wf_atuoset_paydate(std::string_view column, long row,
                                 const std::optional<std::string>& code);
  virtual bool wf_input_valid(std::string_view, std::string_view) { return true; }
  virtual void wf_settle_auto(bool flag);
  virtual void wf_sheet_amount(std::string_view currency,
                               const std::optional<dw::CellDecimal>& amount);
  virtual void wf_lock_column();
  virtual void wf_click_sheet();
  virtual std::string wf_set_plain(DwControl&) { return ""; }
  virtual std::string wf_set_attr(DwControl&) { return ""; }
  virtual int wf_check_data() { return 1; }
  virtual int wf_check_data1() { return 1; }
  virtual int wf_batch_minus() { return 1; }
  virtual int wf_batch_move() { return 1; }
  virtual int wf_batch_add() { return 1; }
  virtual int wf_process_diff() { return 1; }
  virtual void of_resize(long width, long height);
  // The frame text st_1 spans the working area of a window of this size.
  void size_frame(long width, long height);

  // Toolbar item state by caption; a missing item reads as false.
  bool toolbar_enabled(std::string_view caption) const;
  void set_toolbar(std::string_view caption, bool enabled);
  // Withdraws the items that would find nothing to act on in the bill's
  // present state; run once the window has opened, after every press and
  // after every edit.
  void of_toolbar_state();
  // The void item on the list page follows the listed bill; the entry
  // page's state is kept aside on the way there and back on the way out.
  // A window that replaces the page change calls it with the new page.
  void keep_entry_void(bool browse);
  // Whether dw_1's current bill is approved (c_approve_tag "1").
  bool bill_approved() const;
  // Calls to wf_atuoset_paydate, "column,row,code" each (the ancestor's own
  // version only records).
  const std::vector<std::string>& paydate_calls() const { return m_paydate_calls; }

 protected:
  // Draws (show) or removes the approval stamp over dw_1; the runner and
  // wf_data_init stamp through it. The ancestor's is uo_dw_6's uf_mark.
  virtual void of_stamp(bool show, std::string_view text, std::string_view kind);

  // For an approval that writes before its approval statement (the delete
  // of the bill's zero lines): takes the write lock and reads bill
  // `bill_no` of `table` again. Another session may have approved it (or
  // deleted it) since the window loaded it; then the transaction is rolled
  // back, the user is told as the approval statement would tell him, and
  // false comes back, so that nothing of that bill is touched. True: the
  // bill is stored and unapproved, and stays so until this transaction ends.
  // `write` is the caller's guard of the approval: a refusal here is told
  // through it, and it stays open for the steps that follow.
  bool lock_unapproved_for_approval(const std::string& table, const std::string& bill_no,
                                    BillWrite& write);

  // True when a class below w_parent_bill scripts the event itself.
  bool window_scripts(std::string_view event) const;
  // The window's period as the bounds of the search form's first row: from
  // the first day's midnight to the end of the last day.
  void write_find_period();

  long long open(Event& e);
  long long resize_event(Event& e);
  long long closequery(Event& e);
  void ue_new(Event& e);
  void ue_save(Event& e);
  void ue_approve(Event&) {}
  void ue_print(Event& e);
  void ue_insert(Event& e);
  void ue_delete(Event& e);
  void ue_deletesheet(Event& e);
  void ue_load_sheet(Event& e);
  void ue_toolbar_state(Event&) { of_toolbar_state(); }
  void ue_paydate_hook(Event& e);
  long long tab_1_selectionchanged(Event& e);
  long long dw_find_buttonclicked(Event& e);
  long long dw_browse_up_doubleclicked(Event& e);
  long long dw_browse_up_rowfocuschanged(Event& e);
  long long dw_1_nothing(Event&) { return 0; }
  long long dw_1_itemchanged(Event& e);
  long long dw_2_itemchanged(Event& e);
  long long dw_2_rbuttondown(Event& e);
  long long dw_toolbar_constructor(Event& e);

 private:
  int delete_bill(const std::string& bill_no, bool entry_page);
  // The browse page's line list shows the bill of list row `row` (none: empty).
  void list_lines_of(long row);
  // On the browse page "作废" follows the listed bill of row `row`: a stored
  // bill not yet approved may be deleted from the list, whatever the bill of
  // the entry page allows. The entry page's state comes back when the user
  // returns to it (m_entry_void), unless a listed bill was opened there.
  void follow_listed_bill(long row);
  void after_store(DataWindowControl& c, long row, const std::string& column);
  void after_refusal(long row, const std::string& column);

  // The approval's steps of other bill kinds (ApprovalSteps::kind_steps):
  // 1 goes on, -1 the approval ends (rolled back, the window told).
  int approval_stock_steps(sql::Transaction& tx);
  int approval_price_check();
  // The purchase order that a "PI" approval marks processed, if any.
  std::optional<std::string> approval_order_to_mark();

  std::vector<std::pair<std::string, std::string>> m_amounts;
  // The stored bill named last could not be read whole: the window holds
  // only part of it (what the retrieves gave), which is never saved.
  bool m_unreadable = false;
  ApprovalSteps m_approval_steps;
  bool m_lines_are_items = false;
  bool m_no_lines_shown = false;
  bool m_lines_kept_on_delete = false;
  std::optional<bool> m_entry_void;
  std::vector<std::string> m_paydate_calls;
};

}  // namespace fin::host
