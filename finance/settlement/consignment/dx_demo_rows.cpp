// Demo rows of the consignment settlement road; see dx_demo_rows.h.
#include "finance/settlement/consignment/dx_demo_rows.h"

#include <cstdio>
#include <string>

#include "finance/host/sql/demo_rows.h"

namespace fin::settlement {

namespace {

using host::sql::demo::i;
using host::sql::demo::n;
using host::sql::demo::null;
using host::sql::demo::t;

struct Supplier {
  const char* no;
  const char* name;
  const char* pay_tag;
  const char* sale_way;
  const char* settle_branch;
  const char* terms;  // c_check_out_tag
  const char* day;    // c_check_out_date, "" for null
  const char* days;   // c_check_out_day, "" for null
};

// One supplier per kind of terms and per refusal.
const Supplier kSuppliers[] = {
    {"D001", "鑫源日化代销", "0", "B", "01", "0", "", ""},
    {"D002", "百川食品代销", "0", "B", "01", "1", "", "10"},
    {"D003", "晨曦文具代销", "0", "B", "01", "2", "5", ""},
    {"D004", "远航服饰代销", "0", "B", "01", "3", "", ""},
    {"D005", "冻结代销商", "1", "B", "01", "0", "", ""},
    {"D006", "二店结算代销商", "0", "B", "02", "0", "", ""},
    {"D007", "购销供应商", "0", "A", "01", "0", "", ""},
    {"D008", "待审单代销商", "0", "B", "01", "3", "", ""},
    {"D009", "条款未定代销商", "0", "B", "01", "2", "31", ""},
    {"DB01", "大批量代销商", "0", "B", "01", "3", "", ""},
    // A null settling branch, sale way or freeze tag passes its check; each
    // has one open out-batch, so his bill can be stored.
    {"D010", "无结算机构代销商", "0", "B", nullptr, "3", "", ""},
    {"D011", "经营方式未定代销商", "0", nullptr, "01", "3", "", ""},
    {"D012", "冻结标记未定代销商", nullptr, "B", "01", "3", "", ""},
    // The later window's stored bills, one approved and one waiting.
    {"D013", "松竹日用代销", "0", "B", "01", "3", "", ""},
};

struct Batch {
  int seq;
  const char* supplier;
  const char* branch;
  const char* convert;
  const char* batch;
  const char* day;
  const char* entry;
  double dx_qty;
  double al_qty;
  double in_price;
  const char* paid_tag;
  const char* sale_way;
};

// The cut-off of the road is 2026-12-14 (terms "3") or later.
const Batch kBatches[] = {
    {9001, "D001", "01", "SO", "PI010000009001", "2026-11-20", "690000000001", 10, 4, 2.5, "0",
     "B"},
    {9002, "D001", "0101", "SO", "PD010000009002", "2026-12-01", "690000000002", 6, 0, 8, "2", "B"},
    {9003, "D001", "01", "SO", "PI010000009003", "2026-12-14", "690000000003", 5, 0, 12, "0", "B"},
    {9004, "D001", "01", "SO", "PI010000009004", "2026-12-20", "690000000004", 8, 0, 3, "0", "B"},
    {9005, "D001", "02", "SO", "PI020000009005", "2026-12-02", "690000000005", 3, 0, 10, "0", "B"},
    {9006, "D001", "01", "SO", "PI010000009006", "2026-11-25", "690000000006", 4, 4, 6, "0", "B"},
    {9007, "D001", "01", "SO", "PI010000009007", "2026-11-26", "690000000007", 9, 2, 5, "1", "B"},
    {9008, "D001", "01", "IO", "PI010000009008", "2026-12-03", "690000000008", 7, 0, 4, "0", "B"},
    {9009, "D001", "01", "SO", "PI010000009009", "2026-12-04", "699999999999", 2, 0, 9, "0", "B"},
    {9010, "D001", "01", "SO", "PD010000009010", "2026-12-05", "690000000010", 2, 3, 7, "0", "B"},
    {9011, "D004", "01", "SO", "PI010000009011", "2026-12-10", "690000000011", 12, 2, 1.5, "0",
     "B"},
    {9012, "D008", "01", "SO", "PI010000009012", "2026-12-10", "690000000012", 5, 0, 2, "0", "B"},
    {9013, "D010", "01", "SO", "PI010000009013", "2026-12-10", "690000000011", 4, 0, 5, "0", "B"},
    {9014, "D011", "01", "SO", "PI010000009014", "2026-12-11", "690000000012", 2, 0, 6, "0", "B"},
    {9015, "D012", "01", "SO", "PI010000009015", "2026-12-12", "690000000013", 5, 0, 3, "0", "B"},
    // Batches of the stored bills below; the host marks a batch settled
    // ("1") once the bill that pays it is approved.
    {9016, "D002", "01", "SO", "PI010000009016", "2026-11-05", "690000000004", 6, 0, 3, "1", "B"},
    {9017, "D013", "01", "SO", "PI010000009017", "2026-11-10", "690000000005", 4, 0, 5, "0", "B"},
    {9018, "D013", "01", "SO", "PI010000009018", "2026-10-20", "690000000006", 3, 0, 6, "1", "B"},
};

struct DaySale {
  const char* entry;
  const char* day;
  const char* branch;
  double so_qty;
  double pos_qty;
  double so_sum;
  double pos_sum;
  double price;
  const char* dx_tag;  // nullptr for null
};

const DaySale kSales[] = {
    {"690000000001", "2026-12-01", "01", 3, 2, 60, 40, 10, "0"},
    {"690000000001", "2026-12-02", "02", 1, 0, 20, 0, 10, nullptr},
    {"690000000002", "2026-12-01", "01", 4, 1, 50, 12.5, 8, "0"},
    {"690000000003", "2026-11-28", "01", 2, 2, 48, 48, 9, "0"},
    {"690000000003", "2026-12-03", "01", 5, 0, 100, 0, 9, "1"},
    {"699999999998", "2026-12-04", "01", 1, 1, 30, 30, 10, "0"},
};

std::string day_time(const std::string& day) { return day + " 00:00:00"; }

}  // namespace

long fill_consignment_demo_rows(host::sql::Transaction& tx) {
  host::sql::DemoRows f(tx);
  // The window in the bill-type table.
  f.row(
      "INSERT INTO t_system_bill_setup (c_bill_id, c_bill_name, c_bill_type, w_code, parm) "
      "VALUES (?,?,?,?,?)",
      {t("DX"), t("代销结算单"), t("3"), t("w_finance_bill_dx"), t("")});
  int k = 0;
  for (const Supplier& s : kSuppliers) {
    ++k;
    f.row(
        "INSERT INTO t_base_suppliercust_message (c_supplierclient_no, c_supplierclient_tag, "
        "c_supplier_name, c_supplier_address, zip, c_supplier_tel, sup_c_taxno, "
        "c_supplier_c_acct_back, c_supplier_c_acct_no, c_pay_tag, c_other1, c_sale_way, "
        "c_settle_branch, c_check_out_tag, c_check_out_date, c_check_out_day) VALUES "
        "(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
        {t(s.no), t("S"), t(s.name), t("杭州市"), t("310000"),
         t("0571-8800000" + std::to_string(k)), t("33010000000" + std::to_string(k)), t("农业银行"),
         t("62284800" + std::to_string(k)), t(s.pay_tag), t("CHQ"), t(s.sale_way),
         t(s.settle_branch), t(s.terms), *s.day ? i(std::stoll(s.day)) : host::sql::demo::null(),
         *s.days ? i(std::stoll(s.days)) : host::sql::demo::null()});
  }
  for (const Batch& b : kBatches) {
    char receipt[16];
    std::snprintf(receipt, sizeof receipt, "SO01%010d", b.seq);
    f.row(
        "INSERT INTO t_stock_batch_out (c_seq_no, c_supplierclient_no, c_branch_no, "
        "c_convert_no, in_c_convert_no, c_receipt_no, c_batch_no, c_operation_date, "
        "in_c_operation_date, c_acc_date, c_valid_date, c_entry_no, c_out_qty, c_out_price, "
        "c_out_sum, c_in_price, c_dx_qty, c_al_qty, c_sale_way, c_paid_tag) VALUES "
        "(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
        {i(b.seq),
         t(b.supplier),
         t(b.branch),
         t(b.convert),
         t(std::string(b.batch, 2)),
         t(receipt),
         t(b.batch),
         t(day_time(b.day)),
         t("2026-10-01 00:00:00"),
         t(day_time(b.day)),
         t("2026-10-02 00:00:00"),
         t(b.entry),
         n(b.dx_qty),
         n(12.5),
         n(b.dx_qty * 12.5),
         n(b.in_price),
         n(b.dx_qty),
         n(b.al_qty),
         t(b.sale_way),
         t(b.paid_tag)});
  }
  for (const DaySale& s : kSales) {
    f.row(
        "INSERT INTO t_da_jxc_daysum (c_entry_no, c_operation_date, c_branch_no, c_so_qty, "
        "c_pos_qty, ri_qty, c_so_sum, c_pos_sum, ri_amt, c_supplier_c_in_price, c_main_sup, "
        "item_c_supplier_tag, c_dx_tag) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?)",
        {t(s.entry), t(day_time(s.day)), t(s.branch), n(s.so_qty), n(s.pos_qty), n(0), n(s.so_sum),
         n(s.pos_sum), n(0), n(s.price), t("D001"), t("B"), t(s.dx_tag)});
  }
  // Stored bills as their windows generated and saved them: D008's waits
  // for approval (a new bill for him is refused) and D002's is approved,
  // both with the first window's lines; D013's two are the later window's,
  // settling by batch. All are made within the 30 days before 2026-12-14,
  // so both windows' bill lists show them as they open on that day.
  struct Bill {
    const char* no;
    const char* supplier;
    const char* name;
    const char* taxno;
    const char* account;
    const char* start;  // nullptr for null
    const char* end;
    const char* settle;
    const char* made;
    const char* approved;  // approval time, nullptr while waiting
    double taxsum;
    double sub_sum;
  };
  const Bill bills[] = {
      {"DX010000000901", "D008", "待审单代销商", "330100000008", "622848008", nullptr,
       "2026-12-10 00:00:00", "2026-12-10 09:00:00", "2026-12-10 09:00:00", nullptr, 0, 10},
      {"DX010000000902", "D002", "百川食品代销", "330100000002", "622848002", nullptr,
       "2026-11-30 00:00:00", "2026-11-20 10:00:00", "2026-11-20 10:00:00", "2026-11-20 10:00:00",
       0, 18},
      {"DX010000000903", "D013", "松竹日用代销", "3301000000014", "6228480014",
       "2026-10-20 00:00:00", "2026-10-25 00:00:00", "2026-10-25 00:00:00", "2026-11-16 10:00:00",
       "2026-11-16 10:00:00", 2.6154, 18},
      {"DX010000000904", "D013", "松竹日用代销", "3301000000014", "6228480014",
       "2026-11-10 00:00:00", "2026-11-20 00:00:00", "2026-11-20 00:00:00", "2026-11-20 10:00:00",
       nullptr, 2.906, 20},
  };
  for (const Bill& b : bills) {
    f.row(
        "INSERT INTO t_finance_recpay_dx_master (c_bill_no, c_supplier_no, c_branch_no, "
        "c_convert_no, c_start_date, c_end_date, c_settle_date, c_operation_date, c_work_date, "
        "c_operation_id, c_affirm_man, c_approve_tag, c_supplier_name, sup_c_taxno, "
        "c_supplier_c_acct_back, c_supplier_c_acct_no, c_pay_way, c_taxsum, c_sub_sum) "
        "VALUES (?,?,'01','DX',?,?,?,?,?,'0012',?,?,?,?,'农业银行',?,'CHQ',?,?)",
        {t(b.no), t(b.supplier), b.start ? t(b.start) : null(), t(b.end), t(b.settle), t(b.made),
         b.approved ? t(b.approved) : null(), b.approved ? t("0012") : null(),
         t(b.approved ? "1" : "0"), t(b.name), t(b.taxno), t(b.account), n(b.taxsum),
         n(b.sub_sum)});
  }
  // Each line settles one batch: its bill, the batch, its day and item, the
  // open quantity and the purchase price. The first window's lines take the
  // batch's whole open quantity, none yet entered as settled now; the later
  // window's (by batch) settle the open quantity now, with the item's tax.
  struct BatchLine {
    bool later;
    const char* bill;
    int seq;
    const char* day;
    const char* entry;
    double qty;
    double price;
  };
  const BatchLine lines[] = {
      {false, "DX010000000901", 9012, "2026-12-10", "690000000012", 5, 2},
      {false, "DX010000000902", 9016, "2026-11-05", "690000000004", 6, 3},
      {true, "DX010000000903", 9018, "2026-10-20", "690000000006", 3, 6},
      {true, "DX010000000904", 9017, "2026-11-10", "690000000005", 4, 5},
  };
  for (const BatchLine& l : lines) {
    const std::string batch = "PI01000000" + std::to_string(l.seq);
    const std::string receipt = "SO01000000" + std::to_string(l.seq);
    if (l.later) {
      f.row(
          "INSERT INTO t_finance_recpay_dx_detail_v6 (c_bill_no, c_seq_no, c_branch_no, "
          "c_convert_no, c_receipt_no, c_operation_date, c_entry_no, c_out_qty, c_out_price, "
          "c_out_sum, c_batch_no, in_c_operation_date, in_c_convert_no, c_acc_date, c_in_price, "
          "c_dx_qty, c_al_qty, c_cur_qty, tax) VALUES (?,?,'01','SO',?,?,?,?,12.5,?,?,"
          "'2026-10-02 00:00:00','PI',?,?,?,0,?,0.17)",
          {t(l.bill), i(l.seq), t(receipt), t(l.day), t(l.entry), n(l.qty), n(l.qty * 12.5),
           t(batch), t(day_time(l.day)), n(l.price), n(l.qty), n(l.qty)});
    } else {
      f.row(
          "INSERT INTO t_finance_recpay_dx_detail (c_batch_no, c_operation_date, c_branch_no, "
          "c_entry_no, c_cur_qty, c_ac_qty, c_yj_qty, c_ac_price, tax, c_num1, c_bill_no, "
          "c_seq_no, c_convert_no, c_receipt_no) VALUES (?,?,'01',?,?,0,?,?,0,?,?,?,'SO',?)",
          {t(batch), t(day_time(l.day)), t(l.entry), n(l.qty), n(l.qty), n(l.price),
           n(l.qty * 12.5), t(l.bill), i(l.seq), t(receipt)});
    }
  }
  // The road's operator may approve consignment bills.
  f.grant("0012", "供应商代销结算单", "2");
  f.setting("vk_dx_zhiyou_pd", "1");
  // The later consignment bill settles open out-batches (batch mode).
  f.setting("sys_dx_account_mode", "0");
  return f.finish();
}

}  // namespace fin::settlement
