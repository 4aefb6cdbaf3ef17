// The fee bill window; see fee_bill.h.
#include "finance/fees/fee_bill.h"

#include <memory>
#include <vector>

#include "finance/bill/bill_scripts.h"
#include "finance/bill/cells.h"
#include "finance/fees/fee_layouts.h"
#include "finance/host/dw/value_bridge.h"
#include "finance/host/framework/bill_number.h"
#include "finance/host/framework/expr_quote.h"
#include "finance/host/framework/framework.h"
#include "finance/host/framework/globals.h"
#include "finance/host/framework/sql_text.h"
#include "finance/host/sql/embedded.h"
#include "finance/host/svc/services.h"
#include "finance/host/ui/class_registry.h"
#include "finance/host/ui/runtime.h"
#include "finance/host/value/ascii.h"
#include "finance/host/value/builtins.h"

namespace fin::fees {

using host::gvar;
using host::Kind;
using host::ScriptMode;
using host::Value;
using host::dw::Item;

namespace {

constexpr const char* kNoLines = "至少应该有一行明细数据！";

// The browse page's list of the fee bills of the window's kind. The host's
// ancestor has no bill list of its own, so every fee window lists its bills
// with the customer fee bill's grid.
constexpr const char* kFeeList = "dw_finance_fc_master_grid";

// Keeps a database null apart from an empty string: null becomes nullopt, any other kind is turned
// into text first. wf_textset passes both forms on to display_text as they are, and dw_2_ue_dwkey
// does the same for the last line's fee item.
MaybeText text_of(const Value& v) {
  if (v.is_null()) return std::nullopt;
  return host::string_of(v).as_string();
}

// A plain substring search of the layout's object list, with case as given. A longer object name
// that contains the wanted one counts as a match too.
bool has_object(const host::DwControl& c, std::string_view name) {
  return c.describe("datawindow.Objects").find(name) != std::string::npos;
}

// The workstation's clock as "yyyy-mm-dd hh:mm:ss".
std::string workstation_time() {
  const host::dw::CellDateTime t = host::host_now();
  return t.to_string();
}

}  // namespace

// The window keeps a reference to the variant, not a copy, so the record must outlive every window
// built from it. The ancestor takes its class name and both layouts from the same record.
w_finance_bill_fee::w_finance_bill_fee(const FeeVariant& variant)
    : BillAncestor(variant.class_name, variant.master, variant.detail), m_v(variant) {
  name_bill("供应商客户费用单");
  // This code later picks the date rule and the visible buttons in new_bill_defaults, so it must
  // be set before the first new bill.
  is_sheetcode = host::sheet_code_for_class(class_name());
  set_bill_list(kFeeList);
  // Every save puts the lines' total into the header.
  register_amount("c_total_amount", "c_bill_sum");
}

const ScriptTable& w_finance_bill_fee::table() {
  using W = w_finance_bill_fee;
  // Built once at the first call and shared by all four classes. script_table hands out its
  // address, so it has to last as long as the program; nothing in it may depend on one window's
  // variant.
  static const ScriptTable t(
      "w_finance_bill_fee", &host::w_parent_bill::table(),
      {
          host::script("", "open", &W::open),
          host::script("", "ue_new", &W::ue_new, ScriptMode::replace),
          host::script("", "ue_save", &W::ue_save, ScriptMode::replace),
          host::script("", "ue_approve", &W::ue_approve),
          host::script("dw_1", "itemchanged", &W::dw_1_itemchanged, ScriptMode::replace),
          host::script("dw_1", "buttonclicked", &W::dw_1_buttonclicked),
          host::script("dw_1", "constructor", &W::dw_1_constructor),
          host::script("dw_2", "itemchanged", &W::dw_2_itemchanged),
          host::script("dw_2", "ue_dwkey", &W::dw_2_ue_dwkey),
      });
  return t;
}

// The customer fee bill keeps the bill frame's toolbar look.
const ScriptTable* w_finance_bill_fee::script_table() const {
  // This table holds the toolbar script alone and names table() as its parent, where the window's
  // other scripts are found. It is static and shared as well, so the variant is consulted only in
  // the return below.
  static const ScriptTable own_toolbar("w_finance_bill_cg", &table(),
                                       {bill::toolbar_script("m_parent_bill_sp")});
  return m_v.own_toolbar ? &own_toolbar : &table();
}

void w_finance_bill_fee::create() {
  // The ancestor runs first, so that the positions, the height and the list heading set below have
  // the last word over its layout.
  BillAncestor::create();
  dw_1().y = 12;
  if (m_v.master_height > 0) dw_1().height = m_v.master_height;
  dw_2().y = 748;
  // The one bill list heads the counterpart as the window's kind names it.
  const char* counterpart = m_v.counterpart == Counterpart::supplier           ? "供应商"
                            : m_v.counterpart == Counterpart::franchise_branch ? "加盟分店"
                                                                               : "客户";
  // The heading is spliced into a quoted expression without quote_expr. That holds because the
  // three possible words are constants with no quote in them, unlike the login values in
  // dw_1_constructor.
  w_parent_bill::dw_browse_up->modify("c_supplierclient_no_t.text='" + std::string(counterpart) +
                                      "'");
}

// Names the column wf_textset fills and dw_1_itemchanged blanks when a code is refused; both must
// go through here to touch the same one. Customers and suppliers share a column.
const char* w_finance_bill_fee::display_column() const {
  return m_v.counterpart == Counterpart::franchise_branch ? "t_branch_t" : "t_supcust_t";
}

// ---------------------------------------------------------------- frame

EventResult w_finance_bill_fee::open(Event&) {
  dw_toolbar().of_set_property("商品", "visible", false);
  dw_toolbar().of_set_property("相关", "visible", false);
  if (m_v.relabel_finder) dw_find().modify("s_str6_t.Text='数字3：'");
  return std::nullopt;
}

EventResult w_finance_bill_fee::dw_1_constructor(Event&) {
  auto& master = dw_1();
  // An initial value belongs to the layout and is taken by rows inserted afterwards. A row that
  // already exists is not changed by it.
  master.modify("c_operation_date.initial='" + host::host_today().date_string() + "'");
  // The operator and branch are what was typed at the login: quoted, a
  // quote in them stays part of the value instead of ending it.
  master.modify("c_operation_id.initial='" + host::quote_expr(gvar.operinfo.operid) + "'");
  if (m_v.initial_branch) {
    master.modify("c_branch_no.Initial = '" + host::quote_expr(gvar.g_branch_no) + "'");
  }
  return std::nullopt;
}

// ---------------------------------------------------------------- new bill

EventResult w_finance_bill_fee::ue_new(Event&) {
  // Yes saves exactly what "保存" would; a refusal or a failed save keeps
  // the bill, its line filter and the toolbar as they are.
  if (!of_ask_save_before_new()) return std::nullopt;
  // Nothing is touched before this point, which is what lets a refusal above leave the window as
  // it was. The defaults come after it because they are written into the header's current row, and
  // drawing is switched on last, when the values are in.
  bill::start_typed_bill(*this);
  wf_lock_column();
  new_bill_defaults();
  wf_sheet_amount("RMB", host::dw::CellDecimal());
  setredraw(true);
  return std::nullopt;
}

void w_finance_bill_fee::new_bill_defaults() {
  auto& master = dw_1();
  // The variants use different master layouts, so the dates are set only where the layout has a
  // valid date. A date rule outside the three cases leaves the row alone, and only today_and_end
  // writes an end date.
  if (has_object(master, "c_valid_date")) {
    const long row = master.getrow();
    switch (date_rule(is_sheetcode)) {
      case DateRule::today:
        master.setitem(row, "c_valid_date", Item(host::host_today()));
        break;
      case DateRule::today_and_end:
        master.setitem(row, "c_valid_date", Item(host::host_today()));
        master.setitem(row, "c_end_date", Item(bill::days_from_today(gvar.sp_vaild_day)));
        break;
      case DateRule::order_valid:
        master.setitem(row, "c_valid_date", Item(bill::days_from_today(gvar.order_valid_day)));
        break;
    }
  }
  for (const char* button : kNewBillButtons) {
    // The object list is lowered before the search, so the names in kNewBillButtons must be in
    // lower case to be found. A button the layout lacks is skipped; one that shows_button declines
    // is left as it stands, not hidden.
    if (host::lower_ascii(master.describe("DataWindow.Objects")).find(button) ==
        std::string::npos) {
      continue;
    }
    if (shows_button(button, is_sheetcode)) master.modify(std::string(button) + ".Visible='1'");
  }
}

// ---------------------------------------------------------------- header entry

long w_finance_bill_fee::count_customers(const std::string& code) const {
  // The tag test confines the count to customers: a code held only by a supplier gives 0 here,
  // while count_counterparts, which has no tag test, still counts it. The code is bound as typed,
  // without trimming.
  Value n = Value::from_long(0);
  host::sql::select_into(host::sqlca(),
                         "select count(*) from t_base_suppliercust_message where "
                         "c_supplierclient_tag = 'C' and c_supplierclient_no = :code",
                         {Value(code)}, {&n});
  return n.is_null() ? 0 : static_cast<long>(n.to_int64());
}

long w_finance_bill_fee::count_counterparts(const std::string& code) const {
  Value n = Value::from_long(0);
  // A franchise branch must pass both tests: property '0' with trade type '2' counts, property '1'
  // with trade type '2' gives 0. The other variants accept a customer's or a supplier's code
  // alike.
  const char* sql = m_v.counterpart == Counterpart::franchise_branch
                        ? "select count(*) from t_base_branch_message where c_branch_no = :code "
                          "and property = '0' and c_trade_type = '2'"
                        : "select count(*) from t_base_suppliercust_message where "
                          "c_supplierclient_no = :code";
  // A failed count leaves 0: the code counts as missing.
  if (host::sql::select_into(host::sqlca(), sql, {Value(code)}, {&n}) != 0) return 0;
  return n.is_null() ? 0 : static_cast<long>(n.to_int64());
}

// The result tells the control what to do with the entry: 0 accepts it, 1 refuses it and holds the
// focus, 2 refuses it but lets the focus move on. The entry is first checked by column, then the
// display text and pay date follow it, and last the trimmed counterpart code is counted.
EventResult w_finance_bill_fee::dw_1_itemchanged(Event& e) {
  if (host::is_null(e.arg(0)) || e.arg_long(0) < 1) return 0;
  const long row = static_cast<long>(e.arg_long(0));
  const std::string column = e.arg_dwo(1);
  const std::string data = e.arg_string(2);
  // Set ahead of the checks, so an entry refused further down marks the bill as edited too.
  mark_edited();
  if (host::same_name(column, "c_currency_no") || host::same_name(column, "coin_code")) {
    wf_set_amount();
  }
  // The branch is checked under the key inex_no instead of its own column name, as is a franchise
  // counterpart below. A supplier goes under c_supplier_no, and a customer is counted directly,
  // with its own message.
  if (host::same_name(column, "c_branch_no")) {
    if (!wf_input_valid("inex_no", data)) return 1;
  } else if (host::same_name(column, "c_supplierclient_no")) {
    switch (m_v.counterpart) {
      case Counterpart::customer:
        if (count_customers(data) < 1) {
          host::messagebox(gvar.apptitle, "输入的客户不存在！");
          return 1;
        }
        break;
      case Counterpart::supplier:
        if (!wf_input_valid("c_supplier_no", data)) return 1;
        break;
      case Counterpart::franchise_branch:
        if (!wf_input_valid("inex_no", data)) return 1;
        break;
    }
  } else if (!wf_input_valid(column, data)) {
    return 1;
  }
  wf_textset(column, data);
  wf_atuoset_paydate(column, row, data);

  // A code of blanks trims to empty and skips the count, so the field can be cleared here;
  // wf_check_data stops such a bill when it is checked.
  const std::string code = bill::trimmed(data);
  if (host::lower_ascii(column) == "c_supplierclient_no" && !code.empty() &&
      count_counterparts(code) == 0) {
    host::messagebox(gvar.appname,
                     m_v.counterpart == Counterpart::franchise_branch
                         ? "选择或输入的加盟分店不存在！"
                         : "选择或输入的供应商客户不存在！请选择‘新增’添加新的供应商客户！");
    auto& master = dw_1();
    // By now wf_textset has written the display column, so the code, its text and the characters
    // still in the edit field are all emptied together. Otherwise the refused code would stay
    // visible after the focus moves.
    master.setitem(master.getrow(), "c_supplierclient_no", Item(std::string()));
    master.setitem(master.getrow(), display_column(), Item(std::string()));
    master.settext("");
    return 2;
  }
  return 0;
}

EventResult w_finance_bill_fee::dw_1_buttonclicked(Event& e) {
  if (host::is_null(e.arg(0)) || e.arg_long(0) < 1) return std::nullopt;
  const std::string ls_sql;
  const std::string ls_filter;
  // The clicked object is argument 2 here, not 1 as in itemchanged, because the button's action
  // return code stands between the row and the object.
  wf_botton_select(e.arg_dwo(2), static_cast<long>(e.arg_long(0)), ls_sql, ls_filter, "", "", "",
                   "", "");
  return std::nullopt;
}

std::string w_finance_bill_fee::wf_textset(std::string_view as_type,
                                           const std::optional<std::string>& as_data) {
  // The plan decides from the column and the data whether a read is needed; without one its result
  // is returned and the header stays untouched. A plan that asks for a lookup must come with data,
  // since as_data is dereferenced below.
  const TextsetPlan plan = plan_textset(std::string(as_type), as_data);
  if (!plan.lookup) return plan.result;
  std::vector<Value> v(5, Value::null(Kind::String));
  // Both queries must deliver five columns in one order: name, address, post code, telephone,
  // extra text. They are read by position into PartyParts, so the branch query fills the fifth
  // place with an empty string.
  const char* sql = m_v.counterpart == Counterpart::franchise_branch
                        ? "select c_branch_name, address, zip, c_branch_tel, '' from "
                          "t_base_branch_message where c_branch_no = :code"
                        : "select c_supplier_name, c_supplier_address, zip, c_supplier_tel, "
                          "c_other3 from t_base_suppliercust_message where "
                          "c_supplierclient_no = :code";
  // A code nobody has, or a failed read, leaves every part empty.
  if (host::sql::select_into(host::sqlca(), sql, {Value(*as_data)},
                             {&v[0], &v[1], &v[2], &v[3], &v[4]}) != 0) {
    for (Value& x : v) x = Value::null(Kind::String);
  }
  const PartyParts parts{text_of(v[0]), text_of(v[1]), text_of(v[2]), text_of(v[3]), text_of(v[4])};
  MaybeText setting;
  // The system setting is read only when the variant's form depends on it and the global flag is
  // on; in other cases display_text receives nullopt for it.
  if (m_v.text_form == TextForm::by_setting && gvar.gb_is_displayonly_supname) {
    setting = host::gfunc.of_get_sysvar("supname_addother");
  }
  dw_1().setitem(1, display_column(),
                 Item(display_text(parts, plan.name_only, m_v.text_form,
                                   gvar.gb_is_displayonly_supname, setting)));
  return "1";
}

int w_finance_bill_fee::wf_data_init() {
  const int rc = BillAncestor::wf_data_init();
  // The text is looked up again only after a load that returned 1, in mode MOD, for a franchise
  // branch. Every other case hands the ancestor's result straight back.
  if (rc != 1 || is_optype != "MOD" || m_v.counterpart != Counterpart::franchise_branch) {
    return rc;
  }
  auto& master = dw_1();
  // Setting the text marks the header as modified, and resetupdate then clears the marks of the
  // whole master. A change that has to be saved must therefore not be made before that call.
  wf_textset("c_supplierclient_no", master.string_at(master.getrow(), "c_supplierclient_no"));
  // The text is shown, not stored: the bill stays unchanged.
  master.dw().resetupdate();
  return rc;
}

// ---------------------------------------------------------------- lines

EventResult w_finance_bill_fee::dw_2_itemchanged(Event& e) {
  const long row = bill::changed_row(e);
  if (row < 1) return std::nullopt;
  const std::string column = host::lower_ascii(e.arg_dwo(1));
  auto& lines = dw_2();
  if (column == "c_charge_no") {
    host::dw::DataWindow* child = nullptr;
    lines.dw().getchild("c_charge_no", child);
    if (child == nullptr) return 2;
    // The current row of the dropdown is the fee item just picked; it supplies both name and
    // amount. Setitem raises no itemchanged, so the default bypasses the check on typed amounts
    // below: an item with default -50 gives a line of -50.
    const int64_t at = child->getrow();
    lines.setitem(row, "charge_name", child->item(at, "charge_name"));
    lines.setitem(row, "c_sub_sum", child->item(at, "c_default_sum"));
    return std::nullopt;
  }
  if (column == "c_sub_sum") {
    const MaybeText data = host::is_null(e.arg(2)) ? MaybeText() : MaybeText(e.arg_string(2));
    // Both refusals return 2, so the old amount stays and the focus may move; they differ only in
    // whether a message appears. A null entry reaches the check as nullopt, apart from empty text.
    switch (check_amount(data)) {
      case AmountCheck::refuse_silently:
        return 2;
      case AmountCheck::refuse_negative:
        host::messagebox(gvar.appname, "请输入大于零的数字！");
        return 2;
      case AmountCheck::accept:
        break;
    }
  }
  return std::nullopt;
}

EventResult w_finance_bill_fee::dw_2_ue_dwkey(Event&) {
  if (host::host().services == nullptr || !host::host().services->keydown("downarrow")) {
    return std::nullopt;
  }
  auto& lines = dw_2().dw();
  const long rows = static_cast<long>(lines.rowcount());
  const long current = static_cast<long>(lines.getrow());
  MaybeText last_code;
  // The code comes from the last line, not the current one, and is read only if there is a line at
  // all. Inserting at row 0 appends after the last line.
  if (rows >= 1) last_code = text_of(host::dw::to_value(lines.item(rows, "c_charge_no")));
  if (down_arrow_appends(rows, current, last_code)) lines.insertrow(0);
  return std::nullopt;
}

// ---------------------------------------------------------------- check, save, approve

int w_finance_bill_fee::wf_check_data() {
  auto& master = dw_1();
  if (master.dw().rowcount() < 1) return -1;
  const long row = master.getrow();
  if (row < 1) return -1;
  if (bill::trimmed(master.text_at(row, "c_supplierclient_no")).empty()) {
    host::messagebox(gvar.appname, m_v.counterpart == Counterpart::franchise_branch
                                       ? "请输入或者选择加盟店分部！"
                                       : "请输入或者选择供应商与客户！");
    master.setcolumn("c_supplierclient_no");
    master.dw().setcolumn("c_supplierclient_no");
    return -1;
  }
  // The line count is taken after this call, so it sees the lines as the filter leaves them. A
  // result of 0 ends the check without a further message from here.
  if (wf_filter_iszero() == 0) return -1;
  if (dw_2().dw().rowcount() < 1) {
    host::messagebox(gvar.appname, kNoLines);
    return -1;
  }
  return 1;
}

EventResult w_finance_bill_fee::ue_save(Event&) {
  of_save_bill();
  return std::nullopt;
}

EventResult w_finance_bill_fee::ue_approve(Event&) {
  // The statement is only built here, stamped with the operator and the workstation's time. It is
  // handed on even when it is empty, so that case is left to wf_approve_sheet.
  const std::optional<host::ApprovalUpdate> statement = host::approval_statement(
      "t_finance_charge_master", gvar.operinfo.operid, workstation_time(), is_sheetno);
  wf_approve_sheet(statement);
  return std::nullopt;
}

}  // namespace fin::fees
