// The comparison of what the two sides of a path saved: rows read by value,
// the identity left out, and the first difference named; and the kept texts
// the raw sides hold their rows in.
#include "finance/bench/saved_rows.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "finance/bench/bench_db.h"
#include "finance/bench/raw_sqlite.h"

namespace fin::bench {
namespace {

// Plays both sides of a comparison against one table. The first side's rows are written and
// window_done is called, then the table is emptied, the other side's rows are written and raw_done
// compares. The order matters: both sides use the same table, so the first rows must be taken
// before the delete. Equal rows leave done() true, while a difference makes raw_done throw and
// done() stay false. The last test covers FixedText on its own.
TEST(SavedCheckTest, SameRowsPassWhateverTheirIdentityAndStorageClass) {
  BenchDatabase db("saved-rows-test");
  sqlite3* raw = open_raw_connection(db.path());
  const char* window_line =
      "insert into t_finance_recpay_detail (c_receipt_no, c_bill_no, c_discount, c_bill_sum) "
      "values ('RO01', 'CP01', 1, '100.5')";
  ASSERT_TRUE(exec(raw, window_line));
  SavedCheck check({"t_finance_recpay_detail"});
  check.window_done(raw);
  ASSERT_TRUE(exec(raw, "delete from t_finance_recpay_detail"));
  // The raw side's line: another identity, the numbers bound as reals.
  ASSERT_TRUE(exec(raw,
                   "insert into t_finance_recpay_detail (c_receipt_no, c_bill_no, c_discount, "
                   "c_bill_sum) values ('RO01', 'CP01', 1.0, 100.5)"));
  EXPECT_NO_THROW(check.raw_done(raw, "path"));
  EXPECT_TRUE(check.done());
  close_raw_connection(raw);
}

TEST(SavedCheckTest, ADifferentValueOrAMissingRowNamesTheTableAndTheLine) {
  struct Case {
    const char* raw_rows;
    const char* expected;  // a part of the message
  };
  // Each case is compared with a window row whose sum is 100. "select 1" runs without error but
  // writes nothing, so the raw side is left with no rows.
  const Case cases[] = {
      {"insert into t_finance_recpay_detail (c_receipt_no, c_bill_no, c_bill_sum) values "
       "('RO01', 'CP01', 0)",
       "c_bill_sum=0.0000"},
      {"insert into t_finance_recpay_detail (c_receipt_no, c_bill_no, c_bill_sum) values "
       "('RO01', 'CP01', null)",
       "c_bill_sum=null"},
      {"select 1", "1 rows from the window, 0 from the raw side"},
  };
  for (const Case& c : cases) {
    BenchDatabase db("saved-rows-test");
    sqlite3* raw = open_raw_connection(db.path());
    ASSERT_TRUE(exec(raw,
                     "insert into t_finance_recpay_detail (c_receipt_no, c_bill_no, c_bill_sum) "
                     "values ('RO01', 'CP01', 100)"));
    SavedCheck check({"t_finance_recpay_detail"});
    check.window_done(raw);
    ASSERT_TRUE(exec(raw, "delete from t_finance_recpay_detail"));
    ASSERT_TRUE(exec(raw, c.raw_rows));
    try {
      check.raw_done(raw, "purchase bill");
      // Reached only if raw_done did not throw; the failure is recorded and the remaining cases
      // still run.
      ADD_FAILURE() << c.raw_rows << ": no difference found";
    } catch (const std::runtime_error& e) {
      const std::string what = e.what();
      EXPECT_NE(what.find("purchase bill: t_finance_recpay_detail"), std::string::npos) << what;
      EXPECT_NE(what.find(c.expected), std::string::npos) << what;
      // The window's own value must be named in every case, the missing row included; 100 is
      // written with four places.
      EXPECT_NE(what.find("c_bill_sum=100.0000"), std::string::npos) << what;
    }
    EXPECT_FALSE(check.done());
    close_raw_connection(raw);
  }
}

TEST(FixedTextTest, HoldsATextWholeOrNotAtAll) {
  FixedText<4> t;
  EXPECT_TRUE(t.is_null());
  EXPECT_TRUE(t.assign("RO01"));
  EXPECT_EQ(t.view(), "RO01");
  // Five characters do not fit in four. The text is refused rather than cut to "RO01", and the
  // earlier text is dropped too.
  EXPECT_FALSE(t.assign("RO012"));
  EXPECT_TRUE(t.is_null());
  EXPECT_EQ(t.view(), "");
  // An empty text is a value and not null, although view() gives "" for both.
  EXPECT_TRUE(t.assign(""));
  EXPECT_FALSE(t.is_null());
}

}  // namespace
}  // namespace fin::bench
