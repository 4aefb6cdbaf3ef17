// The daily-summary settlement window; see daily_summary_bill.h.
#include "finance/settlement/daily_summary_bill.h"

#include "finance/bill/bill_scripts.h"
#include "finance/bill/cells.h"
#include "finance/host/framework/expr_quote.h"
#include "finance/host/framework/globals.h"
#include "finance/host/framework/host_windows.h"
#include "finance/host/framework/sql_text.h"
#include "finance/host/value/builtins.h"
#include "finance/host/value/datetime.h"
#include "finance/settlement/settlement_scripts.h"

namespace fin::settlement {

using host::gvar;
using host::ScriptMode;
using host::Value;
using host::dw::Item;

// Only a reference to `kind` is kept, so the object passed in must outlive the window; a temporary
// would leave m_kind dangling as soon as the constructor returned.
DailySummaryBill::DailySummaryBill(const DailySummaryKind& kind)
    : SettlementBill(kind.class_name, kind.master, kind.detail), m_kind(kind) {
  name_bill(kind.title);
}

const ScriptTable& DailySummaryBill::table() {
  using W = DailySummaryBill;
  // Built on the first call and then shared by the windows of this design. The two `replace`
  // entries stand in for the ancestor's script of that event. wf_select_ac_data and
  // wf_recompute_amt are pure virtual here, so calls through these member pointers reach the
  // derived window's versions.
  static const ScriptTable t(
      "w_finance_bill_daily_summary", &bill::BillAncestor::table(),
      {
          host::script("", "open", &W::open),
          host::script("", "resize", &W::resize),
          host::script("", "ue_new", &W::ue_new),
          host::script("", "ue_save", &W::ue_save, ScriptMode::replace),
          host::script("", "ue_approve", &W::ue_approve),
          host::script("", "ue_generate", &W::ue_generate),
          host::script("", "ue_printdetail", &W::ue_printdetail),
          host::script("", "ue_showdetail", &W::ue_showdetail),
          host::function("wf_select_ac_data", &W::wf_select_ac_data),
          host::function("wf_recompute_amt", &W::wf_recompute_amt),
          bill::toolbar_script("m_fm_bill_ds", bill::kToolbarPictureOld),
          host::script("dw_2", "itemchanged", &W::dw_2_itemchanged, ScriptMode::replace),
      });
  return t;
}

void DailySummaryBill::create() {
  bill::BillAncestor::create();
  add_print_dw(m_kind.master_print);
}

void DailySummaryBill::write_period(long row) {
  dw_1().setitem(row, "c_start_date", Item(bill::days_from_today(-30)));
  dw_1().setitem(row, "c_end_date", Item(bill::days_from_today(0)));
}

// The names are compared exactly, so a caller passing "C_START_DATE" would get false and keep the
// old lines.
bool DailySummaryBill::period_edit_dropped_lines(std::string_view column) {
  if (column != "c_start_date" && column != "c_end_date") return false;
  drop_lines(*this);
  return true;
}

// ---------------------------------------------------------------- frame

void DailySummaryBill::lock_stored_bill() {
  // Runs both when the window opens in "MOD" and when wf_stored_bill_loaded is called. ue_new is
  // the way back: it releases the header lock and enables the generation button again.
  for (const char* expression : m_kind.lock) dw_1().modify(expression);
  dw_toolbar().of_set_property("账款生成", "enabled", false);
}

EventResult DailySummaryBill::open(Event& e) {
  // An ancestor result of -1 ends the script before any header value is written.
  if (e.ancestorreturnvalue() == -1) return std::nullopt;
  is_relative = false;
  auto& master = dw_1();
  if (is_optype == "MOD") lock_stored_bill();
  if (m_kind.master_colour) {
    master.modify("DataWindow.color = '" + std::to_string(*m_kind.master_colour) + "'");
  }
  // A stored bill is loaded after this: it keeps its own period.
  const long row = master.getrow();
  // getrow gives 0 when the master has no row, and then there is nothing to write the defaults
  // into.
  if (row > 0) {
    write_period(row);
    if (m_kind.settle_date) master.setitem(row, "c_settle_date", Item(host::host_now()));
  }
  // The lines' visibility and the flag are set together, because ue_showdetail hands is_showdetail
  // to show_detail and the two must agree from the start.
  dw_2().visible = false;
  is_showdetail = false;
  return std::nullopt;
}

EventResult DailySummaryBill::resize(Event& e) {
  const long width = static_cast<long>(e.arg_long(1));
  const long height = static_cast<long>(e.arg_long(2));
  auto& bar = dw_toolbar();
  auto& frame = st_1();
  auto& master = dw_1();
  host::uo_sheet_reference& relative = *w_parent_bill::uo_relative;
  setredraw(false);
  bar.x = frame.x;
  bar.width = width + 8;
  // The side panel takes 600 from the frame when shown and 0 otherwise: at width 3000 the frame
  // gets 2400 and the panel starts at frame.x + 2400. The frame must therefore be sized before the
  // panel and the master are placed.
  const long relative_width = is_relative ? 600 : 0;
  relative.visible = is_relative;
  relative.width = relative_width;
  frame.height = height - frame.y;
  frame.width = width - relative_width;
  if (is_relative) {
    relative.x = frame.x + frame.width;
    relative.y = frame.y;
    relative.height = frame.height;
  }
  // Keeps the master's left margin on the right as well: with frame.x 10, master.x 30 and a frame
  // 2400 wide, the width is 2400 - 2 * 20 = 2360.
  master.width = frame.width - 2 * (master.x - frame.x);
  master.height = height - bar.y - bar.height;
  setredraw(true);
  return std::nullopt;
}

// ---------------------------------------------------------------- new bill

EventResult DailySummaryBill::ue_new(Event&) {
  // When the save question returns false, the current bill stays untouched; everything below
  // overwrites it.
  if (!of_ask_save_before_new()) return std::nullopt;
  auto& master = dw_1();
  bill::start_blank_bill(*this);
  master.setitem(master.getrow(), "c_operation_date", Item(host::host_now()));
  master.setitem(master.getrow(), "c_operation_id", Item(gvar.operinfo.operid));
  bill::stamp_valid_date(master);
  // pos gives 0 when the text is absent, so the branch is written only for a master layout whose
  // object list contains c_branch_no.
  if (host::pos(Value(master.describe("datawindow.Objects")), Value("c_branch_no")).as_int64() >
      0) {
    master.setitem(master.getrow(), "c_branch_no", Item(gvar.g_stock_no));
    wf_textset("c_branch_no", gvar.g_stock_no);
  }
  write_period(master.getrow());
  if (m_kind.settle_date) {
    master.setitem(master.getrow(), "c_settle_date", Item(host::host_now()));
  }
  show_picker_buttons(master, ObjectCase::lower);
  // The period goes back into the entry order under both names it may bear.
  // The earlier joint-operation bill's deductions recompute its payable.
  release_header_lock(master, PeriodNames::count_too, Deduction::typed);
  dw_toolbar().of_set_property("账款生成", "enabled", true);
  // These are text objects, not columns, so resetting the rows does not clear them; without this
  // the previous supplier's details would stay on the blank bill.
  for (const char* t : {"t_supname", "t_addr", "t_taxno", "t_bank", "t_c_accountno"}) {
    master.dw().set_object_text(t, "");
  }
  setredraw(true);
  return std::nullopt;
}

// ---------------------------------------------------------------- save, approve, lines

EventResult DailySummaryBill::ue_save(Event&) {
  of_save_bill();
  return std::nullopt;
}

EventResult DailySummaryBill::ue_approve(Event&) {
  // Bills with a settlement date need a statement that stamps it too; the others use the host's
  // plain approval statement with operator, time and bill number.
  if (m_kind.settle_date) {
    wf_approve_sheet(approval_with_settle_date(*this, m_kind.approval_table));
  } else {
    wf_approve_sheet(host::approval_statement(m_kind.approval_table, gvar.operinfo.operid,
                                              host::host_now().to_string(), is_sheetno));
  }
  return std::nullopt;
}

// ---------------------------------------------------------------- generation and detail

EventResult DailySummaryBill::ue_generate(Event&) {
  wf_select_ac_data();
  return std::nullopt;
}

EventResult DailySummaryBill::ue_printdetail(Event&) {
  print_detail(*this, dw_print(), m_kind.detail_print);
  return std::nullopt;
}

EventResult DailySummaryBill::ue_showdetail(Event&) {
  show_detail(*this, is_showdetail, m_kind.no_lines, DetailFactors::halved);
  return std::nullopt;
}

EventResult DailySummaryBill::dw_2_itemchanged(Event& e) {
  // A null new value is passed on as an empty string, so quantity_edit receives a string in either
  // case. The result 0 accepts the edit.
  quantity_edit(*this, static_cast<long>(e.arg_long(0)), e.arg_dwo(1),
                host::is_null(e.arg(2)) ? std::string() : e.arg_string(2));
  return 0;
}

bool DailySummaryBill::may_print() {
  // Only -1 refuses; whatever else wf_allow_print returns lets the print go on without a message.
  if (wf_allow_print() != -1) return true;
  host::messagebox(gvar.apptitle,
                   "单据在审核后才能打印!\n\n(您可以在[系统设置]-->[业务设置]中关闭此提示信息。)");
  return false;
}

void DailySummaryBill::print_header(std::string_view layout,
                                    const std::vector<std::pair<std::string, std::string>>& texts) {
  std::string modify;
  for (const auto& [object, value] : texts) {
    // Modify takes several assignments separated by blanks, so two texts become `a.text=...
    // b.text=...`; an empty list gives an empty string.
    if (!modify.empty()) modify += "  ";
    modify += object + ".text=" + host::expr_literal(value);
  }
  // The layout must be set before the rows are shared, since changing a DataWindow's data object
  // ends its sharing. Sharing shows dw_1's own buffer, including edits not yet saved.
  dw_print().set_dataobject(std::string(layout));
  dw_1().dw().sharedata(dw_print().dw());
  host::rpt_s_report report;
  // The report carries a pointer to dw_print, not a copy, so the control must live as long as the
  // print window uses it.
  report.adw_current = &dw_print();
  report.as_mainname = title;
  report.as_modify_string = modify;
  host::open_print_window(runtime(), "w_fm_print", report);
}

}  // namespace fin::settlement
