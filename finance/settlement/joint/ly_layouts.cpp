// Layouts of the joint-operation bills; see ly_layouts.h.
#include "finance/settlement/joint/ly_layouts.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "finance/host/dw/layout.h"
#include "finance/host/framework/layouts_lists.h"
#include "finance/settlement/stock_flow/stock_flow_layouts.h"

namespace fin::settlement {

void register_ly_layouts() {
  register_stock_flow_lines({"dw_finance_ly_detail", "dw_finance_ly_detail_print",
                             "t_finance_recpay_ly_detail", "c_supplier_ly_rate",
                             "c_supplier_ly_amount", "c_c_supplier_ly_amount", "0.00%", false,
                             "合计"});
  complete_stock_flow_master("dw_finance_ly_master", "dw_finance_ly_master_print", true);
  // The bills of both joint-operation windows, which keep one master table;
  // the approval tag is the second column of the result.
  std::vector<host::BillListColumn> columns = host::settlement_list_columns(
      {{"c_sum_amount", "结算金额", ""}, {"c_dct_amount", "让利金额", ""}});
  columns[2].format = "[shortdate] [time]";
  columns[3].format.clear();
  std::rotate(columns.begin() + 1, columns.end() - 1, columns.end());
  host::dw::LayoutRegistry::add(
      host::bill_list_layout({"dw_finance_recpay_supcust_ly_browse", "t_finance_recpay_ly_master",
                              "approve_c_tag1", std::move(columns)}));
}

}  // namespace fin::settlement
