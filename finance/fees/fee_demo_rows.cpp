// Demo rows of the fee bills; see fee_demo_rows.h.
#include "finance/fees/fee_demo_rows.h"

#include "finance/host/sql/demo_rows.h"

namespace fin::fees {

namespace {

using host::sql::demo::n;
using host::sql::demo::null;
using host::sql::demo::t;

struct Partner {
  const char* no;
  const char* tag;
  const char* name;
  const char* address;
  const char* zip;
  const char* tel;
  const char* extra;  // c_other3
};

// The optional parts come in three states: filled, absent (nullptr), and blank or empty as in
// FEC3. Together they exercise the ways a counterpart's display text can be short of parts.
const Partner kPartners[] = {
    {"FEC1", "C", "万家福超市", "浦东大道1号", "200120", "021-58880001", "月结客户"},
    {"FEC2", "C", "青禾食堂", nullptr, nullptr, nullptr, nullptr},
    {"FEC3", "C", "东港批发商行", "东港路8号", "   ", "021-58880003", ""},
    {"FES1", "S", "百川调味品厂", "工业园3号", "100081", "010-62220001", "重点供应商"},
    {"FES2", "S", "小溪农场", nullptr, nullptr, nullptr, nullptr},
};

struct Branch {
  const char* no;
  const char* name;
  const char* zip;
  const char* tel;
  const char* property;
  const char* trade_type;
};

// Franchise branches are property "0" with trade type "2"; FEB3 fails the
// first test, and the host's 04 the second.
const Branch kBranches[] = {
    {"FEB1", "加盟东城店", "100010", "010-64440061", "0", "2"},
    {"FEB2", "加盟西城店", nullptr, nullptr, "0", "2"},
    {"FEB3", "南城直营店", "100070", "010-64440063", "1", "2"},
};

struct FeeItem {
  const char* code;
  const char* name;
  // The amount a new line receives when this item is picked in the fee bill window.
  double default_sum;
};

// The defaults cover zero, a negative and a positive amount. F1 and F2 are used by kLines but not
// inserted here, so they must come from elsewhere.
const FeeItem kFeeItems[] = {
    {"F3", "广告费", 0},
    {"F4", "返利扣回", -50},
    {"F5", "条码费", 300},
};

struct Bill {
  const char* no;
  const char* counterpart;
  const char* kind;
  const char* approved;  // c_approve_tag
  const char* date;
  // Stored in the header on its own, not computed from the lines, so it has to be kept in step
  // with kLines by hand.
  double sum;
};

// Each kind has an open and an approved bill, and each number begins with its kind. The sums count
// only lines whose fee item exists: FG012612010001 has 500 + 300 = 800, leaving out the 90 on
// "RM". P008 is not among kPartners.
const Bill kBills[] = {
    {"CG012612010001", "FEC1", "CG", "0", "2026-12-01 00:00:00", 700},
    {"CG012612020001", "FEC3", "CG", "1", "2026-12-02 00:00:00", 300},
    {"FC012612010001", "FEC2", "FC", "0", "2026-12-01 00:00:00", 500},
    {"FC012612020001", "FEC1", "FC", "1", "2026-12-02 00:00:00", 200},
    {"FG012612010001", "FES1", "FG", "0", "2026-12-01 00:00:00", 800},
    {"FG012612020001", "FES2", "FG", "1", "2026-12-02 00:00:00", 300},
    // Charged to a purchase supplier: the source of his ledger item.
    {"FG012612020002", "P008", "FG", "1", "2026-12-02 00:00:00", 300},
    {"NG012612010001", "FEB1", "NG", "0", "2026-12-01 00:00:00", 500},
    {"NG012612020001", "FEB2", "NG", "1", "2026-12-02 00:00:00", 200},
};

// Joined to its header by the bill number and to its fee item by the code; a changed number in
// kBills must be changed here too.
struct Line {
  const char* bill;
  const char* code;
  double amount;
};

// "RM" is no fee item: its line is stored but never shown.
const Line kLines[] = {
    {"CG012612010001", "F1", 500}, {"CG012612010001", "F2", 200}, {"CG012612020001", "F5", 300},
    {"FC012612010001", "F1", 500}, {"FC012612020001", "F2", 200}, {"FG012612010001", "F1", 500},
    {"FG012612010001", "F5", 300}, {"FG012612010001", "RM", 90},  {"FG012612020001", "F5", 300},
    {"FG012612020002", "F5", 300}, {"NG012612010001", "F1", 500}, {"NG012612020001", "F2", 200},
};

}  // namespace

// Counterparts and fee items go in before the bills that name them, and headers before their
// lines. All rows pass through the one DemoRows object, whose finish gives the result.
long fill_fee_demo_rows(host::sql::Transaction& tx) {
  host::sql::DemoRows f(tx);
  for (const Partner& p : kPartners) {
    f.row(
        "INSERT INTO t_base_suppliercust_message (c_supplierclient_no, c_supplierclient_tag, "
        "c_supplier_name, c_supplier_address, zip, c_supplier_tel, c_other3, c_pay_tag, "
        "c_sale_way, c_settle_branch) VALUES (?,?,?,?,?,?,?,'0','B','00')",
        {t(p.no), t(p.tag), t(p.name), t(p.address), t(p.zip), t(p.tel), t(p.extra)});
  }
  for (const Branch& b : kBranches) {
    // The values follow the column list, not the order of the struct's fields: the telephone is
    // bound before the post code.
    f.row(
        "INSERT INTO t_base_branch_message (c_branch_no, c_branch_name, c_branch_man, "
        "c_branch_tel, address, zip, property, c_trade_type) VALUES "
        "(?,?,'刘店长',?,'北京市',?,?,?)",
        {t(b.no), t(b.name), t(b.tel), t(b.zip), t(b.property), t(b.trade_type)});
  }
  for (const FeeItem& i : kFeeItems) {
    f.row(
        "INSERT INTO t_base_pay_message (c_pay_way, c_pay_name, c_pay_tag, rate, c_default_sum) "
        "VALUES (?,?,'4',1,?)",
        {t(i.code), t(i.name), n(i.default_sum)});
  }
  for (const Bill& b : kBills) {
    // Only an approved bill carries an approver and an approval time; an open one gets null in
    // both, so the flag and these two columns agree.
    const bool approved = b.approved[0] == '1';
    f.row(
        "INSERT INTO t_finance_charge_master (c_bill_no, c_supplierclient_no, c_inout_tag, "
        "c_receipt_no, c_convert_no, c_is_internal, memo, c_operation_id, c_operation_date, "
        "c_approve_tag, c_affirm_man, c_work_date, c_branch_no, c_bill_sum) "
        "VALUES (?,?,1,'',?,'0','',?,?,?,?,?,'01',?)",
        {t(b.no), t(b.counterpart), t(b.kind), t("0012"), t(b.date), t(b.approved),
         approved ? t("0001") : null(), approved ? t("2026-12-03 09:30:00") : null(), n(b.sum)});
  }
  for (const Line& l : kLines) {
    // No c_seq_id is given, so the database numbers the lines itself.
    f.row(
        "INSERT INTO t_finance_charge_detail (c_bill_no, c_charge_no, c_sub_sum, remark) "
        "VALUES (?,?,?,'')",
        {t(l.bill), t(l.code), n(l.amount)});
  }
  // The fee bills' windows, for a drill-down from a ledger item.
  const char* windows[][2] = {{"CG", "w_finance_bill_cg"},
                              {"FC", "w_finance_bill_fc"},
                              {"FG", "w_finance_bill_fg"},
                              {"NG", "w_finance_bill_ng"}};
  // The first entry of each pair is the kind stored in a bill's c_convert_no, the second the
  // window class that opens it. A new kind in kBills needs a pair here for the drill-down to find
  // its window.
  for (const auto& w : windows) {
    f.row(
        "INSERT INTO t_system_bill_setup (c_bill_id, c_bill_name, c_bill_type, w_code, parm) "
        "VALUES (?,'供应商客户费用单','3',?,'')",
        {t(w[0]), t(w[1])});
  }
  // The accountant of the demo roads may approve fee bills.
  f.grant("0012", "供应商客户费用单", "2");
  return f.finish();
}

}  // namespace fin::fees
