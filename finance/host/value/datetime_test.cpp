// Calendar arithmetic and the date and time texts.
#include "finance/host/value/datetime.h"

#include <gtest/gtest.h>

#include "finance/host/value/script_error.h"

namespace fin::host {
namespace {

// Checks the calendar rules, day arithmetic, text reading and ordering, mostly through tables of
// cases that name the failing one with SCOPED_TRACE. Two tests go further: one walks day by day
// through four centuries, the other changes each byte of stored texts and compares the two ways of
// reading them. The ymd helper dereferences the result unchecked, so it must be given only dates
// that exist.
Date ymd(int y, int m, int d) { return *Date::from_ymd(y, m, d); }

TEST(Date, ValidityFollowsTheGregorianCalendar) {
  EXPECT_TRUE(Date::from_ymd(2008, 2, 29));
  EXPECT_TRUE(Date::from_ymd(2000, 2, 29));
  // 1900 divides by 100 but not by 400, so it has no leap day, while 2000 has one.
  EXPECT_FALSE(Date::from_ymd(1900, 2, 29));
  EXPECT_FALSE(Date::from_ymd(2009, 2, 29));
  EXPECT_FALSE(Date::from_ymd(2009, 4, 31));
  EXPECT_FALSE(Date::from_ymd(2009, 13, 1));
  EXPECT_FALSE(Date::from_ymd(0, 1, 1));
  EXPECT_FALSE(Date::from_ymd(2009, 1, 0));
  EXPECT_EQ(Date(), ymd(1900, 1, 1));
}

// Each case goes through day numbers both ways. From 1999-12-31, 31 days reach January 31 and 29
// more reach 2000-02-29, which holds only if 2000 is a leap year.
TEST(Date, AddDaysCrossesMonthsYearsAndLeapDays) {
  struct Case {
    Date from;
    int days;
    Date to;
  } cases[] = {
      {ymd(2009, 3, 1), -30, ymd(2009, 1, 30)}, {ymd(2009, 3, 1), -1, ymd(2009, 2, 28)},
      {ymd(2008, 3, 1), -1, ymd(2008, 2, 29)},  {ymd(2009, 12, 31), 1, ymd(2010, 1, 1)},
      {ymd(2009, 1, 31), 30, ymd(2009, 3, 2)},  {ymd(1900, 1, 1), 0, ymd(1900, 1, 1)},
      {ymd(1970, 1, 1), 0, ymd(1970, 1, 1)},    {ymd(1999, 12, 31), 60, ymd(2000, 2, 29)},
      {ymd(1, 1, 1), 0, ymd(1, 1, 1)},          {ymd(9999, 12, 30), 1, ymd(9999, 12, 31)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from.to_string() + " + " + std::to_string(c.days));
    EXPECT_EQ(c.from.add_days(c.days), c.to);
  }
  EXPECT_EQ(ymd(1970, 1, 1).day_number(), 0);
  // One day is far within the limit of add_days itself, so this throw comes from the range check
  // in from_day_number.
  EXPECT_THROW(ymd(9999, 12, 31).add_days(1), ScriptError);
  EXPECT_THROW(ymd(1, 1, 1).add_days(-1), ScriptError);
}

TEST(Date, DayNumbersWalkEveryDayInOrder) {
  // Consecutive day numbers give consecutive calendar days across four centuries.
  Date prev = Date::from_day_number(ymd(1899, 12, 31).day_number());
  // 1900 through 2299 is one full 400-year cycle, with 2000 as a leap year and 1900, 2100 and 2200
  // as common ones.
  for (std::int64_t n = ymd(1900, 1, 1).day_number(); n < ymd(2300, 1, 1).day_number(); ++n) {
    const Date cur = Date::from_day_number(n);
    // Checks the round trip; ASSERT stops at the first bad day instead of reporting every later
    // one.
    ASSERT_EQ(cur.day_number(), n);
    const bool next_day = cur.day() == prev.day() + 1 && cur.month() == prev.month();
    const bool next_month = cur.day() == 1 && (cur.month() == prev.month() + 1 ||
                                               (cur.month() == 1 && cur.year() == prev.year() + 1));
    ASSERT_TRUE(next_day || next_month) << prev.to_string() << " -> " << cur.to_string();
    // The next_day test alone would let February 30 follow February 29; from_ymd refuses it.
    ASSERT_TRUE(Date::from_ymd(cur.year(), cur.month(), cur.day()));
    prev = cur;
  }
}

TEST(DateTime, TextsReadAndWritten) {
  struct Case {
    const char* text;
    const char* datetime;  // nullptr: unreadable
  } cases[] = {
      {"2009-03-01", "2009-03-01 00:00:00"},
      {"2009/03/01", "2009-03-01 00:00:00"},
      {" 2009-3-1 ", "2009-03-01 00:00:00"},
      {"2009-03-01 09:05:07", "2009-03-01 09:05:07"},
      {"2009-03-01 23:59", "2009-03-01 23:59:00"},
      {"2009-03-01 23:59:59.999", "2009-03-01 23:59:59"},
      {"0001-01-01", "0001-01-01 00:00:00"},
      {"1000-10-10 10:00:09", "1000-10-10 10:00:09"},
      {"9999-12-31 23:59:59", "9999-12-31 23:59:59"},
      {"2009-02-30", nullptr},
      {"2009-03/01", nullptr},
      {"09-03-01", nullptr},
      {"2009-03-01x", nullptr},
      {"2009-03-01 25:00:00", nullptr},
      {"", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto dt = parse_datetime(c.text);
    if (c.datetime == nullptr) {
      EXPECT_FALSE(dt);
    } else {
      // ASSERT rather than EXPECT, because the next line dereferences dt.
      ASSERT_TRUE(dt);
      EXPECT_EQ(dt->to_string(), c.datetime);
    }
  }
  // parse_date refuses the trailing time that parse_datetime accepts.
  EXPECT_FALSE(parse_date("2009-03-01 10:00"));
}

// A text in the stored form ("yyyy-mm-dd hh:mm:ss") reads as the same
// text after a blank, which takes the general reading, reads it.
TEST(DateTime, TheStoredFormReadsAsTheGeneralReadingReadsIt) {
  for (const char* text :
       {"2025-01-01 00:00:00", "2024-02-29 23:59:59", "0001-01-01 00:00:00", "9999-12-31 23:59:59",
        "2025-02-29 00:00:00", "2025-13-01 00:00:00", "2025-00-10 00:00:00", "2025-01-00 00:00:00",
        "2025-01-01 24:00:00", "2025-01-01 00:60:00", "2025-01-01 00:00:60", "0000-01-01 00:00:00",
        "2025-01-01 0a:00:00", "2025-0+-01 00:00:00", "2025/01/01 00:00:00", "2025-01-01T00:00:00",
        "2025-01-01 00-00-00", "2025-01-01 00:00:0 "}) {
    SCOPED_TRACE(text);
    // The added blank makes the text 20 bytes long, which read_stored refuses by size. Comparing
    // the optionals also covers texts that both ways must reject.
    EXPECT_EQ(parse_datetime(text), parse_datetime(std::string(" ") + text));
  }
  // Every byte of a stored text changed to a byte of each sort, one at a time.
  for (const std::string stored : {"2024-02-29 23:59:58", "1010-10-10 10:10:10"}) {
    for (std::size_t at = 0; at < stored.size(); ++at) {
      // '/' and ':' lie just outside the digits, and '\xb0' and '\xb9' are '0' and '9' with the
      // high bit set, which a check of the low seven bits alone would accept.
      for (const char byte : {'/', '0', '5', '9', ':', '-', ' ', '+', 'a', '\0', '\x7f', '\x80',
                              '\xb0', '\xb9', '\xc6', '\xff'}) {
        // A std::string keeps its length when a '\0' is put in, so the whole 19 bytes are still
        // read.
        std::string text = stored;
        text[at] = byte;
        SCOPED_TRACE(testing::PrintToString(text));
        EXPECT_EQ(parse_datetime(text), parse_datetime(" " + text));
      }
    }
  }
}

// The seventh 9 is dropped, not rounded, so the value stays at the last microsecond of the day.
// "09:05" is 545 minutes, or 32'700 seconds.
TEST(Time, TextsKeepUpToSixFractionDigits) {
  struct Case {
    const char* text;
    std::int64_t micros;  // -1: unreadable
  } cases[] = {
      {"00:00:00", 0},
      {"23:59:59", 86'399'000'000},
      {"23:59:59.9", 86'399'900'000},
      {"23:59:59.999", 86'399'999'000},
      {"23:59:59.9999999", 86'399'999'999},
      {"09:05", 32'700'000'000},
      {"9:5:7", 32'707'000'000},
      {"24:00:00", -1},
      {"12:60", -1},
      {"12", -1},
      {"12:00:00.", -1},
      {"12:00:00 PM", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto t = parse_time(c.text);
    if (c.micros < 0) {
      EXPECT_FALSE(t);
    } else {
      ASSERT_TRUE(t);
      EXPECT_EQ(t->micros(), c.micros);
    }
  }
  EXPECT_EQ(parse_time("23:59:59.9")->to_string(), "23:59:59");
}

TEST(DateTime, EmptyDatetimeIsTheDefault) {
  const DateTime empty;
  EXPECT_TRUE(empty.is_empty());
  EXPECT_EQ(empty.to_string(), "1900-01-01 00:00:00");
  EXPECT_FALSE(DateTime(ymd(1900, 1, 1), *Time::from_hms(0, 0, 1)).is_empty());
  // The date is compared before the time, so the last second of one day sorts below midnight of
  // the next.
  EXPECT_LT(DateTime(ymd(2009, 3, 1), *Time::from_hms(23, 59, 59)),
            DateTime(ymd(2009, 3, 2), Time()));
}

}  // namespace
}  // namespace fin::host
