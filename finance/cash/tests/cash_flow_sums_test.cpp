// The cash-flow pages' sums per account and per category, each case on its
// own small set of bills: which bills count (approval, period, branch, kind),
// how a transfer books its two sides, and what a null amount does.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "finance/cash/analysis/w_finance_cash_summary.h"
#include "finance/cash/cash_demo_rows.h"
#include "finance/cash/cash_record.h"
#include "finance/testing/window_session.h"

namespace fin::cash {
namespace {

using test_support::WindowSession;

// A bill of the case: number, kind, paying and receiving account, branch,
// approval tag, approval time, amount ("null" for none).
struct Bill {
  const char* no;
  const char* kind;
  const char* account;
  const char* to_account;
  const char* branch;
  const char* tag;
  const char* approved;
  const char* sum;
};

struct Line {
  const char* bill;
  const char* code;
  const char* sum;
};

std::string literal(const char* v) {
  return v == nullptr ? std::string("null") : "'" + std::string(v) + "'";
}

class CashFlowSumsTest : public WindowSession {
 protected:
  CashFlowSumsTest()
      : WindowSession("cash_flow_sums", &fill_cash_demo_rows, &register_cash_summary_window) {}

  // Accounts 101, 102 and 201 of branch 01, 301 of branch 02; no bill.
  void SetUp() override {
    WindowSession::SetUp();
    sql("delete from t_finance_cash_detail");
    sql("delete from t_finance_cash_master");
    sql("delete from t_finance_cash_account_message");
    sql("insert into t_finance_cash_account_message (c_account_no, c_account_name, c_branch_no) "
        "values ('101', '甲', '01'), ('102', '乙', '01'), ('201', '丙', '01'), "
        "('301', '丁', '02')");
    w = &open<w_finance_cash_summary>("w_finance_cash_summary");
    w->dw_where->setitem(1, "bdate", *host::dw::CellDateTime::parse("2026-12-01 00:00:00"));
    w->dw_where->setitem(1, "edate", *host::dw::CellDateTime::parse("2026-12-31 23:59:59"));
  }

  void bills(const std::vector<Bill>& list, const std::vector<Line>& lines = {}) {
    sql("delete from t_finance_cash_detail");
    sql("delete from t_finance_cash_master");
    for (const Bill& b : list) {
      sql("insert into t_finance_cash_master (c_bill_no, c_convert_no, c_account_no, "
          "c_d_account_no, c_branch_no, c_approve_tag, c_work_date, c_bill_sum) values (" +
          literal(b.no) + ", " + literal(b.kind) + ", " + literal(b.account) + ", " +
          literal(b.to_account) + ", " + literal(b.branch) + ", " + literal(b.tag) + ", " +
          literal(b.approved) + ", " + b.sum + ")");
    }
    for (const Line& l : lines) {
      sql("insert into t_finance_cash_detail (c_bill_no, c_fee_code, c_fee_sum) values (" +
          literal(l.bill) + ", " + literal(l.code) + ", " + l.sum + ")");
    }
  }

  // The page's rows as "code income expense", one after another.
  std::string page(const host::DwControl& dw, const char* code) {
    std::string out;
    for (long r = 1; r <= dw.dw().rowcount(); ++r) {
      if (!out.empty()) out += " | ";
      out += cell(dw, r, code) + " " + cell(dw, r, "c_ai_sum") + " " + cell(dw, r, "c_ao_sum");
    }
    return out;
  }

