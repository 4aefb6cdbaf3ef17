// Calendar dates, times of day and their combination.
//
// Dates follow the proleptic Gregorian calendar for years 1 to 9999. A Time
// counts microseconds since midnight. A DateTime that was never assigned is
// the empty datetime 1900-01-01 00:00:00, an ordinary value and not null;
// the default constructors give exactly that.
//
// The parse_* functions read the texts scripts and the database use and give
// nullopt for anything they cannot read; the built-ins date()/time() decide
// what a bad text becomes.
//
// Intentionally copyable.
#pragma once

#include <compare>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

namespace fin::host {

// Writes `v` (0 to 99) as its two digits at `at`: the texts of dates and
// times are made for every one a save binds, and a formatted print's
// general code costs more than the date.
inline void put_two_digits(char* at, int v) {
  static constexpr char kPairs[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";
  std::memcpy(at, kPairs + 2 * v, 2);
}

// The days of a month of the proleptic Gregorian calendar (29 for February
// of a leap year). REQUIRES: 1 <= month <= 12.
int days_in_month(int year, int month);

class Date {
 public:
  Date() = default;  // 1900-01-01
  // Returns nullopt when the day does not exist (2009-02-30, month 13, year 0).
  static std::optional<Date> from_ymd(int year, int month, int day);
  // Days counted from 1970-01-01 (negative before it). Throws ScriptError when
  // the result falls outside years 1..9999.
  static Date from_day_number(std::int64_t days);

  int year() const { return m_year; }
  int month() const { return m_month; }
  int day() const { return m_day; }
  std::int64_t day_number() const;
  // This date plus n days (negative goes back). Throws ScriptError outside 1..9999.
  Date add_days(std::int64_t n) const;

  std::string to_string() const;  // "yyyy-mm-dd"

  friend auto operator<=>(const Date&, const Date&) = default;

 private:
  Date(int y, int m, int d) : m_year(y), m_month(m), m_day(d) {}
  int m_year = 1900;
  int m_month = 1;
  int m_day = 1;
};

class Time {
 public:
  static constexpr std::int64_t kMicrosPerDay = 86'400'000'000;

  Time() = default;  // 00:00:00
  // Returns nullopt when a field is out of range (hour 24, minute 60...).
  static std::optional<Time> from_hms(int hour, int minute, int second, int microsecond = 0);
  // REQUIRES: 0 <= micros < kMicrosPerDay.
  static Time from_micros(std::int64_t micros);

  int hour() const;
  int minute() const;
  int second() const;
  int microsecond() const;
  std::int64_t micros() const { return m_micros; }

  std::string to_string() const;  // "hh:mm:ss", the fraction left out

  friend auto operator<=>(const Time&, const Time&) = default;

 private:
  explicit Time(std::int64_t micros) : m_micros(micros) {}
  std::int64_t m_micros = 0;
};

class DateTime {
 public:
  DateTime() = default;  // the empty datetime 1900-01-01 00:00:00
  DateTime(Date date, Time time) : m_date(date), m_time(time) {}

  const Date& date() const { return m_date; }
  const Time& time() const { return m_time; }
  bool is_empty() const { return *this == DateTime(); }

  std::string to_string() const;  // "yyyy-mm-dd hh:mm:ss"

  friend auto operator<=>(const DateTime&, const DateTime&) = default;

 private:
  Date m_date;
  Time m_time;
};

// "yyyy-mm-dd" or "yyyy/mm/dd" (month and day may have one digit), ASCII blanks
// around it allowed; nothing may follow.
std::optional<Date> parse_date(std::string_view text);
// "hh:mm", "hh:mm:ss" or "hh:mm:ss.f..." (fraction digits past the sixth are
// dropped); ASCII blanks around it allowed.
std::optional<Time> parse_time(std::string_view text);
// A date, optionally followed by blanks and a time; no time means 00:00:00.
std::optional<DateTime> parse_datetime(std::string_view text);

}  // namespace fin::host
