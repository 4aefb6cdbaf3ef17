// The fee bills' own layouts; see fee_layouts.h.
#include "finance/fees/fee_layouts.h"

#include <string>

#include "finance/host/dw/layout.h"
#include "finance/host/framework/host_layouts.h"
#include "finance/host/framework/layout_columns.h"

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
  ColumnDef branch =
      drop_down(master_column("c_branch_no", 10), "dw_base_ie_c_branch_price", "c_branch_no");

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
  draw_fee_header(def, "供应商：");
  return def;
}

}  // namespace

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

void register_fee_layouts() {
  host::dw::LayoutRegistry::add(fg_master());
  // One definition of the lines under both names.
  host::dw::LayoutDef lines = host::charge_detail_layout("dw_finance_fg_detail").build();
  host::dw::LayoutRegistry::add(lines);
  lines.name = "dw_finance_ng_detail";
  host::dw::LayoutRegistry::add(lines);
}

}  // namespace fin::fees
