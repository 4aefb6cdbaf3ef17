// Demo rows of the purchase settlement road; see cp_demo_rows.h.
#include "finance/settlement/purchase/cp_demo_rows.h"

#include <string>
#include <vector>

#include "finance/host/sql/demo_rows.h"

namespace fin::settlement {

namespace {

using host::sql::Params;
using host::sql::SqlValue;
using host::sql::demo::n;
using host::sql::demo::t;

// Volume tiers of a contract: threshold, kind ("0" a rate of the total, "1"
// a fixed amount), rate and amount of tiers 1 to 5.
struct Tiers {
  double sum[5];
  const char* kind[5];
  double rate[5];
  double money[5];
};

// Rates rising with the volume.
const Tiers kRateTiers = {{1000, 2000, 5000, 10000, 20000},
                          {"0", "0", "0", "0", "0"},
                          {0.01, 0.02, 0.03, 0.04, 0.05},
                          {0, 0, 0, 0, 0}};
// A rate on the first tier, fixed amounts above it.
const Tiers kFixedTiers = {{500, 1000, 3000, 6000, 12000},
                           {"0", "1", "1", "1", "1"},
                           {0.01, 0, 0, 0, 0},
                           {0, 30, 80, 150, 300}};

struct Supplier {
  const char* no;
  const char* tag;
  const char* name;
  const char* sub_no;
  const char* pay_tag;
  const char* sale_way;
  const char* settle_branch;
  const char* fd_type;
  const char* in_type;
  double month_rate;
  const Tiers* tiers;  // nullptr: no tier set
};

const Supplier kSuppliers[] = {
    {"P001", "S", "晨光文具有限公司", "CGWJ", "0", "A", "01", "1", "0", 0.02, nullptr},
    {"P002", "S", "四季果蔬批发行", "SJGS", "0", "A", "01", "0", "1", 0, &kRateTiers},
    {"P003", "S", "冰点冷饮厂", "BDLY", "1", "A", "01", "0", "0", 0, nullptr},
    {"P004", "S", "远方建材商店", "YFJC", "0", "A", "02", "0", "0", 0, nullptr},
    {"P005", "S", "老城酱菜铺", "LCJC", "0", "A", "01", "0", "0", 0, nullptr},
    {"P006", "S", "恒信日用品代销", "HXRY", "0", "B", "01", "0", "0", 0, nullptr},
    {"P007", "S", "四季鲜花坊", "SJXH", "0", "A", nullptr, "0", "0", 0, nullptr},
    {"P008", "S", "宏达包装材料厂", "HDBZ", "0", "A", "01", "0", "1", 0, &kFixedTiers},
    {"C101", "C", "明珠百货客户", "MZBH", "0", "A", "01", "0", "0", 0, nullptr},
};

struct Ledger {
  const char* receipt;
  const char* supplier;
  const char* branch;
  const char* due;
  double should;
  double should2;
  double already;
  double already2;
};

// 2026-12-14 10:00:00 is the clock of the demo road: items on both sides.
const Ledger kLedger[] = {
    {"PI010000000101", "P001", "01", "2026-11-01 00:00:00", 1000, 0, 300, 200},
    {"RO010000000102", "P001", "0101", "2026-12-14 10:00:00", -100, 0, 0, 0},
    {"PI010000000103", "P001", "01", "2027-01-31 00:00:00", 800, 0, 0, 0},
    {"PI020000000104", "P001", "02", "2026-10-01 00:00:00", 500, 0, 0, 0},
    {"PI010000000105", "P001", "01", "2026-09-01 00:00:00", 600, 50, 0, 0},
    {"PI010000000106", "P001", "01", "2026-08-01 00:00:00", 700, 0, 700, 0},
    {"PI010000000201", "P002", "01", "2026-11-20 00:00:00", 2000, 0, 0, 0},
    {"PI010000000202", "P002", "01", "2026-11-21 00:00:00", 1000, 0, 0, 0},
    {"PI010000000301", "P003", "01", "2026-11-20 00:00:00", 400, 0, 0, 0},
    {"PI010000000501", "P005", "01", "2026-11-20 00:00:00", 400, 0, 0, 0},
    {"PI010000000502", "P005", "01", "2026-11-05 00:00:00", 300, 0, 300, 0},
    {"PI010000000701", "P007", "01", "2026-11-20 00:00:00", 250, 0, 0, 0},
    // P008: a goods receipt, the supplier fee bill charged to him (one of
    // this module's own bills) and a receipt not yet due.
    {"PI010000000801", "P008", "01", "2026-11-10 00:00:00", 1500, 0, 200, 0},
    {"FG012612020002", "P008", "01", "2026-12-02 00:00:00", -300, 0, 0, 0},
    {"PI010000000802", "P008", "01", "2027-01-15 00:00:00", 2400, 0, 0, 0},
};

}  // namespace

long fill_purchase_demo_rows(host::sql::Transaction& tx) {
  host::sql::DemoRows f(tx);
  // The window in the bill-type table.
  f.row(
      "INSERT INTO t_system_bill_setup (c_bill_id, c_bill_name, c_bill_type, w_code, parm) "
      "VALUES (?,?,?,?,?)",
      {t("CP"), t("供应商结算单"), t("3"), t("w_finance_bill_cp"), t("")});
  auto row = [&f](const std::string& sql, const Params& p) { f.row(sql, p); };
  const std::string supplier_sql =
      "INSERT INTO t_base_suppliercust_message (c_supplierclient_no, c_supplierclient_tag, "
      "c_supplier_name, c_supplier_address, zip, c_supplier_tel, sup_c_taxno, "
      "c_supplier_c_acct_back, c_supplier_c_acct_no, c_sub_no, c_pay_tag, c_other1, c_other2, "
      "c_sale_way, c_settle_branch, c_compact_fd_type, c_compact_in_type, c_compact_month_rate, "
      "c_compact_in_sum1, c_compact_in_sum2, c_compact_in_sum3, c_compact_in_sum4, "
      "c_compact_in_sum5, c_compact_in_type1, c_compact_in_type2, c_compact_in_type3, "
      "c_compact_in_type4, c_compact_in_type5, c_compact_in_rate1, c_compact_in_rate2, "
      "c_compact_in_rate3, c_compact_in_rate4, c_compact_in_rate5, c_compact_in_money1, "
      "c_compact_in_money2, c_compact_in_money3, c_compact_in_money4, c_compact_in_money5) "
      "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)";
  int k = 0;
  for (const Supplier& s : kSuppliers) {
    ++k;
    Params p{t(s.no),
             t(s.tag),
             t(s.name),
             t("北京市朝阳区建国路" + std::to_string(k) + "号"),
             t("100020"),
             t("010-6500000" + std::to_string(k)),
             t("91110000MA0" + std::to_string(k)),
             t("中国银行"),
             t("6013820000" + std::to_string(k)),
             t(s.sub_no),
             t(s.pay_tag),
             t("RMB"),
             t("CHQ"),
             t(s.sale_way),
             t(s.settle_branch),
             t(s.fd_type),
             t(s.in_type),
             n(s.month_rate)};
    const Tiers* tiers = s.tiers;
    for (int i = 0; i < 5; ++i) p.push_back(tiers ? n(tiers->sum[i]) : SqlValue::null());
    for (int i = 0; i < 5; ++i) p.push_back(tiers ? t(tiers->kind[i]) : SqlValue::null());
    for (int i = 0; i < 5; ++i) p.push_back(tiers ? n(tiers->rate[i]) : SqlValue::null());
    for (int i = 0; i < 5; ++i) p.push_back(tiers ? n(tiers->money[i]) : SqlValue::null());
    row(supplier_sql, p);
  }
  for (const Ledger& l : kLedger) {
    row("INSERT INTO t_finance_recpay_seq (c_receipt_no, c_supplierclient_no, c_branch_no, "
        "c_pay_type, c_sale_way, c_acc_date, c_should_sum, c_should_sum2, c_already_sum, "
        "c_already_sum2) VALUES (?,?,?,1,'A',?,?,?,?,?)",
        {t(l.receipt), t(l.supplier), t(l.branch), t(l.due), n(l.should), n(l.should2),
         n(l.already), n(l.already2)});
  }
  const char* price_sql =
      "INSERT INTO t_price_bill_master (c_bill_no, c_convert_no, c_approve_tag, c_pay_date, "
      "c_operation_date, c_branch_no, c_other1, c_operation_id) VALUES (?,'PI','1',?,?,'01',?,"
      "'0001')";
  row(price_sql,
      {t("PI010000000101"), t("2026-11-15 00:00:00"), t("2026-10-20 00:00:00"), t("十月文具进货")});
  row(price_sql, {t("PI010000000103"), SqlValue::null(), t("2026-12-01 00:00:00"), t("年末备货")});
  // A bill of P005 waits for approval (a new bill for him is refused): his
  // one open item ticked, so the bill pays its whole unpaid amount.
  row("INSERT INTO t_finance_recpay_gx_master (c_bill_no, c_supplier_no, c_branch_no, "
      "c_operation_date, c_operation_id, c_approve_tag, c_sum_amount, c_dct_amount, c_bill_sum, "
      "c_get_sum, c_sub_sum, c_pay_way) VALUES "
      "('CP012612010001','P005','01','2026-12-01 09:00:00','0012','0',400,0,400,400,0,'CHQ')",
      {});
  row("INSERT INTO t_finance_recpay_detail (c_receipt_no, c_bill_no, c_discount, c_bill_sum, "
      "c_bill_sum_native, c_other3, c_other_sum, c_chr_selected) VALUES "
      "('PI010000000501','CP012612010001',1,400,400,'',0,'1')",
      {});
  // P005's settled item was paid by an approved bill of November, which
  // the bill list shows beside the waiting one as it opens on 2026-12-14.
  row("INSERT INTO t_finance_recpay_gx_master (c_bill_no, c_supplier_no, c_branch_no, "
      "c_operation_date, c_operation_id, c_approve_tag, c_affirm_man, c_work_date, c_sum_amount, "
      "c_dct_amount, c_bill_sum, c_get_sum, c_sub_sum, c_pay_way) VALUES "
      "('CP012611200001','P005','01','2026-11-20 09:00:00','0012','1','0012',"
      "'2026-11-20 10:00:00',300,0,300,300,0,'CHQ')",
      {});
  row("INSERT INTO t_finance_recpay_detail (c_receipt_no, c_bill_no, c_discount, c_bill_sum, "
      "c_bill_sum_native, c_other3, c_other_sum, c_chr_selected) VALUES "
      "('PI010000000502','CP012611200001',1,300,300,'',0,'1')",
      {});
  f.grant("0012", "供应商结算单", "2");
  // Every open item becomes a line (not only those already due), and the
  // user ticks or types what is paid now.
  f.setting("if_can_balance", "0");
  f.setting("pay_auto_set", "0");
  for (int day = 1; day <= 3; ++day) {
    const std::string date = "2026-11-0" + std::to_string(day) + " 00:00:00";
    row("INSERT INTO t_da_jxc_daysum (c_entry_no, c_operation_date, c_branch_no, c_so_qty, "
        "c_pos_qty, ri_qty, c_supplier_c_in_price, c_main_sup, item_c_supplier_tag) VALUES "
        "(?,?,'01',?,?,?,?,'P006','B')",
        {t("690000000001"), t(date), n(2), n(3), n(1), n(10)});
  }
  return f.finish();
}

}  // namespace fin::settlement
