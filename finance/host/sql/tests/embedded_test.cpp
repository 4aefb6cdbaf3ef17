// Embedded SQL over script values: binding by kind, conversion into typed
// targets, and the all-or-nothing rule for targets.
#include "finance/host/sql/embedded.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

#include "finance/host/sql/tests/sql_test_util.h"

namespace fin::host::sql::testing {
namespace {

// Both helpers dereference the parse result without testing it, so they take only literals known
// to be well formed.
Decimal dec(const char* s) { return *Decimal::parse(s); }
DateTime dt(const char* s) { return *parse_datetime(s); }

class Embedded : public SchemaDb {};

// Each case stores one value in one column and reads it back through a variable, so binding and
// fetching are checked as a pair. The decimals run up to 15 significant digits, such as
// 12345678901.2345, and down to the fourth place, 0.0001. The null keeps its kind: a null Decimal
// must come back as a null Decimal.
TEST_F(Embedded, ValuesRoundTripThroughTheirColumns) {
  struct Case {
    const char* column;  // of t_finance_recpay_seq
    Value in;
    Value out;  // as fetched into a variable of its kind
  } cases[] = {
      {"c_should_sum", Value(dec("12345678.1234")), Value(dec("12345678.1234"))},
      {"c_should_sum", Value(dec("0.1")), Value(dec("0.1"))},
      {"c_should_sum", Value(dec("-99999999999.9999")), Value(dec("-99999999999.9999"))},
      {"c_should_sum", Value(dec("12345678901.2345")), Value(dec("12345678901.2345"))},
      {"c_should_sum", Value(dec("0.0001")), Value(dec("0.0001"))},
      {"c_should_sum", Value(dec("999999999999999")), Value(dec("999999999999999"))},
      {"c_should_sum", Value::null(Kind::Decimal), Value::null(Kind::Decimal)},
      {"c_pay_type", Value::from_long(-1), Value::from_long(-1)},
      {"c_receipt_no", Value("PI0100000001"), Value("PI0100000001")},
      {"c_acc_date", Value(dt("2009-09-30 23:59:59")), Value(dt("2009-09-30 23:59:59"))},
      {"c_acc_date", Value(*parse_date("2009-09-30")), Value(*parse_date("2009-09-30"))},
  };
  for (const Case& c : cases) {
    // The SELECT below has no WHERE, so the table must hold nothing but this case's row.
    exec("DELETE FROM t_finance_recpay_seq");
    std::string col = c.column;
    // A bound parameter can stand for a value but not for a column name, so the name is spliced
    // into the text and only the value goes through :v.
    ASSERT_EQ(execute(tx, "INSERT INTO t_finance_recpay_seq (" + col + ") VALUES (:v)", {c.in}), 0)
        << col << ": " << tx.sqlerrtext();
    // The kind the target holds before the fetch decides what the column is converted to, so it is
    // taken from the expected value.
    Value target = Value::initial(c.out.kind());
    ASSERT_EQ(select_into(tx, "SELECT " + col + " FROM t_finance_recpay_seq", {}, {&target}), 0)
        << col << ": " << tx.sqlerrtext();
    EXPECT_EQ(target, c.out) << col;
  }
  // Stored 0.1 + 0.2 compares equal to 0.3 after the exact addition in V.
  exec("DELETE FROM t_finance_recpay_seq");
  ASSERT_EQ(execute(tx,
                    "INSERT INTO t_finance_recpay_seq (c_already_sum, c_already_sum2) "
                    "VALUES (:a, :b)",
                    {Value(dec("0.1")), Value(dec("0.2"))}),
            0);
  Value a = Value::initial(Kind::Decimal), b = Value::initial(Kind::Decimal);
  ASSERT_EQ(select_into(tx, "SELECT c_already_sum, c_already_sum2 FROM t_finance_recpay_seq", {},
                        {&a, &b}),
            0);
  // In doubles 0.1 + 0.2 gives 0.30000000000000004, which is not 0.3. The sum is exact because
  // each column becomes a Decimal before the addition.
  EXPECT_EQ(a.as_decimal() + b.as_decimal(), dec("0.3"));
}

// No statement runs here; from_sql gets each column value directly. The target's range is checked
// and not wrapped: 70000 is refused for Integer but taken for Long. A Date target drops the time
// of day, an Any target takes 5000000000 as a Decimal, and a null column becomes a null of the
// target's kind.
TEST_F(Embedded, FetchConvertsToTheTargetsKind) {
  struct Case {
    SqlValue column;
    Kind target;
    Value expected;  // Kind::Any null: conversion fails
  } cases[] = {
      {T("2009-09-30 10:20:30"), Kind::String, Value("2009-09-30 10:20:30")},
      {R(1.5), Kind::String, Value("1.5")},
      {I(7), Kind::Decimal, Value(dec("7"))},
      {R(0.30000000000000004), Kind::Decimal, Value(dec("0.3"))},
      {T("12.50"), Kind::Decimal, Value(dec("12.5"))},
      {T("abc"), Kind::Decimal, Value()},
      {I(70000), Kind::Integer, Value()},
      {I(70000), Kind::Long, Value::from_long(70000)},
      {T("2009-09-30 10:20:30"), Kind::Date, Value(*parse_date("2009-09-30"))},
      {T("not a date"), Kind::DateTime, Value()},
      {I(1), Kind::Boolean, Value(true)},
      {I(5000000000), Kind::Any, Value(Decimal(std::int64_t{5000000000}))},
      {SqlValue(), Kind::Long, Value::null(Kind::Long)},
  };
  for (const Case& c : cases) {
    Value out;
    std::string error;
    bool ok = from_sql(c.column, c.target, out, error);
    // A default Value, a null of kind Any, marks a case that must fail. A case that should succeed
    // with null therefore has to name a typed null, as the last one does with Kind::Long.
    if (c.expected.kind() == Kind::Any && c.expected.is_null()) {
      EXPECT_FALSE(ok) << c.column.to_text() << " -> " << kind_name(c.target);
      // A refusal has to come with a message, not just a false result.
      EXPECT_FALSE(error.empty());
    } else {
      ASSERT_TRUE(ok) << c.column.to_text() << " -> " << kind_name(c.target) << ": " << error;
      EXPECT_EQ(out, c.expected) << c.column.to_text() << " -> " << kind_name(c.target);
    }
  }
}

// A fetched real becomes the decimal that rounding it to 15 significant
// digits gives, whichever way the conversion takes.
TEST_F(Embedded, RealsBecomeTheDecimalOfTheirFifteenDigits) {
  for (double v : {0.0,
                   -0.0,
                   0.1,
                   -0.1,
                   101.25,
                   1.0 / 3,
                   2.675,
                   -2.675,
                   0.30000000000000004,
                   1.0000000000000002,
                   123456789.12345678,
                   12345678.123456789,
                   1e-9,
                   0.000000015,
                   99999999999999.9,
                   99999999999999.99,
                   1e15,
                   123456789012345678.0,
                   5e-324,
                   4503599627370495.5,
                   8.8 * 5}) {
    SCOPED_TRACE(v);
    Value out;
    std::string error;
    ASSERT_TRUE(from_sql(R(v), Kind::Decimal, out, error)) << error;
    // The reference is from_double and not a literal, so the test ties the two conversions
    // together. For example, 1.0000000000000002 has 17 digits and both must give 1.
    const Decimal expected = Decimal::from_double(v);
    EXPECT_EQ(out, Value(expected));
    // Text and scale are compared besides the value, so a result that is equal but written with
    // other places would still fail.
    EXPECT_EQ(out.as_decimal().to_string(), expected.to_string());
    EXPECT_EQ(out.as_decimal().scale(), expected.scale());
  }
}

// Another program may store more places than a DECIMAL column declares;
// whoever reads the column, by a look-up, a cursor or into a double, takes
// it at the column's places, as a real DECIMAL column would have held it.
// An expression has no declared places and keeps what it computes.
TEST_F(Embedded, ANumberIsReadAtItsColumnsPlaces) {
  // Ties at the fifth place go away from zero: 0.00005 reads as 0.0001 and -0.12345 as -0.1235.
  // What lies below the tie is dropped, so 2.00004999 reads as 2, and 99999999999.99995 carries
  // through all its digits to 100000000000.
  struct Case {
    double stored;       // into c_should_sum, DECIMAL(18,4)
    const char* column;  // as read, at four places
  } cases[] = {
      {0.12345, "0.1235"},
      {-0.12345, "-0.1235"},
      {0.00005, "0.0001"},
      {2.00004999, "2"},
      {12345678901.23456, "12345678901.2346"},
      {0.1235, "0.1235"},
      {1e-9, "0"},
      {99999999999.99995, "100000000000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.column);
    exec("DELETE FROM t_finance_recpay_seq");
    // The value goes in as a plain real and not through a bound Decimal, which plays the part of
    // the other program and leaves more places in the column than it declares.
    exec("INSERT INTO t_finance_recpay_seq (c_receipt_no, c_should_sum) VALUES ('R', ?)",
         {R(c.stored)});
    const Value expected(dec(c.column));
    Value looked_up = Value::initial(Kind::Decimal), fetched = looked_up,
          as_double = Value::initial(Kind::Double), computed = looked_up;
    ASSERT_EQ(select_into(tx, "SELECT c_should_sum, c_should_sum * 1 FROM t_finance_recpay_seq", {},
                          {&looked_up, &computed}),
              0)
        << tx.sqlerrtext();
    EXPECT_EQ(looked_up, expected);
    // Multiplying by 1 turns the column into an expression. With 0.12345 stored, the column reads
    // as 0.1235 while the product keeps 0.12345.
    EXPECT_EQ(computed, Value(Decimal::from_double(c.stored)));
    // The column is selected twice so that one fetch fills both a Decimal and a Double target. The
    // alias s checks that the declared places are still found when the column is named through it.
    Cursor cursor(tx, "SELECT s.c_should_sum, s.c_should_sum FROM t_finance_recpay_seq s");
    ASSERT_EQ(open(cursor, tx, {}), 0);
    ASSERT_EQ(fetch_into(cursor, tx, {&fetched, &as_double}), 0);
    EXPECT_EQ(fetched, expected);
    // Exact equality of doubles is meant: the target must hold the very double that the rounded
    // decimal converts to, not one close to it.
    EXPECT_EQ(as_double.as_double(), expected.as_decimal().to_double());
  }
}

// This needs no database, hence the plain TEST. Ties go away from zero, so 2.5 at 0 places is 3,
// where rounding half to even would give 2. Places of -1 leave 7.125 as it is, and 1e15 + 0.5 also
// comes back unchanged rather than losing its half to a rounding at 15 digits.
TEST(DeclaredPlaces, TakeTheDecimalTheDoubleStandsFor) {
  struct Case {
    double value;
    int places;
    double result;
  } cases[] = {
      {0.12345, 4, 0.1235},
      {1.00005, 4, 1.0001},
      {-1.00005, 4, -1.0001},
      {0.1235, 4, 0.1235},
      {2.5, 0, 3},
      {0.30000000000000004, 4, 0.3},
      {7.125, -1, 7.125},
      {1e15 + 0.5, 4, 1e15 + 0.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(at_declared_places(c.value, c.places), c.result);
  }
}

TEST_F(Embedded, AConversionFailureLeavesEveryTarget) {
  exec(
      "INSERT INTO t_base_suppliercust_message (c_supplierclient_no, c_supplier_name, "
      "c_supplier_sum) VALUES ('S1', 'name', 12.5), ('S2', 'x', NULL)");
  // The starting values differ from everything in the rows, so a stray write would show.
  Value name("kept"), sum(dec("1"));
  // The columns are deliberately crossed with the targets. The first, 12.5, would convert to text
  // for name; the second, 'name', is no number and fails for sum. So name may be written only
  // after every column has converted. The message counts columns from 1.
  EXPECT_EQ(select_into(tx,
                        "SELECT c_supplier_sum, c_supplier_name FROM t_base_suppliercust_message "
                        "WHERE c_supplierclient_no = :c",
                        {Value("S1")}, {&name, &sum}),
            -1);
  EXPECT_NE(tx.sqlerrtext().find("column 2"), std::string::npos) << tx.sqlerrtext();
  EXPECT_EQ(name, Value("kept"));
  EXPECT_EQ(sum, Value(dec("1")));

  // The same transaction goes on being used after the failed look-up. The ORDER BY fixes S1 as the
  // first row and S2 as the second, which the checks below rely on.
  Cursor c(tx,
           "SELECT c_supplier_name, c_supplier_sum FROM t_base_suppliercust_message "
           "ORDER BY c_supplierclient_no");
  ASSERT_EQ(open(c, tx, {}), 0);
  ASSERT_EQ(fetch_into(c, tx, {&name, &sum}), 0);
  EXPECT_EQ(name, Value("name"));
  EXPECT_EQ(sum, Value(dec("12.5")));
  ASSERT_EQ(fetch_into(c, tx, {&name, &sum}), 0);
  // A null column replaces the 12.5 of the row before with a null that still has the kind Decimal;
  // the old amount must not linger.
  EXPECT_EQ(sum, Value::null(Kind::Decimal));
  // The end of the rows gives 100, not -1, and leaves the targets alone, so name still holds the x
  // of the second row.
  EXPECT_EQ(fetch_into(c, tx, {&name, &sum}), 100);
  EXPECT_EQ(name, Value("x"));

  // A fetch that fails at a later column leaves the columns before it too,
  // whichever way they would have gone in (a text, a null, a decimal, a
  // converted number).
  Cursor later(tx,
               "SELECT c_supplier_name, c_supplier_address, c_supplier_sum, 7, "
               "c_supplier_name FROM t_base_suppliercust_message WHERE c_supplierclient_no = "
               "'S1'");
  ASSERT_EQ(open(later, tx, {}), 0);
  // Only bad cannot take its column, since the text 'name' is no number. The four targets before
  // it could each be filled, which is what makes their unchanged values worth checking.
  Value text("kept"), none("kept"), amount(dec("1")), number = Value::from_long(3), bad(dec("2"));
  EXPECT_EQ(fetch_into(later, tx, {&text, &none, &amount, &number, &bad}), -1);
  EXPECT_NE(tx.sqlerrtext().find("column 5"), std::string::npos) << tx.sqlerrtext();
  EXPECT_EQ(text, Value("kept"));
  EXPECT_EQ(none, Value("kept"));
  EXPECT_EQ(amount, Value(dec("1")));
  EXPECT_EQ(number, Value::from_long(3));
  EXPECT_EQ(bad, Value(dec("2")));
  // An object reference cannot be bound.
  EXPECT_EQ(execute(tx, "SELECT :o", {Value(ObjectRef{})}), -1);
  // The code tells a refusal at binding from an error raised by running the statement.
  EXPECT_EQ(tx.sqldbcode(), kErrBind);
}

// Row after row into the same targets, through two cursors in turn: each
// fetch leaves exactly its row's values, whatever texts (long, short, null,
// empty) the targets held before.
TEST_F(Embedded, EachFetchLeavesItsOwnRowWhateverTheTargetsHeld) {
  // The rows take name from long to short to null to empty, and address from short to null to long
  // and back to short. Each change would expose remains of the text held before.
  exec(
      "INSERT INTO t_base_suppliercust_message (c_supplierclient_no, c_supplier_name, "
      "c_supplier_address) VALUES ('S1', '一个很长很长的供应商名称，远远超过一个短文本', 'a'), "
      "('S2', 'b', NULL), ('S3', NULL, '又一个很长很长的地址，也超过短文本的长度'), "
      "('S4', '', 'd')");
  const char* select =
      "SELECT c_supplier_name, c_supplier_address FROM t_base_suppliercust_message ORDER BY "
      "c_supplierclient_no";
  Cursor first(tx, select), second(tx, select);
  // Both cursors are opened before either is fetched from, so their rows are read in alternation
  // and state shared between them would mix them up.
  ASSERT_EQ(open(first, tx, {}), 0);
  ASSERT_EQ(open(second, tx, {}), 0);
  Value name = Value::initial(Kind::String), address = Value::initial(Kind::String);
  Value other_name = Value::initial(Kind::String), other_address = Value::initial(Kind::String);
  const std::pair<Value, Value> rows[] = {
      {Value("一个很长很长的供应商名称，远远超过一个短文本"), Value("a")},
      {Value("b"), Value::null(Kind::String)},
      {Value::null(Kind::String), Value("又一个很长很长的地址，也超过短文本的长度")},
      {Value(""), Value("d")},
  };
  for (const auto& [want_name, want_address] : rows) {
    ASSERT_EQ(fetch_into(first, tx, {&name, &address}), 0);
    ASSERT_EQ(fetch_into(second, tx, {&other_name, &other_address}), 0);
    EXPECT_EQ(name, want_name);
    EXPECT_EQ(address, want_address);
    EXPECT_EQ(other_name, want_name);
    EXPECT_EQ(other_address, want_address);
  }
  // Past the last row the targets keep the values of S4, where the name is an empty string.
  EXPECT_EQ(fetch_into(first, tx, {&name, &address}), 100);
  EXPECT_EQ(name, Value(""));
  EXPECT_EQ(address, Value("d"));
}

// A decimal that a double would not give back as it is fails the statement
// before it runs, and nothing is written; one digit less is stored exactly.
TEST_F(Embedded, ADecimalOfMoreThanFifteenDigitsIsNotBound) {
  // Significant digits are counted, not places: 0.000123456789012345 has 15 because leading zeros
  // do not count. Trailing zeros of a whole number do count, so 1000000000000000 has 16 and is
  // refused, although a double could hold it.
  struct Case {
    const char* value;
    bool bound;
  } cases[] = {
      {"99999999999.9999", true},   {"999999999999999", true},      {"0.000123456789012345", true},
      {"1999999999999.998", false}, {"99999999999999.9999", false}, {"0.1234567890123456", false},
      {"1000000000000000", false},  {"123456789012345000", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    // Each case starts from an empty table, so the count of 0 after a refusal speaks for that case
    // alone.
    exec("DELETE FROM t_finance_recpay_seq");
    const long rc = execute(tx, "INSERT INTO t_finance_recpay_seq (c_should_sum) VALUES (:v)",
                            {Value(dec(c.value))});
    if (c.bound) {
      EXPECT_EQ(rc, 0) << tx.sqlerrtext();
      // Bound exactly; read back at the column's four places.
      Value back = Value::initial(Kind::Decimal);
      ASSERT_EQ(select_into(tx, "SELECT c_should_sum FROM t_finance_recpay_seq", {}, {&back}), 0);
      EXPECT_EQ(back, Value(dec(c.value).round(4)));
      // Adding 0 makes an expression, which is not cut to four places and so shows what was really
      // stored. For 0.000123456789012345 the column alone reads as 0.0001, while the sum gives all
      // 15 digits back.
      ASSERT_EQ(select_into(tx, "SELECT c_should_sum + 0 FROM t_finance_recpay_seq", {}, {&back}),
                0);
      EXPECT_EQ(back, Value(dec(c.value)));
    } else {
      EXPECT_EQ(rc, -1);
      EXPECT_EQ(tx.sqldbcode(), kErrBind);
      EXPECT_NE(tx.sqlerrtext().find("cannot be stored exactly"), std::string::npos)
          << tx.sqlerrtext();
      Value count = Value::initial(Kind::Long);
      ASSERT_EQ(select_into(tx, "SELECT count(*) FROM t_finance_recpay_seq", {}, {&count}), 0);
      EXPECT_EQ(count, Value::from_long(0));
    }
  }
}

// A fetched column goes straight into its target where it can; whatever it
// gives must be exactly what the general conversion gives, for every stored
// form and every kind of target, and the usual forms must take it.
TEST_F(Embedded, DirectConversionMatchesTheGeneralOne) {
  // The samples cover null, integers, reals and texts, with values at or past the limits of the
  // smaller kinds, such as 70000 and 5000000000, and texts that are empty, blank or not
  // convertible to a number or date.
  const SqlValue stored[] = {
      SqlValue(),
      I(0),
      I(-32768),
      I(70000),
      I(5000000000),
      R(0.1 + 0.2),
      R(12345678.1234),
      R(-0.0001),
      R(1e300),
      R(99999999999999.0),
      T("12.50"),
      T(""),
      T(" "),
      T("2009-09-30"),
      T("2009-09-30 10:20:30"),
      T("10:20:30"),
      T("abc"),
  };
  const Kind kinds[] = {Kind::Any,  Kind::String,       Kind::Boolean, Kind::Integer,
                        Kind::Long, Kind::UnsignedLong, Kind::Decimal, Kind::Double,
                        Kind::Date, Kind::DateTime,     Kind::Time};
  // Builds the form in which a fetched row presents a column. Only the member that matches the
  // kind is set; for a null none is, so the kind alone carries it.
  auto view = [](const SqlValue& v) {
    FetchedRow::Value c;
    c.kind = v.kind();
    if (v.kind() == SqlValue::Kind::integer) c.integer = v.as_integer();
    if (v.kind() == SqlValue::Kind::real) c.real = v.as_real();
    if (v.kind() == SqlValue::Kind::text) c.text = v.as_text();
    return c;
  };
  // Collects the pairs that the direct way accepted, for the check after the loops. The key is the
  // column's text and not its stored kind, so columns with the same text share an entry.
  std::set<std::pair<std::string, Kind>> direct;
  for (const SqlValue& column : stored) {
    for (Kind kind : kinds) {
      const std::string what = "'" + column.to_text() + "' -> " + kind_name(kind);
      Value fast = Value("untouched");
      // False means that the direct way declines, not that the conversion is impossible. The
      // target must then be untouched, so that the general conversion can still decide.
      if (!from_column(view(column), kind, fast)) {
        EXPECT_EQ(fast, Value("untouched")) << what;
        continue;
      }
      direct.insert({column.to_text(), kind});
      Value slow;
      std::string error;
      // Whatever the direct way accepts, the general one must accept too; otherwise a fetch could
      // succeed with a value that from_sql refuses.
      ASSERT_TRUE(from_sql(column, kind, slow, error)) << what << ": " << error;
      EXPECT_EQ(fast, slow) << what;
      // Kind and nullness are compared on their own, so the result does not rest on what equality
      // of values takes into account.
      EXPECT_EQ(fast.kind(), slow.kind()) << what;
      EXPECT_EQ(fast.is_null(), slow.is_null()) << what;
    }
  }
  // Without this list a from_column that declined everything would pass the loops above. These
  // pairs must have gone the direct way, so an entry belongs here only if falling back to the
  // general conversion would be a regression.
  const std::pair<std::string, Kind> usual[] = {
      {"", Kind::Decimal},
      {"0", Kind::Long},
      {"70000", Kind::Decimal},

      {"12345678.1234", Kind::Decimal},
      {"12345678.1234", Kind::Double},
      {"12.50", Kind::String},
      {"2009-09-30", Kind::Date},
      {"2009-09-30 10:20:30", Kind::DateTime},
  };
  for (const auto& u : usual)
    EXPECT_TRUE(direct.count(u)) << "'" << u.first << "' -> " << kind_name(u.second);
}

}  // namespace
}  // namespace fin::host::sql::testing
