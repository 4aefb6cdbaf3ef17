// The current joint-operation settlement bill; see w_finance_bill_ly.h.
#include "finance/settlement/joint/w_finance_bill_ly.h"

#include "finance/bill/bill_scripts.h"
#include "finance/bill/cells.h"
#include "finance/host/framework/control_classes.h"
#include "finance/host/framework/framework.h"
#include "finance/host/framework/globals.h"
#include "finance/host/framework/host_windows.h"
#include "finance/host/sql/embedded.h"
#include "finance/host/ui/class_registry.h"
#include "finance/host/ui/runtime.h"
#include "finance/host/value/builtins.h"
#include "finance/settlement/joint/ly_layouts.h"
#include "finance/settlement/joint/w_finance_bill_ly_old.h"
#include "finance/settlement/settlement_cells.h"
#include "finance/settlement/settlement_scripts.h"

namespace fin::settlement {

using host::gvar;
using host::Kind;
using host::sqlca;
using host::Value;
using host::dw::Item;

namespace {

// The fields are positional, so their order has to follow the declaration of StockFlowKind. The
// rate and share columns named here are the ones dw_2_itemchanged reads and writes, and the text
// objects in the last list are the four that wf_textset fills; a renamed column or text has to
// change in both places.
const StockFlowKind kLy{
    "w_finance_bill_ly",
    "供应商联营结算单",
    "dw_finance_ly_master",
    "dw_finance_ly_detail",
    "dw_finance_ly_master_print",
    "dw_finance_ly_detail_print",
    "t_finance_recpay_ly_master",
    "C",
    "c_supplier_ly_rate",
    "c_supplier_ly_amount",
    "c_c_supplier_ly_amount",
    false,
    true,
    true,
    "2006-01-01",
    "当前供应商不是联营供应商!",
    "联营结算",
    "联营商品",
    "  不能大于或等于 ",
    true,
    {"t_addr", "t_taxno", "t_bank", "t_c_accountno"},
};

constexpr std::string_view kNotApprovedYet = "单据在审核后才能打印!\n\n";

}  // namespace

w_finance_bill_ly::w_finance_bill_ly() : StockFlowBill(kLy) {
  set_bill_list("dw_finance_recpay_supcust_ly_browse");
}

const ScriptTable& w_finance_bill_ly::table() {
  using W = w_finance_bill_ly;
  // A function-local static is built on the first call, after the parent's table() has been
  // evaluated, so the link between the two tables doesn't depend on the order in which source
  // files are initialised.
  static const ScriptTable t("w_finance_bill_ly", &StockFlowBill::table(),
                             {
                                 host::function("wf_print_total", &W::wf_print_total),
                                 host::script("dw_3", "constructor", &W::dw_3_constructor),
                             });
  return t;
}

void w_finance_bill_ly::create() {
  StockFlowBill::create();
  m_dw_3 = &add<host::uo_dw_view_gr>("dw_3");
  // The control is only a source of rows for wf_print_total, which hands it to the preview as the
  // detail sheet, so it stays hidden on the window.
  m_dw_3->visible = false;
  m_dw_3->set_dataobject("dw_finance_ly_detail_amount_print");
}

void w_finance_bill_ly::destroy() {
  StockFlowBill::destroy();
  // The test allows for a window destroyed before create() has set the pointer. Clearing it
  // afterwards keeps a second call from destroying the child twice; dw_3() dereferences the
  // pointer unchecked and is valid only between create() and destroy().
  if (m_dw_3 != nullptr) destroy_child(*m_dw_3);
  m_dw_3 = nullptr;
}

EventResult w_finance_bill_ly::dw_3_constructor(Event&) {
  // The transaction has to be attached before wf_print_total calls retrieve on this control.
  m_dw_3->settransobject_sqlca();
  return std::nullopt;
}

void w_finance_bill_ly::open_extra() {
  // A missing setting reads as "" and so counts as not "1". Any value but "1" leaves the rate
  // column's tab order as the layout has it.
  if (host::gfunc.of_get_sysvar("LY_Edit_BalaRate").value_or("") == "1") {
    dw_2().dw().settaborder("c_supplier_ly_rate", 1);
  }
}

std::string w_finance_bill_ly::wf_textset(std::string_view as_type,
                                          const std::optional<std::string>& as_data) {
  auto& master = dw_1();
  const long row = master.getrow();
  if (row <= 0) return "0";
  // Other types are reported as "1" without touching the header, so a caller can't tell from the
  // result whether texts were written.
  if (as_type != "c_supplier_no" && as_type != "c_supplierclient_no") return "1";
  Value name(""), address(""), taxno(""), bank(""), account("");
  host::sql::select_into(sqlca(),
                         "select c_supplier_name, c_supplier_address, sup_c_taxno, "
                         "c_supplier_c_acct_back, c_supplier_c_acct_no from "
                         "t_base_suppliercust_message where c_supplierclient_no = :code",
                         {as_data ? Value(*as_data) : Value::null(Kind::String)},
                         {&name, &address, &taxno, &bank, &account});
  master.setitem(row, "t_c_supplier_name", item_of(opt_string(name)));
  // This has to follow the setitem, which marks the cell as modified; resetting the status first
  // would leave the name counted as an edit.
  master.dw().setitemstatus(row, "t_c_supplier_name", host::dw::Buffer::Primary,
                            host::dw::RowStatus::NotModified);
  auto& d = master.dw();
  // Null columns are written as empty text, so the previous supplier's address or account doesn't
  // remain on the header.
  d.set_object_text("t_addr", opt_string(address).value_or(""));
  d.set_object_text("t_taxno", opt_string(taxno).value_or(""));
  d.set_object_text("t_bank", opt_string(bank).value_or(""));
  d.set_object_text("t_c_accountno", opt_string(account).value_or(""));
  return "1";
}

void w_finance_bill_ly::supplier_accepted(const std::string& code, const SupplierRow&) {
  wf_textset("c_supplier_no", code);
}

// The edit is offered to quantity_edit first, and only what that declines is treated as a rate. An
// accepted rate changes the line's share, then the header amounts that rest on the share total.
// The 2 returned for a refused rate is PowerBuilder's itemchanged code for rejecting the value
// while letting focus move.
EventResult w_finance_bill_ly::dw_2_itemchanged(Event& e) {
  if (host::is_null(e.arg(0)) || e.arg_long(0) <= 0) return std::nullopt;
  const long row = static_cast<long>(e.arg_long(0));
  const std::string column = e.arg_dwo(1);
  const std::string data = host::is_null(e.arg(2)) ? std::string() : e.arg_string(2);
  if (quantity_edit(*this, row, column, data)) {
    dw_toolbar().of_set_property("保存", "enabled", true);
    return std::nullopt;
  }
  if (column != "c_supplier_ly_rate") return std::nullopt;
  auto& lines = dw_2().dw();
  const RateCheck rate = check_rate(data);
  switch (rate.verdict) {
    case RateVerdict::not_a_number:
      runtime().notice(host::UiNotice::invalid_item, "", "输入的值无效：" + data);
      return 2;
    case RateVerdict::negative:
      host::messagebox(gvar.apptitle, "扣率不允许小于零！");
      lines.setfocus();
      return 2;
    case RateVerdict::too_high:
      host::messagebox(gvar.apptitle, "扣率必须小于 1.00 。");
      lines.setfocus();
      return 2;
    case RateVerdict::accepted:
      break;
  }
  // The share is null when either the rate or the sales amount is null, not zero. With a rate of
  // 0.15 and sales of 200 it is 30.
  const Value amount = lines.getitemnumber(row, "c_sale_amount");
  const Value share = !rate.rate || amount.is_null()
                          ? Value::null(Kind::Double)
                          : Value(rate.rate->to_double() * amount.to_double());
  // The share goes into the line before the total is read below, so that the total already
  // reflects the new rate.
  lines.setitem(row, "c_supplier_ly_amount", share);
  auto& master = dw_1();
  const long head = master.getrow();
  if (head <= 0) return std::nullopt;
  // The share total stays at least the supplier's minimum, as after any
  // recomputation.
  const Value num2 = master.dw().getitemnumber(head, "c_num2");
  // The total is raised to c_num2 when it is lower: a total of 80 with c_num2 at 100 gives 100. A
  // null total stays null, and a null c_num2 sets no minimum.
  Amount k = bill::amount_at(lines, 1, "c_c_supplier_ly_amount");
  if (k && !num2.is_null() && k->to_double() < num2.to_double()) {
    k = host::dw::CellDecimal::from_double(num2.to_double());
  }
  // With c_c_ac_amount at 1000 and a share total of 100, c_num1 becomes 900; a c_withtax_sum of 50
  // and a c_get_sum of 200 then leave 650 in c_sub_sum.
  const Amount net = sub(bill::amount_at(lines, 1, "c_c_ac_amount"), k);
  master.setitem(head, "c_num1", item_of(net));
  master.setitem(head, "c_sub_sum",
                 item_of(sub(sub(net, bill::amount_at(master.dw(), head, "c_withtax_sum")),
                             bill::amount_at(master.dw(), head, "c_get_sum"))));
  mark_edited();
  return std::nullopt;
}

EventResult w_finance_bill_ly::ue_print(Event&) {
  if (wf_allow_print() == -1) {
    host::messagebox(
        gvar.apptitle,
        std::string(kNotApprovedYet) + "(您可以在[系统设置]-->[业务设置]中关闭此提示信息。)",
        host::Icon::exclamation);
    return std::nullopt;
  }
  const int answer = host::messagebox(gvar.apptitle,
                                      "请选择：\n\n需要打印商品明细     [是]\n\n不打印商品明细     "
                                      "[否]\n\n打印商品汇总信息  [取消]\n",
                                      host::Icon::exclamation, host::Buttons::yesnocancel, 3);
  // The third button is the default and is a choice of its own here: Cancel prints the item
  // summary instead of ending the print.
  if (answer == 3) {
    wf_print_total();
    return std::nullopt;
  }
  // Yes (item details) prints the bill's lines under the header, No the
  // header alone.
  print_header(answer == 1 ? ItemLines::printed : ItemLines::left_out);
  return std::nullopt;
}

void w_finance_bill_ly::wf_print_total() {
  auto& master = dw_1();
  const long row = master.getrow();
  if (row < 1) return;
  // The function is also registered in the script table and can be called by name, so it makes the
  // approval check itself instead of relying on ue_print.
  if (wf_allow_print() == -1) {
    host::messagebox(gvar.apptitle,
                     std::string(kNotApprovedYet) + "(您可以在采购设置中关闭此选项。)",
                     host::Icon::exclamation);
    return;
  }
  const std::string bill = bill::trimmed(bill::text_at(master.dw(), row, "c_bill_no"));
  if (bill.empty()) return;
  m_dw_3->dw().retrieve({Value(bill)});
  // Text still being typed in either control is accepted before wf_set_amount runs, so the amounts
  // include it; if either control refuses its text, nothing is printed.
  if (master.accepttext() != 1) return;
  if (dw_2().accepttext() != 1) return;
  wf_set_amount();
  host::rpt_s_sheet_preview preview;
  // The preview receives pointers to the window's own controls, not copies of them, so the
  // controls have to outlive its use of them.
  preview.sheet_master = &master;
  preview.sheet_detail = m_dw_3;
  preview.sheet_footer = w_parent_bill::dw_footer;
  preview.c_main_name = is_sheetname;
  preview.temp_name = is_tempname;
  std::string attr_master = wf_set_plain(master);
  std::string attr_detail = wf_set_plain(*m_dw_3);
  attr_master += wf_set_attr(master);
  attr_detail += wf_set_attr(*m_dw_3);
  // Visibility and width are read from the on-screen detail, so the summary follows its current
  // columns. If describe gives "1" and "240" for tax, the text gains " tax.visible = 1 tax.width =
  // 240". The leading blank separates each setting from the one before.
  for (const char* column :
       {"c_entry_no", "c_entry_subno", "c_entry_name", "c_sale_qty", "c_sale_amount",
        "c_supplier_ly_rate", "c_supplier_ly_amount", "tax", "c_taxsum"}) {
    const std::string c(column);
    attr_detail += " " + c + ".visible = " + dw_2().describe(c + ".visible");
    attr_detail += " " + c + ".width = " + dw_2().describe(c + ".width");
  }
  preview.attr_master = attr_master;
  preview.attr_detail = attr_detail + " " + is_prc_grant;
  host::OpenRequest request;
  request.class_name = "w_report_bill_preview";
  request.powerobjectparm = preview;
  request.as = host::OpenAs::sheet;
  request.arrangement = 1;
  runtime().open(request);
}

}  // namespace fin::settlement
