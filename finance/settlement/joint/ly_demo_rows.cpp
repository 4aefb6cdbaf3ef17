// Demo rows of the joint-operation bills; see ly_demo_rows.h.
#include "finance/settlement/joint/ly_demo_rows.h"

#include <string>

#include "finance/host/sql/demo_rows.h"
#include "finance/settlement/stock_flow/stock_flow_demo_rows.h"

namespace fin::settlement {

namespace {

using host::sql::demo::n;
using host::sql::demo::null;
using host::sql::demo::t;
using stock_flow_demo::Bill;
using stock_flow_demo::Line;
using stock_flow_demo::Supplier;

// Settled at the road's branch 01, at another, frozen, without sale way and
// settling branch, with a minimum share, with stored bills; J001 is the
// earlier window's.
const Supplier kSuppliers[] = {
    {"L001", "星光联营", "0", "C", "01", -1},
    {"L002", "月亮保底联营", "0", "C", "01", 100},
    {"L003", "冻结联营", "1", "C", "01", -1},
    {"L004", "二店联营", "0", "C", "02", -1},
    {"L005", "未定方式联营", "0", nullptr, nullptr, -1},
    {"L007", "待审联营", "0", "C", "01", -1},
    {"J001", "老联营供应商", "0", "C", "02", -1},
};

// Numbered on after the nine deduction-rate suppliers, so that no two demo
// suppliers share a telephone, tax or account number.
constexpr int kFirstSupplierNumber = 10;

struct DaySum {
  const char* item;
  const char* day;
  const char* branch;
  double so_qty, pos_qty, ri_qty;
  double so_sum, pos_sum, ri_amt;
  double rate;
  const char* tag;     // item_c_supplier_tag
  const char* other1;  // nullptr for null
};

// Daily summaries of J001's joint-operation items, 2026-12-01 to 12-03 with
// days on both sides, a row marked "1", an item of another settlement way,
// items without purchase tax, with a tax of -1 and missing from the items.
const DaySum kDaySums[] = {
    {"6910000000001", "2026-12-01", "01", 2, 1, 0, 60, 40, 0, 0.3, "C", nullptr},
    {"6910000000001", "2026-12-02", "02", 1, 0, 0, 50, 0, -10, 0.3, "C", ""},
    {"6910000000003", "2026-12-01", "01", 1, 0, 0, 20, 0, 0, 0.5, "C", "0"},
    {"6910000000004", "2026-12-03", "01", 1, 0, 0, 30, 0, 0, 0.1, "C", nullptr},
    {"6919999999999", "2026-12-02", "01", 1, 0, 0, 10, 0, 0, 0.2, "C", nullptr},
    {"6910000000001", "2026-12-02", "01", 9, 0, 0, 999, 0, 0, 0.3, "C", "1"},
    {"6910000000001", "2026-11-30", "01", 1, 0, 0, 10, 0, 0, 0.3, "C", nullptr},
    {"6910000000001", "2026-12-04", "01", 1, 0, 0, 10, 0, 0, 0.3, "C", nullptr},
    {"6910000000001", "2026-12-02", "01", 1, 0, 0, 10, 0, 0, 0.3, "B", nullptr},
    // October's sales of the earlier window's approved bill, marked settled.
    {"6910000000001", "2026-10-12", "02", 2, 1, 0, 60, 40, 0, 0.3, "C", "1"},
    {"6910000000002", "2026-10-20", "02", 1, 0, 0, 50, 0, 0, 0.2, "C", "1"},
};

// Stored bills of October, made and approved in mid-November (inside the
// 30 days before 2026-12-14 that the bill lists show as they open on the
// demo's day), each as its window's generation left it: S the
// sales, K the shares, T the tax the sales contain; the stock-flow bills
// keep S − K in c_num1, 100 in noc_taxsum, T withheld and S − K − T to pay;
// the earlier joint-operation bill (from daily summaries) keeps K in c_num1,
// S − K − T in noc_taxsum, S − K in c_withtax_sum and to pay.
const Bill kBills[] = {
    {"t_finance_recpay_ly_master", "LY010000000001", "L007", "01", "0", 150, 125, 20, 100, 20, 105},
    {"t_finance_recpay_ly_master", "LY010000000002", "L001", "ALL", "1", 250, 205, 50, 100, 50,
     155},
    {"t_finance_recpay_ly_master", "LY010000000003", "L004", "02", "0", 100, 75, 20, 100, 20, 55},
    {"t_finance_recpay_ly_master", "LY010000000004", "J001", "02", "1", 150, 40, 14, 96, 110, 110},
};

// The earlier window's lines carry no sales tax rate.
const Line kLines[] = {
    {"t_finance_recpay_ly_detail", "LY010000000001", "2026-10-06", "01", "6910000000001", 2, 100,
     0.2, 20, 0.25},
    {"t_finance_recpay_ly_detail", "LY010000000001", "2026-10-16", "01", "6910000000004", 1, 50,
     0.1, 5, 0},
    {"t_finance_recpay_ly_detail", "LY010000000002", "2026-10-10", "01", "6910000000001", 2, 200,
     0.2, 40, 0.25},
    {"t_finance_recpay_ly_detail", "LY010000000002", "2026-10-22", "02", "6910000000003", 1, 50,
     0.1, 5, 0.25},
    {"t_finance_recpay_ly_detail", "LY010000000003", "2026-10-09", "02", "6910000000001", 1, 100,
     0.25, 25, 0.25},
    {"t_finance_recpay_ly_detail", "LY010000000004", "2026-10-12", "02", "6910000000001", 3, 100,
     0.3, 30, -1},
    {"t_finance_recpay_ly_detail", "LY010000000004", "2026-10-20", "02", "6910000000002", 1, 50,
     0.2, 10, -1},
};

}  // namespace

long fill_joint_demo_rows(host::sql::Transaction& tx) {
  host::sql::DemoRows f(tx);
  stock_flow_demo::add_suppliers(f, kSuppliers, kFirstSupplierNumber);
  for (const Bill& b : kBills) {
    stock_flow_demo::add_bill(f, b, std::string(b.supplier) == "J001");
  }
  stock_flow_demo::add_lines(f, kLines, "c_supplier_ly_rate", "c_supplier_ly_amount");
  for (const DaySum& d : kDaySums) {
    f.row(
        "INSERT INTO t_da_jxc_daysum (c_entry_no, c_operation_date, c_branch_no, c_so_qty, "
        "c_pos_qty, ri_qty, c_so_sum, c_pos_sum, ri_amt, c_supplier_ly_rate, c_main_sup, "
        "item_c_supplier_tag, c_other1) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?)",
        {t(d.item), t(std::string(d.day) + " 00:00:00"), t(d.branch), n(d.so_qty), n(d.pos_qty),
         n(d.ri_qty), n(d.so_sum), n(d.pos_sum), n(d.ri_amt), n(d.rate), t("J001"), t(d.tag),
         d.other1 ? t(d.other1) : null()});
  }
  f.setting("LY_Edit_BalaRate", "1");
  // The road's operator may approve the bills of both windows.
  f.grant("0012", "供应商联营结算单", "2");
  return f.finish();
}

}  // namespace fin::settlement
