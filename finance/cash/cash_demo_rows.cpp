// Demo rows of the cash windows; see cash_demo_rows.h.
#include "finance/cash/cash_demo_rows.h"

#include "finance/host/sql/demo_rows.h"

namespace fin::cash {

namespace {

using host::sql::demo::n;
using host::sql::demo::null;
using host::sql::demo::t;

// Fills the database with fixed cash data for trying out and testing the windows. Two constant
// tables hold the bills and their lines, joined by bill number, and fill_cash_demo_rows inserts
// them after the accounts, codes, rights and bill types they go with. All inserts go through one
// DemoRows object, whose finish() comes last and gives the result. The tests rely on exact
// numbers, dates and amounts, so a changed row can break them.
struct Bill {
  const char* no;
  const char* kind;
  const char* account;
  // Set on the AZ rows only; income and expense bills have a single account.
  const char* to_account;
  const char* branch;
  // "1" goes together with a work_date in every row. Waiting bills have "0", except
  // AZ012612080001, which has null.
  const char* approve;
  // The date that places a bill in or out of the period: 2026-11-14 00:00:00 is just inside,
  // 2026-11-13 23:59:59 just outside.
  const char* work_date;
  const char* made;
  const char* counterpart;
  // Must equal the total of the bill's entries in kLines, as 150 = 100 + 50 for AI012612010001;
  // nothing here computes it.
  double sum;
};

// One detail row. Transfers have a single line with a null code, and its sum repeats the bill's
// amount.
struct Line {
  const char* bill;
  const char* code;
  double sum;
};

// The analysis proposes 2026-11-14 00:00:00 to 2026-12-15 23:59:59.9 on
// 2026-12-14; branch "01" lists the accounts 01, 010, 0123, A002 and A003.
const Bill kBills[] = {
    {"AI012612010001", "AI", "01", nullptr, "01", "1", "2026-12-01 10:00:00", "2026-12-01 09:00:00",
     "S001", 150},
    {"AI012612020001", "AI", "010", nullptr, "01", "0", nullptr, "2026-12-02 09:00:00", nullptr,
     80},
    {"AO012612030001", "AO", "01", nullptr, "01", "1", "2026-12-03 09:30:00", "2026-12-03 09:00:00",
     "S002", 30},
    {"AO012612040001", "AO", "01", nullptr, "01", "0", nullptr, "2026-12-04 09:00:00", nullptr, 60},
    {"AI022612050001", "AI", "02", nullptr, "02", "1", "2026-12-05 11:00:00", "2026-12-05 09:00:00",
     "C001", 200},
    {"AI012611140001", "AI", "0123", nullptr, "01", "1", "2026-11-14 00:00:00",
     "2026-11-13 16:00:00", nullptr, 20},
    {"AO002612150001", "AO", "0123", nullptr, "ALL", "1", "2026-12-15 23:59:59",
     "2026-12-10 09:00:00", nullptr, 15},
    {"AI012611130001", "AI", "01", nullptr, "01", "1", "2026-11-13 23:59:59", "2026-11-13 09:00:00",
     nullptr, 1000},
    {"AI012612160001", "AI", "01", nullptr, "01", "1", "2026-12-16 00:00:00", "2026-12-11 09:00:00",
     nullptr, 2000},
    {"AZ012612060001", "AZ", "01", "010", "01", "1", "2026-12-06 10:00:00", "2026-12-06 09:00:00",
     nullptr, 50},
    {"AZ012612070001", "AZ", "02", "01", "01", "1", "2026-12-07 10:00:00", "2026-12-07 09:00:00",
     nullptr, 40},
    {"AZ012612080001", "AZ", "01", "0123", "01", nullptr, nullptr, "2026-12-08 09:00:00", nullptr,
     25},
};

// The waiting income and expense bills each hold an amount and a zero line:
// approving asks about the zero line, drops it and approves the bill.
const Line kLines[] = {
    {"AI012612010001", "01", 100},   {"AI012612010001", "02", 50},
    {"AI012612020001", "01", 80},    {"AI012612020001", "02", 0},
    {"AO012612030001", "03", 30},    {"AO012612040001", "03", 60},
    {"AO012612040001", "03", 0},     {"AI022612050001", "01", 200},
    {"AI012611140001", "02", 20},    {"AO002612150001", "04", 15},
    {"AI012611130001", "01", 1000},  {"AI012612160001", "01", 2000},
    {"AZ012612060001", nullptr, 50}, {"AZ012612070001", nullptr, 40},
    {"AZ012612080001", nullptr, 25},
};

}  // namespace

// Values are bound by position, so each list must keep the order of the columns named in its
// statement.
long fill_cash_demo_rows(host::sql::Transaction& tx) {
  host::sql::DemoRows f(tx);

  const char* account_sql =
      "INSERT INTO t_finance_cash_account_message (c_account_no, c_account_name, c_branch_no, "
      "memo) VALUES (?,?,?,?)";
  f.row(account_sql, {t("A001"), t("总部现金"), t("00"), t("")});
  f.row(account_sql, {t("A002"), t("一分店现金"), t("01"), t("")});
  f.row(account_sql, {t("A003"), t("公用账户"), t("ALL"), t("")});
  // Shares its name with A002, so only the code tells the two accounts apart.
  f.row(account_sql, {t("01"), t("一分店现金"), t("01"), t("收银台")});
  f.row(account_sql, {t("010"), t("一分店备用金"), t("01"), t("")});
  f.row(account_sql, {t("0123"), t("公共备用金"), t("ALL"), t("")});
  // The accounts test expects exactly two accounts in branch 02, this one and 020; another one
  // would break its count.
  f.row(account_sql, {t("02"), t("二分店现金"), t("02"), t("")});
  f.row(account_sql, {t("020"), t("二分店备用金"), t("02"), t("")});

  const char* code_sql =
      "INSERT INTO t_base_base_code (c_typeno, c_code_id, c_code_name) VALUES (?,?,?)";
  f.row(code_sql, {t("IN"), t("04"), t("差旅费用")});
  // Has a type other than IN, so the category lookup in dw_2_itemchanged never finds it.
  f.row(code_sql, {t("ZZ"), t("09"), t("非收支代码")});

  f.row(
      "INSERT INTO t_base_suppliercust_message (c_supplierclient_no, c_supplierclient_tag, "
      "c_supplier_name, c_display_tag) VALUES (?,?,?,?)",
      {t("C009"), t("C"), t("停用客户"), t("0")});

  // Gets no grant below, unlike operator 0012.
  f.row("INSERT INTO t_system_oper (c_operation_id, c_operation_name) VALUES (?,?)",
        {t("0003"), t("王出纳")});
  // These names are the same texts as the window titles and the bill names in the setup rows
  // below; change them together.
  for (const char* bill : {"现金收入单", "现金支出单", "现金转帐单"}) {
    f.grant("0012", bill, "2");
  }
  // The accountant keeps the cash accounts; the cashiers only browse them.
  f.grant("0012", "现金帐户", "1");

  const char* setup_sql =
      "INSERT INTO t_system_bill_setup (c_bill_id, c_bill_name, c_bill_type, w_code, parm) "
      "VALUES (?,?,?,?,?)";
  f.row(setup_sql, {t("AI"), t("现金收入单"), t("3"), t("w_finance_bill_ai"), t("AI/现金")});
  f.row(setup_sql, {t("AO"), t("现金支出单"), t("3"), t("w_finance_bill_ao"), t("AO")});
  f.row(setup_sql, {t("AZ"), t("现金转帐单"), t("3"), t("w_finance_bill_az"), null()});

  // The approver depends on work_date: AI012612010001 has a date and gets 0001, while
  // AI012612020001 has none and gets null.
  for (const Bill& b : kBills) {
    f.row(
        "INSERT INTO t_finance_cash_master (c_bill_no, c_account_no, c_d_account_no, "
        "c_convert_no, c_branch_no, c_order_man, c_pay_way, c_approve_tag, c_bill_sum, "
        "c_operation_id, c_affirm_man, c_operation_date, c_work_date, memo, memo2, c_com_tag, "
        "c_supplierclient_no) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
        {t(b.no), t(b.account), t(b.to_account), t(b.kind), t(b.branch), t("0012"), t("RMB"),
         t(b.approve), n(b.sum), t("0012"), b.work_date ? t("0001") : null(), t(b.made),
         t(b.work_date), t(""), t(""), t("0"), t(b.counterpart)});
  }
  // c_seq_id is left out because the table declares it as an identity column, which the database
  // numbers itself.
  for (const Line& l : kLines) {
    f.row(
        "INSERT INTO t_finance_cash_detail (c_bill_no, c_fee_code, c_fee_sum, memo) VALUES "
        "(?,?,?,?)",
        {t(l.bill), t(l.code), n(l.sum), t("")});
  }
  // Has to stay the last step, after every row has been queued or inserted, since its result
  // stands for the whole fill.
  return f.finish();
}

}  // namespace fin::cash
