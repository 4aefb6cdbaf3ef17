// The settlement bills' bill ancestor; see bill_ancestor.h.
#include "finance/settlement/bill_ancestor.h"

#include "finance/host/dw/datawindow.h"
#include "finance/host/framework/control_classes.h"
#include "finance/host/framework/expr_quote.h"
#include "finance/host/framework/globals.h"
#include "finance/host/sql/transaction.h"
#include "finance/host/svc/services.h"
#include "finance/host/ui/class_registry.h"
#include "finance/host/ui/runtime.h"

namespace fin::settlement {

using host::gvar;
using host::dw::Buffer;
using host::dw::Item;
using host::dw::RowStatus;

namespace {

// Carries the common life of a settlement bill: opening, entering, saving, deleting, printing and
// approving. Events arrive through the script table and work on a master row and its lines, held
// in two DataWindows that are written in one transaction. is_optype and is_sheetno say whether the
// bill is new or stored and under which number, and the toolbar's save button doubles as the sign
// of unsaved changes. Writes keep the change flags until the commit has succeeded and clear them
// only then. Controls exist from create() to destroy(), so the other methods must run between the
// two.
std::string text_of(const Item& v) {
  if (v.is_null()) return "";
  if (v.is_datetime()) return v.dt().to_string();
  return v.as_text().value_or("");
}

host::sql::Transaction* sqlca() { return host::host().sqlca; }

// The DataWindow update opens with a savepoint, which the transaction object
// does not count as a write; its first real write would then try to begin a
// transaction inside the one the savepoint began. A write that changes
// nothing begins the transaction first.
void begin_write(const std::string& table) {
  // With writes already pending the transaction is open and nothing needs to be done. Without a
  // table name there is nothing to address the empty write to.
  if (!table.empty() && !sqlca()->has_pending_writes()) {
    sqlca()->execute("update " + table + " set c_bill_no = c_bill_no where 0 = 1");
  }
}

}  // namespace

BillAncestor::BillAncestor(std::string class_name, std::string master, std::string detail)
    : Window(std::move(class_name)),
      m_master_object(std::move(master)),
      m_detail_object(std::move(detail)) {}

BillAncestor::~BillAncestor() = default;

const ScriptTable& BillAncestor::table() {
  // An empty control name ties a script to the window itself, otherwise to the named control. The
  // table is static, so all windows of this class share it.
  static const ScriptTable t(
      "w_parent_bill", nullptr,
      {
          host::script("", "open", &BillAncestor::on_open),
          host::script("", "ue_new", &BillAncestor::on_ue_new),
          host::script("", "ue_save", &BillAncestor::on_ue_save),
          host::script("", "ue_print", &BillAncestor::on_ue_print),
          host::script("", "ue_deletesheet", &BillAncestor::on_ue_deletesheet),
          host::script("dw_find", "buttonclicked", &BillAncestor::on_find_clicked),
      });
  return t;
}

void BillAncestor::register_class(host::ClassRegistry& classes) {
  // Several bill classes may ask for their ancestor, so the name is added only once. The factory
  // returns null: the entry serves descendants as a parent and does not produce a window.
  if (!classes.contains("w_parent_bill")) {
    classes.add("w_parent_bill", "w_master_6", [] { return nullptr; });
  }
}

void BillAncestor::create() {
  m_toolbar = &add<host::n_toolbar_object>("dw_toolbar");
  m_tab_1 = &add<host::Tab>("tab_1");
  m_tab_1->add_page("tabpage_1", "单据录入");
  m_tab_1->add_page("tabpage_2", "单据浏览");
  m_st_1 = &add<host::StaticText>("st_1");
  m_st_1->height = 1400;
  m_dw_1 = &add<host::uo_dw_6>("dw_1");
  m_dw_2 = &add<host::uo_dw_6>("dw_2");
  m_dw_find = &add<DwControl>("dw_find");
  m_dw_browse_up = &add<DwControl>("dw_browse_up");
  m_dw_browse_detail = &add<DwControl>("dw_browse_detail");
  // The layouts come from the constructor, which is how one ancestor serves bills with different
  // masters and lines.
  m_dw_1->set_dataobject(m_master_object);
  m_dw_2->set_dataobject(m_detail_object);
  m_dw_find->set_dataobject("dw_report_sheet_find");
  // The search form needs one row to hold the dates that on_find_clicked reads.
  m_dw_find->dw().insertrow(0);
  // wf_approve_sheet checks the user's right under this tag, so a window without one is checked
  // under its title.
  if (tag.empty()) tag = title;
  if (is_sheetname.empty()) is_sheetname = title;
}

void BillAncestor::destroy() {
  // Only the pointers are cleared here and nothing is deleted. After this the accessors must not
  // be used.
  m_dw_1 = m_dw_2 = m_dw_find = m_dw_browse_up = m_dw_browse_detail = nullptr;
  m_toolbar = nullptr;
  m_st_1 = nullptr;
  m_tab_1 = nullptr;
}

void BillAncestor::new_rows() {
  dw_1().dw().reset();
  dw_2().dw().reset();
  dw_1().dw().insertrow(0);
  dw_2().dw().insertrow(0);
}

void BillAncestor::set_readonly(bool on) {
  dw_1().modify(on ? "datawindow.readonly=yes" : "datawindow.readonly=no");
  dw_2().modify(on ? "datawindow.readonly=yes" : "datawindow.readonly=no");
}

// Without a parameter the window starts a new bill; otherwise it loads the bill named there.
// Connecting the DataWindows to the transaction comes first, because both ways may read from the
// database.
EventResult BillAncestor::on_open(Event&) {
  const std::string parm = runtime().message().stringparm;
  dw_1().settransobject_sqlca();
  dw_2().settransobject_sqlca();
  dw_browse_up().settransobject_sqlca();
  dw_browse_detail().settransobject_sqlca();
  tab_1().selecttab(1);
  if (parm.empty()) {
    is_optype = "ADD";
    new_rows();
    dw_toolbar().of_set_property("保存", "enabled", false);
    dw_toolbar().of_set_property("审核", "enabled", false);
    // A window with its own new-bill script makes the first bill itself,
    // after its open has set its filters and initial values.
    if (runtime().scripted(*this, "ue_new")) post_event("ue_new");
    return std::nullopt;
  }
  // The number ends at the first slash, so 'A1/x' gives 'A1'. Without a slash the search returns
  // npos and the whole text is taken.
  is_sheetno = parm.substr(0, parm.find('/'));
  is_optype = "MOD";
  // Fewer than one row covers a missing bill as well as a failed read. The lines are not tested in
  // this way, so a bill without lines still opens.
  if (dw_1().dw().retrieve({host::Value(is_sheetno)}) < 1) {
    host::messagebox(gvar.apptitle,
                     "单据数据不完整(可能是删除历史数据或\n其它原因所致)！系统不能打开单据！",
                     host::Icon::stop);
    return -1;
  }
  dw_2().dw().retrieve({host::Value(is_sheetno)});
  dw_toolbar().of_set_property("保存", "enabled", false);
  const bool approved = text_of(dw_1().dw().item(1, "c_approve_tag")) == "1";
  // Approval is offered only while the bill is not approved yet; an empty or null tag counts as
  // not approved.
  dw_toolbar().of_set_property("审核", "enabled", !approved);
  if (approved) {
    set_readonly(true);
    uf_mark(true, "已审核", "2");
  }
  return std::nullopt;
}

EventResult BillAncestor::on_ue_new(Event& e) {
  // When a descendant has its own script for this event, the default steps are left to it, so the
  // bill is not reset twice.
  if (e.descendant_scripted()) return std::nullopt;
  // An enabled save button means unsaved changes. An unknown button state counts as none, and then
  // no question is asked.
  if (dw_toolbar().of_get_property("保存", "enabled").value_or(false)) {
    int answer = host::messagebox(gvar.apptitle, "新增前是否保存本单据？", host::Icon::question,
                                  host::Buttons::yesnocancel, 1);
    // Answer 3 cancels and keeps the bill. Answer 1 saves first and also keeps it when the check
    // or the save fails. Answer 2 goes on and drops the changes.
    if (answer == 3) return std::nullopt;
    if (answer == 1 && (wf_check_data() == -1 || wf_save_sheet() == -1)) return std::nullopt;
  }
  is_optype = "ADD";
  new_rows();
  return std::nullopt;
}

EventResult BillAncestor::on_ue_save(Event& e) {
  if (e.descendant_scripted()) return std::nullopt;
  // Text still being typed is not in the buffer yet. Accepting it first lets the check and the
  // save see the last entry, and a refused entry ends the save.
  if (dw_1().accepttext() != 1 || dw_2().accepttext() != 1) return std::nullopt;
  if (wf_check_data() == -1) return std::nullopt;
  wf_save_sheet();
  return std::nullopt;
}

EventResult BillAncestor::on_ue_print(Event&) {
  if (wf_allow_print() == -1) {
    host::messagebox(
        gvar.apptitle,
        "单据在审核后才能打印!\n\n(您可以在[系统设置]-->[业务设置]中关闭此提示信息。)");
    return std::nullopt;
  }
  if (host::svc::Services* services = host::host().services) {
    host::svc::PrintRequest request;
    request.kind = "w_fm_print";
    request.layout = dw_1().dw().dataobject();
    request.title = title;
    services->print(std::move(request));
  }
  return std::nullopt;
}

EventResult BillAncestor::on_ue_deletesheet(Event&) {
  // A bill that was never stored has nothing to delete, and an approved one is left alone without
  // a message.
  if (is_sheetno.empty() || is_optype != "MOD") return std::nullopt;
  if (text_of(dw_1().dw().item(1, "c_approve_tag")) == "1") return std::nullopt;
  // The second button is the default, so pressing Enter by habit does not delete the bill.
  if (host::messagebox(gvar.apptitle, "确定删除本单据吗？", host::Icon::question,
                       host::Buttons::yesno, 2) != 1) {
    return std::nullopt;
  }
  auto& lines = dw_2().dw();
  while (lines.rowcount() > 0) lines.deleterow(1);
  // Rows hidden by a filter belong to the bill too. Clearing the filter moves them into the
  // primary buffer, where they can be deleted.
  while (lines.filteredcount() > 0) {
    lines.setfilter("");
    lines.filter();
    while (lines.rowcount() > 0) lines.deleterow(1);
  }
  auto& master = dw_1().dw();
  while (master.rowcount() > 0) master.deleterow(1);
  // Must come before the first DataWindow update; see begin_write for the transaction it opens.
  begin_write(master.layout() ? master.layout()->update_table : "");
  // Lines go before their master. The second argument false keeps the change flags, because it is
  // not certain before the commit that the rows are gone.
  if (lines.update(true, false) != 1 || master.update(true, false) != 1) {
    // The text is copied before the rollback, which is a database call of its own and could
    // replace it.
    std::string text = sqlca()->sqlerrtext();
    sqlca()->rollback();
    host::messagebox(gvar.apptitle, "数据保存失败！\n\n错误信息：" + text, host::Icon::stop);
    return std::nullopt;
  }
  if (sqlca()->commit() != 0) {
    std::string text = sqlca()->sqlerrtext();
    sqlca()->rollback();
    host::messagebox(gvar.apptitle, "数据保存失败！\n\n错误信息：" + text, host::Icon::stop);
    return std::nullopt;
  }
  lines.resetupdate();
  master.resetupdate();
  // With the button disabled, on_ue_new below finds nothing unsaved and does not ask about the
  // bill just deleted.
  dw_toolbar().of_set_property("保存", "enabled", false);
  trigger_event("ue_new");
  return std::nullopt;
}

EventResult BillAncestor::on_find_clicked(Event&) {
  auto& list = dw_browse_up().dw();
  if (list.layout() == nullptr) return std::nullopt;
  // The arguments go by position: a fixed wildcard, then the two dates from the search row.
  list.retrieve(std::vector<host::Value>{host::Value("%"), dw_find().dw().getitem(1, "date_from"),
                                         dw_find().dw().getitem(1, "date_to")});
  return std::nullopt;
}

// Returns 1 when everything is committed and -1 otherwise. The order is fixed: refuse an approved
// bill, make sure there is a number, copy it to the lines, write both DataWindows, commit.
int BillAncestor::wf_save_sheet() {
  if (dw_1().accepttext() != 1 || dw_2().accepttext() != 1) return -1;
  auto& master = dw_1().dw();
  auto& lines = dw_2().dw();
  if (master.rowcount() < 1) return -1;
  const std::string table_name = master.layout() ? master.layout()->update_table : "";
  std::string bill_no = text_of(master.item(1, "c_bill_no"));
  // The save reports a database error itself, with its own message.
  host::DbErrorQuiet quiet;
  // Every failure after this point goes through here, so the transaction is ended before the
  // message box waits for the user.
  auto fail = [&](const std::string& why) {
    sqlca()->rollback();
    host::messagebox(gvar.apptitle, "数据保存失败！\n\n错误信息：" + why, host::Icon::stop);
    return -1;
  };
  if (!bill_no.empty() && !table_name.empty()) {
    // Asks the database rather than the screen, because someone else may have approved the bill
    // since it was loaded. A number without a stored row passes.
    host::sql::Row tag{host::sql::SqlValue()};
    if (sqlca()->select_into("select c_approve_tag from " + table_name + " where c_bill_no = :b",
                             {host::sql::SqlValue::text(bill_no)}, tag) == 0 &&
        !tag[0].is_null() && tag[0].to_text() == "1") {
      host::messagebox(gvar.apptitle, "该单据已审核，不能保存！", host::Icon::stop);
      return -1;
    }
  }
  // The number is drawn at the first save, not when the bill is started. It stays on the master
  // row if a later step fails, so the next try uses it again.
  if (bill_no.empty()) {
    std::optional<std::string> drawn = host::gfunc.pub_f_get_sheeno(is_sheetcode);
    if (!drawn) return fail("单号生成失败");
    bill_no = *drawn;
    dw_1().setitem(1, "c_bill_no", Item(bill_no));
  }
  for (Buffer b : {Buffer::Primary, Buffer::Filter}) {
    const int64_t n = b == Buffer::Primary ? lines.rowcount() : lines.filteredcount();
    for (int64_t r = 1; r <= n; ++r) {
      // An inserted row nobody has filled in is not saved. Writing the number into it would mark
      // it as changed and store an empty line.
      if (lines.getrowstatus(r, b) == RowStatus::New) continue;
      // Lines that already have the number are skipped, so that unchanged rows are not marked for
      // an update.
      if (text_of(lines.item(r, "c_bill_no", b)) == bill_no) continue;
      if (b == Buffer::Primary) {
        lines.set_item(r, "c_bill_no", Item(bill_no));
      } else {
        // Lines hidden by a filter are numbered too: they are saved as well.
        lines.setfilter("");
        lines.filter();
        // Starts again with all lines in the primary buffer. The second pass finds the number on
        // the master row and the filter buffer empty, so it draws no new number and does not come
        // back here.
        return wf_save_sheet();
      }
    }
  }
  begin_write(table_name);
  // The master goes first here, the reverse of deleting. As there, the flags are kept until the
  // commit, so a failed save can be repeated with the same changes.
  if (master.update(true, false) != 1) return fail(dw_1().last_dberror().text);
  if (lines.update(true, false) != 1) return fail(dw_2().last_dberror().text);
  if (sqlca()->commit() != 0) return fail(sqlca()->sqlerrtext());
  master.resetupdate();
  lines.resetupdate();
  // From here on the bill counts as stored: approving and deleting rely on this number and on the
  // MOD state.
  is_sheetno = bill_no;
  is_optype = "MOD";
  dw_toolbar().of_set_property("保存", "enabled", false);
  dw_toolbar().of_set_property("审核", "enabled", true);
  return 1;
}

// Returns 1 when approved, 0 when the user declines or lacks the right, and -1 when the approval
// is refused or fails. The statement comes from the caller; this method adds the checks, the
// transaction and the display.
int BillAncestor::wf_approve_sheet(const std::optional<std::string>& as_updatesql) {
  const std::string failed = "数据错误,审核失败! \n错误信息：";
  if (!as_updatesql || as_updatesql->empty()) {
    host::messagebox(gvar.apptitle, failed + "审核语句为空", host::Icon::stop);
    return -1;
  }
  if (is_sheetno.empty()) {
    host::messagebox(gvar.apptitle, "单据尚未保存，不能审核！", host::Icon::stop);
    return -1;
  }
  // On the entry page the stored bill must match the screen, or the user would approve something
  // other than what is shown. On the browse page the entry form plays no part, so its changes are
  // not tested.
  if (tab_1().selectedtab() == 1 &&
      (dw_1().dw().modifiedcount() > 0 || dw_2().dw().modifiedcount() > 0 ||
       text_of(dw_1().dw().item(1, "c_bill_no")) != is_sheetno)) {
    host::messagebox(gvar.apptitle, "单据尚未保存，不能审核！", host::Icon::stop);
    return -1;
  }
  host::svc::Services* services = host::host().services;
  // Without services no right can be confirmed, so the answer is the same as for a missing right.
  if (services == nullptr || !services->check_grant(tag, 2)) return 0;
  if (host::messagebox(gvar.apptitle, "确认审核生效吗？", host::Icon::question,
                       host::Buttons::yesno, 1) != 1) {
    return 0;
  }
  if (sqlca()->execute_immediate(*as_updatesql) != 0) {
    std::string text = sqlca()->sqlerrtext();
    sqlca()->rollback();
    host::messagebox(gvar.apptitle, failed + text, host::Icon::stop);
    return -1;
  }
  // No error but also no row changed: the statement found no bill left to approve. This is told
  // apart from a failure to give the user a better message.
  if (sqlca()->sqlnrows() == 0) {
    sqlca()->rollback();
    host::messagebox(gvar.apptitle,
                     "该单据已经被其它人审核,不能重复审核!\n重新调入该单据可确定审核操作员。",
                     host::Icon::stop);
    return -1;
  }
  if (sqlca()->commit() != 0) {
    std::string text = sqlca()->sqlerrtext();
    sqlca()->rollback();
    host::messagebox(gvar.apptitle, failed + text, host::Icon::stop);
    return -1;
  }
  host::messagebox(gvar.apptitle, "审核成功！");
  // The approved bill may have been picked on the browse page while the form shows another one.
  // The form is locked and marked only when both are the same bill.
  if (text_of(dw_1().dw().item(1, "c_bill_no")) == is_sheetno) {
    for (const char* item : {"保存", "审核", "商品", "编辑"}) {
      dw_toolbar().of_set_property(item, "enabled", false);
    }
    dw_toolbar().of_set_property("反审核", "enabled", true);
    set_readonly(true);
    uf_mark(true, "已审核", "2");
    host::gbr.pub_f_oper_log(host::host().module_name, "审核：" + is_sheetname, is_sheetno);
    auto& master = dw_1().dw();
    // Brings the shown row up to date without reading it again. Clearing the flags afterwards
    // keeps these values from counting as unsaved changes.
    master.set_item(1, "c_approve_tag", Item("1"));
    master.set_item(1, "c_affirm_man", Item(gvar.operinfo.operid));
    master.set_item(1, "c_work_date", Item(host::host_now()));
    master.resetupdate();
  }
  return 1;
}

int BillAncestor::wf_filter_iszero() {
  auto& lines = dw_2().dw();
  // A layout without a column to test has nothing to hide, which counts as success.
  if (lines.layout() == nullptr || lines.layout()->zero_test_column.empty()) return 1;
  // Lines with a zero are only hidden, not removed; wf_save_sheet looks into the filter buffer for
  // this reason.
  if (lines.setfilter(lines.layout()->zero_test_column + " <> 0") != 1) return 0;
  return lines.filter() == 1 ? 1 : 0;
}

int BillAncestor::wf_allow_print() {
  // A missing setting counts as 1, so approval is required before printing unless it is switched
  // off.
  const std::string need = host::gfunc.of_get_sysvar("print_need_approve").value_or("1");
  if (need == "1" && text_of(dw_1().dw().item(1, "c_approve_tag")) != "1") return -1;
  return 1;
}

int BillAncestor::wf_botton_select(std::string_view name, long row) {
  std::string column(name);
  // Turns a button name into its column: cb_c_branch_no gives c_branch_no, while cb_cust_no gives
  // cust_no and needs the extra step below to become customer_no.
  if (column.rfind("cb_", 0) == 0) column = column.substr(3);
  if (column == "cust_no") column = "customer_no";
  auto& master = dw_1().dw();
  if (master.layout() == nullptr || master.layout()->column_index(column) < 0) return -1;
  host::dw::DataWindow* list = nullptr;
  master.getchild(column, list);
  std::vector<std::string> options;
  // Without a child list the loop does not run and the picker is offered no options.
  for (int64_t r = 1; list != nullptr && r <= list->rowcount(); ++r) {
    options.push_back(text_of(list->item(r, "c_supplierclient_no")));
  }
  host::svc::Services* services = host::host().services;
  if (services == nullptr) return 0;
  std::optional<std::vector<std::string>> chosen = services->take_pick("picker", column, options);
  // No choice, an empty choice and a cancelled picker all leave the cell as it was and return 0;
  // -1 is kept for a name that is not a column.
  if (!chosen || chosen->empty() || chosen->front().empty()) return 0;
  dw_1().setitem(row, column, Item(chosen->front()));
  return 1;
}

void BillAncestor::wf_set_amount() {
  auto& lines = dw_2().dw();
  auto& master = dw_1().dw();
  if (lines.layout() == nullptr || master.getrow() < 1) return;
  bool has_total = false;
  // Reading a field the layout lacks must be avoided, so the total is copied only when the lines
  // compute it and the master has a column for it.
  for (const auto& c : lines.layout()->computes) has_total |= c.name == "c_total_amount";
  if (!has_total || master.layout()->column_index("c_bill_sum") < 0) return;
  // The computed total is read through row 1 and so needs a line to exist; without lines the
  // header gets 0 instead of keeping an old sum.
  Item total = lines.rowcount() > 0 ? lines.item(1, "c_total_amount") : Item(0);
  master.set_item(master.getrow(), "c_bill_sum", total);
}

std::string BillAncestor::wf_textset(const std::string&, const std::string&) { return "2"; }

void BillAncestor::uf_mark(bool show, std::string_view text, std::string_view kind) {
  // The cast holds because create() makes dw_1 as this very class; a change there must be followed
  // here and in uf_paid_mark.
  static_cast<host::uo_dw_6&>(dw_1()).uf_mark(show, text, kind);
}

void BillAncestor::uf_paid_mark(bool show, std::string_view text, std::string_view kind) {
  static_cast<host::uo_dw_6&>(dw_1()).uf_paid_mark(show, text, kind);
}

}  // namespace fin::settlement