  w_finance_cash_summary* w = nullptr;
};

TEST_F(CashFlowSumsTest, AccountPageSumsTheApprovedBillsOfThePeriod) {
  const char* in = "2026-12-10 10:00:00";
  struct Case {
    const char* id;
    const char* prefix;
    std::vector<Bill> bills;
    const char* rows;
  } cases[] = {
      {"income and expense",
       "",
       {{"AI1", "AI", "101", nullptr, "01", "1", in, "100"},
        {"AO1", "AO", "101", nullptr, "01", "1", in, "30"}},
       "101 100 30 | 102 0 0 | 201 0 0"},
      {"a transfer between listed accounts",
       "",
       {{"AZ1", "AZ", "101", "102", "01", "1", in, "50"}},
       "101 0 50 | 102 50 0 | 201 0 0"},
      {"a transfer from an account not listed still pays in",
       "",
       {{"AZ1", "AZ", "301", "102", "01", "1", in, "50"}},
       "101 0 0 | 102 50 0 | 201 0 0"},
      {"a transfer to an account outside the prefix pays out only",
       "10",
       {{"AZ1", "AZ", "101", "201", "01", "1", in, "50"}},
       "101 0 50 | 102 0 0"},
      {"approval and period decide",
       "",
       {{"AI1", "AI", "101", nullptr, "01", "0", in, "1"},
        {"AI2", "AI", "101", nullptr, "01", nullptr, in, "2"},
        {"AI3", "AI", "101", nullptr, "01", "1", "2026-11-30 23:59:59", "4"},
        {"AI4", "AI", "101", nullptr, "01", "1", "2026-12-01 00:00:00", "8"},
        {"AI5", "AI", "101", nullptr, "01", "1", "2026-12-31 23:59:59", "16"},
        {"AI6", "AI", "101", nullptr, "01", "1", "2027-01-01 00:00:00", "32"}},
       "101 24 0 | 102 0 0 | 201 0 0"},
      {"branch ALL counts, another branch does not",
       "",
       {{"AI1", "AI", "101", nullptr, "ALL", "1", in, "5"},
        {"AI2", "AI", "101", nullptr, "02", "1", in, "7"}},
       "101 5 0 | 102 0 0 | 201 0 0"},
      {"another kind adds nothing",
       "",
       {{"AX1", "AX", "101", "102", "01", "1", in, "9"}},
       "101 0 0 | 102 0 0 | 201 0 0"},
      {"a null amount leaves the account's income null",
       "",
       {{"AI1", "AI", "101", nullptr, "01", "1", in, "null"},
        {"AI2", "AI", "101", nullptr, "01", "1", in, "10"},
        {"AO1", "AO", "101", nullptr, "01", "1", in, "3"}},
       "101 null 3 | 102 0 0 | 201 0 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    bills(c.bills);
    w->dw_where->setitem(1, "c_account_no", host::dw::Item(std::string(c.prefix)));
    w->trigger_event("ue_query");
    EXPECT_EQ(page(*w->dw_1, "c_account_no"), c.rows);
  }
  EXPECT_TRUE(messages().empty());
}

// Amounts that come with more places than the sum columns keep (a view
// that works them out, so no column's places round them as they are read)
// are added as the cells keep them: each addition rounded half away from
// zero to four places. Two incomes of 0.00005 make 0.0001, then 0.00015,
// which the cell keeps as 0.0002; rounding the total once would show 0.0001.
TEST_F(CashFlowSumsTest, AccountPageKeepsEveryAdditionAtTheColumnsPlaces) {
  const char* in = "2026-12-10 10:00:00";
  bills({{"AI1", "AI", "101", nullptr, "01", "1", in, "0.5"},
         {"AI2", "AI", "101", nullptr, "01", "1", in, "0.5"},
         {"AO1", "AO", "102", nullptr, "01", "1", in, "1"}});
  sql("ALTER TABLE t_finance_cash_master RENAME TO t_cash_master_kept");
  sql("CREATE VIEW t_finance_cash_master AS SELECT c_bill_no, c_account_no, c_d_account_no, "
      "c_convert_no, c_branch_no, c_approve_tag, c_work_date, c_bill_sum / 10000.0 AS c_bill_sum "
      "FROM t_cash_master_kept");
  w->trigger_event("ue_query");
  EXPECT_EQ(page(*w->dw_1, "c_account_no"), "101 0.0002 0 | 102 0 0.0001 | 201 0 0");
  EXPECT_TRUE(messages().empty());
}

// A bill whose amount is no number fails the reading as a fetch into a
// decimal does: the database's words are shown and what the bills before
// it added stays; nothing after it is added.
TEST_F(CashFlowSumsTest, AccountPageStopsAtAnAmountThatIsNoNumber) {
  const char* in = "2026-12-10 10:00:00";
  bills({{"AI1", "AI", "101", nullptr, "01", "1", in, "100"},
         {"AO1", "AO", "102", nullptr, "01", "1", in, "'abc'"},
         {"AI2", "AI", "102", nullptr, "01", "1", in, "5"}});
  w->trigger_event("ue_query");
  EXPECT_EQ(page(*w->dw_1, "c_account_no"), "101 100 0 | 102 0 0 | 201 0 0");
  const std::vector<std::string> shown = messages();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_TRUE(shown[0].starts_with("错误代码：-1\n\n错误信息：")) << shown[0];
}

TEST_F(CashFlowSumsTest, CategoryPageSumsTheLinesOfApprovedIncomeAndExpenseBills) {
  // The demo's categories of type "IN": 01, 02, 03 and 04.
  const char* in = "2026-12-10 10:00:00";
  struct Case {
    const char* id;
    std::vector<Bill> bills;
    std::vector<Line> lines;
    const char* rows;
  } cases[] = {
      {"lines by category and kind, any branch or account",
       {{"AI1", "AI", "101", nullptr, "01", "1", in, "100"},
        {"AO1", "AO", "301", nullptr, "02", "1", in, "25"}},
       {{"AI1", "01", "60"}, {"AI1", "02", "40"}, {"AO1", "01", "25"}},
       "01 60 25 | 02 40 0 | 03 0 0 | 04 0 0"},
      {"transfers, unknown codes, unapproved and late bills add nothing",
       {{"AZ1", "AZ", "101", "102", "01", "1", in, "50"},
        {"AI1", "AI", "101", nullptr, "01", "1", in, "9"},
        {"AI2", "AI", "101", nullptr, "01", "0", in, "9"},
        {"AI3", "AI", "101", nullptr, "01", "1", "2027-01-01 00:00:00", "9"}},
       {{"AZ1", "01", "50"}, {"AI1", "09", "9"}, {"AI2", "01", "9"}, {"AI3", "01", "9"}},
       "01 0 0 | 02 0 0 | 03 0 0 | 04 0 0"},
      {"the line's amount counts, not the bill's; a null line amount stays null",
       {{"AO1", "AO", "101", nullptr, "01", "1", in, "999"}},
       {{"AO1", "03", "null"}, {"AO1", "03", "5"}, {"AO1", "04", "7"}},
       "01 0 0 | 02 0 0 | 03 0 null | 04 0 7"},
  };
  w->tab_1->selecttab(3);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    bills(c.bills, c.lines);
    w->trigger_event("ue_query");
    EXPECT_EQ(page(*w->dw_3, "c_fee_code"), c.rows);
  }
  EXPECT_TRUE(messages().empty());
}

}  // namespace
}  // namespace fin::cash
