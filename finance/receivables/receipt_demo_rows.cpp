// Demo rows of the receipt bills; see receipt_demo_rows.h.
#include "finance/receivables/receipt_demo_rows.h"

#include "finance/host/sql/demo_rows.h"

namespace fin::receivables {

namespace {

using host::sql::demo::i;
using host::sql::demo::n;
using host::sql::demo::null;
using host::sql::demo::t;

struct Customer {
  const char* no;
  const char* tag;
  const char* name;
  const char* settle_branch;
};

// RC04 has only settled items; RC_5 and RCA5 tell an exact code from a
// pattern.
const Customer kCustomers[] = {
    {"RC01", "C", "周记商行", "01"},       {"RC02", nullptr, "无标记客户", "01"},
    {"RC03", "C", "二分店客户", "02"},     {"RC04", "C", "已结清客户", "01"},
    {"RC_5", "C", "通配符测试客户", "01"}, {"RCA5", "C", "相似编码客户", "01"},
};

struct Branch {
  const char* no;
  const char* name;
  const char* property;
  const char* other3;
  const char* trade_type;
};

// Franchise branches are property "0" with trade type "2" or null. R2 is
// one whose own issued items a customer bill never takes (c_other3 "1");
// R3 is an own branch; R_ and RX are franchise branches whose codes differ
// only where a LIKE pattern would not tell them apart.
const Branch kBranches[] = {
    {"R1", "加盟南城店", "0", nullptr, "2"}, {"R2", "加盟北城店", "0", "1", nullptr},
    {"R3", "直营东城店", "1", nullptr, "2"}, {"R_", "加盟通配店", "0", nullptr, "2"},
    {"RX", "加盟相似店", "0", nullptr, "2"},
};

struct Item {
  const char* no;
  const char* party;
  double should;
  double should2;
  double already;
  double already2;
};

// Characters 3 and 4 of the number name the issuing branch: 01, 02 and R3
// are property "1"; 04 and R1 property "0" without c_other3 "1"; 00 and R2
// property "0" with it; 03 property "2"; 99 is no branch.
const Item kReceivables[] = {
    {"SO012612010001", "RC01", 1000, 0, 200, 0},     // open, own branch
    {"SO022612010002", "RC01", 500, 300, 500, 100},  // open only in the second amounts
    {"SO042612010003", "RC01", 300, 0, 0, 0},        // open, branch of property "0"
    {"SO002612010004", "RC01", 700, 0, 0, 0},        // property "0" with c_other3 "1"
    {"SO992612010005", "RC01", 600, 0, 0, 0},        // no such branch
    {"SO032612010006", "RC01", 650, 0, 0, 0},        // property "2"
    {"RI012612010007", "RC01", -200, 0, 0, 0},       // credit item
    {"SO012612010008", "RC01", 400, 0, 400, 0},      // settled
    {"SOR32612010009", "RC01", 250, 0, 50, 0},       // open, branch R3
    {"SOR22612010010", "RC01", 90, 0, 0, 0},         // franchise branch with c_other3 "1"
    {"SOR12612010011", "RC01", 120, 0, 0, 0},        // franchise branch without it
    {"SO0126120112", "RC01", 150, 0, 0, 0},          // a 12-character number
    {"RP012612020002", "RC01", -100, 0, 0, 0},       // an earlier receipt, whose bill opens
    {"SO012612020013", "RC02", 800, 0, 300, 0},      // customer without a tag
    {"SO022612020014", "RC03", 450, 0, 0, 0},        // customer of the other branch
    {"SO012612020015", "RC04", 500, 0, 500, 0},      // settled only
    {"SO002612020016", "RC04", 200, 0, 0, 0},        // open, but never taken
    {"SO012612020017", "RC_5", 70, 0, 0, 0},         // the wildcard code's own item
    {"SO012612020018", "RCA5", 80, 0, 0, 0},         // the look-alike's item
    {"SO012612020019", "S001", 999, 0, 0, 0},        // a supplier's
};

struct Internal {
  const char* no;
  const char* branch;
  int pay_type;
  double should;
  double already;
};

const Internal kInternals[] = {
    {"DOR12612010001", "R1", 1, 1200, 200},  // open
    {"DOR12612010002", "R1", 1, 300, 300},   // settled
    {"JOR12612010003", "R1", -1, 500, 0},    // another kind
    {"DOR12612010004", "R1", 1, -80, 0},     // credit item
    {"MOR12612010005", "R1", 2, 260, 0},     // another kind
    {"DOR22612010006", "R2", 1, 400, 0},     // franchise branch with a null trade type
    {"DOR32612010007", "R3", 1, 640, 0},     // an own branch's
    {"DOR_2612010008", "R_", 1, 55, 0},      // the wildcard code's own item
    {"DORX2612010009", "RX", 1, 66, 0},      // the look-alike's item
};

struct PayWay {
  const char* code;
  const char* name;
  const double* rate;
};

const double kSeven = 7;
const double kOneAndHalf = 1.5;
const double kOne = 1;

const PayWay kPayWays[] = {
    {"EUR", "欧元", &kSeven},   {"SGD", "新加坡元", &kOneAndHalf},
    {"CRD", "购物卡", nullptr}, {"RTN", "退货冲抵", &kOne},
    {"GIF", "礼券", &kOne},
};

struct Bill {
  const char* no;
  const char* kind;
  const char* customer;  // c_supplierclient_no
  const char* branch;    // c_branch_no
  const char* approved;
  double sum;
  const char* pay_way;
};

const Bill kBills[] = {
    {"RP012612010001", "RP", "RC01", nullptr, "0", 300, "RMB"},
    {"RP012612020002", "RP", "RC01", nullptr, "1", 120, "RMB"},
    {"ZP012612010001", "ZP", nullptr, "R1", "0", 200, "RMB"},
    {"ZP012612020002", "ZP", nullptr, "R1", "1", 150, "RMB"},
};

struct Line {
  const char* bill;
  const char* receipt;
  double amount;
  const char* selected;
};

// SO012612019999 and DOR12612019999 are in no ledger: their lines stay
// stored but are never shown.
const Line kLines[] = {
    {"RP012612010001", "SO012612010001", 300, nullptr},
    {"RP012612010001", "SO012612019999", 50, nullptr},
    {"RP012612020002", "SO042612010003", 120, nullptr},
    {"ZP012612010001", "DOR12612010001", 200, "1"},
    {"ZP012612010001", "DOR12612019999", 30, "0"},
    {"ZP012612020002", "DOR12612010001", 150, "0"},
};

}  // namespace

long fill_receipt_demo_rows(host::sql::Transaction& tx) {
  host::sql::DemoRows f(tx);
  // The window in the bill-type table.
  f.row(
      "INSERT INTO t_system_bill_setup (c_bill_id, c_bill_name, c_bill_type, w_code, parm) "
      "VALUES (?,?,?,?,?)",
      {t("RP"), t("客户结算单"), t("3"), t("w_finance_bill_rp"), t("RP")});
  for (const Customer& c : kCustomers) {
    f.row(
        "INSERT INTO t_base_suppliercust_message (c_supplierclient_no, c_supplierclient_tag, "
        "c_supplier_name, c_supplier_address, zip, c_supplier_tel, c_pay_tag, c_sale_way, "
        "c_settle_branch) VALUES (?,?,?,'杭州市','310000','0571-8888001','0','B',?)",
        {t(c.no), t(c.tag), t(c.name), t(c.settle_branch)});
  }
  for (const Branch& b : kBranches) {
    f.row(
        "INSERT INTO t_base_branch_message (c_branch_no, c_branch_name, c_branch_man, "
        "c_branch_tel, address, zip, property, c_other3, c_trade_type) VALUES "
        "(?,?,'赵店长','0571-6666001','杭州市','310000',?,?,?)",
        {t(b.no), t(b.name), t(b.property), t(b.other3), t(b.trade_type)});
  }
  for (const Item& it : kReceivables) {
    f.row(
        "INSERT INTO t_finance_recpay_seq (c_receipt_no, c_supplierclient_no, c_branch_no, "
        "c_pay_type, c_acc_date, c_should_sum, c_should_sum2, c_already_sum, c_already_sum2) "
        "VALUES (?,?,'01',-1,'2026-12-01 00:00:00',?,?,?,?)",
        {t(it.no), t(it.party), n(it.should), n(it.should2), n(it.already), n(it.already2)});
  }
  for (const Internal& it : kInternals) {
    f.row(
        "INSERT INTO t_finance_internal_seq (c_receipt_no, c_supplierclient_no, c_pay_type, "
        "c_should_sum, c_already_sum, c_operation_date, c_convert_no, c_currency_no) "
        "VALUES (?,?,?,?,?,'2026-12-01 00:00:00',?,'RMB')",
        {t(it.no), t(it.branch), i(it.pay_type), n(it.should), n(it.already),
         t(std::string(it.no, 2))});
  }
  for (const PayWay& p : kPayWays) {
    f.row(
        "INSERT INTO t_base_pay_message (c_pay_way, c_pay_name, c_pay_tag, rate, c_default_sum) "
        "VALUES (?,?,'6',?,0)",
        {t(p.code), t(p.name), p.rate != nullptr ? n(*p.rate) : null()});
  }
  for (const Bill& b : kBills) {
    const bool approved = b.approved[0] == '1';
    f.row(
        "INSERT INTO t_finance_recpay_master (c_bill_no, c_convert_no, c_supplierclient_no, "
        "c_branch_no, c_bill_sum, c_is_bybill, c_is_internal, c_operation_id, c_affirm_man, "
        "c_settle_date, c_operation_date, c_work_date, c_approve_tag, c_pay_way) "
        "VALUES (?,?,?,?,?,'1','0','0012',?,'2026-12-01 08:00:00','2026-12-01 08:00:00',?,?,?)",
        {t(b.no), t(b.kind), t(b.customer), t(b.branch), n(b.sum), approved ? t("0001") : null(),
         approved ? t("2026-12-02 09:30:00") : null(), t(b.approved), t(b.pay_way)});
  }
  for (const Line& l : kLines) {
    f.row(
        "INSERT INTO t_finance_recpay_detail (c_receipt_no, c_bill_no, c_discount, c_bill_sum, "
        "c_bill_sum_native, c_chr_selected) VALUES (?,?,1,?,?,?)",
        {t(l.receipt), t(l.bill), n(l.amount), n(l.amount), t(l.selected)});
  }
  // The accountant of the demo roads may approve both bills.
  f.row(
      "INSERT INTO t_system_grant (c_operation_id, c_bill_name, c_right) VALUES "
      "('0012', '客户结算单', '2')");
  f.row(
      "INSERT INTO t_system_grant (c_operation_id, c_bill_name, c_right) VALUES "
      "('0012', '内部收款单', '2')");
  return f.finish();
}

}  // namespace fin::receivables
