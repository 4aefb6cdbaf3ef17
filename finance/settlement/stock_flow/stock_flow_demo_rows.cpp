// Demo rows the stock-flow settlement bills share; see stock_flow_demo_rows.h.
#include "finance/settlement/stock_flow/stock_flow_demo_rows.h"

#include <string>

namespace fin::settlement {

namespace {

using host::sql::demo::n;
using host::sql::demo::null;
using host::sql::demo::t;

struct Item {
  const char* no;
  const char* name;
  double sale_tax;
  double buy_tax;    // < -1.5 for null
  const char* mode;  // c_supplier_ly_type, nullptr for null
};

// Between them the items cover share mode "0", mode "1" and a null mode, and sales tax both zero
// and 0.25. The movements below name these numbers, so a changed number must be changed there too.
const Item kItems[] = {
    {"6910000000001", "扣率毛巾", 0.25, 0.25, "0"},
    {"6910000000002", "计件雨伞", 0, 0, "1"},
    {"6910000000003", "散装糖果", 0.25, -2, nullptr},
    {"6910000000004", "免税图书", 0, -1, "0"},
};

// The fields stand in reading order, not in the order of the INSERT, which picks them by name.
// `kind` goes to c_convert_no and `supplier` to c_supplierclient_no. A nullptr `paid` is stored as
// null, which is a different case from "0" and has its own rows.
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

}  // namespace

// Writes the items, then the movements that name them, then the daily close. No row's outcome is
// looked at on the way; the status comes from finish() alone, so that call has to stay last.
long fill_stock_flow_demo_rows(host::sql::Transaction& tx) {
  host::sql::DemoRows f(tx);
  for (const Item& i : kItems) {
    // The sub-number is "Z" and what follows the first ten characters of the item number:
    // "6910000000001" gives "Z001". The pointer is moved without a length check, so an item number
    // must have at least ten characters.
    f.row(
        "INSERT INTO t_base_entry_message (c_entry_no, c_entry_name, c_entry_subno, c_sale_tax, "
        "c_buy_tax, c_supplier_ly_type) VALUES (?,?,?,?,?,?)",
        {t(i.no), t(i.name), t(std::string("Z") + (i.no + 10)), n(i.sale_tax),
         i.buy_tax < -1.5 ? null() : n(i.buy_tax), i.mode ? t(i.mode) : null()});
  }
  for (const Move& m : kMoves) {
    // The eleven values follow the column list, not the order of Move's fields; a column added to
    // the list needs its value at the same place.
    f.row(
        "INSERT INTO t_stock_seq (c_entry_no, c_operation_date, c_branch_no, c_rec_al_qty, "
        "c_supplier_ly_rate, c_bill_sum, c_convert_no, c_sale_way, db_no, c_supplierclient_no, "
        "c_supplier_paid) VALUES (?,?,?,?,?,?,?,?,?,?,?)",
        {t(m.item), t(m.at), t(m.branch), n(m.qty), n(m.rate), n(m.sum), t(m.kind), t(m.sale_way),
         t(m.db_no), t(m.supplier), m.paid ? t(m.paid) : null()});
  }
  // This date fixes where the demo period ends. The movements at 2026-12-09 23:59:59 and
  // 2026-12-10 00:00:00 lie on either side of that bound, so moving the date means moving those
  // rows as well.
  f.setting("ioflow_date", "2026-12-10");
  return f.finish();
}

namespace stock_flow_demo {

// `k` starts one below `first` and is raised at the top of the loop, so the first supplier gets
// exactly `first`. Numbers stay distinct over several calls only if their ranges don't overlap:
// three suppliers from 1 use 1 to 3, so the next call must start at 4 or later.
void add_suppliers(host::sql::DemoRows& f, std::span<const Supplier> suppliers, int first) {
  int k = first - 1;
  for (const Supplier& s : suppliers) {
    ++k;
    // An odd number gets a zip code, an even one two blanks, which is neither null nor empty text.
    // A minimum of 0 is stored as zero; only a negative one becomes null. The sale way and
    // settling branch are null when their pointers are.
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
}

// Inserts one header covering October 2026, the month in which the movements for the stored bills
// lie. The table name is joined into the SQL text because a placeholder can't stand for a table;
// all values are bound.
void add_bill(host::sql::DemoRows& f, const Bill& b, bool from_daily_summaries) {
  // Wrapped in a string so that the text is compared, not the pointers. An approved bill gets its
  // approver, its work date and a settle date one day after it was made; any other tag leaves the
  // first two null and the settle date equal to the operation date.
  const bool approved = std::string(b.approve) == "1";
  // c_num2 and c_get_sum_sub1 are opposites: a bill from daily summaries has null and 0, the other
  // kind 0 and null. The twenty values must keep the order of the column list.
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
         from_daily_summaries ? null() : n(0),
         n(b.taxsum),
         n(b.noc_taxsum),
         n(b.withtax),
         n(0),
         from_daily_summaries ? n(0) : null(),
         n(b.sub)});
  // The earlier window zeroes its other two deductions too, which only the
  // joint-operation table has.
  if (from_daily_summaries) {
    // Finds the row by its bill number, so it has to come after the insert; run earlier it would
    // match nothing and leave both columns untouched.
    f.row(std::string("UPDATE ") + b.table +
              " SET c_get_sum_sub2 = 0, c_get_sum_sub3 = 0 WHERE c_bill_no = ?",
          {t(b.no)});
  }
}

// Each line names its own table, but the rate and share columns are given once for the whole call.
// Lines passed together must therefore go to tables that have both of these columns.
void add_lines(host::sql::DemoRows& f, std::span<const Line> lines, const char* rate_column,
               const char* share_column) {
  for (const Line& l : lines) {
    // `at` must be a bare day, since midnight is appended: "2026-10-05" becomes "2026-10-05
    // 00:00:00". The amount is bound twice, so c_sale_amount and c_ac_amount start out equal. A
    // tax of 0 is kept as zero, and only a negative one is stored as null.
    f.row(std::string("INSERT INTO ") + l.table +
              " (c_bill_no, c_operation_date, c_entry_no, c_branch_no, c_sale_qty, c_sale_amount, "
              "c_ac_amount, " +
              rate_column + ", " + share_column + ", tax) VALUES (?,?,?,?,?,?,?,?,?,?)",
          {t(l.bill), t(std::string(l.at) + " 00:00:00"), t(l.item), t(l.branch), n(l.qty),
           n(l.amount), n(l.amount), n(l.rate), n(l.share), l.tax < 0 ? null() : n(l.tax)});
  }
}

}  // namespace stock_flow_demo

}  // namespace fin::settlement
