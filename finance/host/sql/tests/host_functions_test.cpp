// The collation and SQL functions, exercised through SQL on a real database
// so that registration, argument handling and SQLite's use of them are all
// covered.
#include <gtest/gtest.h>

#include "finance/host/sql/tests/sql_test_util.h"

namespace fin::host::sql::testing {
namespace {

class HostFunctions : public SchemaDb {};

TEST_F(HostFunctions, HosttextComparesCaseAndTrailingBlankInsensitively) {
  exec(
      "INSERT INTO t_base_suppliercust_message (c_supplierclient_no, c_supplier_name) "
      "VALUES ('ABC', 'x'), ('abd', 'y'), ('C001', 'z'), ('供应商', 'w')");
  struct Case {
    const char* code;
    const char* found;  // nullptr: no row
  } cases[] = {{"abc ", "ABC"},    {"aBc", "ABC"},         {"C001 ", "C001"},
               {" C001", nullptr}, {"供应商  ", "供应商"}, {"ab", nullptr}};
  for (const Case& c : cases) {
    Row row{T("kept")};
    long rc = tx.select_into(
        "SELECT c_supplierclient_no FROM t_base_suppliercust_message WHERE c_supplierclient_no = ?",
        {T(c.code)}, row);
    if (c.found) {
      EXPECT_EQ(rc, 0) << c.code;
      EXPECT_EQ(row[0], T(c.found)) << c.code;
    } else {
      EXPECT_EQ(rc, 100) << c.code;
    }
  }
  // Order ignores case; the key refuses a code that differs only in case or
  // trailing blanks, as the dialect's key does.
  ResultSet rs;
  ASSERT_EQ(tx.query("SELECT c_supplierclient_no FROM t_base_suppliercust_message "
                     "ORDER BY c_supplierclient_no",
                     {}, rs),
            0);
  ASSERT_EQ(rs.rows.size(), 4u);
  EXPECT_EQ(rs.rows[0][0], T("ABC"));
  EXPECT_EQ(rs.rows[1][0], T("abd"));
  EXPECT_EQ(tx.execute("INSERT INTO t_base_suppliercust_message (c_supplierclient_no) "
                       "VALUES ('c001  ')"),
            -1);
  // LIKE keeps SQLite's ASCII case-insensitivity.
  EXPECT_EQ(value("SELECT count(*) FROM t_base_suppliercust_message "
                  "WHERE c_supplierclient_no LIKE 'ab%'"),
            I(2));
}

TEST_F(HostFunctions, ScalarFunctions) {
  struct Case {
    const char* expr;
    SqlValue expected;  // ignored when fails
    bool fails;
  } cases[] = {
      // dt(): canonical datetime text; date-only means midnight; fractions go.
      {"dt('2009-09-30')", T("2009-09-30 00:00:00"), false},
      {"dt('2009-09-30 23:59:59.999')", T("2009-09-30 23:59:59"), false},
      {"dt('2009-09-30 08:05')", T("2009-09-30 08:05:00"), false},
      {"dt('20090930')", T("2009-09-30 00:00:00"), false},
      {"dt('2008-02-29')", T("2008-02-29 00:00:00"), false},
      {"dt('2009-9-3 8:05:07')", T("2009-09-03 08:05:07"), false},
      {"dt('2009/09/30')", T("2009-09-30 00:00:00"), false},
      {"dt('2009-09-30 24:00:00')", {}, true},
      {"dt('2009-09-30 10:00:00x')", {}, true},
      {"dt('2009-09-30-')", {}, true},
      {"dt('2009-02-29')", {}, true},
      {"dt('next week')", {}, true},
      {"dt(NULL)", {}, false},
      // host_div_round0(): exact quotient, half away from zero; NULL on 0.
      {"host_div_round0(3000, 5000)", I(1), false},
      {"host_div_round0(2500, 5000)", I(1), false},
      {"host_div_round0(2499, 5000)", I(0), false},
      {"host_div_round0(-2500, 5000)", I(-1), false},
      {"host_div_round0(0.3, 0.2)", I(2), false},  // 1.5 exactly, not 1.4999…
      {"host_div_round0(1.05, 0.1)", I(11), false},
      {"host_div_round0(7, 0)", {}, false},
      {"host_div_round0(NULL, 5)", {}, false},
      {"ifnull(host_div_round0(7, 0), 10000)", I(10000), false},
      {"host_div_round0('x', 5)", {}, true},
      {"host_div_round0(5.5e-17, 1)", I(0), false},  // binary noise, not a failure
      {"host_div_round0(123456789012.5, 1)", I(123456789013), false},
      // host_num(): the dialect's text-to-number conversion.
      {"host_num('')", I(0), false},
      {"host_num('  ')", I(0), false},
      {"host_num(' 12 ')", I(12), false},
      {"host_num('-1.5')", R(-1.5), false},
      {"host_num(3)", I(3), false},
      {"host_num(NULL)", {}, false},
      {"host_num('A')", {}, true},
      {"host_num('1e3')", {}, true},
      // host_dec(): a value as a decimal column of that many places reads
      // it (15 significant digits, then half away from zero); never fails.
      {"host_dec(10, 4)", T("10"), false},
      {"host_dec(0.1 + 0.2, 4)", T("0.3"), false},
      {"host_dec(10.00004, 4)", T("10"), false},
      {"host_dec(10.00005, 4)", T("10.0001"), false},
      {"host_dec(0.00015, 4)", T("0.0002"), false},  // the double lies just below
      {"host_dec(-0.00005, 4)", T("-0.0001"), false},
      {"host_dec(99999999999.9999, 4)", T("99999999999.9999"), false},
      {"host_dec(2.5, 0)", T("3"), false},
      {"host_dec(' 10.0000 ', 4)", T("10"), false},
      {"host_dec('abc', 4)", {}, false},
      {"host_dec(NULL, 4)", {}, false},
      // A stored double below every place kept is a zero, however small
      // its exponent; one past the digits kept, or a text of such an
      // exponent, is no number a column reads.
      {"host_dec(1e-60, 4)", T("0"), false},
      {"host_dec(-1e-300, 4)", T("0"), false},
      {"host_dec('1e-99999999', 4)", {}, false},
      {"host_dec(4.94065645841247e-324, 4)", T("0"), false},
      {"host_dec(1e300, 4)", {}, false},
      // host_dec_eq(): whether two values read alike at that many places;
      // 0 where either is no number, null for a null.
      {"host_dec_eq(0.1 + 0.2, 0.3, 4)", I(1), false},
      {"host_dec_eq(10.00004, 10, 4)", I(1), false},
      {"host_dec_eq(10.00005, 10, 4)", I(0), false},
      {"host_dec_eq(10.00005, '10.0001', 4)", I(1), false},
      {"host_dec_eq(2.5, 3, 0)", I(1), false},
      {"host_dec_eq(1e-60, 0, 4)", I(1), false},
      {"host_dec_eq(1e-300, 0.0, 4)", I(1), false},
      {"host_dec_eq(1.23456, 1.2346, 4)", I(1), false},
      {"host_dec_eq(1.23444, 1.2345, 4)", I(0), false},
      {"host_dec_eq('abc', 0, 4)", I(0), false},
      {"host_dec_eq(x'00', 0, 4)", I(0), false},
      {"host_dec_eq(1e300, 1e300, 4)", I(0), false},
      {"host_dec_eq(NULL, 0, 4)", {}, false},
      // host_dt() and host_date(): dt()'s canonical text, or its day; null
      // for what is no date.
      {"host_dt('2020-01-02')", T("2020-01-02 00:00:00"), false},
      {"host_dt('2020/1/2 8:05')", T("2020-01-02 08:05:00"), false},
      {"host_dt('2020-01-02 08:05:07.250')", T("2020-01-02 08:05:07"), false},
      {"host_dt('next week')", {}, false},
      {"host_dt(20200102)", {}, false},
      {"host_dt(NULL)", {}, false},
      {"host_date('2020-01-02 08:05:07')", T("2020-01-02"), false},
      {"host_date('2020-02-30')", {}, false},
  };
  for (const Case& c : cases) {
    Row row{T("kept")};
    long rc = tx.select_into(std::string("SELECT ") + c.expr, {}, row);
    if (c.fails) {
      EXPECT_EQ(rc, -1) << c.expr;
      EXPECT_EQ(row[0], T("kept")) << c.expr;
    } else {
      ASSERT_EQ(rc, 0) << c.expr << ": " << tx.sqlerrtext();
      EXPECT_EQ(row[0], c.expected) << c.expr << " gave " << row[0].to_text();
    }
  }
}

TEST_F(HostFunctions, HostNowReadsTheServerClock) {
  tx.set_server_clock([] { return std::string("2010-03-05 14:20:00"); });
  EXPECT_EQ(value("SELECT host_now()"), T("2010-03-05 14:20:00"));
  EXPECT_EQ(tx.server_now(), "2010-03-05 14:20:00");
}

TEST_F(HostFunctions, DsumAddsStoredDecimalsExactly) {
  for (int k = 0; k < 10; ++k)
    exec("INSERT INTO t_host_demo_detail (c_bill_no, c_bill_sum) VALUES ('B1', 0.1)");
  exec("INSERT INTO t_host_demo_detail (c_bill_no, c_bill_sum) VALUES ('B1', NULL)");
  exec("INSERT INTO t_host_demo_detail (c_bill_no, c_bill_sum) VALUES ('B2', -12.3456)");
  // Ten doubles of 0.1 add up to 0.9999999999999999 in binary.
  EXPECT_NE(value("SELECT sum(c_bill_sum) FROM t_host_demo_detail WHERE c_bill_no = 'B1'"), R(1.0));
  EXPECT_EQ(value("SELECT dsum(c_bill_sum) FROM t_host_demo_detail WHERE c_bill_no = 'B1'"),
            T("1"));
  EXPECT_EQ(value("SELECT dsum(c_bill_sum) FROM t_host_demo_detail WHERE c_bill_no = 'B2'"),
            T("-12.3456"));
  EXPECT_EQ(value("SELECT dsum(c_bill_sum) FROM t_host_demo_detail WHERE c_bill_no = 'none'"),
            SqlValue());
}

TEST_F(HostFunctions, DateOnlyBoundMeansMidnight) {
  exec(
      "INSERT INTO t_da_jxc_daysum (c_entry_no, c_operation_date, c_main_sup) VALUES "
      "('E1', '2009-09-30 00:00:00', 'S1'), ('E2', '2009-09-30 10:00:00', 'S1'), "
      "('E3', '2009-09-29 23:59:59', 'S1')");
  ResultSet rs;
  ASSERT_EQ(tx.query("SELECT c_entry_no FROM t_da_jxc_daysum WHERE c_operation_date <= "
                     "dt(:to) ORDER BY c_entry_no",
                     {T("2009-09-30")}, rs),
            0);
  ASSERT_EQ(rs.rows.size(), 2u);
  EXPECT_EQ(rs.rows[0][0], T("E1"));
  EXPECT_EQ(rs.rows[1][0], T("E3"));
}

TEST_F(HostFunctions, DecimalsRoundTripAndCompareUnderRound) {
  exec(
      "INSERT INTO t_finance_recpay_seq (c_receipt_no, c_should_sum, c_already_sum, "
      "c_already_sum2) VALUES ('PI0100000001', 0.3, 0.1, 0.2), "
      "('PI0100000002', 12345678.1234, 12345678.1234, 0)");
  // 0.1 + 0.2 differs from 0.3 in the last bit; round(…, 4) makes them equal.
  EXPECT_EQ(value("SELECT count(*) FROM t_finance_recpay_seq "
                  "WHERE c_should_sum <> c_already_sum + c_already_sum2"),
            I(1));
  EXPECT_EQ(value("SELECT count(*) FROM t_finance_recpay_seq "
                  "WHERE round(c_should_sum, 4) <> round(c_already_sum + c_already_sum2, 4)"),
            I(0));
  EXPECT_EQ(value("SELECT c_should_sum FROM t_finance_recpay_seq WHERE c_receipt_no = "
                  "'PI0100000002'")
                .to_text(),
            "12345678.1234");
}

TEST_F(HostFunctions, DatetimeColumnsHoldOnlyTheCanonicalForm) {
  struct Case {
    const char* sql;
    const Params params;
    long code;
  } cases[] = {
      {"INSERT INTO t_stock_seq (c_operation_date) VALUES ('2009-09-30 00:00:00')", {}, 0},
      {"INSERT INTO t_stock_seq (c_operation_date) VALUES (NULL)", {}, 0},
      {"INSERT INTO t_stock_seq (c_operation_date) VALUES ('2009-09-30')", {}, -1},
      {"INSERT INTO t_stock_seq (c_operation_date) VALUES ('2009-09-30 23:59:59.999')", {}, -1},
      // A bound datetime with fractions is truncated to whole seconds.
      {"INSERT INTO t_stock_seq (c_operation_date) VALUES (?)", {T("2009-09-30 23:59:59.999")}, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(tx.execute(c.sql, c.params), c.code) << c.sql;
  EXPECT_EQ(value("SELECT max(c_operation_date) FROM t_stock_seq"), T("2009-09-30 23:59:59"));
}

}  // namespace
}  // namespace fin::host::sql::testing
