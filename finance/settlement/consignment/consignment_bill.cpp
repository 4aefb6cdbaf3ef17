// The consignment settlement windows' shared scripts; see consignment_bill.h.
#include "finance/settlement/consignment/consignment_bill.h"

#include <utility>

#include "finance/bill/bill_scripts.h"
#include "finance/bill/cells.h"
#include "finance/host/dw/value_bridge.h"
#include "finance/host/framework/expr_quote.h"
#include "finance/host/framework/framework.h"
#include "finance/host/framework/globals.h"
#include "finance/host/framework/sql_text.h"
#include "finance/host/sql/embedded.h"
#include "finance/host/ui/class_registry.h"
#include "finance/host/ui/runtime.h"
#include "finance/host/value/builtins.h"
#include "finance/settlement/consignment/dx_layouts.h"
#include "finance/settlement/consignment/dx_rules.h"
#include "finance/settlement/consignment/w_finance_bill_dx.h"
#include "finance/settlement/consignment/w_finance_bill_dx_v6.h"
#include "finance/settlement/settlement_cells.h"
#include "finance/settlement/settlement_scripts.h"

namespace fin::settlement {

using host::DwoRef;
using host::EventArgs;
using host::gvar;
using host::Kind;
using host::ScriptMode;
using host::sqlca;
using host::Value;
using host::dw::Item;

namespace {

// Gives the two consignment settlement windows their common controls, event scripts, supplier
// checks and bulk edits of the bill's lines. The header lives in dw_1 and the lines in dw_2, and
// the scripts work on those rows directly. create has to run before the button accessors are used,
// since it makes the objects they refer to. check_supplier fills a record that copy_supplier can
// then write into the header, while wf_atuoset_paydate looks up the same supplier's terms to
// derive the cut-off date. The buttons cb_1 and cb_2 delete or recompute lines that have already
// been generated.
std::optional<std::int64_t> opt_int(const Value& v) {
  if (v.is_null()) return std::nullopt;
  return v.to_int64();
}

// The columns that can hold the supplier's code; wf_atuoset_paydate ignores a change in any other.
// The match is exact and case-sensitive, so the name must arrive in lower case.
bool counterpart(std::string_view column) {
  return column == "c_supplier_no" || column == "cust_no" || column == "c_supplierclient_no" ||
         column == "customer_no";
}

}  // namespace

ConsignmentBill::ConsignmentBill(std::string class_name, std::string master, std::string detail)
    : SettlementBill(std::move(class_name), std::move(master), std::move(detail)) {
  name_bill("供应商代销结算单");
  set_bill_list("dw_finance_recpay_supcust_dx_browse");
  is_sheetcode = "DX";
  // The header's totals follow the lines: the amount, and the tax where the
  // lines carry it.
  register_amount("c_total_amount", "c_sub_sum");
  register_amount("c_total_tax", "c_taxsum");
  // A line stands for one open out-batch (or one day's sales): a line the
  // user adds names no batch and no item, so once saved it is never read
  // back with the bill, and whatever was typed on it is out of sight.
  set_lines_are_items();
}

const ScriptTable& ConsignmentBill::table() {
  using W = ConsignmentBill;
  // Built once, on the first call, and shared by both windows. It is chained to BillAncestor's
  // table; dw_1's buttonclicking is registered with ScriptMode::replace so that the picker script
  // stands in for an inherited one instead of adding to it.
  static const ScriptTable t(
      "w_finance_bill_dx_shared", &bill::BillAncestor::table(),
      {
          host::script("", "ue_approve", &W::ue_approve),
          host::script("", "ue_printdetail", &W::ue_printdetail),
          host::script("", "ue_showdetail", &W::ue_showdetail),
          bill::toolbar_script("m_parent_bill_dx"),
          host::script("dw_1", "constructor", &W::dw_1_constructor),
          host::script("dw_1", "losefocus", &W::dw_1_losefocus),
          host::script("dw_1", "buttonclicking", &W::dw_1_buttonclicking, ScriptMode::replace),
          host::script("cb_1", "clicked", &W::cb_1_clicked),
          host::script("cb_2", "clicked", &W::cb_2_clicked),
          host::script("cb_2", "constructor", &W::cb_2_constructor),
      });
  return t;
}

void ConsignmentBill::create() {
  // The ancestor runs first because the lines below place dw_1 and dw_2. The header covers y 0 to
  // 620 and the lines start at 672, a gap of 52 units, so a change to the header's height must be
  // carried over to dw_2's y.
  bill::BillAncestor::create();
  dw_1().x = 0;
  dw_1().y = 0;
  dw_1().width = 2633;
  dw_1().height = 620;
  dw_2().y = 672;
  dw_2().height = 664;
  add_print_dw("dw_finance_dx_master_print");
  // Both buttons get the same x and y and start hidden. A script that shows both at once would
  // stack them on each other.
  auto button = [this](const char* name, const char* text, long width, long order) {
    host::CommandButton& b = add<host::CommandButton>(name);
    b.text = text;
    b.x = 2258;
    b.y = 20;
    b.width = width;
    b.height = 100;
    b.taborder = order;
    b.visible = false;
    return &b;
  };
  m_cb_1 = button("cb_1", "减前台销售数", 379, 30);
  m_cb_2 = button("cb_2", "仅盘点批次", 343, 40);
}

void ConsignmentBill::destroy() {
  bill::BillAncestor::destroy();
  // A null pointer is skipped, so this also works when create never made the buttons. Clearing the
  // members afterwards keeps a second destroy from releasing them twice.
  for (host::Object* o : std::initializer_list<host::Object*>{m_cb_1, m_cb_2}) {
    if (o != nullptr) destroy_child(*o);
  }
  m_cb_1 = m_cb_2 = nullptr;
}

// ---------------------------------------------------------------- checks and save

int ConsignmentBill::wf_check_data() { return check_data(*this); }
int ConsignmentBill::wf_check_data1() { return check_data1(*this, ZeroLines::filter); }

void ConsignmentBill::start_new_bill(StampDates dates) {
  if (dates == StampDates::cutoff_and_settle) {
    new_bill(*this, SupplierFields::stored_columns, {"c_end_date", "c_settle_date"});
  } else {
    new_bill(*this, SupplierFields::stored_columns);
  }
}

void ConsignmentBill::empty_lines() {
  auto& lines = dw_2().dw();
  // Taken before the delete, when the count still tells whether lines are on display. The same
  // flag guards both setredraw calls, which keeps them paired.
  const bool shown = lines.rowcount() > 0;
  if (shown) lines.setredraw(false);
  delete_all_lines();
  // Row 0 means append; with every line gone, the blank one becomes row 1.
  lines.insertrow(0);
  if (shown) lines.setredraw(true);
}

void ConsignmentBill::delete_all_lines() {
  auto& lines = dw_2().dw();
  // A stored bill's lines leave through the delete buffer, hidden ones
  // included, so that its next save removes them from the table. Forgetting
  // them (reset) would keep them stored, and the lines generated next would
  // be stored beside them: each batch twice on the bill.
  lines.setfilter("");
  // setfilter only stores the expression. This call applies it and brings hidden rows back among
  // those that rowcount and deleterow reach.
  lines.filter();
  while (lines.rowcount() > 0) lines.deleterow(1);
}

EventResult ConsignmentBill::ue_approve(Event&) {
  wf_approve_sheet(host::approval_statement("t_finance_recpay_dx_master", gvar.operinfo.operid,
                                            host::host_now().to_string(), is_sheetno));
  return std::nullopt;
}

// ---------------------------------------------------------------- supplier

ConsignmentBill::Refusal ConsignmentBill::check_supplier(const std::string& code, SupplierRow& s) {
  const auto blank = [] { return Value::initial(Kind::String); };
  // Replaces the whole record, so nothing from an earlier lookup survives in it when this one
  // fails. The eight values follow the field order of SupplierRow.
  s = {blank(), blank(), blank(), blank(), blank(), blank(), blank(), blank()};
  // Columns and targets pair up by position: the fifth column, c_other1, lands in pay_way, which
  // copy_supplier later writes to c_pay_way. Any result other than 0 is reported as not_found.
  if (host::sql::select_into(
          sqlca(),
          "select c_supplier_name, sup_c_taxno, c_supplier_c_acct_back, c_supplier_c_acct_no, "
          "c_other1, c_pay_tag, c_sale_way, c_settle_branch from t_base_suppliercust_message "
          "where c_supplierclient_no = :code",
          {Value(code)},
          {&s.name, &s.taxno, &s.bank, &s.account, &s.pay_way, &s.pay_tag, &s.sale_way,
           &s.settle_branch}) != 0) {
    host::messagebox(gvar.apptitle, "该供应商编码不存在");
    return Refusal::not_found;
  }
  // From here on the first failing check decides the message, so a frozen supplier of another
  // branch is reported as other_branch. A null passes: with login branch "01", a settling branch
  // of "02" is refused and a null one is accepted.
  if (!s.settle_branch.is_null() && s.settle_branch.as_string() != gvar.g_branch_no) {
    host::messagebox(gvar.apptitle,
                     "供应商: " + code + " 不是本部门结算的供应商，不允许在本部门结算。");
    return Refusal::other_branch;
  }
  if (!s.pay_tag.is_null() && s.pay_tag.as_string() == "1") {
    host::messagebox(gvar.apptitle, "当前供应商的所以业务已被冻结!");
    return Refusal::frozen;
  }
  // Only a sale way that is present and differs from "B" is refused; "A" fails, null passes.
  if (!s.sale_way.is_null() && s.sale_way.as_string() != "B") {
    host::messagebox(gvar.apptitle, "当前供应商不是代销供应商!");
    return Refusal::not_consignment;
  }
  return Refusal::none;
}

// Expects a record filled by check_supplier. The freeze tag, sale way and settling branch serve
// the checks alone and are not copied.
void ConsignmentBill::copy_supplier(long row, const SupplierRow& s) {
  auto& master = dw_1();
  master.setitem(row, "c_supplier_name", host::dw::from_value(s.name));
  master.setitem(row, "sup_c_taxno", host::dw::from_value(s.taxno));
  master.setitem(row, "c_supplier_c_acct_back", host::dw::from_value(s.bank));
  master.setitem(row, "c_supplier_c_acct_no", host::dw::from_value(s.account));
  master.setitem(row, "c_pay_way", host::dw::from_value(s.pay_way));
}

std::string ConsignmentBill::wf_textset(std::string_view as_type,
                                        const std::optional<std::string>& as_data) {
  // A missing as_data is handed on as an empty string, so textset cannot tell the two apart.
  return textset(*this, std::string(as_type), as_data.value_or(""), TextsetCopy::consignment);
}

int ConsignmentBill::wf_atuoset_paydate(std::string_view as_supcust, long ai_row,
                                        const std::optional<std::string>& as_data) {
  if (!counterpart(as_supcust)) return 1;
  auto& master = dw_1();
  // pos counts from 1 and gives 0 when nothing is found, so a header layout without c_end_date is
  // left untouched. It is a substring search: a longer object name containing c_end_date also
  // passes.
  if (host::pos(Value(master.describe("datawindow.objects")), Value("c_end_date")).as_int64() <=
      0) {
    return 1;
  }
  Value tag = Value::initial(Kind::String);
  Value day_of_month = Value::initial(Kind::Long);
  Value days = Value::initial(Kind::Long);
  // A missing as_data is bound as null, and an SQL comparison with null matches no row, so the
  // header's date then stays as it was.
  const long rc = host::sql::select_into(
      sqlca(),
      "select distinct c_check_out_tag, c_check_out_date, c_check_out_day from "
      "t_base_suppliercust_message where c_supplierclient_no = :code",
      {as_data ? Value(*as_data) : Value::null(Kind::String)}, {&tag, &day_of_month, &days});
  if (rc == 0) {
    // Nulls stay absent instead of turning into 0, so a missing day can be told from a real
    // number. A supplier with tag "2", date 5 and no day count yields the terms {"2", 5, none}.
    const CheckOutTerms terms{tag.is_null() ? std::nullopt : std::optional(tag.as_string()),
                              opt_int(day_of_month), opt_int(days)};
    const host::dw::CellDateTime today = host::host_today();
    const Cutoff cut = cutoff_date(terms, *host::Date::from_ymd(today.year, today.month, today.day),
                                   host::gfunc.of_get_sysvar("external_acc"));
    // Three outcomes: set writes the computed date, clear empties the cell, and any other action
    // leaves the present date alone.
    if (cut.action == CutoffAction::set) {
      master.setitem(ai_row, "c_end_date",
                     Item(*host::dw::CellDateTime::parse(cut.date.to_string())));
    } else if (cut.action == CutoffAction::clear) {
      master.setitem(ai_row, "c_end_date", Item());
    }
  }
  master.modify("c_end_date.format='yyyy-mm-dd'");
  return 1;
}

// Returning 1 stops the button's built-in action. The picker opens only for cb_c_supplier_no, on a
// real row, while the bill has no number yet; once c_bill_no is filled, the supplier can no longer
// be changed this way.
EventResult ConsignmentBill::dw_1_buttonclicking(Event& e) {
  if (host::is_null(e.arg(0)) || e.arg_long(0) < 1) return std::nullopt;
  const long row = static_cast<long>(e.arg_long(0));
  const std::string name = e.arg_dwo(1);
  if (host::lower(Value(name)).as_string() != "cb_c_supplier_no") return 1;
  auto& master = dw_1();
  if (!bill::text_at(master.dw(), row, "c_bill_no").value_or("").empty()) return 1;
  if (master.describe("cb_c_supplier_no.tag") == "nouse") return std::nullopt;
  // The code before the pick goes back when the picked supplier is refused.
  BeforePick before;
  pick_supplier(*this, row, name, row, true, before);
  return 1;
}

EventResult ConsignmentBill::dw_1_constructor(Event&) {
  const std::string today = host::host_today().date_string();
  // An initial value applies to rows inserted later; a row already in the header keeps its dates.
  dw_1().modify("c_end_date.initial='" + today + "'");
  dw_1().modify("c_settle_date.initial='" + today + "'");
  return std::nullopt;
}

std::string ConsignmentBill::consignment_supplier_filter() {
  // For branch 01 this gives c_sale_way='B' and c_settle_branch='01'. A null in either column does
  // not satisfy it, although check_supplier lets such a supplier through.
  return "c_sale_way='B' and c_settle_branch='" + host::quote_expr(gvar.g_branch_no) + "'";
}

EventResult ConsignmentBill::dw_1_losefocus(Event&) {
  // Moves text still in the edit field into the row, so that scripts run from another control read
  // what was typed last.
  dw_1().accepttext();
  return std::nullopt;
}

// ---------------------------------------------------------------- print, view, drill-down

EventResult ConsignmentBill::ue_printdetail(Event&) {
  print_detail(*this, dw_print(), detail_print_layout());
  return std::nullopt;
}

EventResult ConsignmentBill::ue_showdetail(Event&) {
  show_detail(*this, is_showdetail, "该供应商不存在代销账款信息!");
  return std::nullopt;
}

void ConsignmentBill::wf_sheet_op(const std::string& as_sheetno) {
  sheet_op(*this, as_sheetno, DrillCopy::consignment);
}

// ---------------------------------------------------------------- the two buttons

EventResult ConsignmentBill::cb_1_clicked(Event&) {
  auto& master = dw_1();
  auto& lines = dw_2().dw();
  // Without this, a supplier code still being typed would be missing from the row read below.
  master.accepttext();
  const long head = master.getrow();
  if (head <= 0) return std::nullopt;
  const std::optional<std::string> supplier = bill::text_at(master.dw(), head, "c_supplier_no");
  if (!supplier || supplier->empty()) return std::nullopt;
  if (lines.rowcount() == 0) return std::nullopt;
  // The reduction needs lines that carry the sales quantity, the quantity
  // due and an editable settled quantity; on other lines it changes nothing.
  for (const char* f : {"c_entry_no", "c_sale_qty", "current_yj", "c_cur_qty"}) {
    if (!bill::has_field(lines, f)) return std::nullopt;
  }
  lines.setredraw(false);
  lines.setfilter("");
  lines.filter();
  // The count is read again on each turn because deletions shrink it. The filter was cleared first
  // so that hidden lines are reduced too, and it stays cleared afterwards.
  for (long i = 1; i <= lines.rowcount(); ++i) {
    const std::optional<std::string> entry = bill::text_at(lines, i, "c_entry_no");
    // Skips lines without an item, such as the blank one that empty_lines inserts.
    if (!entry || host::trim(Value(*entry)).as_string().empty()) continue;
    const auto sales = bill::amount_at(lines, i, "c_sale_qty");
    const auto due = bill::amount_at(lines, i, "current_yj");
    // With sales of 5, a due quantity of 3 removes the line, 5 keeps it with 0 to settle, and 8
    // leaves 3. Stepping i back makes the loop visit the row that moved up.
    if (sales && due && *due < *sales) {
      lines.deleterow(i);
      --i;
      continue;
    }
    // Stays empty when either quantity is missing. The result comes from due and sales, not from
    // the old c_cur_qty, so a second click does not subtract twice.
    std::optional<host::dw::CellDecimal> rest;
    if (sales && due) rest = *due - *sales;
    dw_2().setitem(i, "c_cur_qty", item_of(rest));
  }
  lines.setredraw(true);
  return std::nullopt;
}

EventResult ConsignmentBill::cb_2_clicked(Event&) {
  auto& lines = dw_2().dw();
  // Sales lines carry no batch number: there is nothing to keep or remove.
  if (!bill::has_field(lines, "c_batch_no")) return std::nullopt;
  if (bill::text_at(dw_1().dw(), 1, "c_approve_tag") == "1") {
    host::messagebox("请注意：", "当前是已审核单据！");
    return std::nullopt;
  }
  lines.setredraw(false);
  for (long row = 1; row <= lines.rowcount(); ++row) {
    const std::optional<std::string> batch = bill::text_at(lines, row, "c_batch_no");
    // PD010000009002 stays and PI010000009001 goes. A line whose batch number is null is kept.
    if (batch && batch->substr(0, 2) != "PD") {
      lines.deleterow(row);
      --row;
    }
  }
  lines.setredraw(true);
  // Saving is enabled here because the deletions reach the table only with a save.
  dw_toolbar().of_set_property("保存", "enabled", true);
  return std::nullopt;
}

EventResult ConsignmentBill::cb_2_constructor(Event&) {
  // Sales lines have no batches: the button stays hidden there.
  if (!lines_have_batches()) return std::nullopt;
  Value ls_value("");
  host::sql::select_into(sqlca(),
                         "select c_system_var_value from t_system_setup where "
                         "lower(c_system_var_id) = 'vk_dx_zhiyou_pd'",
                         {}, {&ls_value});
  // Any non-blank setting shows the button; its content is not compared, so "0" would show it as
  // well as "1".
  if (!ls_value.is_null() && !host::trim(ls_value).as_string().empty()) cb_2().visible = true;
  return std::nullopt;
}

}  // namespace fin::settlement
