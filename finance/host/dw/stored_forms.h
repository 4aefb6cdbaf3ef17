// The forms the database keeps values in, read at their fixed places: what
// a column's value commonly is, read without the general parse. Each gives
// false for any other text, which the general parse then reads.
#pragma once

#include <cstdint>
#include <string_view>

#include "finance/host/dw/item.h"
#include "finance/host/value/datetime.h"

namespace fin::host::dw {

// The date-time of a text in the form the database keeps, "yyyy-mm-dd
// hh:mm:ss", whose fields the calendar and the clock take: what
// parse_datetime() and CellDateTime::parse() read it as. False for any other
// text.
[[gnu::always_inline]] inline bool stored_datetime(std::string_view s, CellDateTime& out) {
  if (s.size() != 19) return false;
  const char* const p = s.data();
  if (p[4] != '-' || p[7] != '-' || p[10] != ' ' || p[13] != ':' || p[16] != ':') return false;
  // Each field's two digits at once: both digits, or the field is none.
  bool digits = true;
  const auto two = [p, &digits](int at) {
    const unsigned hi = static_cast<unsigned char>(p[at]) - unsigned{'0'};
    const unsigned lo = static_cast<unsigned char>(p[at + 1]) - unsigned{'0'};
    digits &= (hi < 10) & (lo < 10);
    return static_cast<int>(hi * 10 + lo);
  };
  const int year = two(0) * 100 + two(2), month = two(5), day = two(8), hour = two(11),
            minute = two(14), second = two(17);
  if (!digits || year < 1 || month < 1 || month > 12 || day < 1 || hour > 23 || minute > 59 ||
      second > 59 || (day > 28 && day > days_in_month(year, month)))
    return false;
  out = CellDateTime{static_cast<int16_t>(year),
                     static_cast<int8_t>(month),
                     static_cast<int8_t>(day),
                     static_cast<int8_t>(hour),
                     static_cast<int8_t>(minute),
                     static_cast<int8_t>(second),
                     0};
  return true;
}

// The decimal a whole number `scaled` stands for at `places` places (0 to
// 8), its trailing zeros dropped: the mantissa and scale of the shortest
// decimal of that value, as an amount read back is kept. Four, two and one
// zeros at a time, from the magnitude, in 32 bits where it fits, as an
// amount's mostly does. REQUIRES: `scaled` a whole number below 2^63.
[[gnu::always_inline]] inline void shortest_decimal(double scaled, int places, int64_t& mantissa,
                                                    int& scale) {
  const bool negative = scaled < 0;
  auto u = static_cast<uint64_t>(negative ? -scaled : scaled);
  int s = places;
  const auto drop = [&s](auto& w) {
    const auto step = [&s, &w](uint32_t power, int zeros) {
      if (s >= zeros && w % power == 0) {
        w /= power;
        s -= zeros;
      }
    };
    step(10'000, 4);
    step(100, 2);
    step(10, 1);
    step(10, 1);
  };
  if (u <= UINT32_MAX) {
    auto w = static_cast<uint32_t>(u);
    drop(w);
    u = w;
  } else {
    drop(u);
  }
  mantissa = negative ? -static_cast<int64_t>(u) : static_cast<int64_t>(u);
  scale = s;
}

}  // namespace fin::host::dw
