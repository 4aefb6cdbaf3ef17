// The item summary print and the branch list; see layouts_lists.h.
#include "finance/host/framework/layouts_lists.h"

#include "finance/host/dw/layout.h"
#include "finance/host/framework/layout_columns.h"

namespace fin::host {

namespace {

using dw::ColType;

}  // namespace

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
}

std::vector<std::string> list_layout_names() {
  return {"dw_finance_ly_detail_amount_print", "dw_base_ie_c_branch_price"};
}

}  // namespace fin::host
