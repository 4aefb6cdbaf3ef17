// Deterministic demo data: the shared master data every window needs and
// volume data (open ledger items, daily sales) that grows with the scale.
// Everything goes in through bound INSERTs in one transaction.
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "finance/host/sql/demo_rows.h"
#include "finance/host/sql/schema.h"
#include "finance/host/sql/transaction.h"
#include "finance/host/value/datetime.h"

namespace fin::host::sql {
namespace {

// splitmix64: small, fast and the same on every platform.
class Rng {
 public:
  explicit Rng(std::uint64_t seed) : m_state(seed) {}
  // Adds a fixed odd step to the state, then mixes a copy of it. The state itself never takes in
  // the mixed value, so the sequence depends on the seed and the number of draws alone. The
  // arithmetic is unsigned and wraps by design.
  std::uint64_t next() {
    std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
  // Gives 0 to n - 1. `n` must be positive: zero would divide by zero, and a negative value would
  // turn into a huge unsigned divisor.
  int below(int n) { return static_cast<int>(next() % static_cast<std::uint64_t>(n)); }
  // An amount with two decimal places in [lo, hi).
  double amount(int lo, int hi) { return (lo * 100 + below((hi - lo) * 100)) / 100.0; }

 private:
  // Moves on with every draw, so adding, removing or reordering a draw changes all the values
  // drawn after it for the same seed.
  std::uint64_t m_state;
};

using demo::i;
using demo::n;
using demo::null;
using demo::t;

// The day `days_from_start` days after 2009-01-01, at midnight.
std::string day_text(int days_from_start) {
  // Built on the first call and shared by later ones. The optional is dereferenced unchecked
  // because the date is a constant, valid one.
  static const Date kStart = *Date::from_ymd(2009, 1, 1);
  return kStart.add_days(days_from_start).to_string() + " 00:00:00";
}

// One row of kPartners. The order of that table matters: fill_demo_data numbers the partners by
// position and draws ledger partners by index.
struct Partner {
  const char* no;
  const char* tag;
  const char* name;
  const char* sale_way;
  const char* pay_tag;
};

// Suppliers of every sale way, a frozen one, one whose code holds LIKE
// wildcards, customers and the placeholder partner "special".
const Partner kPartners[] = {
    {"S001", "S", "华联食品有限公司", "B", "0"}, {"S002", "S", "东方日化经销部", "B", "0"},
    {"S003", "S", "新星服饰代销", "D", "0"},     {"S004", "S", "金海电器扣率代销", "F", "0"},
    {"S005", "S", "丽人化妆品联营", "C", "0"},   {"S006", "S", "冻结供应商", "B", "1"},
    {"S_07", "S", "通配符测试供应商", "B", "0"}, {"C001", "C", "红星超市", "B", "0"},
    {"C002", "C", "阳光批发部", "B", "0"},       {"special", "S", "特殊往来", "B", "0"},
};

}  // namespace

// Bytes of a scale-1 database and of each further scale, measured on the
// file and rounded up.
constexpr std::int64_t kBaseBytes = 640 * 1024;
constexpr std::int64_t kBytesPerScale = 140 * 1024;
// The first number of the volume out-batches (their key, receipt and batch
// numbers); the windows' hand-written batches stay below it.
constexpr std::int64_t kVolumeNumberBase = 1000000000;

// The first scale costs kBaseBytes and each further one kBytesPerScale, so scale 3 gives 640 + 2 *
// 140 = 920 KiB. A scale below 1 counts as the base, and a result too large for the type is capped
// at its maximum.
std::int64_t demo_size_estimate(std::int64_t scale) {
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  if (scale < 1) return kBaseBytes;
  // Compares by division, since the multiplication below could itself overflow before a check on
  // its result.
  if (scale - 1 > (kMax - kBaseBytes) / kBytesPerScale) return kMax;
  return kBaseBytes + kBytesPerScale * (scale - 1);
}

// The inverse of demo_size_estimate: the largest scale whose estimate stays within the limit, as
// the division rounds down. With a limit of 1024 KiB it would be 1 + 384 / 140 = 3, estimated at
// 920 KiB, where scale 4 would need 1060.
std::int64_t max_demo_scale() { return 1 + (kDemoSizeLimitBytes - kBaseBytes) / kBytesPerScale; }

// Inserts the fixed master data first, then the volume data, all through one DemoRows. Returns
// what its finish() gives, or the reported error for a scale out of range.
long fill_demo_data(Transaction& tx, const DemoOptions& options) {
  // Checked before any statement runs, so a refused scale leaves the transaction's work as it was:
  // nothing is inserted, committed or rolled back.
  if (options.scale < 1 || options.scale > max_demo_scale()) {
    return tx.report(SqlStatus::error(kSqlError, "demo scale " + std::to_string(options.scale) +
                                                     " is outside 1 to " +
                                                     std::to_string(max_demo_scale())));
  }
  // The single source of all random values. Where draws stand inside a braced list of values, the
  // language evaluates them left to right, so the same seed gives the same rows with every
  // compiler.
  Rng rng(options.seed);
  // After the first failed statement, every later row() does nothing. That is why the results of
  // the single inserts below are not looked at.
  DemoRows f(tx);
  const std::int64_t scale = options.scale;

  const char* branch_sql =
      "INSERT INTO t_base_branch_message (c_branch_no, c_branch_name, c_branch_man, "
      "c_branch_tel, address, zip, property, c_other3, c_trade_type) VALUES (?,?,?,?,?,?,?,?,?)";
  struct Branch {
    const char* no;
    const char* name;
    const char* property;
    const char* other3;
  };
  const Branch branches[] = {{"00", "总部", "0", "1"},    {"01", "一分店", "1", ""},
                             {"02", "二分店", "1", ""},   {"03", "加盟一店", "2", ""},
                             {"04", "加盟二店", "0", ""}, {"0101", "一分店仓库", "1", ""}};
  // An empty `other3` is stored as null, not as an empty text; only branch 00 has a value there.
  for (const Branch& b : branches)
    f.row(branch_sql, {t(b.no), t(b.name), t("王经理"), t("010-88886666"), t("北京市"), t("100000"),
                       t(b.property), b.other3[0] ? t(b.other3) : null(), t("1")});

  const char* oper_sql =
      "INSERT INTO t_system_oper (c_operation_id, c_operation_name) VALUES (?,?)";
  const char* opers[][2] = {{"0001", "系统管理员"}, {"0012", "张会计"}, {"0002", "李出纳"}};
  for (auto& o : opers) f.row(oper_sql, {t(o[0]), t(o[1])});
  f.grant("0001", "ALL", "1");

  const char* partner_sql =
      "INSERT INTO t_base_suppliercust_message (c_supplierclient_no, c_supplierclient_tag, "
      "c_supplier_name, c_supplier_address, zip, c_supplier_tel, c_supplier_man, sup_c_taxno, "
      "c_supplier_c_acct_back, c_supplier_c_acct_no, c_sub_no, c_pay_tag, c_other1, c_other2, "
      "c_sale_way, c_settle_branch, c_display_tag, c_supplier_sum, c_compact_fd_type, "
      "c_compact_in_type, c_compact_month_rate, c_compact_in_sum1, c_compact_in_rate1, "
      "c_check_out_tag, c_check_out_date, c_check_out_day) "
      "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)";
  // Position of the partner, from 1, appended to the telephone, tax, account and sub numbers so
  // that each partner's differ.
  int k = 0;
  for (const Partner& p : kPartners) {
    ++k;
    // The values are bound by position, so their order must follow the column list above, one for
    // each of its 26 placeholders.
    f.row(partner_sql, {t(p.no),
                        t(p.tag),
                        t(p.name),
                        t("上海市"),
                        t("200000"),
                        t("021-6666000" + std::to_string(k)),
                        t("联系人"),
                        t("31010000000000" + std::to_string(k)),
                        t("工商银行"),
                        t("62220000" + std::to_string(k)),
                        t("SUB" + std::to_string(k)),
                        t(p.pay_tag),
                        t("RMB"),
                        t("RMB"),
                        t(p.sale_way),
                        t("00"),
                        t("1"),
                        n(50000),
                        t("1"),
                        t("1"),
                        n(0.5),
                        n(10000),
                        n(1),
                        t("0"),
                        i(25),
                        i(30)});
  }
  f.row(
      "INSERT INTO t_tm_renter_info (c_supplierclient_no, c_supplier_name, c_supplier_address, "
      "sup_c_taxno, c_supplier_c_acct_back, c_supplier_c_acct_no) VALUES (?,?,?,?,?,?)",
      {t("R001"), t("租赁商户甲"), t("一层A区"), t("310100000000099"), t("建设银行"),
       t("6227001")});
  f.row(
      "INSERT INTO t_sale_counter (c_counter_id, c_counter_name, c_sale_mood, memo) VALUES "
      "(?,?,?,?)",
      {t("G001"), t("一层化妆品专柜"), t("1"), t("")});
  f.row(
      "INSERT INTO t_tm_contract_message (c_compact_no, c_counter_id, c_compact_tag, "
      "c_supplierclient_no, c_fixed_charge1, c_sale_grade1, c_c_sale_rate1, c_card_rate, "
      "c_fixed_rent) VALUES (?,?,?,?,?,?,?,?,?)",
      {t("HT0001"), t("G001"), t("1"), t("R001"), n(500), n(100000), n(0.12), n(0.01), n(8000)});

  f.row(
      "INSERT INTO t_base_entry_cls (c_entry_clsno, c_entry_clsname, c_entry_tag) VALUES "
      "(?,?,?)",
      {t("01"), t("食品"), t("0")});
  f.row(
      "INSERT INTO t_base_entry_cls (c_entry_clsno, c_entry_clsname, c_entry_tag) VALUES "
      "(?,?,?)",
      {t("02"), t("日化"), t("0")});
  // The daily sales below use items 1 to 4 and the out-batches items 1 and 2, so fewer than four
  // items would leave those rows without their master record.
  const int kItems = 20;
  for (int e = 1; e <= kItems; ++e) {
    char no[16];
    // Item 7 becomes 690000000007. The later loops build their item numbers with the same format,
    // which is what ties their rows to these.
    std::snprintf(no, sizeof no, "6900000%05d", e);
    // Odd items go to class 01 and even ones to 02. The three prices are drawn independently, so a
    // sale price may lie below the base price.
    f.row(
        "INSERT INTO t_base_entry_message (c_entry_no, c_entry_name, c_entry_subno, "
        "c_entry_subname, c_entry_clsno, c_dw_no, c_entry_size, price, c_base_price, "
        "c_sale_price, c_buy_tax, c_sale_tax, c_supplier_ly_type) VALUES "
        "(?,?,?,?,?,?,?,?,?,?,?,?,?)",
        {t(no), t("商品" + std::to_string(e)), t("SP" + std::to_string(e)), t(""),
         t(e % 2 ? "01" : "02"), t("个"), t("500g"), n(rng.amount(5, 50)), n(rng.amount(3, 30)),
         n(rng.amount(6, 60)), n(0.17), n(0.17), t("0")});
  }

  const char* pay_sql =
      "INSERT INTO t_base_pay_message (c_pay_way, c_pay_name, c_pay_tag, rate, c_default_sum) "
      "VALUES (?,?,?,?,?)";
  f.row(pay_sql, {t("RMB"), t("人民币"), t("6"), n(1), n(0)});
  f.row(pay_sql, {t("CHQ"), t("支票"), t("6"), n(1), n(0)});
  f.row(pay_sql, {t("USD"), t("美元"), t("6"), n(6.83), n(0)});
  f.row(pay_sql, {t("F1"), t("进场费"), t("4"), n(1), n(500)});
  f.row(pay_sql, {t("F2"), t("促销费"), t("4"), n(1), n(200)});

  const char* code_sql =
      "INSERT INTO t_base_base_code (c_typeno, c_code_id, c_code_name) VALUES (?,?,?)";
  f.row(code_sql, {t("IN"), t("01"), t("销售收入")});
  f.row(code_sql, {t("IN"), t("02"), t("其他收入")});
  f.row(code_sql, {t("IN"), t("03"), t("办公费用")});

  const char* setup_sql =
      "INSERT INTO t_system_setup (c_system_var_id, c_system_var_value) VALUES (?,?)";
  f.row(setup_sql, {t("vk_dx_zhiyou_pd"), t("0")});
  f.row(setup_sql, {t("ioflow_date"), t("2009-01-01")});
  f.row(setup_sql, {t("external_acc"), t("30")});
  f.row(setup_sql, {t("internal_acc"), t("30")});
  f.row(setup_sql, {t("supname_addother"), t("1")});

  const char* bill_sql =
      "INSERT INTO t_system_bill_setup (c_bill_id, c_bill_name, c_bill_type, w_code, parm) "
      "VALUES (?,?,?,?,?)";
  f.row(bill_sql, {t("PI"), t("采购入库单"), t("1"), t("w_stock_bill_pi"), t("PI")});
  f.row(bill_sql, {t("RO"), t("采购退货单"), t("1"), t("w_stock_bill_ro"), t("RO")});
  f.row(bill_sql, {t("PD"), t("盘点单"), t("2"), t("w_stock_bill_pd"), t("PD")});
  f.row(bill_sql, {t("SO"), t("销售出库单"), t("2"), t(""), t("")});

  const char* order_sql =
      "INSERT INTO t_price_bill_master (c_bill_no, c_convert_no, c_approve_tag, c_order_mood, "
      "c_valid_date, c_pay_date, c_operation_date, c_branch_no, c_d_c_branch_no, c_other1, "
      "c_operation_id) VALUES (?,?,?,?,?,?,?,?,?,?,?)";
  f.row(order_sql,
        {t("PO000000000001"), t("PO"), t("1"), t("0"), t("2030-12-31 00:00:00"),
         t("2009-02-01 00:00:00"), t("2009-01-05 00:00:00"), t("01"), t("00"), t("0"), t("0001")});
  // Unlike the order before it, this one has no pay date, so the data holds a null in that column
  // too.
  f.row(order_sql, {t("YH000000000001"), t("YH"), t("1"), t("1"), t("2030-12-31 00:00:00"), null(),
                    t("2009-01-06 00:00:00"), t("01"), t("00"), t("1"), t("0001")});

  // Volume data: open ledger items of the suppliers and customers.
  const char* seq_sql =
      "INSERT INTO t_finance_recpay_seq (c_receipt_no, c_supplierclient_no, c_branch_no, "
      "c_pay_type, c_sale_way, c_acc_date, c_should_sum, c_should_sum2, c_already_sum, "
      "c_already_sum2) VALUES (?,?,?,?,?,?,?,?,?,?)";
  const char* kinds[] = {"PI", "RO", "SO", "RI"};
  const std::int64_t ledger = 1000 * scale;
  // Testing ok() ends the loop at the first failure; without it the remaining rounds would still
  // draw and format values for inserts that are skipped.
  for (std::int64_t r = 0; r < ledger && f.ok(); ++r) {
    // Draws from the first nine entries only, which leaves out "special" at the end of the table.
    // A partner added to the table needs this bound, and its place in the order, looked at again.
    const Partner& p = kPartners[rng.below(9)];
    // Customers alternate between RI on even and SO on odd rows without a draw; suppliers draw PI
    // or RO.
    const char* kind = p.tag[0] == 'C' ? (r % 2 ? "SO" : "RI") : kinds[rng.below(2)];
    // Volume numbers start with 9 after the branch: the hand-written rows of
    // the windows' roads use the low numbers, and a document number names
    // one ledger item only.
    char receipt[32];
    // A supplier's PI in the first row (r = 0) gives PI009000000001. The branch digits follow the
    // same r % 3 test as the branch column below, so the two must change together.
    std::snprintf(receipt, sizeof receipt, "%s%s9%09lld", kind, r % 3 ? "01" : "00",
                  static_cast<long long>(r + 1));
    double should = rng.amount(10, 20000);
    // About one item in four is settled in full; the rest have nothing paid yet.
    double already = rng.below(4) == 0 ? should : 0.0;
    // The sign is -1 for customers and 1 for suppliers. The day falls anywhere in 2009, from
    // offset 0, January 1, to offset 364, December 31.
    f.row(seq_sql, {t(receipt), t(p.no), t(r % 3 ? "01" : "00"), i(p.tag[0] == 'C' ? -1 : 1),
                    t(p.sale_way), t(day_text(rng.below(365))), n(should), n(0), n(already), n(0)});
  }

  // Daily sales of the consignment and joint-operation suppliers, at 00:00:00.
  const char* day_sql =
      "INSERT INTO t_da_jxc_daysum (c_entry_no, c_operation_date, c_branch_no, c_so_qty, "
      "c_pos_qty, ri_qty, c_so_sum, c_pos_sum, ri_amt, c_supplier_c_in_price, "
      "c_supplier_ly_rate, c_main_sup, item_c_supplier_tag, c_dx_tag, c_other1, "
      "c_entry_counter) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)";
  const std::int64_t days = 30 * scale;
  // Consecutive days from 2009-01-01, four rows a day: scale 1 gives 30 days and 120 rows, and a
  // larger scale reaches further into the calendar.
  for (std::int64_t d = 0; d < days && f.ok(); ++d) {
    std::string day = day_text(static_cast<int>(d));
    for (int e = 1; e <= 4; ++e) {
      char no[16];
      std::snprintf(no, sizeof no, "6900000%05d", e);
      // Items 1 and 2 belong to supplier S003 with tag D, items 3 and 4 to S005 with tag C, a rate
      // of 0.2 and counter G001. The tags match the sale ways of these suppliers in kPartners.
      bool joint = e > 2;
      // Kept in a variable because the quantity and its sum must come from one draw: 8 pieces give
      // 8 * 12.5 = 100.
      double qty = rng.below(20);
      f.row(day_sql,
            {t(no), t(day), t("01"), n(qty), n(rng.below(5)), n(0), n(qty * 12.5),
             n(rng.amount(0, 100)), n(0), n(8.8), n(joint ? 0.2 : 0), t(joint ? "S005" : "S003"),
             t(joint ? "C" : "D"), t("0"), t(""), t(joint ? "G001" : "")});
    }
  }

  // Out-batches of the consignment supplier (stored at 00:00:00, so a batch
  // of the period's last day counts) and internal ledger items of branches.
  const char* batch_sql =
      "INSERT INTO t_stock_batch_out (c_seq_no, c_supplierclient_no, c_branch_no, c_convert_no, "
      "in_c_convert_no, c_receipt_no, c_batch_no, c_operation_date, in_c_operation_date, "
      "c_entry_no, c_out_qty, c_out_price, c_out_sum, c_in_price, c_dx_qty, c_al_qty, "
      "c_sale_way, c_paid_tag) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)";
  for (std::int64_t b = 1; b <= 50 * scale && f.ok(); ++b) {
    // The base already has ten digits, so batch 1 gets the key 1000000001, receipt SO011000000001
    // and batch number PI011000000001.
    const long long number = kVolumeNumberBase + b;
    char receipt[32], batch[32], no[16];
    std::snprintf(receipt, sizeof receipt, "SO01%010lld", number);
    std::snprintf(batch, sizeof batch, "PI01%010lld", number);
    // Odd batches take item 2 and even ones item 1, the two items whose daily sales also name
    // S003.
    std::snprintf(no, sizeof no, "6900000%05d", static_cast<int>(1 + b % 2));
    // From 1 to 10, so no batch goes out with a zero quantity.
    double qty = 1 + rng.below(10);
    // The incoming date is the first day of the data, so it is never later than the drawn outgoing
    // date.
    f.row(batch_sql, {i(number), t("S003"), t("01"), t("SO"), t("PI"), t(receipt), t(batch),
                      t(day_text(rng.below(365))), t(day_text(0)), t(no), n(qty), n(12.5),
                      n(qty * 12.5), n(8.8), n(0), n(0), t("D"), t("0")});
  }
  const char* internal_sql =
      "INSERT INTO t_finance_internal_seq (c_receipt_no, c_supplierclient_no, c_pay_type, "
      "c_should_sum, c_already_sum, c_operation_date, c_convert_no, c_currency_no, c_other3) "
      "VALUES (?,?,?,?,?,?,?,?,?)";
  // A fixed 20 rows, whatever the scale.
  for (int r = 1; r <= 20 && f.ok(); ++r) {
    char receipt[16];
    // Odd rows belong to branch 01 and even ones to 03, in the number as in the column below: row
    // 2 is DO030000000002. These 14 characters and the terminator fit the 16 bytes.
    std::snprintf(receipt, sizeof receipt, "DO%02d%010d", r % 2 ? 1 : 3, r);
    // Every third row has the sign -1, the others 1.
    f.row(internal_sql,
          {t(receipt), t(r % 2 ? "01" : "03"), i(r % 3 ? 1 : -1), n(rng.amount(100, 5000)), n(0),
           t(day_text(rng.below(365))), t("DO"), t("RMB"), t("")});
  }

  // Commits when every insert succeeded; otherwise rolls all of them back and returns the first
  // failure, so a partly filled database is not kept.
  return f.finish();
}

}  // namespace fin::host::sql
