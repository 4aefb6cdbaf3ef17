// The fee bills' own layouts; see fee_layouts.h.
#include "finance/fees/fee_layouts.h"

#include <string>
#include <utility>

#include "finance/bill/approval_texts.h"
#include "finance/bill/money_format.h"
#include "finance/host/dw/layout.h"
#include "finance/host/framework/host_layouts.h"
#include "finance/host/framework/layout_columns.h"
#include "finance/host/framework/master_layout.h"

namespace fin::fees {

namespace {

using host::dw::ColType;
using host::dw::ColumnDef;
using host::dw::EditStyle;
using host::dw::LayoutBuilder;

constexpr const char* kMaster = "t_finance_charge_master";

ColumnDef master_column(const char* name, int tab, const char* initial = "") {
  ColumnDef c = host::schema_column(kMaster, name);
  c.updatable = true;
  c.tab_order = tab;
  c.initial = initial;
  return c;
}

ColumnDef drop_down(ColumnDef c, const char* object, const char* column) {
  c.edit = EditStyle::DropDownDw;
  c.dddw_object = object;
  c.dddw_display = column;
  c.dddw_data = column;
  return c;
}

// Draws a fee bill header as every fee bill shows and prints it: the form's
// fields in its order, each beside its label, the counterpart's text beside
// its code under the counterpart's label; the direction through its code
// table, refusing any other value where it is typed; every other column
// held out of sight.
void draw_fee_header(host::dw::LayoutDef& def, const char* counterpart) {
  for (ColumnDef& c : def.columns) {
    if (c.name == "c_pay_date") c.format = "[shortdate] [time]";
    if (c.name == "c_inout_tag") {
      c.edit = EditStyle::CodeTable;
      c.code_table = {{"应收款", "1"}, {"应付款", "-1"}};
      c.initial = "1";
      // The code table refuses any other code; the empty text, which it
      // would take as no value, is refused too: a bill always has its
      // direction.
      c.validation = "len(trim(gettext())) > 0";
      c.validation_msg = "输入的值无效：";
    }
  }
  const char* display = def.column_index("t_branch_t") >= 0 ? "t_branch_t" : "t_supcust_t";
  host::dw::show_as_grid(def, {{"c_bill_no", "单  号："},
                               {"udate", "日期："},
                               {"c_branch_no", "分店："},
                               {"c_supplierclient_no", counterpart},
                               {display, counterpart},
                               {"c_pay_date", "付款日期："},
                               {"c_receipt_no", "业务单号："},
                               {"c_inout_tag", "收支方式："},
                               {"memo", "备注："},
                               {"c_exp_char1", "其他1："},
                               {"c_exp_char2", "其他2："},
                               {"c_exp_char3", "其他3："},
                               {"c_exp_num1", "数字1："},
                               {"c_exp_num2", "数字2："},
                               {"c_exp_num3", "数字3："}});
  // What is out of sight takes no typing.
  for (ColumnDef& c : def.columns) {
    if (!c.visible) c.tab_order = 0;
  }
}

host::dw::LayoutDef fg_master() {
  ColumnDef key = master_column("c_bill_no", 0);
  key.key = true;
  ColumnDef supplier = drop_down(master_column("c_supplierclient_no", 20),
                                 "dw_base_supplier_ds_message", "c_supplierclient_no");
  // A typed code is judged by the window's own checks.
  supplier.dddw_allow_edit = true;
  ColumnDef display = host::dw::char_col("t_supcust_t", 255);
  display.source = "'' AS t_supcust_t";
  ColumnDef internal = master_column("c_is_internal", 60, "0");
  internal.edit = EditStyle::CheckBox;
  // The branch by its code and name, on screen and on paper.
  ColumnDef branch =
      drop_down(master_column("c_branch_no", 10), "dw_base_branch_ds_message", "c_branch_no");
  branch.dddw_display = "no_name";

  LayoutBuilder b("dw_finance_fg_master");
  b.free_form();
  b.select(
       "select c_bill_no, c_supplierclient_no, '' as t_supcust_t, c_inout_tag, c_receipt_no, "
       "c_convert_no, c_is_internal, memo, c_operation_id, c_operation_date, c_approve_tag, "
       "c_affirm_man, c_work_date, c_pay_date, c_other1, c_other2, c_other3, c_branch_no, "
       "c_exp_char1, c_exp_char2, c_exp_char3, c_exp_num1, c_exp_num2, c_exp_num3, c_bill_sum "
       "from t_finance_charge_master where t_finance_charge_master.c_bill_no like :as_sheetno "
       "and t_finance_charge_master.c_convert_no = 'FG'")
      .arg("as_sheetno", ColType::Char)
      .update_table(kMaster)
      .column(key)
      .column(supplier)
      .column(display)
      .column(master_column("c_inout_tag", 50))
      .column(master_column("c_receipt_no", 40))
      .column(master_column("c_convert_no", 0, "FG"))
      .column(internal)
      .column(master_column("memo", 70))
      .column(master_column("c_operation_id", 0))
      .column(master_column("c_operation_date", 0))
      .column(master_column("c_approve_tag", 0, "0"))
      .column(master_column("c_affirm_man", 0))
      .column(master_column("c_work_date", 0))
      .column(master_column("c_pay_date", 30))
      .column(master_column("c_other1", 0))
      .column(master_column("c_other2", 0))
      .column(master_column("c_other3", 0))
      .column(branch)
      .column(master_column("c_exp_char1", 80))
      .column(master_column("c_exp_char2", 90))
      .column(master_column("c_exp_char3", 100))
      .column(master_column("c_exp_num1", 110))
      .column(master_column("c_exp_num2", 120))
      .column(master_column("c_exp_num3", 130))
      .column(master_column("c_bill_sum", 0, "0"))
      .compute("udate", "if( isnull(c_work_date ) , c_operation_date , c_work_date )",
               host::dw::ComputeBand::Detail, "yyyy-mm-dd")
      .text("t_title", "供应商费用单");
  host::dw::LayoutDef def = b.build();
  bill::show_money(def, {"c_bill_sum"});
  draw_fee_header(def, "供应商：");
  return def;
}

// The lines of a fee bill over `t_finance_charge_detail`: each line joined
// with its fee item's name (`charge_name`; a line whose code is no fee item
// is not retrieved), the code picked from the fee item list, the amount,
// the remark, and the total `c_total_amount` in the summary band. The key,
// the bill number and the spare columns are held, not shown.
LayoutBuilder charge_detail_layout(std::string name) {
  const char* d = "t_finance_charge_detail";
  auto col = [&](const char* column, bool updatable, int tab = 0) {
    ColumnDef c = host::schema_column(d, column);
    c.updatable = updatable;
    c.tab_order = tab;
    return c;
  };
  ColumnDef seq = col("c_seq_id", false);
  seq.key = seq.identity = true;
  seq.visible = false;
  // Only a listed fee item is taken; the list's current row follows the code.
  ColumnDef code = col("c_charge_no", true, 10);
  code.edit = EditStyle::DropDownDw;
  code.dddw_object = "dw_base_charge_ds_message";
  code.dddw_display = "c_charge_no";
  code.dddw_data = "c_charge_no";
  ColumnDef charge_name = host::schema_column("t_base_pay_message", "c_pay_name", "charge_name");
  ColumnDef amount = col("c_sub_sum", true, 20);
  amount.format = "money";
  auto held = [&](const char* column) {
    ColumnDef c = col(column, true);
    c.visible = false;
    return c;
  };
  LayoutBuilder b(std::move(name));
  b.select(
       "select t_finance_charge_detail.c_seq_id, t_finance_charge_detail.c_bill_no, "
       "t_finance_charge_detail.c_charge_no, t_base_pay_message.c_pay_name as charge_name, "
       "t_finance_charge_detail.c_sub_sum, t_finance_charge_detail.remark, "
       "t_finance_charge_detail.c_other1, t_finance_charge_detail.c_other2, "
       "t_finance_charge_detail.c_other3, t_finance_charge_detail.c_num1, "
       "t_finance_charge_detail.c_num2, t_finance_charge_detail.c_num3 "
       "from t_finance_charge_detail join t_base_pay_message "
       "on t_finance_charge_detail.c_charge_no = t_base_pay_message.c_pay_way "
       "where t_base_pay_message.c_pay_tag = '4' and t_finance_charge_detail.c_bill_no = "
       ":as_sheetno order by t_finance_charge_detail.c_seq_id")
      .arg("as_sheetno", ColType::Char)
      .update_table(d)
      .column(seq)
      .column(held("c_bill_no"))
      .column(code)
      .column(charge_name)
      .column(amount)
      .column(col("remark", true, 30))
      .column(held("c_other1"))
      .column(held("c_other2"))
      .column(held("c_other3"))
      .column(held("c_num1"))
      .column(held("c_num2"))
      .column(held("c_num3"))
      .text("c_charge_no_t", "代码")
      .text("charge_name_t", "费用")
      .text("c_sub_sum_t", "金额")
      .text("remark_t", "备注")
      .summary_text("t_total", "合   计:")
      .compute("c_total_amount", "sum(c_sub_sum for all)", host::dw::ComputeBand::Summary,
               "#,##0.00")
      .zero_test("c_sub_sum");
  return b;
}

// The masters of the customer and franchise-branch fee bills: every column
// of the table held, the counterpart from its list, the branch from the
// branch price list, and the date shown (the approval time once approved,
// else the bill date); drawn as every fee bill header is, the counterpart
// under the label of its kind.
host::dw::LayoutDef fee_master(const char* name, const char* kind, const char* counterpart_text,
                               const char* counterpart_label, const char* counterpart_dddw) {
  host::dw::LayoutDef def =
      host::master_layout({name,
                           kMaster,
                           {{"c_approve_tag", "0"},
                            {"c_convert_no", kind},
                            {"c_bill_sum", "0"},
                            {"c_inout_tag", "1"},
                            {"c_is_internal", "0"}},
                           {counterpart_text},
                           {"cb_c_supplierclient_no"},
                           {counterpart_dddw, host::kBranchDddw},
                           "",
                           {},
                           {"c_supplierclient_no"},
                           {{"udate", "if( isnull(c_work_date ) , c_operation_date , c_work_date )",
                             host::dw::ComputeBand::Detail, "yyyy-mm-dd"}}})
          .build();
  bill::show_money(def, {"c_bill_sum"});
  draw_fee_header(def, counterpart_label);
  return def;
}

// The fee bills of a period on the browse page, as the ancestor searches:
// approval tag pattern, period, bill kind.
LayoutBuilder fee_list() {
  const char* t = "t_finance_charge_master";
  const ColumnDef approve = bill::with_approval_texts(host::schema_column(t, "c_approve_tag"));
  return LayoutBuilder("dw_finance_fc_master_grid")
      .select(
          "select c_approve_tag, c_bill_no, c_supplierclient_no, c_branch_no, "
          "c_bill_sum, c_operation_id, c_operation_date, memo from "
          "t_finance_charge_master where c_approve_tag like :as_approve_tag and "
          "c_operation_date between :adt_from and :adt_to and c_convert_no like "
          ":as_convert_no order by c_bill_no")
      .arg("as_approve_tag", ColType::Char)
      .arg("adt_from", ColType::Datetime)
      .arg("adt_to", ColType::Datetime)
      .arg("as_convert_no", ColType::Char)
      .column(approve)
      .column(host::schema_column(t, "c_bill_no"))
      .column(host::schema_column(t, "c_supplierclient_no"))
      .column(host::schema_column(t, "c_branch_no"))
      .column(host::schema_column(t, "c_bill_sum"))
      .column(host::schema_column(t, "c_operation_id"))
      .column(host::schema_column(t, "c_operation_date"))
      .column(host::schema_column(t, "memo"))
      .text("c_approve_tag_t", "审核标志")
      .text("c_bill_no_t", "单号")
      .text("c_supplierclient_no_t", "客户")
      .text("c_branch_no_t", "分店")
      .text("c_bill_sum_t", "金额")
      .text("c_operation_id_t", "操作员")
      .text("c_operation_date_t", "日期")
      .text("memo_t", "备注");
}

}  // namespace

void register_fee_layouts() {
  const char* customer =
      "c_supplierclient_no:dw_base_client_ds_message:c_supplierclient_no:c_supplierclient_no";
  host::dw::LayoutRegistry::add(
      fee_master("dw_finance_cg_master", "CG", "t_supcust_t", "客户：", customer));
  host::dw::LayoutRegistry::add(
      fee_master("dw_finance_fc_master", "FC", "t_supcust_t", "客户：", customer));
  // The counterpart is a franchise branch; its code goes into
  // c_supplierclient_no, and the window's own check judges a typed one.
  host::dw::LayoutRegistry::add(
      fee_master("dw_finance_ng_master", "NG", "t_branch_t", "加盟分店：",
                 "c_supplierclient_no:dw_base_branch_ds_message:c_branch_no:c_branch_no"));
  host::dw::LayoutRegistry::add(bill::with_money(fee_list().build(), {"c_bill_sum"}));
  host::dw::LayoutRegistry::add(charge_detail_layout("dw_finance_cg_detail").build());
  host::dw::LayoutRegistry::add(charge_detail_layout("dw_finance_fc_detail").build());
  host::dw::LayoutRegistry::add(fg_master());
  // One definition of the lines under both names.
  host::dw::LayoutDef lines = charge_detail_layout("dw_finance_fg_detail").build();
  host::dw::LayoutRegistry::add(lines);
  lines.name = "dw_finance_ng_detail";
  host::dw::LayoutRegistry::add(lines);
}

}  // namespace fin::fees
