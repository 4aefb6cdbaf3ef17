// Line figures of fetched cells; see line_figures.h.
#include "finance/settlement/consignment/line_figures.h"

#include <cstdint>

#include "finance/host/dw/value_bridge.h"
#include "finance/host/value/value.h"

namespace fin::settlement {

using host::dw::CellDecimal;
using host::dw::Item;

namespace {

// The index is the exponent. 10^18 is the largest power of ten that fits a signed 64-bit integer,
// so a scale difference must stay within 0 to 18.
constexpr int64_t kPow10[19] = {1,
                                10,
                                100,
                                1'000,
                                10'000,
                                100'000,
                                1'000'000,
                                10'000'000,
                                100'000'000,
                                1'000'000'000,
                                10'000'000'000,
                                100'000'000'000,
                                1'000'000'000'000,
                                10'000'000'000'000,
                                100'000'000'000'000,
                                1'000'000'000'000'000,
                                10'000'000'000'000'000,
                                100'000'000'000'000'000,
                                1'000'000'000'000'000'000};

// The decimal's mantissa and scale where the mantissa fits 64 bits.
bool narrow(const Item& i, int64_t& m, int& scale) {
  // On false, m and scale are left unset; callers may read them only after true.
  if (!i.is_decimal()) return false;
  const host::dw::Int128 wide = i.dec().mantissa();
  if (wide < INT64_MIN || wide > INT64_MAX) return false;
  m = static_cast<int64_t>(wide);
  scale = i.dec().scale();
  return true;
}

// What cell_decimal() makes of the exact m × 10^-scale: its trailing zeros
// dropped.
Item exact(int64_t m, int scale) {
  // 150 at scale 2 becomes 15 at scale 1. The loop stops at scale 0, so a whole 100 keeps its
  // zeros, and 0 ends at scale 0.
  while (scale > 0 && m % 10 == 0) {
    m /= 10;
    --scale;
  }
  return Item(CellDecimal::from_mantissa(m, scale));
}

enum class Op { add, subtract, multiply };

// Through the script's decimals, as the fetched variables gave it.
Item by_script(const Item& a, const Item& b, Op op) {
  // The fallback when the 64-bit path does not apply.
  const host::Value x = host::dw::to_value(a), y = host::dw::to_value(b);
  switch (op) {
    case Op::add:
      return host::dw::from_value(x + y);
    case Op::subtract:
      return host::dw::from_value(x - y);
    case Op::multiply:
      break;
  }
  return host::dw::from_value(x * y);
}

// Brings both mantissas to the larger scale, then adds. For 1.5 - 0.25, 15 becomes 150, y is -25,
// and 125 at scale 2 gives 1.25. A null operand gives a null item.
Item added(const Item& a, const Item& b, Op op) {
  if (a.is_null() || b.is_null()) return Item();
  int64_t x, y, sum;
  int sx, sy;
  if (narrow(a, x, sx) && narrow(b, y, sy) && sx <= 18 && sy <= 18) {
    const int scale = sx > sy ? sx : sy;
    if (op == Op::subtract) {
      // INT64_MIN has no positive counterpart in 64 bits, so negating it would overflow.
      if (y == INT64_MIN) return by_script(a, b, op);
      y = -y;
    }
    // An overflow may leave x and y altered, which does no harm because by_script() starts again
    // from a and b.
    if (!__builtin_mul_overflow(x, kPow10[scale - sx], &x) &&
        !__builtin_mul_overflow(y, kPow10[scale - sy], &y) && !__builtin_add_overflow(x, y, &sum))
      return exact(sum, scale);
  }
  return by_script(a, b, op);
}

}  // namespace

Item cell_sum(const Item& a, const Item& b) { return added(a, b, Op::add); }

Item cell_difference(const Item& a, const Item& b) { return added(a, b, Op::subtract); }

// Scales add up under multiplication: 1.5 * 0.20 is 15 * 20 = 300 at scale 3, trimmed to 0.3. A
// scale sum above kMaxScale or an overflow goes to by_script().
Item cell_product(const Item& a, const Item& b) {
  if (a.is_null() || b.is_null()) return Item();
  int64_t x, y, product;
  int sx, sy;
  if (narrow(a, x, sx) && narrow(b, y, sy) && sx + sy <= CellDecimal::kMaxScale &&
      !__builtin_mul_overflow(x, y, &product))
    return exact(product, sx + sy);
  return by_script(a, b, Op::multiply);
}

}  // namespace fin::settlement
