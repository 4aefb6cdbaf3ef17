// Clocks: the client clock (`today()`, `now()`) and the server clock
// (`getdate()`), both in local time. A clock follows the system time until
// it is set; a set clock stands still until set again or advanced, so that a
// session's dates are reproducible.
#pragma once

#include <chrono>
#include <optional>

#include "finance/host/value/datetime.h"

namespace fin::host::svc {

class Clock {
 public:
  DateTime now() const;
  Date today() const { return now().date(); }
  void set(DateTime t) { m_fixed = t; }
  // Sets the date, keeping the time of day (the system's, when not set).
  void set_date(Date day) { m_fixed = DateTime(day, now().time()); }
  // Sets the time of day, keeping the date.
  void set_time(Time time) { m_fixed = DateTime(now().date(), time); }
  // Moves the clock on (or back, for a negative amount); it stands still
  // afterwards.
  void advance(std::chrono::seconds by);
  // Follow the system time again.
  void reset() { m_fixed.reset(); }
  bool fixed() const { return m_fixed.has_value(); }

 private:
  std::optional<DateTime> m_fixed;
};

// The system's local time now.
DateTime system_now();

}  // namespace fin::host::svc
