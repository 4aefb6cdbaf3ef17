// Client and server clocks in local time.
#include "finance/host/svc/clock.h"

#include <ctime>

namespace fin::host::svc {

DateTime system_now() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  auto date = Date::from_ymd(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
  // A leap second (tm_sec 60) reads as the last second of the minute.
  auto time = Time::from_hms(tm.tm_hour, tm.tm_min, tm.tm_sec > 59 ? 59 : tm.tm_sec);
  return DateTime(date.value_or(Date()), time.value_or(Time()));
}

DateTime Clock::now() const { return m_fixed ? *m_fixed : system_now(); }

void Clock::advance(std::chrono::seconds by) {
  DateTime n = now();
  constexpr std::int64_t day_micros = Time::kMicrosPerDay;
  std::int64_t micros = n.time().micros() + by.count() * 1'000'000;
  std::int64_t days = micros / day_micros;
  micros %= day_micros;
  if (micros < 0) {
    micros += day_micros;
    --days;
  }
  m_fixed = DateTime(n.date().add_days(days), Time::from_micros(micros));
}

}  // namespace fin::host::svc
