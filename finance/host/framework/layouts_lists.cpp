// The item summary print, the branch list and the bill lists; see
// layouts_lists.h.
#include "finance/host/framework/layouts_lists.h"

#include "finance/host/dw/layout.h"
#include "finance/host/framework/layout_columns.h"

namespace fin::host {

namespace {

using dw::ColType;

}  // namespace

std::vector<BillListColumn> settlement_list_columns(std::vector<BillListColumn> amounts) {
  std::vector<BillListColumn> c{{"c_bill_no", "单号", ""},
                                {"c_supplier_no", "供应商", ""},
                                {"c_start_date", "结算开始日期", "yyyy-mm-dd"},
                                {"c_end_date", "结算结束日期", "yyyy-mm-dd"}};
  c.insert(c.end(), amounts.begin(), amounts.end());
  for (BillListColumn tail :
       std::initializer_list<BillListColumn>{{"c_affirm_man", "审核人", ""},
                                             {"c_operation_id", "制单人", ""},
                                             {"c_work_date", "审核日期", ""},
                                             {"c_operation_date", "制单日期", ""},
                                             {"c_approve_tag", "", ""}}) {
    c.push_back(tail);
  }
  return c;
}

dw::LayoutDef bill_list_layout(const BillList& list) {
  std::string select;
  for (const BillListColumn& c : list.columns) select += (select.empty() ? "" : ", ") + c.name;
  select = "SELECT " + select + " FROM " + list.table +
           " WHERE c_approve_tag LIKE :as_appr_flag AND c_operation_date BETWEEN :adt_from AND "
           ":adt_to" +
           (list.by_kind ? " AND c_convert_no LIKE :as_convert_no" : "") + " ORDER BY c_bill_no";
  dw::LayoutBuilder b(list.name);
  b.select(select)
      .arg("as_appr_flag", ColType::Char)
      .arg("adt_from", ColType::Datetime)
      .arg("adt_to", ColType::Datetime);
  if (list.by_kind) b.arg("as_convert_no", ColType::Char);
  b.update_table(list.table);
  std::vector<std::pair<std::string, std::string>> grid{{list.mark, "审核"}};
  for (const BillListColumn& c : list.columns) {
    dw::ColumnDef col = schema_column(list.table, c.name);
    col.key = c.name == "c_bill_no";
    col.updatable = !col.key;
    col.format = c.format;
    b.column(col);
    if (!c.heading.empty()) grid.emplace_back(c.name, c.heading);
  }
  b.compute(list.mark, "if(c_approve_tag = '1', '√', '')");
  dw::LayoutDef def = b.build();
  dw::show_as_grid(def, grid);
  return def;
}

void register_list_host_layouts() {
  {
    // The lines summed per item; lines of one item under another rate or
    // tax stay apart, so that each row's share and tax follow from its own
    // rate. The tax contained in the sales is computed as on the lines.
    const char* d = "t_finance_recpay_ly_detail";
    const char* e = "t_base_entry_message";
    dw::LayoutBuilder b("dw_finance_ly_detail_amount_print");
    b.select(
         "SELECT d.c_entry_no, max(e.c_entry_subno), max(e.c_entry_name), dsum(d.c_sale_qty), "
         "dsum(d.c_sale_amount), d.c_supplier_ly_rate, dsum(d.c_supplier_ly_amount), d.tax "
         "FROM t_finance_recpay_ly_detail d LEFT JOIN t_base_entry_message e ON "
         "e.c_entry_no = d.c_entry_no WHERE d.c_bill_no = :as_sheetno "
         "GROUP BY d.c_entry_no, d.c_supplier_ly_rate, d.tax "
         "ORDER BY d.c_entry_no, d.c_supplier_ly_rate, d.tax")
        .arg("as_sheetno", ColType::Char)
        .column(schema_column(d, "c_entry_no"))
        .column(schema_column(e, "c_entry_subno"))
        .column(schema_column(e, "c_entry_name"))
        .column(schema_column(d, "c_sale_qty"))
        .column(schema_column(d, "c_sale_amount"))
        .column(schema_column(d, "c_supplier_ly_rate"))
        .column(schema_column(d, "c_supplier_ly_amount"))
        .column(schema_column(d, "tax"))
        .compute("c_taxsum", "c_sale_amount * tax / (1 + tax)");
    dw::LayoutRegistry::add(b.build());
  }
  {
    const char* t = "t_base_branch_message";
    dw::LayoutRegistry::add(
        dw::LayoutBuilder("dw_base_ie_c_branch_price")
            .select("SELECT c_branch_no, c_branch_name FROM t_base_branch_message "
                    "ORDER BY c_branch_no")
            .column(schema_column(t, "c_branch_no"))
            .column(schema_column(t, "c_branch_name"))
            .build());
  }
  dw::LayoutRegistry::add(bill_list_layout(
      {"dw_finance_kldx_master_grid", "t_finance_recpay_kldx_master", "approve_c_tag1",
       settlement_list_columns(
           {{"c_sum_amount", "销售金额", ""}, {"c_sub_sum", "应付金额", ""}})}));
  {
    std::vector<BillListColumn> columns =
        settlement_list_columns({{"c_sum_amount", "结算金额", ""}});
    columns[1].heading = "承租人";
    columns.insert(columns.begin() + 2, {"c_counter_id", "柜台", ""});
    dw::LayoutRegistry::add(
        bill_list_layout({"dw_finance_zl_master_grid", "t_finance_recpay_zl_master",
                          "approve_c_tag1", std::move(columns)}));
  }
  // The customer and the internal receipt bills keep one table apart by kind.
  dw::LayoutRegistry::add(bill_list_layout({"dw_finance_recpay_master_grid",
                                            "t_finance_recpay_master",
                                            "approve_c_tag1",
                                            {{"c_bill_no", "单号", ""},
                                             {"c_supplierclient_no", "往来单位", ""},
                                             {"c_branch_no", "分店", ""},
                                             {"c_settle_date", "结算日期", "yyyy-mm-dd"},
                                             {"c_bill_sum", "金额", ""},
                                             {"c_affirm_man", "审核人", ""},
                                             {"c_operation_id", "制单人", ""},
                                             {"c_work_date", "审核日期", ""},
                                             {"c_operation_date", "制单日期", ""},
                                             {"c_approve_tag", "", ""},
                                             {"c_convert_no", "", ""}},
                                            true}));
}

std::vector<std::string> list_layout_names() {
  return {"dw_finance_ly_detail_amount_print", "dw_base_ie_c_branch_price",
          "dw_finance_kldx_master_grid", "dw_finance_zl_master_grid",
          "dw_finance_recpay_master_grid"};
}

}  // namespace fin::host
