// Client and server clocks in local time, and the date texts of the system.
#include "finance/host/svc/clock.h"

#include <cstdio>
#include <ctime>

namespace fin::host {
namespace {

using namespace std::chrono;

LocalTime system_local_now() {
  std::time_t t = system_clock::to_time_t(system_clock::now());
  std::tm tm{};
  localtime_r(&t, &tm);
  year_month_day ymd{year{tm.tm_year + 1900}, month{static_cast<unsigned>(tm.tm_mon + 1)},
                     day{static_cast<unsigned>(tm.tm_mday)}};
  return local_days{ymd} + hours{tm.tm_hour} + minutes{tm.tm_min} + seconds{tm.tm_sec};
}

bool all_digits(std::string_view s) {
  for (char c : s) {
    if (c < '0' || c > '9') return false;
  }
  return !s.empty();
}

int to_int(std::string_view s) {
  int v = 0;
  for (char c : s) v = v * 10 + (c - '0');
  return v;
}

}  // namespace

LocalTime Clock::now() const { return m_fixed ? *m_fixed : system_local_now(); }

LocalTime Clock::today() const { return floor<days>(now()); }

void Clock::set_date(LocalTime day) {
  LocalTime n = now();
  m_fixed = floor<days>(day) + (n - floor<days>(n));
}

void Clock::set_time(std::chrono::seconds since_midnight) {
  m_fixed = floor<days>(now()) + since_midnight;
}

void Clock::advance(std::chrono::seconds by) { m_fixed = now() + by; }

std::string format_date(LocalTime t) {
  year_month_day ymd{floor<days>(t)};
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d-%02u-%02u", static_cast<int>(ymd.year()),
                static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()));
  return buf;
}

std::string format_datetime(LocalTime t) {
  auto day_start = floor<days>(t);
  hh_mm_ss hms{t - day_start};
  char buf[16];
  std::snprintf(buf, sizeof buf, " %02d:%02d:%02d", static_cast<int>(hms.hours().count()),
                static_cast<int>(hms.minutes().count()), static_cast<int>(hms.seconds().count()));
  return format_date(t) + buf;
}

std::optional<LocalTime> parse_date(std::string_view text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  auto y = text.substr(0, 4), m = text.substr(5, 2), d = text.substr(8, 2);
  if (!all_digits(y) || !all_digits(m) || !all_digits(d)) return std::nullopt;
  year_month_day ymd{year{to_int(y)}, month{static_cast<unsigned>(to_int(m))},
                     day{static_cast<unsigned>(to_int(d))}};
  if (!ymd.ok()) return std::nullopt;
  return LocalTime{local_days{ymd}};
}

std::optional<std::chrono::seconds> parse_time_of_day(std::string_view text) {
  if (text.size() != 8 || text[2] != ':' || text[5] != ':') return std::nullopt;
  auto h = text.substr(0, 2), m = text.substr(3, 2), s = text.substr(6, 2);
  if (!all_digits(h) || !all_digits(m) || !all_digits(s)) return std::nullopt;
  if (to_int(h) > 23 || to_int(m) > 59 || to_int(s) > 59) return std::nullopt;
  return hours{to_int(h)} + minutes{to_int(m)} + seconds{to_int(s)};
}

std::optional<LocalTime> parse_datetime(std::string_view text) {
  if (text.size() == 10) return parse_date(text);
  if (text.size() != 19 || text[10] != ' ') return std::nullopt;
  auto d = parse_date(text.substr(0, 10));
  auto t = parse_time_of_day(text.substr(11));
  if (!d || !t) return std::nullopt;
  return *d + *t;
}

}  // namespace fin::host
