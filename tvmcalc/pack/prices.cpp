// DOLLARDE and DOLLARFR: prices between decimal and fractional notation.
#include <cmath>

#include "tvmcalc/host/parvel.h"
#include "tvmcalc/pack/entries.h"
#include "tvmcalc/pack/guard.h"
#include "tvmcalc/pack/shell.h"

namespace tvmcalc {

namespace {

enum class Direction { to_decimal, to_fraction };

Anyval* convert(EfiCallContext* context, Direction direction, Anyval* price, Anyval* fraction) {
  return guarded<FloatUnits::double_only>(context, [&](EfiCallContext* ctx) -> Anyval* {
    // Both must be numbers; only their real parts count.
    if (parvel::tag_of(price) != parvel::kTagNumber) {
      return error_value(ctx, msg::kNonScalar, 1);
    }
    if (parvel::tag_of(fraction) != parvel::kTagNumber) {
      return error_value(ctx, msg::kNonScalar, 2);
    }
    double f = re_of(fraction);
    // A fraction outside the 32-bit range has no denominator; the kernel
    // reports it as a fault. One within range must truncate to 1 or more.
    if (std::isfinite(f) && std::fabs(f) < 2147483648.0 && std::trunc(f) <= 0.0) {
      return error_value(ctx, msg::kAboveZero, 2);
    }
    double x = re_of(price);
    return result_value(ctx, direction == Direction::to_decimal
                                 ? kernels::in_frame::dollarde(x, f)
                                 : kernels::in_frame::dollarfr(x, f));
  });
}

}  // namespace

Anyval* dollarde_entry(EfiCallContext* context, Anyval* price, Anyval* fraction) {
  return convert(context, Direction::to_decimal, price, fraction);
}

Anyval* dollarfr_entry(EfiCallContext* context, Anyval* price, Anyval* fraction) {
  return convert(context, Direction::to_fraction, price, fraction);
}

}  // namespace tvmcalc
