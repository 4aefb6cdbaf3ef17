// The bill ancestor; see parent_bill.h.
#include "finance/host/framework/parent_bill.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "finance/host/dw/datawindow.h"
#include "finance/host/framework/bill_number.h"
#include "finance/host/framework/expr_quote.h"
#include "finance/host/framework/globals.h"
#include "finance/host/framework/host_windows.h"
#include "finance/host/framework/menus.h"
#include "finance/host/framework/text_funcs.h"
#include "finance/host/sql/transaction.h"
#include "finance/host/svc/services.h"
#include "finance/host/ui/menu.h"
#include "finance/host/ui/runtime.h"
#include "finance/host/value/ascii.h"

namespace fin::host {

namespace {

constexpr std::string_view kIncomplete =
    "单据数据不完整(可能是删除历史数据或\n其它原因所致)！系统不能打开单据！";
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

// The rate of a pay way to the native currency, 1 when the pay way is
// missing, its rate null or the read fails.
dw::Decimal pay_way_rate(std::string_view pay_way) {
  dw::Decimal rate = dw::Decimal::from_int(1);
  if (sql::Transaction* tx = host().sqlca) {
    sql::Row out{sql::SqlValue()};
    if (tx->select_into("select rate from t_base_pay_message where c_pay_way = :way",
                        {sql::SqlValue::text(std::string(pay_way))}, out) == 0 &&
        !out[0].is_null()) {
      if (auto d = dw::Decimal::from_double(out[0].to_double())) rate = *d;
    }
  }
  return rate;
}

bool contains(std::string_view hay, std::string_view needle) {
  return !needle.empty() && hay.find(needle) != std::string_view::npos;
}

// Whether the DataWindow has an object of this name (a button's visibility
// can be set only where it is one; elsewhere the modify would be refused).
bool has_object(const DwControl* c, std::string_view name) {
  return c->dw().object_kind(name).has_value();
}

bool one_of(std::string_view code, std::initializer_list<std::string_view> list) {
  return std::find(list.begin(), list.end(), code) != list.end();
}

// Lines whose every column is out of the entry order are made and removed
// only by the window's own scripts (a generation from sales, say): the
// user's insert and delete commands leave them, as they leave the cells.
bool user_may_change_lines(const dw::DataWindow& lines) {
  const dw::LayoutDef* def = lines.layout();
  return def != nullptr &&
         std::any_of(def->columns.begin(), def->columns.end(),
                     [&](const dw::ColumnDef& c) { return lines.taborder(c.name) > 0; });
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

// Days since 1970-01-01 of a civil date, and back.
long days_from_civil(long y, long m, long d) {
  y -= m <= 2;
  const long era = (y >= 0 ? y : y - 399) / 400;
  const long yoe = y - era * 400;
  const long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

dw::DateTime add_days(dw::DateTime t, long days) {
  long z = days_from_civil(t.year, t.month, t.day) + days + 719468;
  const long era = (z >= 0 ? z : z - 146096) / 146097;
  const long doe = z - era * 146097;
  const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long mp = (5 * doy + 2) / 153;
  const long d = doy - (153 * mp + 2) / 5 + 1;
  const long m = mp + (mp < 10 ? 3 : -9);
  t.year = static_cast<int16_t>(yoe + era * 400 + (m <= 2));
  t.month = static_cast<int8_t>(m);
  t.day = static_cast<int8_t>(d);
  return t;
}

std::string text_of(const DwControl* c, long row, std::string_view column) {
  if (c == nullptr || c->dw().layout() == nullptr || c->dw().layout()->column_index(column) < 0)
    return {};
  return c->text_at(row, column);
}

bool has_column(const DwControl* c, std::string_view column) {
  return c != nullptr && c->dw().layout() != nullptr && c->dw().layout()->column_index(column) >= 0;
}

const char* const kPickerButtons[] = {"cb_c_receipt_no",        "cb_sheet_dct",
                                      "cb_c_supplier_no",       "cb_cust_no",
                                      "cb_c_supplierclient_no", "cb_c_branch_no"};

// A picker list of the caller's own SELECT: an external DataStore holding
// the statement's rows as texts, so that a filter can narrow it like any
// list. nullptr when the statement fails (its error has been shown).
std::unique_ptr<dw::DataStore> select_list(std::string_view select) {
  sql::ResultSet rs;
  if (host().sqlca == nullptr || host().sqlca->query_translated(select, rs) != 0) {
    messagebox(gvar.apptitle,
               "数据库错误：" + (host().sqlca != nullptr ? host().sqlca->sqlerrtext() : ""),
               Icon::stop);
    return nullptr;
  }
  dw::LayoutBuilder b("picker_select_list");
  for (const std::string& name : rs.names) b.column(dw::char_col(name, 255));
  dw::LayoutRegistry::add(b.build());
  auto list = std::make_unique<dw::DataStore>("picker_select_list");
  for (const sql::Row& r : rs.rows) {
    const int64_t row = list->insertrow(0);
    for (std::size_t c = 0; c < r.size(); ++c) {
      if (!r[c].is_null()) list->setitem(row, static_cast<int>(c) + 1, Value(r[c].to_text()));
    }
  }
  return list;
}

// The code columns of the master whose display text the ancestor keeps,
// each with that text's column.
struct CodeText {
  const char* code;
  const char* text;
};
constexpr CodeText kCodeTexts[] = {
    {"c_supplier_no", "t_supcust_t"},       {"customer_no", "t_supcust_t"},
    {"c_supplierclient_no", "t_supcust_t"}, {"c_branch_no", "t_branch_t"},
    {"c_d_c_branch_no", "t_d_branch_t"},    {"c_account_no", "t_account_no_t"},
    {"c_d_account_no", "t_d_account_no_t"},
};

const CodeText* code_text_of(std::string_view column) {
  for (const CodeText& c : kCodeTexts) {
    if (same_name(column, c.code)) return &c;
  }
  return nullptr;
}

// The counterpart columns whose new value the ancestor reports to
// wf_atuoset_paydate.
bool counterpart_column(std::string_view c) {
  return same_name(c, "c_supplier_no") || same_name(c, "customer_no") ||
         same_name(c, "c_supplierclient_no");
}

// Every DataWindow control below `o`, in creation order.
void collect_dws(const Object& o, std::vector<DataWindowControl*>& out) {
  for (const auto& child : o.children()) {
    if (auto* dwc = dynamic_cast<DataWindowControl*>(child.get())) out.push_back(dwc);
    collect_dws(*child, out);
  }
}

// A column or computed field of the control's layout.
bool has_field(const DwControl* c, std::string_view name) {
  if (has_column(c, name)) return true;
  if (c == nullptr || c->dw().layout() == nullptr) return false;
  for (const auto& f : c->dw().layout()->computes) {
    if (same_name(f.name, name)) return true;
  }
  return false;
}

}  // namespace

// A bill opens at the ancestor's design size unless its class has one.
w_parent_bill::w_parent_bill(std::string class_name) : w_master_6(std::move(class_name)) {
  width = kDesignWidth;
  height = kDesignHeight;
}

const ScriptTable& w_parent_bill::table() {
  static const ScriptTable t(
      "w_parent_bill", nullptr,
      {
          script("", "open", &w_parent_bill::open),
          script("", "resize", &w_parent_bill::resize_event),
          script("", "closequery", &w_parent_bill::closequery),
          script("", "ue_new", &w_parent_bill::ue_new),
          script("", "ue_save", &w_parent_bill::ue_save),
          script("", "ue_approve", &w_parent_bill::ue_approve),
          script("", "ue_print", &w_parent_bill::ue_print),
          script("", "ue_insert", &w_parent_bill::ue_insert),
          script("", "ue_delete", &w_parent_bill::ue_delete),
          script("", "ue_deletesheet", &w_parent_bill::ue_deletesheet),
          script("", "ue_fw_load_sheet", &w_parent_bill::ue_load_sheet),
          script("", "ue_fw_paydate", &w_parent_bill::ue_paydate_hook),
          script("tab_1", "selectionchanged", &w_parent_bill::tab_1_selectionchanged),
          script("dw_find", "buttonclicked", &w_parent_bill::dw_find_buttonclicked),
          script("dw_browse_up", "doubleclicked", &w_parent_bill::dw_browse_up_doubleclicked),
          script("dw_browse_up", "rowfocuschanged", &w_parent_bill::dw_browse_up_rowfocuschanged),
          script("dw_1", "constructor", &w_parent_bill::dw_1_nothing),
          script("dw_1", "losefocus", &w_parent_bill::dw_1_nothing),
          script("dw_1", "buttonclicking", &w_parent_bill::dw_1_nothing),
          script("dw_1", "buttonclicked", &w_parent_bill::dw_1_nothing),
          script("dw_1", "itemchanged", &w_parent_bill::dw_1_itemchanged),
          script("dw_2", "itemchanged", &w_parent_bill::dw_2_itemchanged),
          script("dw_2", "doubleclicked", &w_parent_bill::dw_1_nothing),
          script("dw_2", "rbuttondown", &w_parent_bill::dw_2_rbuttondown),
          script("dw_2", "ue_dwkey", &w_parent_bill::dw_1_nothing),
          script("dw_2", "ue_select", &w_parent_bill::dw_1_nothing),
          script("dw_toolbar", "constructor", &w_parent_bill::dw_toolbar_constructor),
      });
  return t;
}

void w_parent_bill::create() {
  w_master_6::create();
  dw_toolbar = &add<n_toolbar_object>("dw_toolbar");
  st_1 = &add<StaticText>("st_1");
  st_spli = &add<StaticText>("st_spli");
  tab_1 = &add<Tab>("tab_1");
  tabpage_1 = &tab_1->add_page("tabpage_1", "单据录入");
  tabpage_2 = &tab_1->add_page("tabpage_2", "单据浏览");
  dw_1 = &add<uo_dw_6>("dw_1");
  dw_2 = &add<uo_dw_6>("dw_2");
  dw_find = &add<DwControl>("dw_find");
  dw_find->set_dataobject("dw_report_sheet_find");
  dw_browse_up = &add<DwControl>("dw_browse_up");
  dw_browse_detail = &add<DwControl>("dw_browse_detail");
  dw_footer = &add<DwControl>("dw_footer");
  uo_relative = &add<uo_sheet_reference>("uo_relative");
  uo_statusbar = &add<fin::host::uo_statusbar>("uo_statusbar");
  dw_rem = &add<DwControl>("dw_rem");
  dw_4 = &add<DwControl>("dw_4");
  dw_source = &add<DwControl>("dw_source");
  dw_rem_sup = &add<DwControl>("dw_rem_sup");
  for (DwControl* c : {dw_find, dw_browse_up, dw_browse_detail}) c->visible = false;
  st_spli->visible = false;
  dw_1->set_post_store_hook(
      [this](DataWindowControl& c, long row, const std::string& col) { after_store(c, row, col); });
  dw_1->set_refused_hook(
      [this](DataWindowControl&, long row, const std::string& col) { after_refusal(row, col); });
}

void w_parent_bill::destroy() {
  for (Object* o : std::vector<Object*>{dw_rem_sup, dw_source, dw_4, dw_rem, uo_statusbar,
                                        uo_relative, dw_footer, dw_browse_detail, dw_browse_up,
                                        dw_find, dw_2, dw_1, tab_1, st_spli, st_1, dw_toolbar}) {
    if (o != nullptr) destroy_child(*o);
  }
  dw_toolbar = nullptr;
  st_1 = st_spli = nullptr;
  tab_1 = nullptr;
  tabpage_1 = tabpage_2 = nullptr;
  dw_1 = dw_2 = nullptr;
  dw_find = dw_browse_up = dw_browse_detail = dw_footer = nullptr;
  uo_relative = nullptr;
  uo_statusbar = nullptr;
  dw_rem = dw_4 = dw_source = dw_rem_sup = nullptr;
  w_master_6::destroy();
}

bool w_parent_bill::window_scripts(std::string_view event) const {
  const ScriptTable* t = script_table();
  for (const ScriptTable* s = t; s != nullptr && s != &table(); s = s->ancestor()) {
    if (s->find("", event) != nullptr) return true;
  }
  return false;
}

bool w_parent_bill::toolbar_enabled(std::string_view caption) const {
  return dw_toolbar != nullptr && dw_toolbar->of_get_property(caption, "enabled").value_or(false);
}

void w_parent_bill::set_toolbar(std::string_view caption, bool enabled) {
  if (dw_toolbar != nullptr) dw_toolbar->of_set_property(caption, "enabled", enabled);
}

bool w_parent_bill::bill_approved() const {
  if (dw_1 == nullptr || dw_1->getrow() < 1) return false;
  return text_of(dw_1, dw_1->getrow(), "c_approve_tag") == "1";
}

// ---------------------------------------------------------------- events

long long w_parent_bill::dw_toolbar_constructor(Event&) {
  dw_toolbar->of_readmenu("m_parent_bill", 1);
  return 0;
}

long long w_parent_bill::open(Event&) {
  const std::string parm = runtime().message().stringparm;
  if (!parm.empty()) {
    is_sheetno = parm.substr(0, parm.find('/'));
    is_optype = "MOD";
  } else {
    is_optype = "ADD";
  }
  if (tag.empty()) tag = title;
  if (is_sheetname.empty()) is_sheetname = title;
  if (is_sheetcode.empty()) is_sheetcode = sheet_code_for_class(class_name());

  id_rate = pay_way_rate("RMB");
  id_to = host_today();
  id_from = add_days(id_to, -30);

  for (DwControl* c : {static_cast<DwControl*>(dw_1), static_cast<DwControl*>(dw_2), dw_browse_up,
                       dw_browse_detail}) {
    c->settransobject_sqlca();
  }
  wf_dwini();
  if (is_optype == "MOD") {
    // A stored bill loads once the window's own open has run, so that
    // defaults an open writes into "the current row" find none.
    post_event("ue_fw_load_sheet");
  } else {
    wf_data_init();
  }
  tab_1->selecttab(1);
  if (is_optype == "ADD" && window_scripts("ue_new")) post_event("ue_new");
  // The frame text has its size from the start: the detail view divides its
  // height between header and lines, also before the window is resized.
  size_frame(width, height);
  return 0;
}

void w_parent_bill::ue_load_sheet(Event&) {
  if (is_optype == "MOD") wf_data_init();
}

long long w_parent_bill::resize_event(Event& e) {
  of_resize(static_cast<long>(e.arg_long(1)), static_cast<long>(e.arg_long(2)));
  return 0;
}

namespace {
// The heights of the toolbar, the tab strip and the status bar.
constexpr long kBar = 100;
constexpr long kTabs = 100;
constexpr long kStatus = 80;
}  // namespace

void w_parent_bill::size_frame(long width, long height) {
  // The frame text spans the working area: the windows size their detail
  // view from its height.
  const long work_y = kBar + kTabs;
  st_1->move(0, work_y);
  st_1->width = width;
  st_1->height = std::max(0L, height - work_y - kStatus);
}

void w_parent_bill::of_resize(long width, long height) {
  dw_toolbar->move(0, 0);
  dw_toolbar->width = width;
  dw_toolbar->height = kBar;
  tab_1->move(0, kBar);
  tab_1->width = width;
  tab_1->height = std::max(0L, height - kBar - kStatus);
  const long work_y = kBar + kTabs;
  const long work_h = std::max(0L, height - work_y - kStatus);
  dw_1->move(dw_1->x, work_y);
  dw_1->width = std::max(0L, width - dw_1->x);
  dw_2->y = work_y + std::min(dw_1->height, work_h);
  dw_2->width = std::max(0L, width - dw_2->x);
  dw_2->height = std::max(0L, height - kStatus - dw_2->y);
  for (DwControl* c : {dw_browse_up, dw_browse_detail, dw_find}) c->width = width;
  size_frame(width, height);
  uo_statusbar->move(0, std::max(0L, height - kStatus));
  uo_statusbar->width = width;
  uo_statusbar->height = kStatus;
}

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

void w_parent_bill::ue_print(Event& e) {
  if (e.descendant_scripted()) return;
  if (wf_allow_print() == -1) {
    messagebox(gvar.apptitle,
               "单据在审核后才能打印!\n\n(您可以在[系统设置]-->[业务设置]中关闭此提示信息。)",
               Icon::exclamation);
    return;
  }
  rpt_s_report report;
  report.adw_current = dw_1;
  report.as_mainname = title;
  open_print_window(runtime(), "w_fm_print", report);
}

void w_parent_bill::ue_insert(Event& e) {
  if (e.descendant_scripted() || !lines_shown() || bill_approved() || m_lines_are_items ||
      !user_may_change_lines(dw_2->dw())) {
    return;
  }
  long row = static_cast<long>(dw_2->dw().insertrow(0));
  if (row > 0) dw_2->scrolltorow(row);
  wf_set_amount();
}

void w_parent_bill::ue_delete(Event& e) {
  if (e.descendant_scripted()) return;
  if (of_delete_line()) wf_set_amount();
}

bool w_parent_bill::lines_shown() const { return tab_1 == nullptr || tab_1->selectedtab() != 2; }

bool w_parent_bill::of_delete_line() {
  if (!lines_shown() || bill_approved() || !user_may_change_lines(dw_2->dw())) return false;
  long row = dw_2->getrow();
  if (row < 1) return false;
  dw_2->dw().deleterow(row);
  set_toolbar("保存", true);
  return true;
}

int w_parent_bill::delete_bill(const std::string& bill_no, bool entry_page) {
  sql::Transaction* tx = host().sqlca;
  if (tx == nullptr) return -1;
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
    if (master.retrieve({Value(bill_no)}) < 1) return -1;
    lines.retrieve({Value(bill_no)});
    m = &master;
    l = &lines;
  }
  std::string error;
  const std::string table = m->layout() != nullptr ? m->layout()->update_table : std::string();
  if (!table.empty() && stored_bill(*tx, table, bill_no, error) == Stored::approved) {
    tx->rollback();
    messagebox(gvar.apptitle, kApprovedByOtherNoDelete, Icon::exclamation);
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
  // since it was loaded, and an approved bill is never deleted.
  if (sql::Transaction* tx = host().sqlca; tx != nullptr && dw_1->dw().layout() != nullptr) {
    sql::Row out{sql::SqlValue()};
    const std::string table = dw_1->dw().layout()->update_table;
    if (!table.empty() &&
        tx->select_into("select c_approve_tag from " + table + " where c_bill_no = :no",
                        {sql::SqlValue::text(bill_no)}, out) == 0 &&
        out[0].to_text() == "1") {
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

void w_parent_bill::write_find_period() {
  dw::DataWindow& f = dw_find->dw();
  dw::DateTime to = id_to.date_only();
  to.hour = 23;
  to.minute = 59;
  to.second = 59;
  to.micro = 999000;
  f.set_item(1, "date_from", id_from.date_only());
  f.set_item(1, "date_to", to);
}

long long w_parent_bill::tab_1_selectionchanged(Event& e) {
  const bool browse = e.arg_long(1) == 2;
  for (Control* c : std::initializer_list<Control*>{dw_1, dw_2, dw_footer}) c->visible = !browse;
  for (Control* c :
       std::initializer_list<Control*>{dw_find, dw_browse_up, dw_browse_detail, st_spli})
    c->visible = browse;
  if (dw_toolbar != nullptr && browse && !m_entry_void) {
    m_entry_void = dw_toolbar->of_get_property("作废", "enabled");
  } else if (!browse && m_entry_void) {
    set_toolbar("作废", *m_entry_void);
    m_entry_void.reset();
  }
  // Every page change puts the window's period back into the search form;
  // only the browse page searches.
  if (dw_find->dw().rowcount() < 1) dw_find->dw().insertrow(0);
  write_find_period();
  if (!browse) return 0;
  dw_browse_up->settransobject_sqlca();
  dw_browse_detail->settransobject_sqlca();
  dw_find->trigger_event("buttonclicked");
  return 0;
}

long long w_parent_bill::dw_find_buttonclicked(Event&) {
  dw::DataWindow& f = dw_find->dw();
  if (f.rowcount() < 1 || dw_browse_up->dw().layout() == nullptr) return 0;
  std::vector<Value> args{Value("%"), f.getitem(1, "date_from"), f.getitem(1, "date_to")};
  if (dw_browse_up->dw().layout()->args.size() > 3) args.emplace_back(is_sheetcode);
  dw_browse_up->dw().retrieve(args);
  list_lines_of(dw_browse_up->getrow());
  follow_listed_bill(dw_browse_up->getrow());
  return 0;
}

void w_parent_bill::follow_listed_bill(long row) {
  if (!m_entry_void || !has_column(dw_browse_up, "c_approve_tag")) return;
  const bool listed = row > 0 && row <= static_cast<long>(dw_browse_up->dw().rowcount());
  set_toolbar("作废", listed && text_of(dw_browse_up, row, "c_approve_tag") != "1");
}

void w_parent_bill::list_lines_of(long row) {
  if (row > 0 && row <= static_cast<long>(dw_browse_up->dw().rowcount()) &&
      dw_browse_detail->dw().layout() != nullptr) {
    dw_browse_detail->dw().retrieve({Value(text_of(dw_browse_up, row, "c_bill_no"))});
  } else {
    dw_browse_detail->dw().reset();
  }
}

// The lines shown under the list are those of the bill the user chose.
long long w_parent_bill::dw_browse_up_rowfocuschanged(Event& e) {
  const long row = is_null(e.arg(0)) ? 0 : static_cast<long>(e.arg_long(0));
  list_lines_of(row);
  follow_listed_bill(row);
  return 0;
}

long long w_parent_bill::dw_browse_up_doubleclicked(Event& e) {
  if (is_null(e.arg(2)) || e.arg_long(2) < 1) return 0;
  of_open_listed(static_cast<long>(e.arg_long(2)));
  return 0;
}

int w_parent_bill::of_open_listed(long row) {
  if (row < 1 || row > static_cast<long>(dw_browse_up->dw().rowcount())) return -1;
  const std::string bill_no = text_of(dw_browse_up, row, "c_bill_no");
  if (bill_no.empty()) return -1;
  if (of_ask_save_on_close(true) != 0) return -1;
  const std::string kept_no = is_sheetno;
  const std::string kept_type = is_optype;
  is_sheetno = bill_no;
  is_optype = "MOD";
  if (wf_data_init() != 1) {
    // The listed bill could not be read whole: the entry page shows again
    // the bill it had (stored, or a new one), never a part of the other.
    is_sheetno = kept_no;
    is_optype = kept_type;
    wf_data_init();
    if (is_optype == "MOD") wf_stored_bill_loaded();
    if (m_entry_void) {
      m_entry_void = dw_toolbar->of_get_property("作废", "enabled");
      follow_listed_bill(dw_browse_up->getrow());
    }
    return -1;
  }
  // The entry page's toolbar is the opened bill's now.
  m_entry_void.reset();
  tab_1->selecttab(1);
  wf_stored_bill_loaded();
  return 1;
}

long long w_parent_bill::dw_1_itemchanged(Event& e) {
  set_toolbar("保存", true);
  set_toolbar("审核", false);
  if (const CodeText* c = code_text_of(e.arg_dwo(1))) wf_textset(c->code, e.arg_string(2));
  return 0;
}

long long w_parent_bill::dw_2_itemchanged(Event&) {
  set_toolbar("保存", true);
  set_toolbar("审核", false);
  return 0;
}

long long w_parent_bill::dw_2_rbuttondown(Event&) {
  std::unique_ptr<Object> obj = runtime().create_object("m_public_popmenu");
  auto* menu = dynamic_cast<Menu*>(obj.get());
  if (menu == nullptr) return 0;
  menu->window = this;
  if (bill_approved()) {
    for (MenuItem* i : menu->all_items()) {
      if (i->items().empty()) i->enabled = false;
    }
  }
  // At the mouse pointer over the frame.
  Window* frame = parentwindow();
  const Window& at = frame != nullptr ? *frame : *this;
  menu->popmenu(at.pointerx(), at.pointery());
  return 0;
}

void w_parent_bill::after_store(DataWindowControl&, long row, const std::string& column) {
  if (!counterpart_column(column)) return;
  wf_atuoset_paydate(column, row, dw_1->string_at(row, column));
}

// The text beside a code is written as the code is typed, before the
// window's checks; a refused code leaves the code it replaced, and the
// text is that code's again (none for an empty one).
void w_parent_bill::after_refusal(long row, const std::string& column) {
  const CodeText* c = code_text_of(column);
  if (c == nullptr || row < 1 || row > dw_1->dw().rowcount()) return;
  const std::optional<std::string> kept = dw_1->string_at(row, column);
  if (kept && kept->find_first_not_of(' ') != std::string::npos) {
    wf_textset(c->code, kept);
  } else if (has_column(dw_1, c->text) && !text_of(dw_1, row, c->text).empty()) {
    dw_1->setitem(row, c->text, std::string());
  }
}

void w_parent_bill::ue_paydate_hook(Event& e) {
  const std::string column = e.arg_string(0);
  const long row = static_cast<long>(e.arg_long(1));
  if (dw_1 == nullptr || row < 1 || row > dw_1->dw().rowcount()) return;
  const std::optional<std::string> now = dw_1->string_at(row, column);
  if (now != std::optional<std::string>(e.arg_string(2))) return;  // the pick was refused
  wf_atuoset_paydate(column, row, now);
}

// ---------------------------------------------------------------- functions

int w_parent_bill::wf_atuoset_paydate(std::string_view column, long row,
                                      const std::optional<std::string>& code) {
  m_paydate_calls.push_back(std::string(column) + "," + std::to_string(row) + "," +
                            code.value_or("<null>"));
  return 1;
}

int w_parent_bill::wf_data_init() {
  if (dw_1 == nullptr || dw_1->dw().dataobject().empty()) return 0;
  const std::string code = is_sheetcode;
  if (is_optype == "ADD" || is_optype == "MOD") m_unreadable = false;
  if (is_optype == "ADD") {
    dw_1->dw().reset();
    dw_2->dw().reset();
    const long row = static_cast<long>(dw_1->dw().insertrow(0));
    dw_2->dw().insertrow(0);
    dw_1->scrolltorow(row);
    dw::DateTime now = host_now();
    now.micro = 0;
    dw_1->setitem(row, "c_operation_date", now);
    dw_1->setitem(row, "c_operation_id", gvar.operinfo.operid);
    const dw::DateTime today = host_today();
    std::string objects = dw_1->describe("datawindow.Objects");
    if (contains(objects, "c_valid_date")) {
      if (one_of(code, {"PX", "PA", "PB", "PR", "PJ"})) {
        dw_1->setitem(row, "c_valid_date", today);
      } else if (one_of(code, {"PS", "PY", "PE", "PV", "PN", "PH", "PF", "PU", "EP"})) {
        dw_1->setitem(row, "c_valid_date", today);
        dw_1->setitem(row, "c_end_date", add_days(today, gvar.sp_vaild_day));
      } else {
        dw_1->setitem(row, "c_valid_date", add_days(today, gvar.order_valid_day));
      }
    }
    if (one_of(code, {"MO", "MI"})) {
      long days = 0;
      try {
        days = std::stol(gfunc.of_get_sysvar("internal_acc").value_or("0"));
      } catch (...) {
        days = 0;
      }
      dw_1->setitem(row, "c_pay_date", add_days(today, days));
      dw_1->modify("c_pay_date.format='yyyy-mm-dd'");
    }
    objects = dw_1->describe("datawindow.Objects");
    if (contains(objects, "c_branch_no")) {
      if (contains("MI", code)) {
        dw_1->setitem(row, "c_d_c_branch_no", gvar.g_stock_no);
        wf_textset("c_d_c_branch_no", gvar.g_stock_no);
      }
      if (one_of(code, {"PX", "PA", "PB", "PR", "PJ", "PS", "PY", "PN", "PE", "PV", "PH", "EP"})) {
        dw_1->setitem(row, "c_branch_no", std::string("ALL"));
        wf_textset("c_branch_no", std::string("ALL"));
      } else if (one_of(code, {"PF", "PC", "JK"})) {
        dw_1->setitem(row, "c_branch_no", gvar.g_branch_no);
        wf_textset("c_branch_no", gvar.g_branch_no);
      } else if (contains("DX/LY/KL/CP/FG", code)) {
        if (gvar.branch_login()) dw_1->setitem(row, "c_branch_no", gvar.g_branch_no);
      } else if (contains("NG", code)) {
        if (gvar.branch_login()) dw_1->setitem(row, "c_branch_no", std::string("00"));
      } else if (contains("ZP", code)) {
        if (gvar.branch_login()) dw_1->setitem(row, "c_branch_no", std::string(""));
      } else if (contains("AI/AO/AZ", code)) {
        dw_1->setitem(row, "c_branch_no", gvar.g_branch_no);
      } else {
        dw_1->setitem(row, "c_branch_no", gvar.g_stock_no);
        wf_textset("c_branch_no", gvar.g_stock_no);
      }
    }
    set_toolbar("保存", false);
    set_toolbar("审核", false);
    set_toolbar("反审核", false);
    return 1;
  }
  if (is_optype != "MOD") return 1;

  if (dw_1->dw().retrieve({Value(is_sheetno)}) < 1 ||
      (dw_2->dw().retrieve({Value(is_sheetno)}) < 1 && is_sheetno.substr(0, 2) != "PD")) {
    m_unreadable = true;
    messagebox(gvar.apptitle, kIncomplete, Icon::exclamation);
    return -1;
  }
  const long row = dw_1->getrow();
  // A stored bill's amounts convert at the rate of the pay way it was made
  // in, not at the rate of whatever bill the window showed before.
  if (has_column(dw_1, "c_pay_way")) id_rate = pay_way_rate(text_of(dw_1, row, "c_pay_way"));
  const std::string prefix = is_sheetno.substr(0, 2);
  struct TextColumn {
    const char* column;
    bool skip;
  } texts[] = {
      {"c_supplier_no", false},
      {"c_supplierclient_no", prefix == "ZP" || prefix == "FP" || prefix == "NG"},
      {"customer_no", prefix == "ZP"},
      {"c_branch_no", false},
      {"c_d_c_branch_no", false},
      {"c_account_no", false},
      {"c_d_account_no", false},
  };
  for (const auto& t : texts) {
    if (t.skip || !contains(dw_1->describe("datawindow.Objects"), t.column)) continue;
    if (!has_column(dw_1, t.column)) continue;
    wf_textset(t.column, dw_1->string_at(row, t.column));
  }
  // Display texts are no change of the stored bill.
  dw_1->dw().resetupdate();
  const bool approved = text_of(dw_1, row, "c_approve_tag") == "1";
  if (approved) {
    if (code != "PU") {
      set_toolbar("商品", false);
      set_toolbar("编辑", false);
    }
    set_toolbar("保存", false);
    set_toolbar("审核", false);
    set_toolbar("作废", false);
    of_stamp(false, "已审核", "1");
    of_stamp(true, "已审核", "1");
    dw_1->modify("datawindow.readonly=yes");
    dw_2->modify("datawindow.readonly=yes");
    for (const char* b : kPickerButtons) {
      if (has_object(dw_1, b)) dw_1->modify(std::string(b) + ".Visible='0'");
    }
  } else {
    for (const char* b : kPickerButtons) {
      if (has_object(dw_1, b)) dw_1->modify(std::string(b) + ".Visible='1'");
    }
    set_toolbar("保存", false);
    set_toolbar("审核", true);
    set_toolbar("作废", true);
    if (code != "PU") set_toolbar("商品", true);
    set_toolbar("编辑", !(contains("DX/CP/LY/KL", code) || code == "PU"));
    of_stamp(false, "已审核", "1");
    dw_1->modify("datawindow.readonly=no");
    dw_2->modify("datawindow.readonly=no");
  }
  return 1;
}

int w_parent_bill::wf_save_sheet() {
  // The value being typed belongs to the bill: accept it first.
  if (dw_1->accepttext() != 1 || dw_2->accepttext() != 1) return -1;
  dw::DataWindow& m = dw_1->dw();
  dw::DataWindow& l = dw_2->dw();
  if (m.rowcount() < 1) return -1;
  sql::Transaction* tx = host().sqlca;
  if (tx == nullptr) return -1;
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
    for (int64_t r = 1; r <= l.rowcount(); ++r) {
      if (l.getrowstatus(r) == dw::RowStatus::New) continue;
      if (l.item_text(r, "c_bill_no") != number) l.set_item(r, "c_bill_no", number);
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
    messagebox(gvar.apptitle, bill_approved() ? kApprovedNoSave : kApprovedByOtherNoSave,
               Icon::exclamation);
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
    return -1;
  }
  if (error.empty() && tx->commit() != 0) error = tx->sqlerrtext();
  if (!error.empty()) {
    tx->rollback();
    if (undrawn) m.restore(row, "c_bill_no", *undrawn);
    messagebox(gvar.apptitle, std::string(kSaveFailed) + error, Icon::stop);
    return -1;
  }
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

int w_parent_bill::wf_approve_sheet(const std::optional<std::string>& as_updatesql) {
  if (!as_updatesql || as_updatesql->empty()) {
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
  if (!gfunc.of_check_grant(tag, 2)) return 0;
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
  if (tx->execute_immediate(*as_updatesql) != 0) {
    const std::string text = tx->sqlerrtext();
    tx->rollback();
    messagebox(gvar.apptitle, std::string(kApproveFailed) + text, Icon::stop);
    return -1;
  }
  if (tx->sqlnrows() < 1) {
    tx->rollback();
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
      messagebox(gvar.apptitle, text);
      return -1;
    }
  }
  if (tx->commit() != 0) {
    const std::string text = tx->sqlerrtext();
    tx->rollback();
    messagebox(gvar.apptitle, std::string(kApproveFailed) + text, Icon::stop);
    return -1;
  }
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
                                                 const std::string& bill_no) {
  sql::Transaction* tx = host().sqlca;
  if (tx == nullptr) return false;
  std::string error;
  switch (stored_bill(*tx, table, bill_no, error)) {
    case Stored::unapproved:
      return true;
    case Stored::approved:
    case Stored::gone:
      tx->rollback();
      messagebox(gvar.apptitle, kApprovedByOther, Icon::exclamation);
      return false;
    case Stored::unreadable:
      break;
  }
  tx->rollback();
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

void w_parent_bill::of_stamp(bool show, std::string_view text, std::string_view kind) {
  dw_1->uf_mark(show, text, kind);
}

int w_parent_bill::wf_filter_iszero() {
  const dw::LayoutDef* l = dw_2->dw().layout();
  if (l == nullptr || l->zero_test_column.empty()) return 1;
  if (dw_2->dw().setfilter(l->zero_test_column + " <> 0") != 1) return 0;
  return dw_2->dw().filter() == 1 ? 1 : 0;
}

int w_parent_bill::wf_allow_print() {
  const std::string setting = gfunc.of_get_sysvar("print_need_approve").value_or("1");
  if (setting == "1" && !bill_approved()) return -1;
  return 1;
}

void w_parent_bill::wf_set_amount() {
  for (const auto& [detail, header] : m_amounts) {
    if (!has_column(dw_1, header) || !has_field(dw_2, detail) || dw_1->getrow() < 1) continue;
    dw::Item sum = dw_2->dw().rowcount() > 0 ? dw_2->dw().item(1, detail) : dw::Item();
    dw_1->setitem(dw_1->getrow(), header, sum.is_null() ? dw::Item(dw::Decimal()) : sum);
  }
}

std::string w_parent_bill::wf_textset(std::string_view as_type,
                                      const std::optional<std::string>& as_data) {
  std::string type(as_type);
  if (same_name(type, "cb_cust_no")) type = "customer_no";
  if (same_name(type, "cb_c_branch_no")) type = "c_branch_no";
  if (!as_data || as_data->find_first_not_of(' ') == std::string::npos) return "2";
  sql::Transaction* tx = host().sqlca;
  if (tx == nullptr || dw_1->dw().rowcount() < 1) return "2";

  std::string select;
  std::string target;
  if (one_of(type, {"customer_no", "cust_no", "c_supplier_no", "c_supplierclient_no"})) {
    select =
        "select c_supplier_name, c_supplier_address, zip, c_supplier_tel from "
        "t_base_suppliercust_message where c_supplierclient_no = :code";
    target = "t_supcust_t";
  } else if (one_of(type, {"c_branch_no", "c_d_c_branch_no"})) {
    select =
        "select c_branch_name, address, zip, c_branch_tel from t_base_branch_message where "
        "c_branch_no = :code";
    target = type == "c_branch_no" ? "t_branch_t" : "t_d_branch_t";
  } else if (one_of(type, {"c_account_no", "c_d_account_no"})) {
    select =
        "select c_account_name, memo, null, null from t_finance_cash_account_message where "
        "c_account_no = :code";
    target = type == "c_account_no" ? "t_account_no_t" : "t_d_account_no_t";
  } else {
    return "2";
  }
  if (!contains(dw_1->describe("datawindow.Objects"), target)) return "2";
  sql::Row out(4);
  if (tx->select_into(select, {sql::SqlValue::text(*as_data)}, out) != 0) return "2";
  auto part = [&](int i) -> std::optional<std::string> {
    if (out[static_cast<std::size_t>(i)].is_null()) return std::nullopt;
    return out[static_cast<std::size_t>(i)].to_text();
  };
  dw_1->setitem(1, target, party_display_text(part(0), part(1), part(2), part(3)));
  return "1";
}

int w_parent_bill::wf_botton_select(std::string_view as_name, long al_row, std::string_view as_sql,
                                    std::string_view as_filter, std::string_view, std::string_view,
                                    std::string_view, std::string_view, std::string_view) {
  std::string column(as_name);
  if (same_name(column, "cb_cust_no")) {
    column = "customer_no";
  } else if (column.size() > 3 && same_name(column.substr(0, 3), "cb_")) {
    column = column.substr(3);
  }
  if (!has_column(dw_1, column) || al_row < 1 || al_row > dw_1->dw().rowcount()) return -1;

  // The list: the column's drop-down as the window filtered it, else the
  // default list of that kind of code.
  dw::DataWindow* child = nullptr;
  std::unique_ptr<dw::DataStore> own;
  std::string key = column;
  if (dw_1->dw().getchild(column, child) != 1 || child == nullptr) {
    std::string object;
    std::string filter;
    if (one_of(column, {"c_supplier_no", "c_supplierclient_no"})) {
      object = "dw_base_supplier_ds_message";
      key = "c_supplierclient_no";
    } else if (one_of(column, {"customer_no", "cust_no"})) {
      object = "dw_base_client_ds_message";
      key = "c_supplierclient_no";
    } else if (one_of(column, {"c_branch_no", "c_d_c_branch_no"})) {
      object = "dw_base_branch_ds_message";
      key = "c_branch_no";
    } else {
      object = "dw_base_supplier_ds_message";
      key = "c_supplierclient_no";
    }
    own = std::make_unique<dw::DataStore>(object);
    own->settransobject(host().sqlca_port);
    own->retrieve();
    child = own.get();
  }
  // A caller's SELECT replaces the list's.
  if (!as_sql.empty()) {
    own = select_list(as_sql);
    if (own == nullptr) return -1;
    child = own.get();
  }
  if (child->layout() != nullptr && child->layout()->column_index(key) < 0) {
    key = child->layout()->columns.empty() ? key : child->layout()->columns.front().name;
  }
  // A caller's filter narrows this pick only: the window's own drop-down
  // gets its filter back afterwards.
  std::optional<std::string> kept_filter;
  if (!as_filter.empty()) {
    const std::string was = child->describe("datawindow.table.filter");
    if (own == nullptr) kept_filter = was == "?" ? std::string() : was;
    if (child->setfilter(as_filter) != 1) return -1;
    child->filter();
  }
  struct RestoreFilter {
    dw::DataWindow* dw;
    const std::optional<std::string>& text;
    ~RestoreFilter() {
      if (text) {
        dw->setfilter(*text);
        dw->filter();
      }
    }
  } restore{child, kept_filter};
  if (host().services == nullptr) return 0;
  svc::ChooserList list;
  svc::rows_as_text(*child, list.columns, list.rows);
  std::optional<std::vector<std::string>> chosen =
      host().services->choose_row(std::string(as_name), list, key);
  if (!chosen || chosen->empty()) return 0;
  const std::string code = chosen->front();
  if (runtime().running(*dw_1, "buttonclicking")) {
    // The window fires itemchanged itself; the payment-date hook follows
    // once the click has ended, as for a typed code, unless the window
    // refused the pick and put the earlier code back.
    dw_1->setitem(al_row, column, code);
    post_event("ue_fw_paydate", {column, static_cast<long long>(al_row), code});
  } else {
    dw_1->put_and_commit(al_row, column, code);
  }
  return 1;
}

void w_parent_bill::wf_settle_auto(bool) {
  if (text_of(dw_1, 1, "c_is_bybill") == "1") return;
  if (!has_column(dw_2, "c_bill_sum")) return;
  dw::Item total_item = dw_1->dw().item(1, "c_bill_sum");
  dw::Decimal left = total_item.as_decimal().value_or(dw::Decimal());
  dw::DataWindow& l = dw_2->dw();
  for (int64_t r = 1; r <= l.rowcount(); ++r) {
    dw::Decimal open = l.item(r, "not_paid1").as_decimal().value_or(dw::Decimal());
    dw::Decimal amount;
    // Sign-aware: a line takes at most its open amount, in the open
    // amount's direction, while something of the total is left.
    if (!left.is_zero() && left.is_negative() == open.is_negative() && !open.is_zero()) {
      const dw::Decimal abs_left = left.is_negative() ? -left : left;
      const dw::Decimal abs_open = open.is_negative() ? -open : open;
      amount = abs_left < abs_open ? left : open;
      left = left - amount;
    }
    l.set_item(r, "c_bill_sum", amount);
    if (l.layout()->column_index("c_bill_sum_native") >= 0) {
      l.set_item(r, "c_bill_sum_native", (amount * id_rate).rounded(4));
    }
  }
  l.groupcalc();
}

// A bill set to a currency takes that currency's rate: a new bill in RMB
// converts at RMB's rate, whatever the bill before it was paid in.
void w_parent_bill::wf_sheet_amount(std::string_view currency,
                                    const std::optional<dw::Decimal>& amount) {
  id_rate = pay_way_rate(currency);
  if (has_column(dw_1, "c_bill_sum") && dw_1->getrow() > 0) {
    dw_1->setitem(dw_1->getrow(), "c_bill_sum", amount ? dw::Item(*amount) : dw::Item());
  }
}

void w_parent_bill::wf_lock_column() {
  const dw::LayoutDef* l = dw_1->dw().layout();
  if (l == nullptr) return;
  for (const auto& c : l->columns) dw_1->dw().settaborder(c.name, c.tab_order);
  for (const auto& o : l->objects) {
    if (o.kind == dw::ObjectKind::Button && o.name.rfind("cb_", 0) == 0) {
      dw_1->modify(o.name + ".tag = ''");
    }
  }
}

void w_parent_bill::wf_click_sheet() {
  const long row = dw_2->getrow();
  if (row < 1 || !has_column(dw_2, "c_receipt_no")) return;
  open_source_bill(runtime(), text_of(dw_2, row, "c_receipt_no"), this);
}

}  // namespace fin::host
