// The bill ancestor's workflow on a bill: saving it (with its number drawn
// on the first save), asking to save before a new bill or a close, approving
// it, and deleting it from either page. A save or a deletion reads the
// stored bill again under the write lock first, so it never writes over a
// bill another session approved or deleted meanwhile. See parent_bill.h.
#include <algorithm>
#include <memory>
#include <utility>

#include "finance/host/dw/datawindow.h"
#include "finance/host/framework/bill_write.h"
#include "finance/host/framework/globals.h"
#include "finance/host/framework/host_windows.h"
#include "finance/host/framework/parent_bill.h"
#include "finance/host/framework/parent_bill_internal.h"
#include "finance/host/framework/sql_text.h"
#include "finance/host/sql/transaction.h"
#include "finance/host/ui/runtime.h"

namespace fin::host {

using namespace parent_bill_internal;

namespace {

constexpr std::string_view kApproveFailed = "数据错误,审核失败! \n错误信息：";
constexpr std::string_view kNotSaved = "单据尚未保存，不能审核！";
constexpr std::string_view kApprovedByOther =
    "该单据已经被其它人审核,不能重复审核!\n重新调入该单据可确定审核操作员。";
constexpr std::string_view kSaveFailed = "数据保存失败！\n\n错误信息：";
constexpr std::string_view kDeleteFailed = "数据删除失败！\n\n错误信息：";
constexpr std::string_view kApprovedNoSave = "该单据已审核，不能保存！";
constexpr std::string_view kApprovedByOtherNoSave =
    "该单据已经被其它人审核,不能保存!\n重新调入该单据可确定审核操作员。";
constexpr std::string_view kApprovedByOtherNoDelete =
    "该单据已经被其它人审核,不能删除!\n重新调入该单据可确定审核操作员。";
constexpr std::string_view kDeletedByOther = "该单据已经被其它人删除!";

// Why an approval was refused: the operator lacks the approval right of the
// bill kind (the window's tag, the name its rights are granted under).
std::string no_approval_right(std::string_view operator_id, std::string_view bill_kind) {
  return "操作员[" + std::string(operator_id) + "]没有[" + std::string(bill_kind) +
         "]的审核权限，不能审核！";
}

// A line whose source row is gone is never retrieved, so deleting the shown
// lines leaves it behind under a bill that no longer exists: the rest of the
// bill's lines go by its number. 0, or -1 when the statement failed.
long delete_unshown_lines(sql::Transaction& tx, const dw::DataWindow& lines,
                          const std::string& bill_no) {
  const dw::LayoutDef* def = lines.layout();
  if (def == nullptr || def->update_table.empty()) return 0;
  const bool keyed_by_bill =
      std::any_of(def->columns.begin(), def->columns.end(),
                  [](const auto& c) { return c.updatable && c.db_column() == "c_bill_no"; });
  if (!keyed_by_bill) return 0;
  return tx.execute("delete from " + def->update_table + " where c_bill_no = :no",
                    {sql::SqlValue::text(bill_no)}) < 0
             ? -1
             : 0;
}

// A stored bill as the database holds it now.
enum class Stored { unapproved, approved, gone, unreadable };

// Takes the write lock, then reads the bill's master row. Another session
// may have approved or deleted the bill since this one loaded it; read under
// the lock, the answer holds until this transaction ends, so the writes
// that follow it change no approved bill and revive no deleted one. A bill
// gone, or not read, sets `error` to what the caller's failure says.
Stored stored_bill(sql::Transaction& tx, const std::string& table, const std::string& bill_no,
                   std::string& error) {
  sql::Row out{sql::SqlValue()};
  if (tx.lock_for_write() == 0) {
    switch (tx.select_into("select c_approve_tag from " + table + " where c_bill_no = :no",
                           {sql::SqlValue::text(bill_no)}, out)) {
      case 0:
        return out[0].to_text() == "1" ? Stored::approved : Stored::unapproved;
      case 100:
        error = dw::kRowChangedText;
        return Stored::gone;
      default:
        break;
    }
  }
  error = tx.sqlerrtext();
  return Stored::unreadable;
}

// Whether bill `bill_no` of the master `master` is stored and unapproved,
// as this transaction reads it.
bool still_waiting(sql::Transaction& tx, const dw::DataWindow& master, const std::string& bill_no) {
  const dw::LayoutDef* def = master.layout();
  if (def == nullptr || def->update_table.empty() || bill_no.empty()) return false;
  sql::Row out{sql::SqlValue()};
  return tx.select_into("select c_approve_tag from " + def->update_table + " where c_bill_no = :no",
                        {sql::SqlValue::text(bill_no)}, out) == 0 &&
         out[0].to_text() != "1";
}

// Every DataWindow control below `o`, in creation order.
void collect_dws(const Object& o, std::vector<DataWindowControl*>& out) {
  for (const auto& child : o.children()) {
    if (auto* dwc = dynamic_cast<DataWindowControl*>(child.get())) out.push_back(dwc);
    collect_dws(*child, out);
  }
}

}  // namespace

int w_parent_bill::of_accept_all() {
  std::vector<DataWindowControl*> dws;
  collect_dws(*this, dws);
  for (DataWindowControl* c : dws) {
    if (c->accepttext() != 1) return -1;
  }
  return 1;
}

int w_parent_bill::of_save_bill() {
  if (dw_1 == nullptr || dw_2 == nullptr) return -1;
  if (m_unreadable) {
    // What the window shows is part of a stored bill: storing it would
    // write that part over the whole.
    messagebox(gvar.apptitle, kIncomplete, Icon::exclamation);
    return -1;
  }
  if (of_accept_all() != 1) return -1;
  wf_set_amount();
  if (wf_check_data() == -1) return -1;
  return wf_save_sheet() == -1 ? -1 : 1;
}

bool w_parent_bill::of_ask_save_before_new() {
  if (of_accept_all() != 1) return false;
  // A new bill replaces what was read of a bill that could not be read whole.
  if (std::exchange(m_unreadable, false) || !toolbar_enabled("保存")) return true;
  const int answer =
      messagebox(gvar.apptitle, "新增前是否保存本单据？", Icon::question, Buttons::yesnocancel, 1);
  if (answer == 3) return false;
  if (answer == 1) return of_save_bill() == 1;
  return true;
}

long long w_parent_bill::of_ask_save_on_close(bool need_changes) {
  if (dw_1 == nullptr || dw_2 == nullptr) return 0;
  // A value a cell refused does not hold the window: the question still
  // comes, and No leaves without that value (Cancel goes back to it).
  const bool refused = of_accept_all() != 1;
  if (!refused) {
    if (m_unreadable || !toolbar_enabled("保存")) return 0;
    if (need_changes) {
      const dw::DataWindow& m = dw_1->dw();
      const dw::DataWindow& l = dw_2->dw();
      if (m.modifiedcount() + m.deletedcount() + l.modifiedcount() + l.deletedcount() <= 0)
        return 0;
    }
  }
  const int answer =
      messagebox(gvar.apptitle, "数据已修改，是否保存？", Icon::question, Buttons::yesnocancel, 2);
  if (answer == 3) return 1;
  if (answer == 1) return of_save_bill() == 1 ? 0 : 1;
  if (refused) {
    std::vector<DataWindowControl*> dws;
    collect_dws(*this, dws);
    for (DataWindowControl* c : dws) c->discard_edit();
  }
  return 0;
}

long long w_parent_bill::closequery(Event&) { return of_ask_save_on_close(); }

void w_parent_bill::ue_new(Event& e) {
  if (e.descendant_scripted()) return;
  if (!of_ask_save_before_new()) return;
  // The bill shown before may have been approved: the new one is editable
  // and carries no stamp.
  dw_1->modify("datawindow.readonly=no");
  dw_2->modify("datawindow.readonly=no");
  of_stamp(false, "已审核", "1");
  is_optype = "ADD";
  wf_data_init();
}

void w_parent_bill::ue_save(Event& e) {
  if (e.descendant_scripted()) return;
  of_save_bill();
}

int w_parent_bill::delete_bill(const std::string& bill_no, bool entry_page) {
  sql::Transaction* tx = host().sqlca;
  if (tx == nullptr) return -1;
  BillWrite write(*tx, kDeleteOfBill);
  DbErrorQuiet quiet;
  dw::DataStore master;
  dw::DataStore lines;
  dw::DataWindow* m = &dw_1->dw();
  dw::DataWindow* l = &dw_2->dw();
  if (!entry_page) {
    master.set_dataobject(dw_1->dw().dataobject());
    lines.set_dataobject(dw_2->dw().dataobject());
    master.settransobject(host().sqlca_port);
    lines.settransobject(host().sqlca_port);
    // The list may still show a bill another session deleted since it was
    // listed: nothing is deleted, and the user is told why.
    const long found = master.retrieve({Value(bill_no)});
    if (found == 0) {
      write.refused(kDeletedByOther);
      messagebox(gvar.apptitle, kDeletedByOther, Icon::exclamation);
      return -1;
    }
    if (found < 0) {
      const std::string error = host().sqlca_port->last_error().text;
      write.refused(error);
      messagebox(gvar.apptitle, std::string(kDeleteFailed) + error, Icon::stop);
      return -1;
    }
    lines.retrieve({Value(bill_no)});
    m = &master;
    l = &lines;
  }
  std::string error;
  const std::string table = m->layout() != nullptr ? m->layout()->update_table : std::string();
  // Approved or deleted by another session since it was read: the window
  // keeps what it shows, and says why nothing was deleted.
  const Stored now = table.empty() ? Stored::unapproved : stored_bill(*tx, table, bill_no, error);
  if (now == Stored::approved || now == Stored::gone) {
    tx->rollback();
    const std::string_view why =
        now == Stored::approved ? kApprovedByOtherNoDelete : kDeletedByOther;
    write.refused(why);
    messagebox(gvar.apptitle, why, Icon::exclamation);
    return -1;
  }
  const std::string kept_filter = l->describe("datawindow.table.filter");
  if (error.empty()) {
    l->setfilter("");
    l->filter();
    while (l->rowcount() > 0) l->deleterow(1);
    while (m->rowcount() > 0) m->deleterow(1);
    if (l->update(true, false) != 1 || m->update(true, false) != 1) {
      error = host().sqlca_port->last_error().text;
    } else if (delete_unshown_lines(*tx, *l, bill_no) != 0) {
      error = tx->sqlerrtext();
    } else if (tx->commit() != 0) {
      error = tx->sqlerrtext();
    }
  }
  if (!error.empty()) {
    tx->rollback();
    write.refused(error);
    messagebox(gvar.apptitle, std::string(kDeleteFailed) + error, Icon::stop);
    if (entry_page) {
      // Nothing was deleted: the window shows the bill again as it is stored.
      m->retrieve({Value(bill_no)});
      l->retrieve({Value(bill_no)});
      if (kept_filter != "?") {
        l->setfilter(kept_filter);
        l->filter();
      }
    }
    return -1;
  }
  write.done();
  m->resetupdate();
  l->resetupdate();
  return 1;
}

void w_parent_bill::ue_deletesheet(Event&) {
  const bool entry_page = tab_1->selectedtab() != 2;
  std::string bill_no;
  if (entry_page) {
    bill_no = is_sheetno;
    if (bill_no.empty() || text_of(dw_1, 1, "c_bill_no") != bill_no || bill_approved()) return;
  } else {
    long row = dw_browse_up->getrow();
    if (row < 1) return;
    bill_no = text_of(dw_browse_up, row, "c_bill_no");
    if (bill_no.empty()) return;
  }
  // The bill shown or listed may be stale: another user may have approved it
  // since it was loaded, and an approved bill is never deleted. The window
  // showed it unapproved, so it says why nothing happens, as the delete does
  // when the approval comes at its write lock.
  if (sql::Transaction* tx = host().sqlca; tx != nullptr && dw_1->dw().layout() != nullptr) {
    sql::Row out{sql::SqlValue()};
    const std::string table = dw_1->dw().layout()->update_table;
    if (!table.empty() &&
        tx->select_into("select c_approve_tag from " + table + " where c_bill_no = :no",
                        {sql::SqlValue::text(bill_no)}, out) == 0 &&
        out[0].to_text() == "1") {
      BillWrite(*tx, kDeleteOfBill).refused(kApprovedByOtherNoDelete);
      messagebox(gvar.apptitle, kApprovedByOtherNoDelete, Icon::exclamation);
      return;
    }
  }
  if (messagebox(gvar.apptitle, "确定删除本单据吗？", Icon::question, Buttons::yesno, 2) != 1)
    return;
  if (delete_bill(bill_no, entry_page) != 1) return;
  if (entry_page) {
    set_toolbar("保存", false);
    is_optype = "ADD";
    if (window_scripts("ue_new")) {
      trigger_event("ue_new");
    } else {
      wf_data_init();
    }
  } else {
    dw_find->trigger_event("buttonclicked");
  }
}

int w_parent_bill::wf_save_sheet() {
  // The value being typed belongs to the bill: accept it first.
  if (dw_1->accepttext() != 1 || dw_2->accepttext() != 1) return -1;
  dw::DataWindow& m = dw_1->dw();
  dw::DataWindow& l = dw_2->dw();
  if (m.rowcount() < 1) return -1;
  sql::Transaction* tx = host().sqlca;
  if (tx == nullptr) return -1;
  BillWrite write(*tx, kSaveOfBill);
  const long row = m.getrow() > 0 ? static_cast<long>(m.getrow()) : 1;
  std::string number = text_of(dw_1, row, "c_bill_no");
  const std::string table = m.layout()->update_table;

  const bool stored = !number.empty() && !table.empty();
  // A number drawn for this save is taken back when the save fails, so that
  // the bill stays as it was and the next save draws again.
  std::optional<dw::DataWindow::CellSnapshot> undrawn;
  if (number.empty()) {
    undrawn = m.snapshot(row, "c_bill_no");
    std::optional<std::string> drawn = gfunc.pub_f_get_sheeno(is_sheetcode);
    if (!drawn) {
      write.refused(gfunc.sheet_number_failure());
      messagebox(gvar.apptitle, gfunc.sheet_number_failure(), Icon::stop);
      return -1;
    }
    number = *drawn;
    dw_1->setitem(row, "c_bill_no", number);
  }

  // Every stored or edited line carries the bill's number, filtered lines
  // included; blank new lines stay unwritten.
  if (has_column(dw_2, "c_bill_no")) {
    // The hidden lines come forward through a second view of the same rows,
    // so that the window's own filter stays set and hides them again after.
    std::unique_ptr<dw::DataStore> all_lines;
    if (l.filteredcount() > 0) {
      all_lines = std::make_unique<dw::DataStore>(l.dataobject());
      if (l.sharedata(*all_lines) == 1) all_lines->filter();
    }
    // The column found once: a bill may have many thousand lines.
    const int bill_no = l.layout()->column_index("c_bill_no") + 1;
    for (int64_t r = 1; r <= l.rowcount(); ++r) {
      if (l.getrowstatus(r) == dw::RowStatus::New || l.item_is_text(r, bill_no, number)) continue;
      l.set_item(r, bill_no, dw::Item(number));
    }
    if (all_lines) {
      all_lines->sharedataoff();
      l.filter();
    }
  }

  std::string error;
  // Nothing of a stored bill is written unless it is still there, and still
  // unapproved, under the lock its writes are made under.
  if (stored && stored_bill(*tx, table, number, error) == Stored::approved) {
    tx->rollback();
    // The window knows it when the bill was approved before it loaded.
    const std::string_view why = bill_approved() ? kApprovedNoSave : kApprovedByOtherNoSave;
    write.refused(why);
    messagebox(gvar.apptitle, why, Icon::exclamation);
    return -1;
  }
  if (error.empty()) {
    DbErrorQuiet quiet;
    if (m.update(true, false) != 1 || l.update(true, false) != 1) {
      error = host().sqlca_port->last_error().text;
      if (error.empty()) error = tx->sqlerrtext();
    }
  }
  // A new bill meets the window's rules once more inside the write
  // transaction, where every other session's committed save is seen; a
  // refusal (told by the window) takes the whole save back.
  if (error.empty() && undrawn && wf_check_in_save(number) == -1) {
    tx->rollback();
    m.restore(row, "c_bill_no", *undrawn);
    write.refused("the window's rules, checked again under the write lock, refused it");
    return -1;
  }
  if (error.empty() && tx->commit() != 0) error = tx->sqlerrtext();
  if (!error.empty()) {
    tx->rollback();
    if (undrawn) m.restore(row, "c_bill_no", *undrawn);
    write.refused(error);
    messagebox(gvar.apptitle, std::string(kSaveFailed) + error, Icon::stop);
    return -1;
  }
  write.done();
  m.resetupdate();
  l.resetupdate();
  is_sheetno = number;
  is_optype = "MOD";
  set_toolbar("保存", false);
  set_toolbar("审核", true);
  // A stored, unapproved bill may be deleted again (a change disabled it).
  set_toolbar("作废", true);
  return 1;
}

int w_parent_bill::wf_approve_sheet(const std::optional<ApprovalUpdate>& as_updatesql) {
  if (!as_updatesql || as_updatesql->sql.empty()) {
    messagebox(gvar.apptitle, std::string(kApproveFailed) + "审核语句为空", Icon::stop);
    return -1;
  }
  if (is_sheetno.empty()) {
    messagebox(gvar.apptitle, kNotSaved, Icon::exclamation);
    return -1;
  }
  const bool entry_page = tab_1 == nullptr || tab_1->selectedtab() != 2;
  const long row = dw_1->getrow();
  const std::string shown = row > 0 ? text_of(dw_1, row, "c_bill_no") : std::string();
  if (entry_page && (shown != is_sheetno || toolbar_enabled("保存"))) {
    messagebox(gvar.apptitle, kNotSaved, Icon::exclamation);
    return -1;
  }
  std::string approved_no = is_sheetno;
  if (!entry_page) {
    long brow = dw_browse_up->getrow();
    approved_no = brow > 0 ? text_of(dw_browse_up, brow, "c_bill_no") : std::string();
  }
  if (!gfunc.of_check_grant(tag, 2)) {
    // Without a word the user cannot tell a refused right from a toolbar
    // item that does nothing: say who lacks which right.
    messagebox(gvar.apptitle, no_approval_right(gvar.operinfo.operid, tag), Icon::exclamation);
    return 0;
  }
  if (messagebox(gvar.apptitle, "确认审核生效吗？", Icon::question, Buttons::yesno, 1) == 2) {
    return 0;
  }
  if (m_approval_steps.show_all_lines) {
    dw::DataWindow& l = dw_2->dw();
    l.setredraw(false);
    l.setfilter("");
    l.filter();
    l.groupcalc();
    l.setredraw(true);
  }
  sql::Transaction* tx = host().sqlca;
  if (tx == nullptr) return -1;
  std::optional<std::string> order_to_mark;
  if (m_approval_steps.kind_steps) {
    if (approval_stock_steps(*tx) != 1 || approval_price_check() != 1) return -1;
    order_to_mark = approval_order_to_mark();
  }
  BillWrite write(*tx, kApprovalOfBill);
  // The framework's own approval statement is SQLite's text with its values
  // bound; a window's own text is in the dialect.
  const long ran = as_updatesql->bound ? tx->execute(as_updatesql->sql, as_updatesql->params)
                                       : tx->execute_immediate(as_updatesql->sql);
  if (ran != 0) {
    const std::string text = tx->sqlerrtext();
    tx->rollback();
    write.refused(text);
    messagebox(gvar.apptitle, std::string(kApproveFailed) + text, Icon::stop);
    return -1;
  }
  if (tx->sqlnrows() < 1) {
    // No waiting bill was approved: another session approved or deleted it,
    // unless it is stored and waiting still, and the database skipped the
    // statement itself (a trigger ignored it).
    const bool skipped = still_waiting(*tx, dw_1->dw(), approved_no);
    tx->rollback();
    if (skipped) {
      write.refused(dw::kRowSkippedText);
      messagebox(gvar.apptitle, std::string(kApproveFailed) + std::string(dw::kRowSkippedText),
                 Icon::stop);
      return -1;
    }
    write.refused(kApprovedByOther);
    messagebox(gvar.apptitle, kApprovedByOther, Icon::exclamation);
    return -1;
  }
  if (order_to_mark) {
    // An order that matches no row is no failure.
    tx->execute(
        "UPDATE t_price_bill_master SET c_order_mood = '2' WHERE c_bill_no = :order AND "
        "c_approve_tag = '1' AND (c_convert_no = 'PO' OR c_convert_no = 'YX')",
        {sql::SqlValue::text(*order_to_mark)});
    if (tx->sqlcode() != 0) {
      const std::string text = std::to_string(tx->sqlcode()) + "\n" + tx->sqlerrtext();
      tx->rollback();
      write.refused(text);
      messagebox(gvar.apptitle, text);
      return -1;
    }
  }
  if (tx->commit() != 0) {
    const std::string text = tx->sqlerrtext();
    tx->rollback();
    write.refused(text);
    messagebox(gvar.apptitle, std::string(kApproveFailed) + text, Icon::stop);
    return -1;
  }
  write.done();
  messagebox(gvar.apptitle, is_md_sheetno.empty()
                                ? std::string("审核成功！")
                                : "该单据审核成功！\n\n并生成调拨差异退回单：" + is_md_sheetno +
                                      " \r\n请在[调出单]中可查看此单信息。");
  is_md_sheetno.clear();
  if (m_approval_steps.log_approval) {
    gbr.pub_f_oper_log(host().module_name, "审核：" + is_sheetname, approved_no);
  }
  // Only the bill shown on the entry page takes the approved look.
  if (approved_no.empty() || approved_no != shown) return 1;
  for (const char* c : {"保存", "审核", "商品", "编辑"}) set_toolbar(c, false);
  set_toolbar("反审核", true);
  dw_1->modify("datawindow.readonly=yes");
  dw_2->modify("datawindow.readonly=yes");
  of_stamp(true, "已审核", "2");
  for (const char* b : kPickerButtons) {
    if (std::string_view(b) == "cb_c_branch_no") continue;
    if (has_object(dw_1, b)) dw_1->modify(std::string(b) + ".Visible='0'");
  }
  uo_relative->uf_reset_dw();
  if (row > 0) {
    if (has_column(dw_1, "c_approve_tag")) dw_1->setitem(row, "c_approve_tag", std::string("1"));
    if (has_column(dw_1, "c_affirm_man")) dw_1->setitem(row, "c_affirm_man", gvar.operinfo.operid);
    if (has_column(dw_1, "c_work_date"))
      dw_1->setitem(row, "c_work_date", gfunc.pub_f_server_date());
  }
  dw_1->dw().resetupdate();
  return 1;
}

bool w_parent_bill::lock_unapproved_for_approval(const std::string& table,
                                                 const std::string& bill_no, BillWrite& write) {
  sql::Transaction* tx = host().sqlca;
  if (tx == nullptr) return false;
  std::string error;
  switch (stored_bill(*tx, table, bill_no, error)) {
    case Stored::unapproved:
      // The approval's own steps go on under the lock; the caller's guard
      // tells whether they were done.
      return true;
    case Stored::approved:
    case Stored::gone:
      tx->rollback();
      write.refused(kApprovedByOther);
      messagebox(gvar.apptitle, kApprovedByOther, Icon::exclamation);
      return false;
    case Stored::unreadable:
      break;
  }
  tx->rollback();
  write.refused(error);
  messagebox(gvar.apptitle, std::string(kApproveFailed) + error, Icon::stop);
  return false;
}

int w_parent_bill::approval_stock_steps(sql::Transaction& tx) {
  const std::string& code = is_sheetcode;
  int result = 1;
  if (code == "MO" || code == "IO") {
    result = code == "MO" ? wf_batch_minus() : wf_batch_move();
    if (result == -1 || result == -2) {
      tx.rollback();
      // The stock moved under the bill: it is read again.
      if (result == -2) wf_data_init();
      return -1;
    }
  } else if (code == "MI") {
    if (wf_process_diff() == -1 || wf_batch_add() == -1) {
      tx.rollback();
      return -1;
    }
  }
  return 1;
}

int w_parent_bill::approval_price_check() {
  if (!one_of(is_sheetcode, {"PS", "PY", "PN"})) return 1;
  dw::DataWindow& l = dw_2->dw();
  const int64_t row = l.find("c_valid_price=c_new_price", 1, l.rowcount());
  if (row <= 0) return 1;
  dw_2->scrolltorow(static_cast<long>(row));
  messagebox(gvar.apptitle,
             "第 " + std::to_string(row) + " 行价格错误，特价不能等于原价格，请修改。");
  return -1;
}

std::optional<std::string> w_parent_bill::approval_order_to_mark() {
  const std::string setting = gfunc.of_get_sysvar("PO_stock_one-off").value_or("");
  if (is_sheetcode != "PI" || setting != "1" || dw_1->dw().rowcount() < 1) return std::nullopt;
  const std::optional<std::string> order = dw_1->string_at(1, "c_receipt_no");
  if (!order || order->find_first_not_of(' ') == std::string::npos) return std::nullopt;
  return order;
}

}  // namespace fin::host
