// Demo rows of the deduction-rate bill; see kldx_demo_rows.h.
#include "finance/settlement/deduction/kldx_demo_rows.h"

#include "finance/host/sql/demo_rows.h"
#include "finance/settlement/stock_flow/stock_flow_demo_rows.h"

namespace fin::settlement {

namespace {

using stock_flow_demo::Bill;
using stock_flow_demo::Line;
using stock_flow_demo::Supplier;

// Settled at the road's branch 01, at another, frozen, without sale way and
// settling branch, of another sale way, with a minimum share, with stored
// bills.
const Supplier kSuppliers[] = {
    {"K001", "金鼎扣率代销", "0", "F", "01", -1},
    {"K002", "银河保底扣率", "0", "F", "01", 100},
    {"K003", "冻结扣率代销", "1", "F", "01", -1},
    {"K004", "二店扣率代销", "0", "F", "02", -1},
    {"K005", "未定方式代销", "0", nullptr, nullptr, -1},
    {"K006", "普通代销商", "0", "B", "01", -1},
    {"K007", "待审扣率代销", "0", "F", "01", -1},
    {"K008", "全店待审扣率", "0", "F", "01", -1},
    {"K'09", "引号扣率代销", "0", "F", "01", -1},
};

// Stored bills of October, made and approved in mid-November (inside the
// 30 days before 2026-12-14 that the bill list shows as it opens on the
// demo's day), each as the generation left it: S the sales, K the shares,
// T the tax the sales contain; the bill keeps S − K in c_num1, 100 in
// noc_taxsum, T withheld and S − K − T to pay.
const Bill kBills[] = {
    {"t_finance_recpay_kldx_master", "KL010000000001", "K007", "01", "0", 160, 134, 20, 100, 20,
     114},
    {"t_finance_recpay_kldx_master", "KL010000000002", "K008", "ALL", "0", 120, 104, 16, 100, 16,
     88},
    {"t_finance_recpay_kldx_master", "KL010000000003", "K001", "01", "1", 190, 156, 30, 100, 30,
     126},
    {"t_finance_recpay_kldx_master", "KL010000000004", "K004", "02", "0", 90, 72, 18, 100, 18, 54},
};

const Line kLines[] = {
    {"t_finance_recpay_kldx_detail", "KL010000000001", "2026-10-05", "01", "6910000000001", 2, 100,
     0.2, 20, 0.25},
    // Shared by quantity: 3 × 2.
    {"t_finance_recpay_kldx_detail", "KL010000000001", "2026-10-20", "01", "6910000000002", 3, 60,
     2, 6, 0},
    {"t_finance_recpay_kldx_detail", "KL010000000002", "2026-10-08", "01", "6910000000001", 1, 80,
     0.15, 12, 0.25},
    {"t_finance_recpay_kldx_detail", "KL010000000002", "2026-10-12", "02", "6910000000004", 2, 40,
     0.1, 4, 0},
    {"t_finance_recpay_kldx_detail", "KL010000000003", "2026-10-15", "01", "6910000000001", 3, 150,
     0.2, 30, 0.25},
    {"t_finance_recpay_kldx_detail", "KL010000000003", "2026-10-25", "0101", "6910000000002", 2, 40,
     2, 4, 0},
    {"t_finance_recpay_kldx_detail", "KL010000000004", "2026-10-18", "02", "6910000000001", 2, 90,
     0.2, 18, 0.25},
};

}  // namespace

long fill_deduction_demo_rows(host::sql::Transaction& tx) {
  host::sql::DemoRows f(tx);
  stock_flow_demo::add_suppliers(f, kSuppliers, 1);
  for (const Bill& b : kBills) stock_flow_demo::add_bill(f, b, false);
  stock_flow_demo::add_lines(f, kLines, "c_supplier_rate", "c_supplier_amount");
  // The road's operator may approve the bill.
  f.grant("0012", "供应商扣率代销结算单", "2");
  return f.finish();
}

}  // namespace fin::settlement
