// Clocks: the client clock (`today()`, `now()`) and the server clock
// (`getdate()`), both in local time. A clock follows the system time until
// it is set; a set clock stands still until set again or advanced, so that a
// session's dates are reproducible.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace fin::host {

using LocalTime = std::chrono::local_seconds;

class Clock {
 public:
  LocalTime now() const;
  // Midnight of now().
  LocalTime today() const;
  void set(LocalTime t) { m_fixed = t; }
  // Sets the date, keeping the time of day (the system's, when not set).
  void set_date(LocalTime day);
  // Sets the time of day, keeping the date.
  void set_time(std::chrono::seconds since_midnight);
  void advance(std::chrono::seconds by);
  // Follow the system time again.
  void reset() { m_fixed.reset(); }
  bool fixed() const { return m_fixed.has_value(); }

 private:
  std::optional<LocalTime> m_fixed;
};

// "yyyy-mm-dd" and "yyyy-mm-dd hh:mm:ss".
std::string format_date(LocalTime t);
std::string format_datetime(LocalTime t);
// Parse "yyyy-mm-dd", "yyyy-mm-dd hh:mm:ss" (a date alone is midnight) and
// a time of day "hh:mm:ss". nullopt for anything else, impossible dates and
// times included.
std::optional<LocalTime> parse_date(std::string_view text);
std::optional<LocalTime> parse_datetime(std::string_view text);
std::optional<std::chrono::seconds> parse_time_of_day(std::string_view text);

}  // namespace fin::host
