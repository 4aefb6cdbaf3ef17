// The text and conversion built-ins, with code-page-936 byte positions.
#include "finance/host/value/builtins.h"

#include <gtest/gtest.h>

#include "finance/host/value/script_error.h"

namespace fin::host {
namespace {

// Checks the text, number, date and rounding built-ins against fixed expected values. Most tests
// fill a table whose rows hold an already computed result beside the wanted one, so a built-in
// that throws there ends the test before its loop starts. The loops compare the pairs under a
// SCOPED_TRACE that names the row. NumberTexts instead calls the functions inside its loop. dec_of
// supplies exact decimals to several tests; it dereferences the parse result, so its text must be
// a valid decimal.
Value dec_of(const char* text) { return Value(*Decimal::parse(text)); }

// Mixed text: "A" 1 byte, "已" 2, "审" 2, "B" 1, "核" 2 — bytes 1..8.
constexpr const char* kMixed = "A已审B核";

// In kMixed, A stands at 1, 已 at 2..3, 审 at 4..5, B at 6 and 核 at 7..8. The rows ask for ranges
// that end or begin inside a two-byte character as well as on its edge: left 2 would need half of
// 已 and so keeps only A, and right 1 covers half of 核 and gives nothing.
TEST(Builtins, CutsCountBytesAndNeverSplitACharacter) {
  struct Case {
    const char* what;
    Value got;
    const char* want;
  } cases[] = {
      {"left 0", left(kMixed, 0), ""},
      {"left 2 stops before 已", left(kMixed, 2), "A"},
      {"left 3", left(kMixed, 3), "A已"},
      {"left beyond", left(kMixed, 99), kMixed},
      {"right 1", right(kMixed, 1), ""},
      {"right 2", right(kMixed, 2), "核"},
      {"right 3", right(kMixed, 3), "B核"},
      {"right -1", right(kMixed, -1), ""},
      {"right all", right(kMixed, 8), kMixed},
      {"right 13 of 14", right("PI200903010001", 13), "I200903010001"},
      {"mid from 2", mid(kMixed, 2), "已审B核"},
      {"mid from the second byte of 已", mid(kMixed, 3), "审B核"},
      {"mid 2, 4", mid(kMixed, 2, 4), "已审"},
      {"mid 2, 3 drops half of 审", mid(kMixed, 2, 3), "已"},
      {"mid past the end", mid(kMixed, 9), ""},
      {"mid start 0", mid(kMixed, 0, 2), ""},
      {"mid n 0", mid(kMixed, 1, 0), ""},
      {"mid n negative", mid(kMixed, 1, -3), ""},
      {"mid dwo name", mid("c_bill_no", 3), "bill_no"},
      {"mid 9..10 of a date", mid("2009-03-01", 9, 2), "01"},
      {"stamp text of five characters keeps three", mid("已审核通过", 1, 6), "已审核"},
  };
  for (const Case& c : cases) {
    // Adds the row's name to a failure message, which would otherwise show only this loop's line.
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.got, Value(c.want));
  }
  // 1 + 2 + 2 + 1 + 2 = 8, though the same text takes 11 bytes in UTF-8.
  EXPECT_EQ(len(kMixed), Value(8));
  EXPECT_EQ(len(""), Value(0));
  // This character is three bytes in UTF-8 but counts as two, so the check would fail if raw size
  // were returned.
  EXPECT_EQ(cp936_length("　"), 2u);  // the full-width blank
}

// Results are script positions, not string offsets: "B" lies at UTF-8 offset 7 of kMixed but must
// be reported as 6. The rows with a start argument show that the result still counts from the
// beginning of the text, and that a match exactly at the start is found.
TEST(Builtins, PosCountsBytes) {
  struct Case {
    const char* what;
    Value got;
    int want;
  } cases[] = {
      {"ascii", pos("PI/200", "/"), 3},
      {"after chinese", pos(kMixed, "B"), 6},
      {"chinese needle", pos(kMixed, "核"), 7},
      {"none", pos(kMixed, "C"), 0},
      {"empty needle", pos(kMixed, ""), 0},
      {"empty text", pos("", "a"), 0},
      {"from start", pos("a/b/c", "/", 3), 4},
      {"start on the match", pos("a/b/c", "/", 4), 4},
      {"start past the end", pos("a/b/c", "/", 6), 0},
      {"start before 1", pos("a/b/c", "/", 0), 0},
      {"start inside 已 moves on", pos("已已", "已", 2), 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The wanted number is an int wrapped in a Value; 0 stands for no match as well as for a start
    // outside the text.
    EXPECT_EQ(c.got, Value(c.want));
  }
  // The drill-down idiom: the part before the first "/" is empty without one.
  const Value parm("w_host_test_bill");
  // Without a "/" pos gives 0, so left receives -1 and must answer with an empty string, not
  // throw.
  EXPECT_EQ(left(parm, pos(parm, "/") - 1), Value(""));
}

TEST(Builtins, ReplaceTrimAndCase) {
  struct Case {
    const char* what;
    Value got;
    const char* want;
  } cases[] = {
      {"replace 1..7 of a date", replace("2009-03-01", 1, 7, "2010-12"), "2010-12-01"},
      {"replace 9..10", replace("2009-03-01", 9, 2, "31"), "2009-03-31"},
      {"replace chinese", replace(kMixed, 2, 4, "xy"), "AxyB核"},
      {"replace n 0 inserts", replace("abc", 2, 0, "-"), "a-bc"},
      {"replace past the end appends", replace("abc", 10, 2, "d"), "abcd"},
      {"replace start below 1", replace("abc", 0, 1, "X"), "Xbc"},
      {"trim", trim("  a b  "), "a b"},
      {"trim keeps full-width blank", trim(" 　a　 "), "　a　"},
      {"lefttrim", lefttrim("  a "), "a "},
      {"righttrim", righttrim("  a "), "  a"},
      {"trim blanks only", trim("   "), ""},
      {"trim keeps tab", trim("\ta "), "\ta"},
      {"upper ascii only", upper("all 已审 ps"), "ALL 已审 PS"},
      {"lower ascii only", lower("C_BILL_NO 已"), "c_bill_no 已"},
      {"char 10", char_(10), "\n"},
      {"char 13 + 10", char_(13) + char_(10), "\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.got, Value(c.want));
  }
}

// Runs each text through isnumber, dec, integer and long_ to show that they agree on what a number
// is. Texts that isnumber refuses must convert to 0 without throwing. "2.5E-1" is a valid number
// whose integer is 0, so a 0 alone does not mean a refused text.
TEST(Builtins, NumberTexts) {
  struct Case {
    const char* text;
    bool number;
    const char* dec;  // dec(text)
    int integer;      // integer(text)
  } cases[] = {
      {"", false, "0", 0},        {"abc", false, "0", 0},      {" 1.5 ", true, "1.5", 1},
      {"-1.5", true, "-1.5", -1}, {"+30", true, "30", 30},     {".5", true, "0.5", 0},
      {"5.", true, "5", 5},       {"1e3", true, "1000", 1000}, {"2.5E-1", true, "0.25", 0},
      {"1.2.3", false, "0", 0},   {"1,000", false, "0", 0},    {"12abc", false, "0", 0},
      {"1e", false, "0", 0},      {"-", false, "0", 0},        {".", false, "0", 0},
      {"\t1", false, "0", 0},     {"　1", false, "0", 0},  // full-width blank is not trimmed
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(isnumber(c.text), Value(c.number));
    EXPECT_EQ(dec(c.text), dec_of(c.dec));
    // The cast is needed because from_integer takes 16 bits; the largest value in the table is
    // 1000, so nothing is lost.
    EXPECT_EQ(integer(c.text), Value::from_integer(static_cast<std::int16_t>(c.integer)));
    // The same expected number serves for the long, as the two conversions differ only in range
    // and kind.
    EXPECT_EQ(long_(c.text), Value::from_long(c.integer));
  }
  // 40000 is above 32767, the top of the 16-bit integer, while the next check shows that a long
  // holds it.
  EXPECT_THROW(integer("40000"), ScriptError);
  EXPECT_EQ(long_("40000"), Value(40000));
  EXPECT_EQ(long_(0, 0), Value(0));
  // The low half comes first: 9 + 65536 * 1 = 65545.
  EXPECT_EQ(long_(9, 1), Value(65545));
  EXPECT_EQ(dec(Value(0.15 * 200)), Value(Decimal(30)));
  // Truncation goes toward zero; rounding down would give -2.
  EXPECT_EQ(integer(Value(-1.5)), Value::from_integer(-1));
  // A boolean is not one of the numeric kinds, so it is refused and not read as 1.
  EXPECT_THROW(dec(Value(true)), ScriptError);
}

// Texts that cannot be read must give the default value and not an error, including well-formed
// ones that name no real day or hour, such as 2009-02-30 and 25:00. The rows that combine a date
// and a time check that the fraction survives: 59.999 seconds become 999000 microseconds.
TEST(Builtins, DateAndTimeTexts) {
  // The dereference is valid because the day exists; from_ymd returns an optional-like result, as
  // do the from_hms calls below.
  const Date d0901 = *Date::from_ymd(2009, 3, 1);
  struct Case {
    const char* what;
    Value got;
    Value want;
  } cases[] = {
      {"date dashes", date("2009-03-01"), Value(d0901)},
      {"date slashes", date("2009/03/01"), Value(d0901)},
      {"date with a time", date("2009-03-01 23:59:59"), Value(d0901)},
      {"date bad text", date("2009-02-30"), Value(Date())},
      {"date empty text", date(""), Value(Date())},
      {"date of a datetime", date(Value(DateTime(d0901, *Time::from_hms(8, 0, 0)))), Value(d0901)},
      {"time hh:mm", time("09:05"), Value(*Time::from_hms(9, 5, 0))},
      {"time with fraction", time("23:59:59.9"), Value(*Time::from_hms(23, 59, 59, 900000))},
      {"time bad text", time("25:00"), Value(Time())},
      {"datetime of a date", datetime(Value(d0901)), Value(DateTime(d0901, Time()))},
      {"datetime combines", datetime(Value(d0901), time("23:59:59.999")),
       Value(DateTime(d0901, *Time::from_hms(23, 59, 59, 999000)))},
      {"datetime text", datetime("2009-03-01 09:05:07"),
       Value(DateTime(d0901, *Time::from_hms(9, 5, 7)))},
      {"datetime bad text is the empty datetime", datetime("x"), Value(DateTime())},
      {"relativedate +30", relativedate(Value(d0901), 30), date("2009-03-31")},
      {"relativedate by a decimal", relativedate(Value(d0901), dec_of("1")), date("2009-03-02")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.got, c.want);
  }
  // date() would read this very text, but relativedate insists on a value that already is a date.
  EXPECT_THROW(relativedate(Value("2009-03-01"), 1), ScriptError);
}

TEST(Builtins, StringOfAndFormats) {
  // The 123456 microseconds are there for two checks: string_of must leave them out, and fff must
  // cut them to 123.
  const Value when(DateTime(*Date::from_ymd(2009, 3, 1), *Time::from_hms(9, 5, 7, 123456)));
  struct Case {
    const char* what;
    Value got;
    const char* want;
  } cases[] = {
      {"decimal plain", string_of(dec_of("500")), "500"},
      {"decimal half", string_of(dec_of("0.50")), "0.5"},
      {"decimal negative small", string_of(dec_of("-0.0001")), "-0.0001"},
      {"decimal large, no exponent", string_of(dec_of("1e20")), "100000000000000000000"},
      {"double 15 digits", string_of(Value(0.1 + 0.2)), "0.3"},
      {"double whole", string_of(Value(30.0)), "30"},
      {"long", string_of(Value(-42)), "-42"},
      {"integer", string_of(Value::from_integer(7)), "7"},
      {"boolean", string_of(Value(true)), "true"},
      {"date", string_of(date("2009-03-01")), "2009-03-01"},
      {"time drops the fraction", string_of(time("23:59:59.9")), "23:59:59"},
      {"datetime", string_of(when), "2009-03-01 09:05:07"},
      {"string itself", string_of("已审核"), "已审核"},
      {"fmt date", string_fmt(when, "yyyy-mm-dd"), "2009-03-01"},
      {"fmt compact", string_fmt(when, "yyyymmdd"), "20090301"},
      {"fmt full", string_fmt(when, "yyyy-mm-dd hh:mm:ss"), "2009-03-01 09:05:07"},
      {"fmt mm before ss is minutes", string_fmt(when, "mm:ss"), "05:07"},
      {"fmt mm after hh is minutes", string_fmt(when, "hh时mm分"), "09时05分"},
      {"fmt yy and fff", string_fmt(when, "yy.mm.dd hh:mm:ss.fff"), "09.03.01 09:05:07.123"},
      {"fmt literals", string_fmt(when, "yyyy年mm月dd日"), "2009年03月01日"},
      {"fmt of a date has midnight", string_fmt(date("2009-03-01"), "yyyy-mm-dd hh:mm:ss"),
       "2009-03-01 00:00:00"},
      {"fmt of a time", string_fmt(time("23:59:59"), "hh:mm:ss"), "23:59:59"},
      {"fmt of a string", string_fmt("abc", "yyyy"), "abc"},
  };
  // Plain string comparison, so leading zeros, separators and missing trailing zeros all count.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.got, Value(c.want));
  }
  // Numbers have no format here, so even a plausible pattern is refused.
  EXPECT_THROW(string_fmt(dec_of("1.5"), "0.00"), ScriptError);
}

// Covers the three branches of each function: decimal, double and integral. Results are compared
// with a value of the kind that went in, except for sign, which gives an integer.
TEST(Builtins, RoundAbsSign) {
  // 17.5 * 0.17 = 2.975, and divided by 1.17 that is about 2.5427, which two places make 2.54.
  EXPECT_EQ(round(dec_of("17.5") * dec_of("0.17") / dec_of("1.17"), 2), dec_of("2.54"));
  EXPECT_EQ(round(Value(2.675), 2), Value(2.68));  // through 15 digits, not 2.67499...
  // A half goes away from zero, so -0.5 becomes -1 and not 0.
  EXPECT_EQ(round(Value(-0.5), 0), Value(-1.0));
  // An integral value has no places to drop and comes back unchanged.
  EXPECT_EQ(round(Value(7), 2), Value(7));
  EXPECT_EQ(abs(dec_of("-3.5")), dec_of("3.5"));
  EXPECT_EQ(abs(Value(-2.5)), Value(2.5));
  EXPECT_EQ(abs(Value::from_integer(-3)), Value::from_integer(3));
  // The positive counterpart, 32768, is one more than a 16-bit integer holds.
  EXPECT_THROW(abs(Value::from_integer(-32768)), ScriptError);
  // A small fraction must keep its sign; cutting it to a whole number first would give 0.
  EXPECT_EQ(sign(dec_of("-0.01")), Value::from_integer(-1));
  EXPECT_EQ(sign(Value(0.0)), Value::from_integer(0));
  EXPECT_EQ(sign(Value(5)), Value::from_integer(1));
  EXPECT_EQ(rgb(255, 255, 255), Value(16777215));
}

}  // namespace
}  // namespace fin::host
