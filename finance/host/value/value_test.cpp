// Values with null: the proving scenarios, null propagation, three-valued
// logic, mixed arithmetic and the assignment conversions.
#include "finance/host/value/value.h"

#include <gtest/gtest.h>

#include "finance/host/value/builtins.h"
#include "finance/host/value/logic.h"
#include "finance/host/value/script_error.h"

namespace fin::host {
namespace {

// The result of parse() is dereferenced unchecked, so text must be a valid decimal. The same holds
// for the date given to day().
Value dec_of(const char* text) { return Value(*Decimal::parse(text)); }
Value day(int y, int m, int d) { return Value(*Date::from_ymd(y, m, d)); }

// The scenarios the windows rely on, each as the script writes it.
TEST(ValueScenario, BuiltinsTheWindowsRelyOn) {
  // The single-digit month, day, hour, minute and second make the format case below prove that
  // each is padded to two digits.
  const Value stamped(DateTime(*Date::from_ymd(2009, 3, 1), *Time::from_hms(9, 5, 7)));
  // Some expected values, worked out: len() counts two per Chinese character, so three give 6, and
  // mid() with 5 keeps only the two whole characters that fit. rgb(191, 216, 191) is 191 + 216 *
  // 256 + 191 * 65536 = 12572863. Thirty days before 2009-03-01 is 2009-01-30, as February 2009
  // has 28 days. 1061 * 0.5 is 530.5, which truncates to 530.
  struct Case {
    const char* what;
    Value got;
    Value want;
  } cases[] = {
      {"left(\"PI\", -1)", left("PI", -1), ""},
      {"mid(\"已审核\", 1, 6)", mid("已审核", 1, 6), "已审核"},
      {"mid(\"已审核\", 1, 5)", mid("已审核", 1, 5), "已审"},
      {"len(\"已审核\")", len("已审核"), 6},
      {"dec(\"abc\")", dec("abc"), Decimal()},
      {"integer(\"x\")", integer("x"), Value::from_integer(0)},
      {"isnumber(\"\")", isnumber(""), false},
      {"isnumber(\" 1.5 \")", isnumber(" 1.5 "), true},
      {"dec(0.15 * 200)", dec(0.15 * 200), Decimal(30)},
      {"dec(0.3 - 0.1)", dec(0.3 - 0.1), dec_of("0.2")},
      {"round(8.71605, 2)", round(dec_of("8.71605"), 2), dec_of("8.72")},
      {"round(2.5, 0)", round(dec_of("2.5"), 0), Decimal(3)},
      {"round(-2.5, 0)", round(dec_of("-2.5"), 0), Decimal(-3)},
      {"integer(1061 * 0.5)", (Value(1061) * dec_of("0.5")).convert(Kind::Integer),
       Value::from_integer(530)},
      {"long(-1.5)", dec_of("-1.5").convert(Kind::Long), Value::from_long(-1)},
      {"(800 - 1000) / 2 as integer", ((Value(800) - 1000) / 2).convert(Kind::Integer),
       Value::from_integer(-100)},
      {"relativedate(2009-03-01, -30)", relativedate(day(2009, 3, 1), -30), day(2009, 1, 30)},
      {"string(datetime, fmt)", string_fmt(stamped, "yyyy-mm-dd hh:mm:ss"), "2009-03-01 09:05:07"},
      {"rgb(191, 216, 191)", rgb(191, 216, 191), 12572863},
      {"string(rgb(191, 216, 191))", string_of(rgb(191, 216, 191)), "12572863"},
      {"isnull(empty datetime)", isnull(Value::initial(Kind::DateTime)), false},
      {"string(empty datetime)", string_of(Value::initial(Kind::DateTime)), "1900-01-01 00:00:00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // This is the structural operator==, so the kind is tested along with the number: a len() that
    // returned an integer 6 would fail against the long 6.
    EXPECT_EQ(c.got, c.want);
  }
}

TEST(ValueNull, PropagatesThroughOperatorsAndBuiltins) {
  const Value ns = Value::null(Kind::String);
  const Value nd = Value::null(Kind::Decimal);
  const Value nl = Value::null(Kind::Long);
  const Value ndate = Value::null(Kind::Date);
  // The expected kind is that of the result, not of the null operand. 2.5 times a null decimal is
  // a null double because double outranks decimal, and a null long divided by 2 is a null decimal
  // because integral division is done in decimal.
  struct Case {
    const char* what;
    Value got;
    Kind kind;
  } cases[] = {
      {"null + 1", nd + 1, Kind::Decimal},
      {"1 - null", Value(1) - nl, Kind::Long},
      {"2.5 * null", Value(2.5) * nd, Kind::Double},
      {"null / 2", nl / 2, Kind::Decimal},
      {"\"a\" + null", Value("a") + ns, Kind::String},
      {"-null", -nd, Kind::Decimal},
      {"null = null", eq(nd, nd), Kind::Boolean},
      {"\"a\" <> null", ne("a", ns), Kind::Boolean},
      {"len(null)", len(ns), Kind::Long},
      {"left(s, null)", left("abc", nl), Kind::String},
      {"mid(null, 1)", mid(ns, 1), Kind::String},
      {"pos(s, null)", pos("abc", ns), Kind::Long},
      {"trim(null)", trim(ns), Kind::String},
      {"upper(null)", upper(ns), Kind::String},
      {"isnumber(null)", isnumber(ns), Kind::Boolean},
      {"dec(null)", dec(ns), Kind::Decimal},
      {"integer(null)", integer(ns), Kind::Integer},
      {"date(null)", date(ns), Kind::Date},
      {"time(null)", time(ns), Kind::Time},
      {"datetime(d, null)", datetime(day(2009, 1, 1), Value::null(Kind::Time)), Kind::DateTime},
      {"relativedate(null, 1)", relativedate(ndate, 1), Kind::Date},
      {"string(null)", string_of(nd), Kind::String},
      {"string(null, fmt)", string_fmt(ndate, "yyyy"), Kind::String},
      {"rgb(1, null, 3)", rgb(1, nl, 3), Kind::Long},
      {"round(null, 2)", round(nd, 2), Kind::Decimal},
      {"abs(null)", abs(nd), Kind::Decimal},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Both checks are needed: a null of the wrong kind would pass the first one alone.
    EXPECT_TRUE(c.got.is_null());
    EXPECT_EQ(c.got.kind(), c.kind);
  }
  // isnull never gives null.
  EXPECT_EQ(isnull(nd), Value(true));
  // Value() is the null of Kind::Any, so isnull() must not depend on the kind. The next line
  // checks that a zero is not mistaken for null.
  EXPECT_EQ(isnull(Value()), Value(true));
  EXPECT_EQ(isnull(Value(0)), Value(false));
}

TEST(ValueLogic, ThreeValuedTruthTables) {
  const Value T(true), F(false), N = Value::null(Kind::Boolean);
  // The rows are the nine ordered pairs of true, false and null. Mixed pairs appear in both
  // orders, so an operator that looked at its left operand only would be caught.
  struct Case {
    Value a, b, and_, or_;
  } cases[] = {
      {T, T, T, T}, {T, F, F, T}, {F, F, F, F}, {F, T, F, T}, {F, N, F, N},
      {N, F, F, N}, {T, N, N, T}, {N, T, N, T}, {N, N, N, N},
  };
  for (const Case& c : cases) {
    // The operands are streamed through the debug operator<<, so a failing row shows them as
    // "boolean true" or "null boolean".
    SCOPED_TRACE(::testing::Message() << c.a << " , " << c.b);
    EXPECT_EQ(logic_and(c.a, c.b), c.and_);
    EXPECT_EQ(logic_or(c.a, c.b), c.or_);
  }
  EXPECT_EQ(logic_not(T), F);
  EXPECT_EQ(logic_not(F), T);
  EXPECT_EQ(logic_not(N), N);
  // Conditions take null as false, so "not (x = -1)" lets a null x through.
  EXPECT_TRUE(truthy(T));
  EXPECT_FALSE(truthy(N));
  // eq() gives a null boolean here and truthy() makes it false. On the next line logic_not() keeps
  // the null, so the negated condition is false as well: a null x satisfies neither.
  EXPECT_FALSE(truthy(eq(Value::null(Kind::Long), -1)));
  EXPECT_FALSE(truthy(logic_not(eq(Value::null(Kind::Long), -1))));
  // A number is no condition, not even 1: tri() accepts only booleans and nulls.
  EXPECT_THROW(truthy(Value(1)), ScriptError);
}

TEST(ValueArithmetic, KindsMixAsTheScriptMixesThem) {
  // 300 * 300 is 90000, too large for an integer, and is expected as a long because integral
  // results always are. For doubles the expected value is the same C++ expression, not a rounded
  // literal, since 0.3 - 0.1 is not exactly 0.2 in binary.
  struct Case {
    const char* what;
    Value got;
    Value want;
  } cases[] = {
      {"long + long", Value(2) + 3, Value(5)},
      {"integer * integer", Value::from_integer(300) * Value::from_integer(300), Value(90000)},
      {"long / long is decimal", Value(7) / 2, dec_of("3.5")},
      {"long + decimal", Value(1) + dec_of("0.25"), dec_of("1.25")},
      {"decimal * double is double", dec_of("0.15") * Value(200.0), Value(0.15 * 200.0)},
      {"double - double", Value(0.3) - Value(0.1), Value(0.3 - 0.1)},
      {"string + string", Value("N/") + Value("PI"), Value("N/PI")},
      {"-decimal", -dec_of("1.5"), dec_of("-1.5")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.got, c.want);
  }
  // Integral results beyond a long are runtime errors, not wrapped numbers.
  EXPECT_THROW(Value::from_unsignedlong(4000000000u) - Value(1), ScriptError);
  // The string is not parsed as a number, nor the number turned into text: + needs two strings or
  // two numbers.
  EXPECT_THROW(Value("1") + Value(1), ScriptError);
  EXPECT_THROW(day(2009, 1, 1) * Value(2), ScriptError);
  // Two longs divide as decimals, while the next line takes the double path with its own zero
  // test; both must throw.
  EXPECT_THROW(Value(1) / Value(0), ScriptError);
  EXPECT_THROW(Value(1.0) / Value(0), ScriptError);
  // The sum 2147483648 is one above the largest long.
  EXPECT_THROW(Value(2147483647) + Value(1), ScriptError);
}

TEST(ValueCompare, AcrossKindsAndWithNull) {
  // The Chinese texts share their first character and differ at the second, where the UTF-8 bytes
  // start with E5 on the left and E4 on the right, so the left one is greater. "PS " is greater
  // than "PS" because a longer text follows its own prefix.
  struct Case {
    const char* what;
    Value a, b;
    int order;  // -1, 0, 1; 2: null result
  } cases[] = {
      {"decimal = long", dec_of("2.00"), 2, 0},
      {"decimal < decimal", dec_of("-0.5"), dec_of("0.25"), -1},
      // A decimal meeting a double is compared as doubles: 0.1 + 0.2 is not 0.3.
      {"decimal vs double", dec_of("0.3"), Value(0.1 + 0.2), -1},
      {"decimal vs exact double", dec_of("0.5"), Value(0.5), 0},
      {"strings are case-sensitive", "ALL", "all", -1},
      {"strings exact", "PS", "PS", 0},
      {"trailing blank counts", "PS ", "PS", 1},
      {"chinese text", "已审核", "已付款", 1},
      {"dates", day(2009, 3, 1), day(2009, 1, 30), 1},
      {"date vs datetime's date", day(2009, 3, 1),
       Value(DateTime(*Date::from_ymd(2009, 3, 1), *Time::from_hms(8, 0, 0))), 0},
      {"null long", Value::null(Kind::Long), 1, 2},
      {"null any", Value(), "x", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Value l = lt(c.a, c.b), e = eq(c.a, c.b), g = gt(c.a, c.b);
    if (c.order == 2) {
      // A null result has no order to test, and the checks below expect real booleans, so the row
      // ends here.
      EXPECT_TRUE(l.is_null() && e.is_null() && g.is_null() && ne(c.a, c.b).is_null());
      continue;
    }
    // All six operators are derived from the one order value, so an operator that disagreed with
    // the others would show up on the same row.
    EXPECT_EQ(l, Value(c.order < 0));
    EXPECT_EQ(e, Value(c.order == 0));
    EXPECT_EQ(g, Value(c.order > 0));
    EXPECT_EQ(le(c.a, c.b), Value(c.order <= 0));
    EXPECT_EQ(ge(c.a, c.b), Value(c.order >= 0));
    EXPECT_EQ(ne(c.a, c.b), Value(c.order != 0));
  }
  // Kinds that cannot be compared throw even for equality; the answer is not simply false.
  EXPECT_THROW(eq(Value("1"), Value(1)), ScriptError);

  // Object references compare by identity and have no order.
  int w1 = 0, w2 = 0;
  // Both references carry the same class name, so only the address and id can tell them apart. The
  // two ints merely provide distinct addresses and are never read.
  const Value a(ObjectRef{&w1, 1, "w_host_test_bill"}), b(ObjectRef{&w2, 2, "w_host_test_bill"});
  EXPECT_EQ(eq(a, a), Value(true));
  EXPECT_EQ(ne(a, b), Value(true));
  // compare() returns kUnordered for two different objects, which eq() and ne() accept but lt()
  // turns into an error.
  EXPECT_THROW(lt(a, b), ScriptError);
}

TEST(ValueConvert, AssignmentRules) {
  // 1.15 * 100 is slightly below 115 in binary, about 114.99999999999999. Rounding to 15
  // significant digits gives exactly 115, where truncating would give 114.
  struct Case {
    const char* what;
    Value from;
    Kind to;
    Value want;
  } cases[] = {
      {"double to decimal: 15 digits", Value(1.15 * 100), Kind::Decimal, Value(Decimal(115))},
      {"double to long truncates", Value(-1.5), Kind::Long, Value::from_long(-1)},
      {"decimal to integer truncates", dec_of("530.5"), Kind::Integer, Value::from_integer(530)},
      {"decimal to double", dec_of("0.25"), Kind::Double, Value(0.25)},
      {"long to decimal", Value(42), Kind::Decimal, Value(Decimal(42))},
      {"null keeps null, takes the kind", Value::null(Kind::Double), Kind::Decimal,
       Value::null(Kind::Decimal)},
      {"datetime to date", Value(DateTime(*Date::from_ymd(2009, 3, 1), Time())), Kind::Date,
       day(2009, 3, 1)},
      {"date to datetime", day(2009, 3, 1), Kind::DateTime,
       Value(DateTime(*Date::from_ymd(2009, 3, 1), Time()))},
      {"anything to any", Value("x"), Kind::Any, Value("x")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.from.convert(c.to), c.want);
  }
  // Each of these fails at a different point: 40000 exceeds the integer limit of 32767, -1 is
  // below the unsignedlong limit of 0, and 1e300 is stopped by truncate_double() before any cast.
  EXPECT_THROW(Value(40000).convert(Kind::Integer), ScriptError);
  EXPECT_THROW(Value(-1).convert(Kind::UnsignedLong), ScriptError);
  EXPECT_THROW(Value(1e300).convert(Kind::Long), ScriptError);
  EXPECT_THROW(Value(1e300).convert(Kind::Decimal), ScriptError);
  // convert() does not parse text; the script's own functions such as dec() and integer() do that.
  EXPECT_THROW(Value("12").convert(Kind::Long), ScriptError);
  EXPECT_THROW(Value(Decimal(1)).as_string(), ScriptError);
  // The kind matches here, so it is the null check alone that must make the accessor throw.
  EXPECT_THROW(Value::null(Kind::String).as_string(), ScriptError);
}

// A value written over in place (as a fetch writes its targets) ends as
// the value made from scratch, whatever it held before, a text taking a
// part of itself included.
TEST(ValueInPlace, EndsAsTheValueMadeFromScratch) {
  // Forty characters are more than the usual string libraries keep inside the string object, so
  // this text has a heap buffer to reuse.
  const std::string long_text(40, 'x');
  const DateTime stamp(*Date::from_ymd(2025, 2, 28), *Time::from_hms(23, 59, 58));
  // The starting values cover the branches of the assign functions: the payload type already held,
  // a different one, and nulls, which hold no payload even when their kind matches.
  const Value held[] = {Value::null(Kind::String),  Value(""),          Value("short"),
                        Value(long_text),           dec_of("-12.5"),    Value(stamp),
                        Value::null(Kind::Decimal), Value::from_long(7)};
  for (const Value& before : held) {
    SCOPED_TRACE(testing::PrintToString(before));
    // Every length the copy over a longer held text reads its own way.
    for (const std::string& text :
         {std::string(), std::string("B"), std::string("B01"), std::string("A001"),
          std::string("A0001"), std::string("A000001"), std::string("AB000001"),
          std::string("现金户"), std::string("AB0000000000001"), std::string("AB00000000000001"),
          long_text.substr(0, 17) + "z", long_text + "yz"}) {
      // Each text starts from a fresh copy of the same value. The byte lengths 0, 1, 3, 4, 5, 7,
      // 8, 9, 15, 16 and 18 reach each branch of copy_bytes() when the 40-character text is held,
      // and 42 is longer than that text and goes through append().
      Value v = before;
      v.assign_string(text);
      // Structural equality also catches a null flag or kind left over from the earlier value.
      EXPECT_EQ(v, Value(text));
    }
    for (const char* d : {"0", "37.5", "-0.0001", "9999999999999.99"}) {
      Value v = before;
      v.assign_decimal(*Decimal::parse(d));
      EXPECT_EQ(v, dec_of(d));
    }
    Value v = before;
    v.assign_datetime(stamp);
    EXPECT_EQ(v, Value(stamp));
  }
  // The lengths 6 and 43 try the overlap once with a text short enough to sit inside the string
  // object and once with one on the heap.
  for (const std::string& text : {std::string("abcdef"), long_text + "abc"}) {
    Value whole(text);
    // The argument refers to the very text being replaced, from its first byte.
    whole.assign_string(whole.as_string());
    EXPECT_EQ(whole, Value(text));
    Value part(text);
    // The view starts two bytes into the held text, so for "abcdef" the result must be "cde".
    // Cutting the text to length 3 before copying would already have damaged the source.
    part.assign_string(std::string_view(part.as_string()).substr(2, 3));
    EXPECT_EQ(part, Value(text.substr(2, 3)));
  }
}

TEST(ValueInitial, UnassignedVariablesAreNotNull) {
  // Any and Object are not in the table because initial() gives a null for them.
  struct Case {
    Kind kind;
    const char* text;
  } cases[] = {
      {Kind::String, ""},         {Kind::Boolean, "false"}, {Kind::Integer, "0"},
      {Kind::Long, "0"},          {Kind::Decimal, "0"},     {Kind::Double, "0"},
      {Kind::Date, "1900-01-01"}, {Kind::Time, "00:00:00"}, {Kind::DateTime, "1900-01-01 00:00:00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(kind_name(c.kind));
    const Value v = Value::initial(c.kind);
    EXPECT_FALSE(v.is_null());
    EXPECT_EQ(v.kind(), c.kind);
    // The initial value is checked through its script text; the kind was checked separately above,
    // as "0" alone would not tell a long from a decimal.
    EXPECT_EQ(string_of(v), Value(c.text));
  }
  // set_null() drops the payload but must leave the kind, so the variable is still a decimal
  // afterwards.
  Value v = Value::initial(Kind::Decimal);
  v.set_null();
  EXPECT_TRUE(v.is_null());
  EXPECT_EQ(v.kind(), Kind::Decimal);
}

}  // namespace
}  // namespace fin::host
