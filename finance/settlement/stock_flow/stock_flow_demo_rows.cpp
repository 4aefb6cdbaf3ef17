// Demo rows of the stock-flow settlement bills; see stock_flow_demo_rows.h.
#include "finance/settlement/stock_flow/stock_flow_demo_rows.h"

#include <string>

#include "finance/host/sql/demo_rows.h"

namespace fin::settlement {

namespace {

using host::sql::demo::n;
using host::sql::demo::null;
using host::sql::demo::t;

struct Supplier {
  const char* no;
  const char* name;
  const char* pay_tag;
  const char* sale_way;       // nullptr for null
  const char* settle_branch;  // nullptr for null
  double minimum;             // c_supplier_sum, < 0 for null
};

// Deduction-rate ("K…") and joint-operation ("L…") suppliers: settled at
// the road's branch 01, at another, frozen, without sale way and settling
// branch, of another sale way, with a minimum share, with stored bills.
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
    {"L001", "星光联营", "0", "C", "01", -1},
    {"L002", "月亮保底联营", "0", "C", "01", 100},
    {"L003", "冻结联营", "1", "C", "01", -1},
    {"L004", "二店联营", "0", "C", "02", -1},
    {"L005", "未定方式联营", "0", nullptr, nullptr, -1},
    {"L007", "待审联营", "0", "C", "01", -1},
    {"J001", "老联营供应商", "0", "C", "02", -1},
};

struct Item {
  const char* no;
  const char* name;
  double sale_tax;
  double buy_tax;    // < -1.5 for null
  const char* mode;  // c_supplier_ly_type, nullptr for null
};

const Item kItems[] = {
    {"6910000000001", "扣率毛巾", 0.25, 0.25, "0"},
    {"6910000000002", "计件雨伞", 0, 0, "1"},
    {"6910000000003", "散装糖果", 0.25, -2, nullptr},
    {"6910000000004", "免税图书", 0, -1, "0"},
};

struct Move {
  const char* supplier;
  const char* kind;
  const char* at;
  const char* branch;
  const char* item;
  double qty;
  double rate;
  double sum;
  const char* sale_way;
  const char* db_no;
  const char* paid;  // nullptr for null
};

// The road's period is 2026-11-10 to 2026-12-09 (the last daily close is
// 2026-12-10); movements lie on and just outside both bounds.
const Move kMoves[] = {
    {"K001", "PT", "2026-11-10 00:00:00", "01", "6910000000001", 2, 0.2, 100, "F", "-", "0"},
    {"K001", "SO", "2026-12-09 23:59:59", "0101", "6910000000002", 3, 2, 50, "F", "-", nullptr},
    {"K001", "RI", "2026-11-20 10:00:00", "01", "6910000000001", -1, 0.2, -20, "F", "-", "0"},
    {"K001", "SO", "2026-12-10 00:00:00", "01", "6910000000001", 1, 0.2, 10, "F", "-", "0"},
    {"K001", "SO", "2026-11-09 23:59:59", "01", "6910000000001", 1, 0.2, 10, "F", "-", "0"},
    {"K001", "PI", "2026-11-15 00:00:00", "01", "6910000000001", 1, 0.2, 10, "F", "-", "0"},
    {"K001", "SO", "2026-11-16 00:00:00", "01", "6910000000001", 1, 0.2, 10, "F", "-", "1"},
    {"K001", "SO", "2026-11-17 00:00:00", "01", "6910000000001", 1, 0.2, 0, "F", "-", "0"},
    {"K001", "SO", "2026-11-18 00:00:00", "01", "6910000000001", 1, 0.2, 10, "F", "X", "0"},
    {"K001", "SO", "2026-11-19 00:00:00", "02", "6910000000003", 1, 0.1, 30, "F", "-", "0"},
    {"K001", "SO", "2026-11-21 00:00:00", "01", "6910000000001", 1, 0.2, 10, "C", "-", "0"},
    {"K002", "SO", "2026-12-01 00:00:00", "01", "6910000000001", 4, 0.2, 400, "F", "-", "0"},
    {"K005", "SO", "2026-12-02 00:00:00", "01", "6910000000004", 1, 0.1, 60, "F", "-", "0"},
    {"K'09", "SO", "2026-12-02 00:00:00", "01", "6910000000001", 1, 0.1, 60, "F", "-", "0"},
    {"L001", "PT", "2026-11-10 00:00:00", "01", "6910000000001", 2, 0.2, 100, "C", "-", "0"},
    {"L001", "SO", "2026-12-09 23:59:59", "0101", "6910000000002", 3, 0.1, 50, "C", "-", nullptr},
    {"L001", "RI", "2026-11-20 10:00:00", "01", "6910000000001", -1, 0.2, -20, "C", "-", "0"},
    {"L001", "SO", "2026-12-10 00:00:00", "01", "6910000000001", 1, 0.2, 10, "C", "-", "0"},
    {"L001", "SO", "2026-11-19 00:00:00", "02", "6910000000003", 1, 0.1, 30, "C", "-", "0"},
    {"L001", "SO", "2026-11-22 00:00:00", "01", "6910000000001", 1, 0.2, 10, "F", "-", "0"},
    {"L002", "SO", "2026-12-01 00:00:00", "01", "6910000000001", 4, 0.2, 400, "C", "-", "0"},
    // October's sales, settled by the stored bills below; the host marks a
    // sale paid ("1") once the bill that settles it is approved.
    {"K007", "SO", "2026-10-05 00:00:00", "01", "6910000000001", 2, 0.2, 100, "F", "-", "0"},
    {"K007", "SO", "2026-10-20 00:00:00", "01", "6910000000002", 3, 2, 60, "F", "-", "0"},
    {"K008", "SO", "2026-10-08 00:00:00", "01", "6910000000001", 1, 0.15, 80, "F", "-", "0"},
    {"K008", "SO", "2026-10-12 00:00:00", "02", "6910000000004", 2, 0.1, 40, "F", "-", "0"},
    {"K001", "SO", "2026-10-15 00:00:00", "01", "6910000000001", 3, 0.2, 150, "F", "-", "1"},
    {"K001", "SO", "2026-10-25 00:00:00", "0101", "6910000000002", 2, 2, 40, "F", "-", "1"},
    {"K004", "SO", "2026-10-18 00:00:00", "02", "6910000000001", 2, 0.2, 90, "F", "-", "0"},
    {"L007", "SO", "2026-10-06 00:00:00", "01", "6910000000001", 2, 0.2, 100, "C", "-", "0"},
    {"L007", "SO", "2026-10-16 00:00:00", "01", "6910000000004", 1, 0.1, 50, "C", "-", "0"},
    {"L001", "SO", "2026-10-10 00:00:00", "01", "6910000000001", 2, 0.2, 200, "C", "-", "1"},
    {"L001", "SO", "2026-10-22 00:00:00", "02", "6910000000003", 1, 0.1, 50, "C", "-", "1"},
    {"L004", "SO", "2026-10-09 00:00:00", "02", "6910000000001", 1, 0.25, 100, "C", "-", "0"},
};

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
struct Bill {
  const char* table;
  const char* no;
  const char* supplier;
  const char* branch;
  const char* approve;
  double sum, num1, taxsum, noc_taxsum, withtax, sub;
};

const Bill kBills[] = {
    {"t_finance_recpay_kldx_master", "KL010000000001", "K007", "01", "0", 160, 134, 20, 100, 20,
     114},
    {"t_finance_recpay_kldx_master", "KL010000000002", "K008", "ALL", "0", 120, 104, 16, 100, 16,
     88},
    {"t_finance_recpay_kldx_master", "KL010000000003", "K001", "01", "1", 190, 156, 30, 100, 30,
     126},
    {"t_finance_recpay_kldx_master", "KL010000000004", "K004", "02", "0", 90, 72, 18, 100, 18, 54},
    {"t_finance_recpay_ly_master", "LY010000000001", "L007", "01", "0", 150, 125, 20, 100, 20, 105},
    {"t_finance_recpay_ly_master", "LY010000000002", "L001", "ALL", "1", 250, 205, 50, 100, 50,
     155},
    {"t_finance_recpay_ly_master", "LY010000000003", "L004", "02", "0", 100, 75, 20, 100, 20, 55},
    {"t_finance_recpay_ly_master", "LY010000000004", "J001", "02", "1", 150, 40, 14, 96, 110, 110},
};

// A line: the sale's day, branch, item, quantity, amount, rate and share,
// with the item's sales tax rate (none on the earlier window's lines).
struct Line {
  const char* table;
  const char* bill;
  const char* at;
  const char* branch;
  const char* item;
  double qty, amount, rate, share, tax;  // tax < 0 for null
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

long fill_stock_flow_demo_rows(host::sql::Transaction& tx) {
  host::sql::DemoRows f(tx);
  int k = 0;
  for (const Supplier& s : kSuppliers) {
    ++k;
    f.row(
        "INSERT INTO t_base_suppliercust_message (c_supplierclient_no, c_supplierclient_tag, "
        "c_supplier_name, c_supplier_address, zip, c_supplier_tel, sup_c_taxno, "
        "c_supplier_c_acct_back, c_supplier_c_acct_no, c_pay_tag, c_sale_way, c_settle_branch, "
        "c_supplier_sum) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?)",
        {t(s.no), t("S"), t(s.name), t("宁波市"), t(k % 2 ? "315000" : "  "),
         t("0574-870000" + std::to_string(k)), t("33020000000" + std::to_string(k)), t("中国银行"),
         t("60131000" + std::to_string(k)), t(s.pay_tag), s.sale_way ? t(s.sale_way) : null(),
         s.settle_branch ? t(s.settle_branch) : null(), s.minimum < 0 ? null() : n(s.minimum)});
  }
  for (const Item& i : kItems) {
    f.row(
        "INSERT INTO t_base_entry_message (c_entry_no, c_entry_name, c_entry_subno, c_sale_tax, "
        "c_buy_tax, c_supplier_ly_type) VALUES (?,?,?,?,?,?)",
        {t(i.no), t(i.name), t(std::string("Z") + (i.no + 10)), n(i.sale_tax),
         i.buy_tax < -1.5 ? null() : n(i.buy_tax), i.mode ? t(i.mode) : null()});
  }
  for (const Move& m : kMoves) {
    f.row(
        "INSERT INTO t_stock_seq (c_entry_no, c_operation_date, c_branch_no, c_rec_al_qty, "
        "c_supplier_ly_rate, c_bill_sum, c_convert_no, c_sale_way, db_no, c_supplierclient_no, "
        "c_supplier_paid) VALUES (?,?,?,?,?,?,?,?,?,?,?)",
        {t(m.item), t(m.at), t(m.branch), n(m.qty), n(m.rate), n(m.sum), t(m.kind), t(m.sale_way),
         t(m.db_no), t(m.supplier), m.paid ? t(m.paid) : null()});
  }
  for (const Bill& b : kBills) {
    const bool approved = std::string(b.approve) == "1";
    const bool old_window = std::string(b.supplier) == "J001";
    f.row(std::string("INSERT INTO ") + b.table +
              " (c_bill_no, c_supplier_no, c_branch_no, c_start_date, c_end_date, "
              "c_operation_date, c_settle_date, c_operation_id, c_approve_tag, c_affirm_man, "
              "c_work_date, c_sum_amount, c_num1, c_num2, c_taxsum, noc_taxsum, c_withtax_sum, "
              "c_get_sum, c_get_sum_sub1, c_sub_sum) VALUES "
              "(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
          {t(b.no),
           t(b.supplier),
           t(b.branch),
           t("2026-10-01 00:00:00"),
           t("2026-10-31 00:00:00"),
           t("2026-11-16 09:00:00"),
           t(approved ? "2026-11-17 10:00:00" : "2026-11-16 09:00:00"),
           t("0012"),
           t(b.approve),
           approved ? t("0012") : null(),
           approved ? t("2026-11-17 10:00:00") : null(),
           n(b.sum),
           n(b.num1),
           old_window ? null() : n(0),
           n(b.taxsum),
           n(b.noc_taxsum),
           n(b.withtax),
           n(0),
           old_window ? n(0) : null(),
           n(b.sub)});
    // The earlier window zeroes its other two deductions too, which only the
    // joint-operation table has.
    if (old_window) {
      f.row(std::string("UPDATE ") + b.table +
                " SET c_get_sum_sub2 = 0, c_get_sum_sub3 = 0 WHERE c_bill_no = ?",
            {t(b.no)});
    }
  }
  for (const Line& l : kLines) {
    const bool ly = std::string(l.table) == "t_finance_recpay_ly_detail";
    f.row(std::string("INSERT INTO ") + l.table +
              " (c_bill_no, c_operation_date, c_entry_no, c_branch_no, c_sale_qty, c_sale_amount, "
              "c_ac_amount, " +
              (ly ? "c_supplier_ly_rate, c_supplier_ly_amount"
                  : "c_supplier_rate, c_supplier_amount") +
              ", tax) VALUES (?,?,?,?,?,?,?,?,?,?)",
          {t(l.bill), t(std::string(l.at) + " 00:00:00"), t(l.item), t(l.branch), n(l.qty),
           n(l.amount), n(l.amount), n(l.rate), n(l.share), l.tax < 0 ? null() : n(l.tax)});
  }
  for (const DaySum& d : kDaySums) {
    f.row(
        "INSERT INTO t_da_jxc_daysum (c_entry_no, c_operation_date, c_branch_no, c_so_qty, "
        "c_pos_qty, ri_qty, c_so_sum, c_pos_sum, ri_amt, c_supplier_ly_rate, c_main_sup, "
        "item_c_supplier_tag, c_other1) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?)",
        {t(d.item), t(std::string(d.day) + " 00:00:00"), t(d.branch), n(d.so_qty), n(d.pos_qty),
         n(d.ri_qty), n(d.so_sum), n(d.pos_sum), n(d.ri_amt), n(d.rate), t("J001"), t(d.tag),
         d.other1 ? t(d.other1) : null()});
  }
  f.setting("ioflow_date", "2026-12-10");
  f.setting("LY_Edit_BalaRate", "1");
  // The road's operator may approve both kinds of bill.
  for (const char* bill : {"供应商扣率代销结算单", "供应商联营结算单"}) {
    f.grant("0012", bill, "2");
  }
  return f.finish();
}

}  // namespace fin::settlement
