// Calendar arithmetic and the date and time texts.
//
// Day numbers use the civil-from-days algorithm over the proleptic Gregorian
// calendar, exact for every year the type holds.
#include "finance/host/value/datetime.h"

#include <bit>
#include <cstdio>
#include <cstring>

#include "finance/host/value/script_error.h"

namespace fin::host {

namespace {

// Turns calendar dates, day numbers, times of day and their texts into one another. The text
// readers collect digits and leave it to from_ymd and from_hms to reject impossible values. Date
// arithmetic converts to a day number, adds, and converts back. parse_datetime tries the
// fixed-position reading first and falls back to a scanner that moves a shared index through the
// text, so each step relies on where the last one stopped.
std::int64_t days_from_civil(std::int64_t y, unsigned m, unsigned d) {
  // January and February count as the end of the previous year, which puts the leap day last in
  // the shifted year.
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // Days before the month, counted from March: March gives 2 / 5 = 0, April 155 / 5 = 31, May 308
  // / 5 = 61.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 146097 is the days in 400 years; 719468 moves the origin from 0000-03-01 to 1970-01-01.
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

std::string_view trim_blanks(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// Reads 1..max_digits digits at s[i]; advances i.
bool read_number(std::string_view s, std::size_t& i, int max_digits, int& out) {
  int n = 0, value = 0;
  // A digit past max_digits stays unread, so the caller's next check meets it and rejects the
  // text.
  while (i < s.size() && s[i] >= '0' && s[i] <= '9' && n < max_digits) {
    value = value * 10 + (s[i] - '0');
    ++i;
    ++n;
  }
  if (n == 0) return false;
  out = value;
  return true;
}

// Parses a date at the start of s; returns the position after it.
std::optional<Date> read_date(std::string_view s, std::size_t& i) {
  int y = 0, m = 0, d = 0;
  const std::size_t start = i;
  // The year needs exactly four digits: "09-03-01" stops after two and fails.
  if (!read_number(s, i, 4, y) || i - start != 4) return std::nullopt;
  if (i >= s.size() || (s[i] != '-' && s[i] != '/')) return std::nullopt;
  // The second separator must equal the first, so "2009-03/01" is refused.
  const char sep = s[i++];
  if (!read_number(s, i, 2, m)) return std::nullopt;
  if (i >= s.size() || s[i] != sep) return std::nullopt;
  ++i;
  if (!read_number(s, i, 2, d)) return std::nullopt;
  return Date::from_ymd(y, m, d);
}

std::optional<Time> read_time(std::string_view s) {
  std::size_t i = 0;
  int h = 0, mi = 0, sec = 0, micro = 0;
  if (!read_number(s, i, 2, h)) return std::nullopt;
  if (i >= s.size() || s[i] != ':') return std::nullopt;
  ++i;
  if (!read_number(s, i, 2, mi)) return std::nullopt;
  if (i < s.size() && s[i] == ':') {
    ++i;
    if (!read_number(s, i, 2, sec)) return std::nullopt;
    if (i < s.size() && s[i] == '.') {
      ++i;
      int n = 0;
      while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
        // Digits past the sixth are consumed but not added, which also keeps micro within an int.
        if (n < 6) micro = micro * 10 + (s[i] - '0');
        ++n;
        ++i;
      }
      if (n == 0) return std::nullopt;
      // Scales a short fraction to microseconds: ".9" leaves micro 9 and n 1, and five more steps
      // make 900000.
      for (; n < 6; ++n) micro *= 10;
    }
  }
  // The time must use up the whole text; "12:00:00 PM" stops at the blank and fails.
  if (i != s.size()) return std::nullopt;
  return Time::from_hms(h, mi, sec, micro);
}

}  // namespace

int days_in_month(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

std::optional<Date> Date::from_ymd(int year, int month, int day) {
  if (year < 1 || year > 9999 || month < 1 || month > 12) return std::nullopt;
  // Relies on the month check above, since days_in_month indexes its table with month - 1.
  if (day < 1 || day > days_in_month(year, month)) return std::nullopt;
  return Date(year, month, day);
}

Date Date::from_day_number(std::int64_t days) {
  // Years 1..9999 span these day numbers.
  constexpr std::int64_t kFirst = -719162, kLast = 2932896;
  // Checked first so that the narrowing casts below work on small values.
  if (days < kFirst || days > kLast) throw ScriptError("Date out of range");
  const std::int64_t z = days + 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // Removes the leap days before dividing by 365. On the last day of an era, doe 146096 gives
  // 146096 - 100 + 4 - 1 = 145999, so year 399; without the last term it would be 400.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // Inverts the month formula of days_from_civil: doy 31 gives 157 / 153 = 1, April, and the next
  // line makes it day 1.
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  return Date(static_cast<int>(y + (m <= 2)), static_cast<int>(m), static_cast<int>(d));
}

std::int64_t Date::day_number() const {
  return days_from_civil(m_year, static_cast<unsigned>(m_month), static_cast<unsigned>(m_day));
}

Date Date::add_days(std::int64_t n) const {
  // The limit exceeds the whole span of about 3.65 million days, so it refuses no reachable date
  // and keeps the sum below from overflowing.
  if (n > 10'000'000 || n < -10'000'000) throw ScriptError("Date out of range");
  return from_day_number(day_number() + n);
}

std::string Date::to_string() const {
  if (m_year < 0 || m_year > 9999) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", m_year, m_month, m_day);
    return buf;
  }
  // The fill character supplies the separators at positions 4 and 7; the digit pairs overwrite the
  // rest.
  std::string s(10, '-');
  put_two_digits(s.data(), m_year / 100);
  put_two_digits(s.data() + 2, m_year % 100);
  put_two_digits(s.data() + 5, m_month);
  put_two_digits(s.data() + 8, m_day);
  return s;
}

std::optional<Time> Time::from_hms(int hour, int minute, int second, int microsecond) {
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 ||
      microsecond < 0 || microsecond > 999'999) {
    return std::nullopt;
  }
  // Widened before multiplying, because the last microsecond of a day, 86'399'999'999, does not
  // fit in 32 bits.
  return Time(((static_cast<std::int64_t>(hour) * 60 + minute) * 60 + second) * 1'000'000 +
              microsecond);
}

Time Time::from_micros(std::int64_t micros) {
  if (micros < 0 || micros >= kMicrosPerDay) throw ScriptError("Time out of range");
  return Time(micros);
}

// Needs no modulo: m_micros stays below one day, so the quotient is at most 23.
int Time::hour() const { return static_cast<int>(m_micros / 3'600'000'000); }
int Time::minute() const { return static_cast<int>(m_micros / 60'000'000 % 60); }
int Time::second() const { return static_cast<int>(m_micros / 1'000'000 % 60); }
int Time::microsecond() const { return static_cast<int>(m_micros % 1'000'000); }

std::string Time::to_string() const {
  std::string s(8, ':');
  put_two_digits(s.data(), hour());
  put_two_digits(s.data() + 3, minute());
  put_two_digits(s.data() + 6, second());
  return s;
}

std::string DateTime::to_string() const { return m_date.to_string() + " " + m_time.to_string(); }

std::optional<Date> parse_date(std::string_view text) {
  text = trim_blanks(text);
  std::size_t i = 0;
  auto d = read_date(text, i);
  // Anything after the date, even a valid time, makes the text unreadable here.
  if (!d || i != text.size()) return std::nullopt;
  return d;
}

std::optional<Time> parse_time(std::string_view text) { return read_time(trim_blanks(text)); }

namespace {

// Eight bytes of `s` from `at` as one word, the first byte lowest.
std::uint64_t word_at(std::string_view s, std::size_t at) {
  std::uint64_t w = 0;
  // Copies from any alignment; the caller must ensure that eight bytes exist from `at`.
  std::memcpy(&w, s.data() + at, sizeof w);
  if constexpr (std::endian::native == std::endian::big) w = __builtin_bswap64(w);
  return w;
}

// Whether the bytes of `w` that `digits` selects (0xff each) are all digits
// and the bytes `separators` selects are `expected`. `w` holds each byte
// exclusive-or '0', which makes a digit its value, 0 to 9, and any other
// byte something else.
bool shaped(std::uint64_t w, std::uint64_t digits, std::uint64_t separators,
            std::uint64_t expected) {
  constexpr std::uint64_t kLow7 = 0x7f7f7f7f7f7f7f7f, kHigh = 0x8080808080808080;
  constexpr std::uint64_t kAboveNine = 0x7676767676767676;  // pushes 10..127 past 127
  const std::uint64_t d = w & digits;
  // Adding 0x76 takes 9 to 0x7f but 10 to 0x80, and no byte carries into the next. The `| d`
  // catches bytes whose own high bit kLow7 removed: 0xb9 becomes 0x89, whose low part alone would
  // pass as 9.
  return ((((d & kLow7) + kAboveNine) | d) & kHigh) == 0 && (w & separators) == expected;
}

// Byte `k` of `w`.
int byte_of(std::uint64_t w, int k) { return static_cast<int>((w >> (8 * k)) & 0xff); }

// "yyyy-mm-dd hh:mm:ss", the form the database keeps, read by position, a
// word of eight bytes at a time. False for a text of another shape, which
// the general reading takes.
bool read_stored(std::string_view s, std::optional<DateTime>& out) {
  if (s.size() != 19) return false;
  constexpr std::uint64_t kZeros = 0x3030303030303030;
  // Bytes 0-7 "yyyy-mm-", 8-15 "dd hh:mm" (only "dd " checked) and 11-18
  // "hh:mm:ss"; a separator exclusive-or '0': '-' 0x1d, ' ' 0x10, ':' 0x0a.
  const std::uint64_t a = word_at(s, 0) ^ kZeros;
  const std::uint64_t b = word_at(s, 8) ^ kZeros;
  // Starts at 11, overlapping the word before, because eight bytes from 16 would run past the 19.
  const std::uint64_t c = word_at(s, 11) ^ kZeros;
  // Masks read from the right, lowest byte first: in `a`, bytes 4 and 7 are the dashes.
  if (!shaped(a, 0x00ffff00ffffffff, 0xff0000ff00000000, 0x1d00001d00000000) ||
      !shaped(b, 0x000000000000ffff, 0x0000000000ff0000, 0x0000000000100000) ||
      !shaped(c, 0xffff00ffff00ffff, 0x0000ff0000ff0000, 0x00000a00000a0000))
    return false;
  const int y = byte_of(a, 0) * 1000 + byte_of(a, 1) * 100 + byte_of(a, 2) * 10 + byte_of(a, 3);
  const auto date =
      Date::from_ymd(y, byte_of(a, 5) * 10 + byte_of(a, 6), byte_of(b, 0) * 10 + byte_of(b, 1));
  const auto time =
      Time::from_hms(byte_of(c, 0) * 10 + byte_of(c, 1), byte_of(c, 3) * 10 + byte_of(c, 4),
                     byte_of(c, 6) * 10 + byte_of(c, 7));
  // A well-shaped text with an impossible value, such as month 13, leaves out empty but still
  // returns true: the text is settled as unreadable.
  out = date && time ? std::optional<DateTime>(DateTime(*date, *time)) : std::nullopt;
  return true;
}

}  // namespace

std::optional<DateTime> parse_datetime(std::string_view text) {
  // Runs before trimming, so a stored text with blanks around it takes the general path.
  if (std::optional<DateTime> stored; read_stored(text, stored)) return stored;
  text = trim_blanks(text);
  std::size_t i = 0;
  auto d = read_date(text, i);
  if (!d) return std::nullopt;
  if (i == text.size()) return DateTime(*d, Time());
  if (text[i] != ' ') return std::nullopt;
  // The end was trimmed already, so something other than a blank follows here; several blanks
  // before the time are accepted.
  auto t = read_time(trim_blanks(text.substr(i)));
  if (!t) return std::nullopt;
  return DateTime(*d, *t);
}

}  // namespace fin::host
