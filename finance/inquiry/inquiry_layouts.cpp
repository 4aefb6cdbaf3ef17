// The inquiries' result lists; see inquiry_layouts.h.
//
// Payables and receivables share the ledger t_finance_recpay_seq; an item
// belongs to the payables when its partner is a supplier (tag "S") and to
// the receivables when it is a customer (tag "C"). Internal accounts live in
// t_finance_internal_seq, the partner code being a branch. Settled amounts
// come from the approved settlement bills' allocation lines
// (t_finance_recpay_detail) under their masters: purchase settlements for
// suppliers, receipt masters of kind "RP" for customers and "ZP" for
// branches.
#include "finance/inquiry/inquiry_layouts.h"

#include <algorithm>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "finance/host/dw/layout.h"
#include "finance/host/framework/layout_columns.h"
#include "finance/host/framework/ledger_sql.h"

namespace fin::inquiry {

namespace {

using host::at_amount_places;
using host::customer_item_open_sql;
using host::internal_item_open_sql;
using host::supplier_item_open_sql;
using host::dw::ColType;
using host::dw::ColumnDef;
using host::dw::LayoutBuilder;

host::LayoutFamily& family() {
  static host::LayoutFamily f;
  return f;
}

// The columns a page shows, left to right, each with its heading.
using Grid = std::vector<std::pair<std::string, std::string>>;

// The bills' money format: what an inquiry shows of an amount, on screen
// and on paper.
constexpr const char* kMoney = "#,##0.00";

// A page as the bookkeeper reads it: the grid's columns under their
// headings; every other column is held, not shown. Every figure a page shows
// is an amount, in the money format.
void add(const LayoutBuilder& b, const Grid& grid) {
  host::dw::LayoutDef def = b.build();
  host::dw::show_as_grid(def, grid);
  for (ColumnDef& c : def.columns) {
    if (c.visible && c.type == ColType::Decimal) c.format = kMoney;
  }
  family().add(std::move(def));
}

// The summary band of a page whose amounts run one way (what fell due, what
// is settled, what stays open, what was paid): each named column totalled
// under itself as c_total_<column without its c_>. A page that mixes both
// directions of the internal ledger has no band: its sum would net what is
// owed to the head office against what it owes.
void totals(LayoutBuilder& b, std::initializer_list<const char*> columns) {
  for (std::string_view c : columns) {
    b.compute("c_total_" + std::string(c.substr(2)), "sum(" + std::string(c) + " for all)",
              host::dw::ComputeBand::Summary, kMoney);
  }
  b.summary_text("t_total", "合   计：");
}

// The items' totals: what fell due, what of it is settled, what stays open.
void item_totals(LayoutBuilder& b) { totals(b, {"c_should_sum", "c_already_sum", "c_not_paid"}); }

ColumnDef typed(std::string_view table, std::string_view column, std::string name = {}) {
  return host::schema_column(table, column, std::move(name));
}

// An amount the SELECT computes (differences, totals): decimal(4).
ColumnDef amount(std::string name) {
  ColumnDef c = host::dw::dec_col(std::move(name), 4);
  c.source = c.name;
  return c;
}

// Codes shown by what they mean: the branch by its code and name (as the
// purchase lines show it), the payment way, the operator and the bill kind
// by their names in the host's lists.
ColumnDef branch_code(ColumnDef c) {
  return host::shown_through(std::move(c), "dw_base_branch_ds_message", "no_name", "c_branch_no");
}
ColumnDef pay_way(ColumnDef c) {
  return host::shown_through(std::move(c), "dw_base_payway_ds_message", "c_pay_name", "c_pay_way");
}
ColumnDef operator_id(ColumnDef c) {
  return host::shown_through(std::move(c), "dw_system_oper", "c_operation_name", "c_operation_id");
}
ColumnDef bill_kind(ColumnDef c) {
  return host::shown_through(std::move(c), "sa_d_sheetno_all", "c_bill_name", "c_bill_id");
}

// The words of each kind of party. Payables read as the purchase
// settlement's lines, receivables as the customer settlement's, internal
// accounts as the internal receipt's; a settlement's own number is set
// apart from the item's.
struct Words {
  const char* party;
  const char* party_name;
  const char* due;
  const char* settled;
  const char* open;
  const char* paid;         // a settlement's amount
  const char* paid_native;  // the same in native currency ("" not shown)
  const char* pay_way;
};
constexpr Words kPayables{"供应商",   "供应商名称", "应付金额", "已付金额",
                          "未付金额", "实付金额",   "",         "付款方式"};
constexpr Words kReceivables{"客户", "客户名称",       "应收",           "已收",
                             "未收", "实收金额(原币)", "实收金额(本币)", "收款方式"};
constexpr Words kInternalWords{"分店", "分店名称",       "应收金额",       "已收金额",
                               "未收", "实收金额(原币)", "实收金额(本币)", "收款方式"};

// The direction of an internal item: booked at head office it is owed to
// the head office, at a branch owed by it.
ColumnDef direction(ColumnDef c) {
  c.edit = host::dw::EditStyle::CodeTable;
  c.code_table = {{"应收款", "1"}, {"应付款", "-1"}};
  return c;
}

constexpr const char* kSeq = "t_finance_recpay_seq";
constexpr const char* kInternal = "t_finance_internal_seq";
constexpr const char* kPartner = "t_base_suppliercust_message";
constexpr const char* kBranch = "t_base_branch_message";
constexpr const char* kLines = "t_finance_recpay_detail";

// ---- pieces of the statements

// Ledger items of one kind of partner, with the partner's name.
std::string ledger_from(const char* tag) {
  return std::string(
             " FROM t_finance_recpay_seq s JOIN t_base_suppliercust_message p ON "
             "p.c_supplierclient_no = s.c_supplierclient_no AND "
             "p.c_supplierclient_tag = '") +
         tag + "'";
}

constexpr const char* kInternalFrom =
    " FROM t_finance_internal_seq s LEFT JOIN t_base_branch_message b ON "
    "b.c_branch_no = s.c_supplierclient_no";

// A supplier's item is settled by two amounts together; a customer's carries
// two pairs (due and settled) that are settled each on its own. The amounts
// shown count a missing amount as 0; which items are open is the bills' own
// test (ledger_sql.h), so an inquiry lists the items a bill would take.
std::string sup_not_paid() {
  return at_amount_places(
      "coalesce(s.c_should_sum, 0) - coalesce(s.c_already_sum, 0) - "
      "coalesce(s.c_already_sum2, 0)");
}
std::string cust_not_paid() {
  return at_amount_places("coalesce(s.c_should_sum, 0) - coalesce(s.c_already_sum, 0)");
}
std::string cust_not_paid2() {
  return at_amount_places("coalesce(s.c_should_sum2, 0) - coalesce(s.c_already_sum2, 0)");
}
// The internal ledger's amounts are the customer's first pair.
std::string internal_not_paid() { return cust_not_paid(); }

constexpr const char* kAccPeriod = " AND s.c_acc_date >= :as_from AND s.c_acc_date <= :as_to";

// Approved settlement bills whose approval falls in the period, joined to
// their allocation lines (d); `master` is aliased m, `partner` is its party
// column and `names` joins the party's name.
std::string settled_from(const char* master, const char* partner, const char* kind,
                         const char* names) {
  std::string s = std::string(" FROM ") + master +
                  " m JOIN t_finance_recpay_detail d ON d.c_bill_no = m.c_bill_no" + names +
                  " WHERE m.c_approve_tag = '1' AND m." + partner +
                  " LIKE :as_party AND m.c_work_date >= :as_from AND m.c_work_date <= :as_to";
  if (*kind) s += std::string(" AND m.c_convert_no = '") + kind + "'";
  return s;
}

constexpr const char* kSupNames =
    " LEFT JOIN t_base_suppliercust_message p ON p.c_supplierclient_no = m.c_supplier_no";
constexpr const char* kCustNames =
    " LEFT JOIN t_base_suppliercust_message p ON p.c_supplierclient_no = m.c_supplierclient_no";
// An internal receipt keeps its counterpart branch in c_branch_no.
constexpr const char* kBranchNames =
    " LEFT JOIN t_base_branch_message b ON b.c_branch_no = m.c_branch_no";

// The ledger items of a party: each with its number, its branch or kind
// (`middle`) and its date, what is due, settled and still open.
Grid items_grid(const Words& w, const char* name_column, Grid::value_type middle,
                Grid::value_type date) {
  return {{"c_supplierclient_no", w.party},
          {name_column, w.party_name},
          {"c_receipt_no", "单号"},
          std::move(middle),
          std::move(date),
          {"c_should_sum", w.due},
          {"c_already_sum", w.settled},
          {"c_not_paid", w.open}};
}

// One row per party: what is due, settled and still open.
Grid totals_grid(const Words& w, const char* name_column) {
  return {{"c_supplierclient_no", w.party},
          {name_column, w.party_name},
          {"c_should_sum", w.due},
          {"c_already_sum", w.settled},
          {"c_not_paid", w.open}};
}

// The dealings of a party both ways, its items (what fell due) and the
// settlements approved (what was paid), each row with its branch or its
// direction (`middle`).
Grid history_grid(const Words& w, const char* name_column, Grid::value_type middle) {
  return {{"c_supplierclient_no", w.party},
          {name_column, w.party_name},
          {"c_receipt_no", "单号"},
          std::move(middle),
          {"c_oper_date", "日期"},
          {"c_should_sum", w.due},
          {"c_paid_sum", w.paid}};
}

void period_party_args(LayoutBuilder& b) {
  b.arg("as_from", ColType::Datetime)
      .arg("as_to", ColType::Datetime)
      .arg("as_party", ColType::Char);
}

void party_period_args(LayoutBuilder& b) {
  b.arg("as_party", ColType::Char)
      .arg("as_from", ColType::Datetime)
      .arg("as_to", ColType::Datetime);
}

// The settled lines of one kind of settlement bill, oldest approval first.
void settled_lines(const char* name, const char* master, const char* partner, const char* kind,
                   const char* names, const char* name_col, ColumnDef party_name, const Words& w) {
  const std::string name_column = party_name.name;
  LayoutBuilder b(name);
  period_party_args(b);
  b.select(std::string("SELECT m.c_bill_no, m.") + partner + ", " + name_col +
           ", m.c_work_date, d.c_receipt_no, d.c_discount, d.c_bill_sum, d.c_bill_sum_native, "
           "m.c_pay_way" +
           settled_from(master, partner, kind, names) +
           " ORDER BY m.c_work_date, m.c_bill_no, d.c_seq_id");
  b.column(typed(master, "c_bill_no"))
      .column(typed(master, partner, "c_supplierclient_no"))
      .column(std::move(party_name))
      .column(typed(master, "c_work_date"))
      .column(typed(kLines, "c_receipt_no"))
      .column(typed(kLines, "c_discount"))
      .column(typed(kLines, "c_bill_sum"))
      .column(typed(kLines, "c_bill_sum_native"))
      .column(pay_way(typed(master, "c_pay_way")));
  // The discount factor is held, as on the bills' lines.
  Grid grid{{"c_bill_no", "单据号"},     {"c_supplierclient_no", w.party},
            {name_column, w.party_name}, {"c_work_date", "审核日期"},
            {"c_receipt_no", "单号"},    {"c_bill_sum", w.paid}};
  if (*w.paid_native) {
    grid.emplace_back("c_bill_sum_native", w.paid_native);
    totals(b, {"c_bill_sum", "c_bill_sum_native"});
  } else {
    totals(b, {"c_bill_sum"});
  }
  grid.emplace_back("c_pay_way", w.pay_way);
  add(b, grid);
}

// ---- payables

void payables() {
  const std::string from = ledger_from("S");
  const std::string party = " WHERE s.c_supplierclient_no LIKE :as_party";
  const char* gx = "t_finance_recpay_gx_master";
  auto item_columns = [](LayoutBuilder& b) {
    b.column(typed(kSeq, "c_supplierclient_no"))
        .column(typed(kPartner, "c_supplier_name"))
        .column(typed(kSeq, "c_receipt_no"))
        .column(branch_code(typed(kSeq, "c_branch_no")))
        .column(typed(kSeq, "c_acc_date"))
        .column(typed(kSeq, "c_should_sum"))
        .column(typed(kSeq, "c_already_sum"))
        .column(typed(kSeq, "c_already_sum2"))
        .column(amount("c_not_paid"));
  };
  const std::string item_select =
      std::string(
          "SELECT s.c_supplierclient_no, p.c_supplier_name, s.c_receipt_no, "
          "s.c_branch_no, s.c_acc_date, s.c_should_sum, s.c_already_sum, s.c_already_sum2, ") +
      sup_not_paid();
  // The second settled amount is held, as on the purchase lines; the
  // unpaid amount takes it in.
  const Grid item_grid =
      items_grid(kPayables, "c_supplier_name", {"c_branch_no", "机构"}, {"c_acc_date", "应结日期"});
  const std::string order = " ORDER BY s.c_supplierclient_no, s.c_acc_date, s.c_receipt_no";
  {
    // Open items falling due in the period, one group per supplier: the rows
    // come sorted by supplier; the group's trailer totals what stays open of
    // the rows shown, so it follows a filter or sort set after the query.
    LayoutBuilder b("dw_finance_due_expire2");
    period_party_args(b);
    b.select(item_select + from + party + kAccPeriod + " AND " + supplier_item_open_sql("s.") +
             order);
    item_columns(b);
    b.group({"c_supplierclient_no"});
    b.group_compute("c_group_not_paid", "sum(c_not_paid for group 1)", 1,
                    host::dw::ComputeBand::GroupTrailer, kMoney);
    item_totals(b);
    add(b, item_grid);
  }
  {
    // Per supplier: what fell due in the period, what of it is settled, the rest.
    LayoutBuilder b("dw_finance_supplier_payable_summary");
    party_period_args(b);
    b.select(std::string("SELECT s.c_supplierclient_no, max(p.c_supplier_name), "
                         "dsum(s.c_should_sum), dsum(coalesce(s.c_already_sum, 0) + "
                         "coalesce(s.c_already_sum2, 0)), dsum(") +
             sup_not_paid() + ")" + from + party + kAccPeriod +
             " GROUP BY s.c_supplierclient_no ORDER BY s.c_supplierclient_no");
    b.column(typed(kSeq, "c_supplierclient_no"))
        .column(typed(kPartner, "c_supplier_name"))
        .column(typed(kSeq, "c_should_sum"))
        .column(typed(kSeq, "c_already_sum"))
        .column(amount("c_not_paid"));
    item_totals(b);
    add(b, totals_grid(kPayables, "c_supplier_name"));
  }
  {
    // Every item that fell due in the period, settled or not.
    LayoutBuilder b("dw_finance_supplier_payable_detail");
    party_period_args(b);
    b.select(item_select + from + party + kAccPeriod + order);
    item_columns(b);
    item_totals(b);
    add(b, item_grid);
  }
  {
    // Dealings both ways: the items of the period and the settlement bills
    // approved in it (the bill's number in c_receipt_no, so that either row
    // opens its own bill).
    LayoutBuilder b("dw_finance_supplier_recpay_detail");
    period_party_args(b);
    b.select(std::string("SELECT s.c_supplierclient_no, p.c_supplier_name, s.c_receipt_no, "
                         "s.c_branch_no, s.c_acc_date AS c_oper_date, s.c_should_sum, "
                         "0 AS c_paid_sum") +
             from + party + kAccPeriod +
             " UNION ALL SELECT m.c_supplier_no, max(p.c_supplier_name), m.c_bill_no, "
             "m.c_branch_no, m.c_work_date, 0, dsum(d.c_bill_sum)" +
             settled_from(gx, "c_supplier_no", "", kSupNames) +
             " GROUP BY m.c_bill_no ORDER BY 1, 5, 3");
    b.column(typed(kSeq, "c_supplierclient_no"))
        .column(typed(kPartner, "c_supplier_name"))
        .column(typed(kSeq, "c_receipt_no"))
        .column(branch_code(typed(kSeq, "c_branch_no")))
        .column(typed(kSeq, "c_acc_date", "c_oper_date"))
        .column(typed(kSeq, "c_should_sum"))
        .column(amount("c_paid_sum"));
    totals(b, {"c_should_sum", "c_paid_sum"});
    add(b, history_grid(kPayables, "c_supplier_name", {"c_branch_no", "机构"}));
  }
  settled_lines("dw_finance_supplier_paid_detail_search", gx, "c_supplier_no", "", kSupNames,
                "p.c_supplier_name", typed(kPartner, "c_supplier_name"), kPayables);
}

// ---- receivables

void receivables() {
  const std::string from = ledger_from("C");
  const std::string open = customer_item_open_sql("s.");
  const char* rp = "t_finance_recpay_master";
  auto item_columns = [](LayoutBuilder& b) {
    b.column(typed(kSeq, "c_supplierclient_no"))
        .column(typed(kPartner, "c_supplier_name"))
        .column(typed(kSeq, "c_receipt_no"))
        .column(branch_code(typed(kSeq, "c_branch_no")))
        .column(typed(kSeq, "c_acc_date"))
        .column(typed(kSeq, "c_should_sum"))
        .column(typed(kSeq, "c_already_sum"))
        .column(amount("c_not_paid"))
        .column(typed(kSeq, "c_should_sum2"))
        .column(typed(kSeq, "c_already_sum2"))
        .column(amount("c_not_paid2"));
  };
  const std::string item_select =
      std::string(
          "SELECT s.c_supplierclient_no, p.c_supplier_name, s.c_receipt_no, "
          "s.c_branch_no, s.c_acc_date, s.c_should_sum, s.c_already_sum, ") +
      cust_not_paid() + ", s.c_should_sum2, s.c_already_sum2, " + cust_not_paid2();
  // The second amounts are held, as on the customer settlement's lines.
  Grid item_grid = items_grid(kReceivables, "c_supplier_name", {"c_branch_no", "机构"},
                              {"c_acc_date", "应结日期"});
  const std::string order = " ORDER BY s.c_supplierclient_no, s.c_acc_date, s.c_receipt_no";
  {
    // Open items due by now; the query form does not narrow them.
    LayoutBuilder b("dw_finance_due_expire_rp");
    b.select(item_select + from + " WHERE s.c_acc_date <= host_now() AND " + open + order);
    item_columns(b);
    item_totals(b);
    add(b, item_grid);
  }
  {
    // Per customer: the open items' amounts.
    LayoutBuilder b("dw_finance_client_receivable_summary");
    b.arg("as_party", ColType::Char);
    b.select(std::string("SELECT s.c_supplierclient_no, max(p.c_supplier_name), "
                         "dsum(s.c_should_sum), dsum(s.c_already_sum), dsum(") +
             cust_not_paid() + "), dsum(" + cust_not_paid2() + ")" + from +
             " WHERE s.c_supplierclient_no LIKE :as_party AND " + open +
             " GROUP BY s.c_supplierclient_no ORDER BY s.c_supplierclient_no");
    b.column(typed(kSeq, "c_supplierclient_no"))
        .column(typed(kPartner, "c_supplier_name"))
        .column(typed(kSeq, "c_should_sum"))
        .column(typed(kSeq, "c_already_sum"))
        .column(amount("c_not_paid"))
        .column(amount("c_not_paid2"));
    item_totals(b);
    add(b, totals_grid(kReceivables, "c_supplier_name"));
  }
  {
    // The open items, narrowed by the order man who made the sale.
    LayoutBuilder b("dw_finance_client_receivable_detail");
    b.arg("as_party", ColType::Char).arg("as_order_man", ColType::Char);
    b.select(item_select + ", s.c_order_man" + from +
             " WHERE s.c_supplierclient_no LIKE :as_party AND coalesce(s.c_order_man, '') LIKE "
             ":as_order_man AND " +
             open + order);
    item_columns(b);
    b.column(operator_id(typed(kSeq, "c_order_man")));
    item_grid.emplace_back("c_order_man", "经手人");
    item_totals(b);
    add(b, item_grid);
  }
  {
    LayoutBuilder b("dw_finance_client_recpay_detail");
    period_party_args(b);
    b.select(std::string("SELECT s.c_supplierclient_no, p.c_supplier_name, s.c_receipt_no, "
                         "s.c_branch_no, s.c_acc_date AS c_oper_date, s.c_should_sum, "
                         "0 AS c_paid_sum") +
             from + " WHERE s.c_supplierclient_no LIKE :as_party" + kAccPeriod +
             " UNION ALL SELECT m.c_supplierclient_no, max(p.c_supplier_name), m.c_bill_no, "
             "m.c_branch_no, m.c_work_date, 0, dsum(d.c_bill_sum)" +
             settled_from(rp, "c_supplierclient_no", "RP", kCustNames) +
             " GROUP BY m.c_bill_no ORDER BY 1, 5, 3");
    b.column(typed(kSeq, "c_supplierclient_no"))
        .column(typed(kPartner, "c_supplier_name"))
        .column(typed(kSeq, "c_receipt_no"))
        .column(branch_code(typed(kSeq, "c_branch_no")))
        .column(typed(kSeq, "c_acc_date", "c_oper_date"))
        .column(typed(kSeq, "c_should_sum"))
        .column(amount("c_paid_sum"));
    totals(b, {"c_should_sum", "c_paid_sum"});
    add(b, history_grid(kReceivables, "c_supplier_name", {"c_branch_no", "机构"}));
  }
  {
    // Each customer's credit line against what is still open on its items.
    LayoutBuilder b("dw_finance_client_credit_line");
    b.arg("as_party", ColType::Char);
    const std::string open_sum = std::string("coalesce((SELECT dsum(") + cust_not_paid() +
                                 ") FROM t_finance_recpay_seq s WHERE s.c_supplierclient_no = "
                                 "c.c_supplierclient_no), 0)";
    b.select("SELECT c.c_supplierclient_no, c.c_supplier_name, c.c_supplier_sum, " + open_sum +
             ", c.c_supplier_sum - " + open_sum +
             " FROM t_base_suppliercust_message c WHERE c.c_supplierclient_tag = 'C' AND "
             "c.c_supplierclient_no LIKE :as_party ORDER BY c.c_supplierclient_no");
    b.column(typed(kPartner, "c_supplierclient_no"))
        .column(typed(kPartner, "c_supplier_name"))
        .column(typed(kPartner, "c_supplier_sum"))
        .column(amount("c_not_paid"))
        .column(amount("c_credit_left"));
    totals(b, {"c_not_paid"});
    add(b, {{"c_supplierclient_no", kReceivables.party},
            {"c_supplier_name", kReceivables.party_name},
            {"c_supplier_sum", "信誉额度"},
            {"c_not_paid", kReceivables.open},
            {"c_credit_left", "可用额度"}});
  }
  settled_lines("dw_finance_client_rece_detail_search", rp, "c_supplierclient_no", "RP", kCustNames,
                "p.c_supplier_name", typed(kPartner, "c_supplier_name"), kReceivables);
}

// ---- internal accounts (the internal receipt settles items of kind 1)

void internal_accounts() {
  const char* rp = "t_finance_recpay_master";
  const std::string open = " " + internal_item_open_sql("s.");
  const std::string item_select =
      std::string(
          "SELECT s.c_supplierclient_no, b.c_branch_name, s.c_receipt_no, "
          "s.c_convert_no, s.c_operation_date, s.c_should_sum, s.c_already_sum, ") +
      internal_not_paid();
  auto item_columns = [](LayoutBuilder& b) {
    b.column(typed(kInternal, "c_supplierclient_no"))
        .column(typed(kBranch, "c_branch_name"))
        .column(typed(kInternal, "c_receipt_no"))
        .column(bill_kind(typed(kInternal, "c_convert_no")))
        .column(typed(kInternal, "c_operation_date"))
        .column(typed(kInternal, "c_should_sum"))
        .column(typed(kInternal, "c_already_sum"))
        .column(amount("c_not_paid"));
  };
  const Grid item_grid = items_grid(kInternalWords, "c_branch_name", {"c_convert_no", "单据类型"},
                                    {"c_operation_date", "日期"});
  const std::string order = " ORDER BY s.c_supplierclient_no, s.c_operation_date, s.c_receipt_no";
  {
    LayoutBuilder b("dw_finance_due_expire_zp");
    b.select(item_select + kInternalFrom + " WHERE s.c_operation_date <= host_now() AND" + open +
             order);
    item_columns(b);
    item_totals(b);
    add(b, item_grid);
  }
  {
    LayoutBuilder b("dw_finance_zp_receivable_summary");
    b.arg("as_party", ColType::Char);
    b.select(std::string("SELECT s.c_supplierclient_no, max(b.c_branch_name), "
                         "dsum(s.c_should_sum), dsum(s.c_already_sum), dsum(") +
             internal_not_paid() + ")" + kInternalFrom +
             " WHERE s.c_supplierclient_no LIKE :as_party AND" + open +
             " GROUP BY s.c_supplierclient_no ORDER BY s.c_supplierclient_no");
    b.column(typed(kInternal, "c_supplierclient_no"))
        .column(typed(kBranch, "c_branch_name"))
        .column(typed(kInternal, "c_should_sum"))
        .column(typed(kInternal, "c_already_sum"))
        .column(amount("c_not_paid"));
    item_totals(b);
    add(b, totals_grid(kInternalWords, "c_branch_name"));
  }
  {
    LayoutBuilder b("dw_finance_zp_receivable_detail");
    b.arg("as_party", ColType::Char);
    b.select(item_select + kInternalFrom + " WHERE s.c_supplierclient_no LIKE :as_party AND" +
             open + order);
    item_columns(b);
    item_totals(b);
    add(b, item_grid);
  }
  {
    // Items of every kind booked in the period, and the receipts approved in
    // it. Both directions: no totals.
    LayoutBuilder b("dw_finance_zp_recpay_detail");
    period_party_args(b);
    b.select(std::string("SELECT s.c_supplierclient_no, b.c_branch_name, s.c_receipt_no, "
                         "s.c_pay_type, s.c_operation_date AS c_oper_date, s.c_should_sum, "
                         "0 AS c_paid_sum") +
             kInternalFrom +
             " WHERE s.c_supplierclient_no LIKE :as_party AND s.c_operation_date >= :as_from "
             "AND s.c_operation_date <= :as_to"
             " UNION ALL SELECT m.c_branch_no, max(b.c_branch_name), m.c_bill_no, "
             "NULL, m.c_work_date, 0, dsum(d.c_bill_sum)" +
             settled_from(rp, "c_branch_no", "ZP", kBranchNames) +
             " GROUP BY m.c_bill_no ORDER BY 1, 5, 3");
    b.column(typed(kInternal, "c_supplierclient_no"))
        .column(typed(kBranch, "c_branch_name"))
        .column(typed(kInternal, "c_receipt_no"))
        .column(direction(typed(kInternal, "c_pay_type")))
        .column(typed(kInternal, "c_operation_date", "c_oper_date"))
        .column(typed(kInternal, "c_should_sum"))
        .column(amount("c_paid_sum"));
    add(b, history_grid(kInternalWords, "c_branch_name", {"c_pay_type", "方向"}));
  }
  settled_lines("dw_finance_zp_rece_detail_search", rp, "c_branch_no", "ZP", kBranchNames,
                "b.c_branch_name", typed(kBranch, "c_branch_name"), kInternalWords);
}

}  // namespace

void register_inquiry_layouts() {
  payables();
  receivables();
  internal_accounts();
}

std::vector<std::string> inquiry_layout_names() { return family().names(); }

}  // namespace fin::inquiry
