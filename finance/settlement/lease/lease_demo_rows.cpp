// Demo rows of the counter-lease bill; see lease_demo_rows.h.
#include "finance/settlement/lease/lease_demo_rows.h"

#include <string>

#include "finance/host/sql/demo_rows.h"

namespace fin::settlement {

namespace {

using host::sql::demo::n;
using host::sql::demo::null;
using host::sql::demo::t;

struct Renter {
  const char* no;
  const char* name;
  const char* address;
  const char* taxno;
  const char* bank;
  const char* account;
};

const Renter kRenters[] = {
    {"R101", "丽人服饰", "二层B区", "310100000000101", "工商银行", "6222101"},
    {"R102", "O'Neil 钟表行", "", "310100000000102", "农业银行", "6228102"},
};

// Thresholds and rates by grade; a negative term is stored as null.
struct Contract {
  const char* no;
  const char* counter;
  const char* tag;
  const char* renter;
  double charges[4];
  double grades[4];
  double rates[4];
  double card_rate, apport_rate1, apport_rate2, fixed_rent;
};

// Z101 one effective contract (fixed rent below the commission), Z102 two,
// Z103 only an ended one, Z104 a renter that is missing, Z105 a fixed rent
// above the commission and a renter with a quote, Z106 no sales at all.
const Contract kContracts[] = {
    {"HT101",
     "Z101",
     "1",
     "R101",
     {100, 50, -1, 0},
     {1000, 5000, 0, 0},
     {0.02, 0.03, 0, 0},
     0.01,
     0.1,
     0.2,
     50},
    {"HT102A", "Z102", "1", "R101", {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, 0, 0, 0, 0},
    {"HT102B", "Z102", "1", "R102", {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, 0, 0, 0, 0},
    {"HT103", "Z103", "0", "R101", {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, 0, 0, 0, 0},
    {"HT104", "Z104", "1", "R109", {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, 0, 0, 0, 0},
    {"HT105", "Z105", "1", "R102", {0, 0, 0, 0}, {500, 0, 0, 0}, {0.75, 0, 0, 0}, 0, 0, 0, 1000},
    {"HT106", "Z106", "1", "R101", {10, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, 0, 0, 0, 0},
};

struct DaySum {
  const char* item;
  const char* day;
  const char* branch;
  double so_qty, pos_qty, ri_qty;  // pos_qty < -1000: null
  double so_sum, pos_sum, ri_amt;
  const char* counter;
  const char* tag;
  const char* other1;  // nullptr for null
};

// Z101 in 2026-11-01 … 2026-11-03: five rows of lease items (one of an item
// missing from the item table, one without its POS quantity), beside rows
// a day before and after, marked '1', of another tag and of another counter.
const DaySum kDaySums[] = {
    {"690000000001", "2026-11-01", "01", 2, 1, 0, 200, 100, 0, "Z101", "D", nullptr},
    {"690000000001", "2026-11-03", "01", 1, 0, 0, 100, 0, 0, "Z101", "D", ""},
    {"690000000002", "2026-11-02", "02", 5, 0, -1, 1500, 0, -100, "Z101", "D", "0"},
    {"690000000002", "2026-11-03", "02", 6, -2000, 0, 2000, 1000, 0, "Z101", "D", nullptr},
    {"6929999999999", "2026-11-02", "01", 1, 0, 0, 200, 0, 0, "Z101", "D", nullptr},
    {"690000000001", "2026-10-31", "01", 1, 0, 0, 7, 0, 0, "Z101", "D", nullptr},
    {"690000000001", "2026-11-04", "01", 1, 0, 0, 9, 0, 0, "Z101", "D", nullptr},
    {"690000000003", "2026-11-02", "01", 1, 0, 0, 11, 0, 0, "Z101", "D", "1"},
    {"690000000004", "2026-11-02", "01", 1, 0, 0, 13, 0, 0, "Z101", "C", nullptr},
    {"690000000005", "2026-11-02", "01", 4, 0, 0, 800, 0, 0, "Z105", "D", nullptr},
};

host::sql::SqlValue term(double v) { return v < 0 ? null() : n(v); }

}  // namespace

long fill_lease_demo_rows(host::sql::Transaction& tx) {
  host::sql::DemoRows f(tx);
  for (const Renter& r : kRenters) {
    f.row(
        "INSERT INTO t_tm_renter_info (c_supplierclient_no, c_supplier_name, "
        "c_supplier_address, sup_c_taxno, c_supplier_c_acct_back, c_supplier_c_acct_no) VALUES "
        "(?,?,?,?,?,?)",
        {t(r.no), t(r.name), t(r.address), t(r.taxno), t(r.bank), t(r.account)});
  }
  for (const Contract& c : kContracts) {
    f.row(
        "INSERT INTO t_tm_contract_message (c_compact_no, c_counter_id, c_compact_tag, "
        "c_supplierclient_no, c_fixed_charge1, c_fixed_charge2, c_fixed_charge3, "
        "c_fixed_charge4, c_sale_grade1, c_sale_grade2, c_sale_grade3, c_sale_grade4, "
        "c_c_sale_rate1, c_c_sale_rate2, c_c_sale_rate3, c_c_sale_rate4, c_card_rate, "
        "c_apport_rate1, c_apport_rate2, c_fixed_rent) VALUES "
        "(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
        {t(c.no),
         t(c.counter),
         t(c.tag),
         t(c.renter),
         term(c.charges[0]),
         term(c.charges[1]),
         term(c.charges[2]),
         term(c.charges[3]),
         term(c.grades[0]),
         term(c.grades[1]),
         term(c.grades[2]),
         term(c.grades[3]),
         term(c.rates[0]),
         term(c.rates[1]),
         term(c.rates[2]),
         term(c.rates[3]),
         term(c.card_rate),
         term(c.apport_rate1),
         term(c.apport_rate2),
         term(c.fixed_rent)});
  }
  for (const DaySum& d : kDaySums) {
    f.row(
        "INSERT INTO t_da_jxc_daysum (c_entry_no, c_operation_date, c_branch_no, c_so_qty, "
        "c_pos_qty, ri_qty, c_so_sum, c_pos_sum, ri_amt, c_entry_counter, item_c_supplier_tag, "
        "c_other1) VALUES (?,?,?,?,?,?,?,?,?,?,?,?)",
        {t(d.item), t(std::string(d.day) + " 00:00:00"), t(d.branch), n(d.so_qty),
         d.pos_qty < -1000 ? null() : n(d.pos_qty), n(d.ri_qty), n(d.so_sum), n(d.pos_sum),
         n(d.ri_amt), t(d.counter), t(d.tag), t(d.other1)});
  }
  // Stored bills of Z101 for October, made on 2026-11-20 (inside the 30 days
  // before 2026-12-14 that the bill list shows as it opens on the demo's
  // day): one to change, one approved. Their rent as the
  // rent computation gives it: charges 100 + 50, sales 1200 at the grade-1
  // rate 0.02 (a commission of 24, below the fixed rent 50, which takes its
  // place): 100 + 50 + 50 = 200.
  struct Bill {
    const char* no;
    const char* approve;
  };
  for (const Bill& b : {Bill{"ZL012611200001", "0"}, Bill{"ZL012611200002", "1"}}) {
    f.row(
        "INSERT INTO t_finance_recpay_zl_master (c_bill_no, c_counter_id, c_compact_no, "
        "c_supplier_no, c_start_date, c_end_date, c_operation_date, c_operation_id, "
        "c_approve_tag, c_fixed_charge1, c_fixed_charge2, c_fixed_charge3, c_fixed_charge4, "
        "c_fixed_rent, c_sale_amount, c_sale_rate, c_card_amount, c_card_rate, "
        "c_apport_rate1, c_apport_rate2, c_apport_amount1, c_apport_amount2, c_sum_amount) "
        "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
        {t(b.no),
         t("Z101"),
         t("HT101"),
         t("R101"),
         t("2026-10-01 00:00:00"),
         t("2026-10-31 00:00:00"),
         t("2026-11-20 09:00:00"),
         t("0012"),
         t(b.approve),
         n(100),
         n(50),
         n(0),
         n(0),
         n(50),
         n(1200),
         n(0.02),
         n(0),
         n(0.01),
         n(0.1),
         n(0.2),
         n(0),
         n(0),
         n(200)});
    for (int line = 1; line <= 2; ++line) {
      f.row(
          "INSERT INTO t_finance_recpay_zl_detail (c_bill_no, c_operation_date, c_entry_no, "
          "c_entry_subno, c_entry_name, c_branch_no, c_sale_qty, c_sale_amount, "
          "c_card_amount) VALUES (?,?,?,?,?,?,?,?,?)",
          {t(b.no), t(line == 1 ? "2026-10-02 00:00:00" : "2026-10-03 00:00:00"), t("690000000001"),
           t("SP1"), t("商品1"), t("01"), n(line * 3), n(line * 400), n(0)});
    }
  }
  // Headers print only once approved.
  f.setting("print_need_approve", "1");
  f.grant("0012", "专柜租赁结算单", "2");
  return f.finish();
}

}  // namespace fin::settlement
