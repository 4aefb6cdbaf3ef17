// What the supplier settlement bills' layouts share; see
// settlement_layouts.h.
#include "finance/settlement/settlement_layouts.h"

#include <initializer_list>

#include "finance/bill/money_format.h"

namespace fin::settlement {

// The labels of a supplier settlement master: the bill's own first, then
// those its master shares with the others.
host::Labels settlement_labels(host::Labels own) {
  // The shared list is built once, on the first call, and later calls only copy from it. An entry
  // added here therefore reaches each settlement master that takes its labels from this function.
  static const host::Labels shared = {
      {"c_bill_no", "单号"},
      {"c_supplier_no", "供应商"},
      {"c_branch_no", "机构"},
      {"c_start_date", "结算开始日期"},
      {"c_end_date", "结算结束日期"},
      {"c_operation_date", "制单日期"},
      {"c_work_date", "审核日期"},
      {"c_affirm_man", "审核人"},
      {"c_operation_id", "制单人"},
      {"c_approve_tag", "审核"},
      {"c_settle_date", "结算日期"},
      {"c_valid_date", "有效日期"},
      {"c_pay_date", "付款日期"},
      {"c_convert_no", "单据类型"},
      {"c_pay_way", "付款方式"},
      {"c_taxsum", "税额"},
      {"c_get_sum_sub1", "扣款"},
      {"t_supcust_t", "供应商信息"},
      {"t_branch_t", "机构信息"},
      {"t_d_branch_t", "对方机构信息"},
      {"t_supname", "供应商名称"},
      {"t_addr", "地址"},
      {"t_taxno", "税号"},
      {"t_bank", "开户银行"},
      {"t_c_accountno", "银行账号"},
  };
  // The shared pairs go behind the caller's. With the first pair of a column counting, a bill that
  // passes its own c_pay_date label keeps it and the shared "付款日期" has no effect; inserting at the
  // front would reverse that.
  own.insert(own.end(), shared.begin(), shared.end());
  return own;
}

std::vector<host::BillListColumn> settlement_list_columns(
    std::vector<host::BillListColumn> amounts) {
  std::vector<host::BillListColumn> c{{"c_bill_no", "单号", ""},
                                      {"c_supplier_no", "供应商", ""},
                                      {"c_start_date", "结算开始日期", "yyyy-mm-dd"},
                                      {"c_end_date", "结算结束日期", "yyyy-mm-dd"}};
  // An amount shows in the money format unless the list gives it another.
  for (host::BillListColumn& a : amounts) {
    // The format has to be filled in before the insert below, which copies the amounts into the
    // result. The list came by value, so the caller's own columns stay as they were.
    if (a.format.empty()) a.format = bill::kMoneyFormat;
  }
  c.insert(c.end(), amounts.begin(), amounts.end());
  // These columns come after the money format step, so their empty formats stay empty.
  for (host::BillListColumn tail :
       std::initializer_list<host::BillListColumn>{{"c_affirm_man", "审核人", ""},
                                                   {"c_operation_id", "制单人", ""},
                                                   {"c_work_date", "审核日期", ""},
                                                   {"c_operation_date", "制单日期", ""},
                                                   {"c_approve_tag", "", ""}}) {
    c.push_back(tail);
  }
  return c;
}

void mark_approval(host::dw::LayoutDef& master) {
  for (host::dw::ColumnDef& c : master.columns) {
    // Each pair holds the shown text first and the stored value second. The assignment replaces a
    // table the column already had, and a master without c_approve_tag is left unchanged.
    if (c.name == "c_approve_tag") c.code_table = {{"√", "1"}, {"", "0"}};
  }
}

}  // namespace fin::settlement
