// The bill ancestor's window and entry page: its controls and script table,
// opening (a new bill or a stored one loaded), the toolbar's state, line
// insertion and deletion, the texts beside typed codes, the pickers and the
// header amounts. The save, approval and deletion workflow is in
// parent_bill_workflow.cpp, the browse page in parent_bill_browse.cpp. See
// parent_bill.h.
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
#include "finance/host/framework/parent_bill_internal.h"
#include "finance/host/framework/text_funcs.h"
#include "finance/host/sql/transaction.h"
#include "finance/host/svc/services.h"
#include "finance/host/ui/menu.h"
#include "finance/host/ui/runtime.h"
#include "finance/host/value/ascii.h"
#include "finance/host/value/datetime.h"

namespace fin::host {

using namespace parent_bill_internal;

namespace {

// The rate of a pay way to the native currency, 1 when the pay way is
// missing, its rate null or no number, or the read fails. The stored value
// is read by its kind into a decimal at the rate column's 4 places
// (DECIMAL(18,4)), as a DataWindow reads the column: a double would lose
// digits and read a text as 0.
dw::CellDecimal pay_way_rate(std::string_view pay_way) {
  constexpr int kRatePlaces = 4;
  if (sql::Transaction* tx = host().sqlca) {
    sql::Row out{sql::SqlValue()};
    if (tx->select_into("select rate from t_base_pay_message where c_pay_way = :way",
                        {sql::SqlValue::text(std::string(pay_way))}, out) == 0) {
      const sql::SqlValue& v = out[0];
      dw::Item cell;
      switch (v.kind()) {
        case sql::SqlValue::Kind::integer:
          cell = dw::cell_from_integer(v.as_integer(), dw::ColType::Decimal, kRatePlaces);
          break;
        case sql::SqlValue::Kind::real:
          cell = dw::cell_from_real(v.as_real(), dw::ColType::Decimal, kRatePlaces);
          break;
        case sql::SqlValue::Kind::text:
          cell = dw::cell_from_text(v.as_text(), dw::ColType::Decimal, kRatePlaces);
          break;
        case sql::SqlValue::Kind::null:
          break;
      }
      if (cell.is_decimal()) return cell.dec();
    }
  }
  return dw::CellDecimal::from_int(1);
}

bool contains(std::string_view hay, std::string_view needle) {
  return !needle.empty() && hay.find(needle) != std::string_view::npos;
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

// The same time of day `days` later (earlier when negative).
dw::CellDateTime add_days(dw::CellDateTime t, long days) {
  const std::optional<Date> date = Date::from_ymd(t.year, t.month, t.day);
  if (!date) return t;
  const Date moved = date->add_days(days);
  t.year = static_cast<int16_t>(moved.year());
  t.month = static_cast<int8_t>(moved.month());
  t.day = static_cast<int8_t>(moved.day());
  return t;
}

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
          script("", "ue_fw_toolbar_state", &w_parent_bill::ue_toolbar_state),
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
  dw_toolbar->set_after_press([this] { of_toolbar_state(); });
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
  dw_1->set_post_store_hook([this](DataWindowControl& c, long row, const std::string& col) {
    after_store(c, row, col);
    of_toolbar_state();
  });
  dw_1->set_refused_hook([this](DataWindowControl&, long row, const std::string& col) {
    after_refusal(row, col);
    of_toolbar_state();
  });
  dw_2->set_post_store_hook(
      [this](DataWindowControl&, long, const std::string&) { of_toolbar_state(); });
  dw_2->set_refused_hook(
      [this](DataWindowControl&, long, const std::string&) { of_toolbar_state(); });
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

// Lines are added and removed only on a bill not yet approved whose lines
// the user enters; a bill is voided only once it is stored and while it is
// not approved; an approved bill's lines are not generated again. The void
// and generation items are enabled again by the scripts that open, save
// and start bills; this only withdraws them. On the browse page the void
// item follows the listed bill instead. Run once the window has opened,
// after every press and after every edit of the bill.
void w_parent_bill::of_toolbar_state() {
  if (dw_toolbar == nullptr || dw_1 == nullptr || dw_2 == nullptr) return;
  const bool approved = bill_approved();
  const bool lines = !approved && user_may_change_lines(dw_2->dw());
  set_toolbar("增加", lines);
  set_toolbar("删除", lines && !m_lines_kept_on_delete);
  if (!m_entry_void && (approved || is_optype != "MOD")) set_toolbar("作废", false);
  if (approved) {
    set_toolbar("账款生成", false);
    set_toolbar("重新生成", false);
  }
  // A new bill nothing has been entered into would be replaced by the same
  // new bill.
  set_toolbar("新增", is_optype != "ADD" || toolbar_enabled("保存"));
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
  // Lines that only the window's scripts make take none from the insert
  // command (ue_insert), so "增加" is not offered unless the window answers
  // it itself.
  if (m_lines_are_items && !window_scripts("ue_insert") && dw_toolbar != nullptr) {
    dw_toolbar->of_set_property("增加", "visible", false);
  }
  if (is_optype == "MOD") {
    // A stored bill loads once the window's own open has run, so that
    // defaults an open writes into "the current row" find none.
    post_event("ue_fw_load_sheet");
  } else {
    wf_data_init();
  }
  tab_1->selecttab(1);
  if (is_optype == "ADD" && window_scripts("ue_new")) post_event("ue_new");
  // After the bill is loaded or started, and after the window's own open.
  post_event("ue_fw_toolbar_state");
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

void w_parent_bill::ue_print(Event& e) {
  if (e.descendant_scripted()) return;
  if (wf_allow_print() == -1) {
    messagebox(gvar.apptitle,
               "单据在审核后才能打印!\n\n(您可以在[系统设置]-->[业务设置]中关闭此提示信息。)",
               Icon::exclamation);
    return;
  }
  // The bill on paper: its header, then its lines with their total.
  rpt_s_report report;
  report.adw_current = dw_1;
  if (!m_no_lines_shown) report.adw_lines = dw_2;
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
    dw::CellDateTime now = host_now();
    now.micro = 0;
    dw_1->setitem(row, "c_operation_date", now);
    dw_1->setitem(row, "c_operation_id", gvar.operinfo.operid);
    const dw::CellDateTime today = host_today();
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
    dw_1->setitem(dw_1->getrow(), header, sum.is_null() ? dw::Item(dw::CellDecimal()) : sum);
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

  const DisplayField* field = display_field_of_code(type);
  if (field == nullptr) return "2";
  const std::string target(field->name);
  if (!contains(dw_1->describe("datawindow.Objects"), target)) return "2";
  sql::Row out(4);
  if (tx->select_into(field->lookup, {sql::SqlValue::text(*as_data)}, out) != 0) return "2";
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
  dw::CellDecimal left = total_item.as_decimal().value_or(dw::CellDecimal());
  dw::DataWindow& l = dw_2->dw();
  for (int64_t r = 1; r <= l.rowcount(); ++r) {
    dw::CellDecimal open = l.item(r, "not_paid1").as_decimal().value_or(dw::CellDecimal());
    dw::CellDecimal amount;
    // Sign-aware: a line takes at most its open amount, in the open
    // amount's direction, while something of the total is left.
    if (!left.is_zero() && left.is_negative() == open.is_negative() && !open.is_zero()) {
      const dw::CellDecimal abs_left = left.is_negative() ? -left : left;
      const dw::CellDecimal abs_open = open.is_negative() ? -open : open;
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
                                    const std::optional<dw::CellDecimal>& amount) {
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
