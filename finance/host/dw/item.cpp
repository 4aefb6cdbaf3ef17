// Exact decimal arithmetic, date parsing and the column conversions of setitem.
#include "finance/host/dw/item.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>

#include "finance/host/value/datetime.h"
#include "finance/host/value/decimal.h"

namespace fin::host::dw {
namespace {

using i128 = Int128;
using u128 = UInt128;

constexpr int kMaxDigits = 28;

// Powers of ten up to 10^38, the largest in 128 bits.
struct Pow10Table {
  u128 p[39];
  constexpr Pow10Table() : p() {
    p[0] = 1;
    for (int i = 1; i < 39; ++i) p[i] = p[i - 1] * 10;
  }
};
constexpr Pow10Table kPow10;

u128 pow10(int n) {
  if (n <= 38) return kPow10.p[n];
  u128 r = kPow10.p[38];
  for (int i = 38; i < n; ++i) r *= 10;
  return r;
}

inline __attribute__((always_inline)) int digit_count(u128 v) {
  // The bit length gives the count to within one (1233 / 4096 is log10 2
  // closely enough for 128 bits); one comparison settles it.
  const auto hi = static_cast<uint64_t>(v >> 64), lo = static_cast<uint64_t>(v);
  const int bits = hi != 0 ? 128 - __builtin_clzll(hi) : lo != 0 ? 64 - __builtin_clzll(lo) : 0;
  const int t = (bits * 1233) >> 12;
  return std::max(1, t + (v < kPow10.p[t] ? 0 : 1));
}

// Divides by 10^n, rounding half away from zero.
i128 drop_digits(i128 v, int n) {
  if (n <= 0) return v;
  u128 p = pow10(n);
  u128 a = unsigned_abs(v);
  u128 q = a / p;
  if ((a - q * p) * 2 >= p) ++q;  // the remainder from the quotient: one division, not two
  return v < 0 ? -static_cast<i128>(q) : static_cast<i128>(q);
}

// nearbyint() in the default rounding (to nearest, ties to even) for
// |x| < 2^52, without a call: past 2^52 a double has no fraction, so adding
// and taking away 2^52 rounds the fraction away in the current rounding.
double nearest_integer(double x) {
  constexpr double kTwo52 = 4503599627370496.0;
  if (!(std::fabs(x) < kTwo52)) return std::nearbyint(x);
  const double t = x < 0 ? x - kTwo52 : x + kTwo52;
  const double r = x < 0 ? t + kTwo52 : t - kTwo52;
  return r == 0 ? std::copysign(0.0, x) : r;
}

bool is_blank(char c) { return c == ' '; }

std::string_view trim_blanks(std::string_view s) {
  while (!s.empty() && is_blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_blank(s.back())) s.remove_suffix(1);
  return s;
}

}  // namespace

CellDecimal CellDecimal::normalized() const {
  // Most values are well within both limits.
  if (m_scale <= kMaxScale && unsigned_abs(mant()) < kPow10.p[kMaxDigits]) return *this;
  CellDecimal d = *this;
  // Keep at most 28 significant digits and 28 places.
  int excess = digit_count(unsigned_abs(d.mant())) - kMaxDigits;
  if (d.m_scale > kMaxScale) excess = std::max(excess, d.m_scale - kMaxScale);
  if (excess > 0) {
    int drop = std::min<int>(excess, d.m_scale);
    d.set_mant(drop_digits(d.mant(), drop));
    d.m_scale = static_cast<int8_t>(d.m_scale - drop);
  }
  return d;
}

std::optional<CellDecimal> CellDecimal::parse(std::string_view text) {
  std::string_view s = trim_blanks(text);
  if (s.empty()) return std::nullopt;
  size_t i = 0;
  bool neg = false;
  if (s[i] == '+' || s[i] == '-') neg = s[i++] == '-';
  u128 mant = 0;
  int scale = 0, digits = 0, sig = 0;
  bool point = false;
  for (; i < s.size(); ++i) {
    char c = s[i];
    if (c >= '0' && c <= '9') {
      ++digits;
      if (sig == 0 && c == '0' && !point) continue;
      if (sig >= 34) {  // beyond what we keep; integer digits still count
        if (!point) return std::nullopt;
        continue;
      }
      mant = mant * 10 + static_cast<unsigned>(c - '0');
      if (mant != 0) ++sig;
      if (point) ++scale;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (digits == 0) return std::nullopt;
  int exp = 0;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    bool eneg = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) eneg = s[i++] == '-';
    size_t start = i;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
      exp = exp * 10 + (s[i] - '0');
      if (exp > 60) return std::nullopt;
    }
    if (i == start) return std::nullopt;
    if (eneg) exp = -exp;
  }
  if (i != s.size()) return std::nullopt;
  i128 m = static_cast<i128>(mant);
  scale -= exp;
  while (scale < 0) {
    if (digit_count(static_cast<u128>(m)) >= 36) return std::nullopt;
    m *= 10;
    ++scale;
  }
  CellDecimal d(neg ? -m : m, 0);
  if (scale > 60) return CellDecimal();
  if (scale > kMaxScale) {
    d.set_mant(drop_digits(d.mant(), scale - kMaxScale));
    scale = kMaxScale;
  }
  d.m_scale = static_cast<int8_t>(scale);
  d = d.normalized();
  if (digit_count(unsigned_abs(d.mant())) - d.m_scale > kMaxDigits) return std::nullopt;
  return d;
}

std::optional<CellDecimal> CellDecimal::from_double(double v) {
  if (!std::isfinite(v)) return std::nullopt;
  // Below every place kept, a value is a zero, however small its exponent
  // (a stored 1e-300 another program wrote).
  if (std::fabs(v) < 1e-40) return CellDecimal();
  // Fast path: the shortest decimal of at most 15 significant digits that
  // gives back the same double is what rounding to 15 digits gives.
  if (std::fabs(v) < 1e14) {
    static constexpr double kPow10d[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8};
    for (int s = 0; s <= 8; ++s) {
      const double m = nearest_integer(v * kPow10d[s]);
      if (std::fabs(m) >= 1e15) break;
      if (m / kPow10d[s] == v) return CellDecimal(static_cast<i128>(static_cast<int64_t>(m)), s);
    }
  }
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.14e", v);  // 15 significant digits, half-even on ties
  return parse(buf);
}

std::optional<CellDecimal> CellDecimal::from_double(double v, int places) {
  if (!std::isfinite(v) || std::fabs(v) >= 1e28) return std::nullopt;
  const fin::host::Decimal d = fin::host::Decimal::from_double(v, places);
  return CellDecimal(d.coefficient(), d.scale());
}

double CellDecimal::to_double_by_text() const { return std::strtod(to_string().c_str(), nullptr); }

int64_t CellDecimal::to_int() const {
  i128 q = mant() / static_cast<i128>(pow10(m_scale));
  return static_cast<int64_t>(q);
}

std::string CellDecimal::to_fixed(int places) const {
  CellDecimal r = rounded(places);
  u128 a = unsigned_abs(r.mant());
  std::string digits;
  do {
    digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(a % 10)));
    a /= 10;
  } while (a != 0);
  int sc = r.m_scale;
  while (sc < places) {
    digits.push_back('0');
    ++sc;
  }
  while (static_cast<int>(digits.size()) <= sc) digits.insert(digits.begin(), '0');
  if (sc > 0) digits.insert(digits.end() - sc, '.');
  if (r.mant() < 0) digits.insert(digits.begin(), '-');
  return digits;
}

std::string CellDecimal::to_string() const {
  CellDecimal d = *this;
  while (d.m_scale > 0 && d.mant() % 10 == 0) {
    d.set_mant(d.mant() / 10);
    --d.m_scale;
  }
  return d.to_fixed(d.m_scale);
}

CellDecimal CellDecimal::rounded(int places) const {
  if (places >= m_scale) {
    CellDecimal d = *this;
    return d;
  }
  return CellDecimal(drop_digits(mant(), m_scale - places), places);
}

namespace {
// Brings both to one scale. Scaled up, a mantissa must stay within 37 digits
// (128 bits hold 38): 28 whole digits beside 28 places would need 56. Past
// that the finer one is rounded to the finest scale both fit at, which keeps
// 9 digits below the 28 a sum keeps; `ra`/`rb` tell which way a rounded
// mantissa moved from its exact value (-1 below it, +1 above it, 0 exact), so
// that a comparison stays exact.
void align(const CellDecimal& a, const CellDecimal& b, i128& ma, i128& mb, int& scale,
           i128 (*get)(const CellDecimal&), int (*sc)(const CellDecimal&), int* ra = nullptr,
           int* rb = nullptr) {
  ma = get(a);
  mb = get(b);
  const int sa = sc(a), sb = sc(b);
  const int whole =
      std::max(digit_count(unsigned_abs(ma)) - sa, digit_count(unsigned_abs(mb)) - sb);
  scale = std::min(std::max(sa, sb), 37 - whole);
  const auto to_scale = [scale](i128& m, int s, int* moved) {
    if (moved != nullptr) *moved = 0;
    if (s <= scale) {
      m *= static_cast<i128>(pow10(scale - s));
      return;
    }
    const i128 exact = m;
    m = drop_digits(m, s - scale);
    if (moved != nullptr) {
      // The rounded value against the exact one, both at the exact scale.
      const i128 back = m * static_cast<i128>(pow10(s - scale));
      *moved = back > exact ? 1 : back < exact ? -1 : 0;
    }
  };
  to_scale(ma, sa, ra);
  to_scale(mb, sb, rb);
}
}  // namespace

struct DecimalAccess {
  static i128 m(const CellDecimal& d) { return d.mant(); }
  static int s(const CellDecimal& d) { return d.m_scale; }
  static CellDecimal make(i128 m, int s) { return CellDecimal(m, s); }
  [[gnu::always_inline]] static u128 divide_by_word(u128 a, uint64_t d, uint64_t& rem) {
    return CellDecimal::divide_by_word(a, d, rem);
  }
};

CellDecimal CellDecimal::add_wide(const CellDecimal& a, const CellDecimal& b) {
  // A running sum of 28 digits and a term of its sign at up to 9 places
  // more (a sum of quotients rounded to 28 digits).
  if (CellDecimal sum; add_rounding(a, b, sum)) return sum;
  i128 ma = a.mant(), mb = b.mant();
  const int sa = a.m_scale, sb = b.m_scale;
  // align() here, where neither operand is rounded to the common scale (a
  // running sum and its next term within 37 digits): only scaled up.
  const int whole =
      std::max(digit_count(unsigned_abs(ma)) - sa, digit_count(unsigned_abs(mb)) - sb);
  int s = std::min(std::max(sa, sb), 37 - whole);
  if (sa >= 0 && sb >= 0 && sa <= kMaxScale && sb <= kMaxScale && s >= sa && s >= sb) {
    ma *= static_cast<i128>(kPow10.p[s - sa]);
    mb *= static_cast<i128>(kPow10.p[s - sb]);
  } else {
    align(a, b, ma, mb, s, &DecimalAccess::m, &DecimalAccess::s);
  }
  const i128 sum = ma + mb;
  // A sum of more than 28 digits at a scale within 28 places (a running sum
  // of quotients rounded to 28 digits): the places normalized() drops, here
  // without its call and its second digit count.
  if (const u128 magnitude = unsigned_abs(sum);
      magnitude >= kPow10.p[kMaxDigits] && s > 0 && s <= kMaxScale) {
    const int drop = std::min(digit_count(magnitude) - kMaxDigits, s);
    return CellDecimal(drop_digits(sum, drop), s - drop);
  }
  return CellDecimal(sum, s).normalized();
}

CellDecimal operator-(const CellDecimal& a, const CellDecimal& b) { return a + (-b); }

bool DecimalSum::add_within(const CellDecimal& d) {
  const int s = DecimalAccess::s(d);
  if (m_beyond || s < 0 || s > CellDecimal::kMaxScale) return false;
  const u128 limit = kPow10.p[kMaxDigits] - 1;
  if (s == m_scale) {
    // A term at the sum's scale (the amounts of one column): no scaling, so
    // no division to bound it.
    const i128 m = DecimalAccess::m(d);
    if (unsigned_abs(m) > limit - static_cast<u128>(m_magnitude)) return false;
    ++m_count[s];
    m_total += m;
    m_magnitude += static_cast<i128>(unsigned_abs(m));
    return true;
  }
  const int scale = std::max(m_scale, s);
  const u128 up = kPow10.p[scale - m_scale];
  if (static_cast<u128>(m_magnitude) > limit / up) return false;
  const u128 magnitude = static_cast<u128>(m_magnitude) * up;
  const i128 m = DecimalAccess::m(d);
  const u128 factor = kPow10.p[scale - s];
  if (unsigned_abs(m) > (limit - magnitude) / factor) return false;
  ++m_count[s];
  m_total = m_total * static_cast<i128>(up) + m * static_cast<i128>(factor);
  m_magnitude = static_cast<i128>(magnitude + unsigned_abs(m) * factor);
  m_scale = scale;
  return true;
}

void DecimalSum::remove(const CellDecimal& d) {
  const int s = DecimalAccess::s(d);
  if (s < 0 || s > CellDecimal::kMaxScale) {
    m_beyond = true;
    return;
  }
  --m_count[s];
  if (m_beyond) return;
  const i128 m = DecimalAccess::m(d);
  const i128 factor = static_cast<i128>(kPow10.p[m_scale - s]);
  m_total -= m * factor;
  m_magnitude -= static_cast<i128>(unsigned_abs(m)) * factor;
  if (s != m_scale || m_count[s] > 0) return;
  // The last term of the largest scale went: the sum has the next largest,
  // and every term left is a whole number of its steps.
  int next = s;
  while (next > 0 && m_count[next] == 0) --next;
  const i128 divisor = static_cast<i128>(kPow10.p[m_scale - next]);
  m_total /= divisor;
  m_magnitude /= divisor;
  m_scale = next;
}

std::optional<CellDecimal> DecimalSum::value() const {
  if (m_beyond) return std::nullopt;
  return DecimalAccess::make(m_total, m_scale);
}

CellDecimal operator*(const CellDecimal& a, const CellDecimal& b) {
  // Two amounts, rates or quantities whose product keeps to 64 bits and 28
  // places: that product as it is, which is what reducing and normalising
  // leave of it (neither touches a mantissa below 10^28).
  if (int64_t x, y, p; a.narrow(x) && b.narrow(y) &&
                       a.m_scale + b.m_scale <= CellDecimal::kMaxScale &&
                       !__builtin_mul_overflow(x, y, &p))
    return CellDecimal(p, a.m_scale + b.m_scale);
  // Reduce operands so that the product fits: each keeps at most 28 digits.
  u128 ua = unsigned_abs(a.mant()), ub = unsigned_abs(b.mant());
  int da = digit_count(ua), db = digit_count(ub);
  CellDecimal x = a, y = b;
  while (da + db > 37) {  // product must stay below 10^38
    // Places go from the longer operand, or from the other one when the
    // longer has none left.
    if (x.m_scale > 0 && (da >= db || y.m_scale == 0)) {
      x.set_mant(drop_digits(x.mant(), 1));
      --x.m_scale;
      --da;
    } else if (y.m_scale > 0) {
      y.set_mant(drop_digits(y.mant(), 1));
      --y.m_scale;
      --db;
    } else {
      break;  // integral overflow: clamp by keeping what we have
    }
  }
  return CellDecimal(x.mant() * y.mant(), x.m_scale + y.m_scale).normalized();
}

namespace {
// `a` / 10^n rounded half away from zero, for n of 1 to 19.
[[gnu::always_inline]] inline u128 drop_short_digits(u128 a, int n) {
  const auto d = static_cast<uint64_t>(kPow10.p[n]);
  uint64_t r;
  const u128 q = DecimalAccess::divide_by_word(a, d, r);
  return r >= d - r ? q + 1 : q;
}

// sign * magnitude / 10^drop, rounded as drop_digits() rounds.
[[gnu::always_inline]] inline i128 drop_signed(bool negative, u128 magnitude, int drop) {
  if (drop > 0)
    magnitude = drop <= 19 ? drop_short_digits(magnitude, drop)
                           : unsigned_abs(drop_digits(static_cast<i128>(magnitude), drop));
  return negative ? -static_cast<i128>(magnitude) : static_cast<i128>(magnitude);
}
}  // namespace

CellDecimal CellDecimal::short_product(const CellDecimal& a, const CellDecimal& b) {
  int64_t x, y;
  const bool a_narrow = a.narrow(x), b_narrow = b.narrow(y);
  if (a_narrow == b_narrow) return a * b;
  const CellDecimal& wide = a_narrow ? b : a;
  const int64_t n = a_narrow ? x : y;
  const int scale = a.m_scale + b.m_scale;
  if (a.m_scale < 0 || b.m_scale < 0 || scale > 2 * kMaxScale) return a * b;
  const u128 uw = unsigned_abs(wide.mant());
  const uint64_t un = n < 0 ? 0 - static_cast<uint64_t>(n) : static_cast<uint64_t>(n);
  // operator* shortens its operands only past 37 digits between them; 28
  // and 9 need no counting.
  if (uw >= kPow10.p[kMaxDigits] || (un >= kPow10.p[9] && digit_count(uw) + digit_count(un) > 37))
    return a * b;
  const u128 p = uw * un;
  const bool negative = (wide.m_hi < 0) != (n < 0);
  // What normalized() leaves of the product.
  if (scale <= kMaxScale && p < kPow10.p[kMaxDigits])
    return CellDecimal(negative ? -static_cast<i128>(p) : static_cast<i128>(p), scale);
  const int excess = std::max(digit_count(p) - kMaxDigits, scale - kMaxScale);
  const int drop = excess > 0 ? std::min(excess, scale) : 0;
  return CellDecimal(drop_signed(negative, p, drop), scale - drop);
}

CellDecimal CellDecimal::short_sum(const CellDecimal& a, const CellDecimal& b) {
  if (CellDecimal sum; add_narrow(a, b, sum)) return sum;
  const int sa = a.m_scale, sb = b.m_scale;
  const i128 ma = a.mant(), mb = b.mant();
  // Within 28 digits and 9 places apart, align() brings both to the larger
  // scale exactly: neither is rounded.
  if (sa < 0 || sb < 0 || sa > kMaxScale || sb > kMaxScale || sa - sb > 9 || sb - sa > 9 ||
      unsigned_abs(ma) >= kPow10.p[kMaxDigits] || unsigned_abs(mb) >= kPow10.p[kMaxDigits])
    return add_wide(a, b);
  const int s = std::max(sa, sb);
  const i128 sum =
      ma * static_cast<i128>(kPow10.p[s - sa]) + mb * static_cast<i128>(kPow10.p[s - sb]);
  const u128 magnitude = unsigned_abs(sum);
  // What add_wide() and normalized() leave of it.
  if (magnitude < kPow10.p[kMaxDigits] || s == 0) return CellDecimal(sum, s);
  const int drop = std::min(digit_count(magnitude) - kMaxDigits, s);
  return CellDecimal(drop_signed(sum < 0, magnitude, drop), s - drop);
}

int CellDecimal::integer_digits() const {
  u128 a = unsigned_abs(mant()) / pow10(m_scale);
  return a == 0 ? 0 : digit_count(a);
}

bool CellDecimal::fits_wide(int integer_digits, int places) const {
  if (m_scale > places) {
    const CellDecimal r = rounded(places);
    return r == *this && r.fits(integer_digits, places);
  }
  const int digits = integer_digits + m_scale;
  return digits > 38 || unsigned_abs(mant()) < kPow10.p[digits];
}

namespace {
// Mantissas below 10^18 (amounts, rates, quantities): sums and products of
// two such, brought to a common scale of at most 9 more places, stay
// within 128 bits and below 10^28 or close to it, so the common case takes
// no digit counting.
constexpr int64_t kShortMantissa = 1'000'000'000'000'000'000;
bool short_mantissa(i128 m) { return m < kShortMantissa && m > -kShortMantissa; }
}  // namespace

std::optional<CellDecimal> CellDecimal::checked_add_wide(const CellDecimal& a,
                                                         const CellDecimal& b) {
  // Two 64-bit mantissas whose sum stays in 64 bits were added inline.
  const i128 ma = a.mant(), mb = b.mant();
  if (short_mantissa(ma) && short_mantissa(mb) && a.m_scale - b.m_scale <= 9 &&
      b.m_scale - a.m_scale <= 9) {
    // Each term below 10^27 at the common scale: the sum is below 10^28,
    // as operator+ would leave it, and within the integer digits.
    const int s = std::max(a.m_scale, b.m_scale);
    return CellDecimal(ma * static_cast<i128>(kPow10.p[s - a.m_scale]) +
                           mb * static_cast<i128>(kPow10.p[s - b.m_scale]),
                       s);
  }
  CellDecimal r = a + b;
  if (r.integer_digits() > kMaxDigits) return std::nullopt;
  return r;
}

std::optional<CellDecimal> CellDecimal::checked_sub(const CellDecimal& a, const CellDecimal& b) {
  return checked_add(a, -b);
}

std::optional<CellDecimal> CellDecimal::checked_mul_wide(const CellDecimal& a,
                                                         const CellDecimal& b) {
  const i128 ma = a.mant(), mb = b.mant();
  if (short_mantissa(ma) && short_mantissa(mb)) {
    // Below 10^36: operator* multiplies as they are, and a product below
    // 10^28 at no more than 28 places is its result, its integer part (and
    // so the operands' together) within the bound.
    const i128 p = ma * mb;
    const int s = a.m_scale + b.m_scale;
    if (s <= kMaxScale && unsigned_abs(p) < kPow10.p[kMaxDigits]) return CellDecimal(p, s);
  }
  // The product is below 10^(ia + ib); within 29 digits it cannot overflow.
  if (a.integer_digits() + b.integer_digits() > kMaxDigits + 1) return std::nullopt;
  CellDecimal r = a * b;
  if (r.integer_digits() > kMaxDigits) return std::nullopt;
  return r;
}

// The digits of divide_wide() with the remainder kept in 64 bits and the
// quotient's digits counted as they are taken (an amount's share: a product
// of amounts and rates over one plus a rate).
CellDecimal CellDecimal::divide_narrow(int64_t x, int64_t y, int scale) {
  const bool neg = (x < 0) != (y < 0);
  const uint64_t n = x < 0 ? 0 - static_cast<uint64_t>(x) : static_cast<uint64_t>(x);
  const uint64_t d = y < 0 ? 0 - static_cast<uint64_t>(y) : static_cast<uint64_t>(y);
  const uint64_t q0 = n / d;
  uint64_t r = n - q0 * d;
  u128 q = q0;
  // The quotient's significant digits so far (none while it is zero), and
  // as many digits as the remainder times a power of ten holds in 128 bits.
  const auto digits64 = [](uint64_t v) {  // REQUIRES: v != 0
    const int t = ((64 - __builtin_clzll(v)) * 1233) >> 12;
    return t + (v >= static_cast<uint64_t>(kPow10.p[t]) ? 1 : 0);
  };
  int sig = q0 == 0 ? 0 : digits64(q0);
  const int room = 38 - digits64(d);
  // A whole part and a remainder (an amount's share): one division takes
  // every place left, the whole part held in 64 bits.
  if (r != 0 && q0 != 0 && scale < kMaxScale) {
    int taken = std::min(std::min(kMaxScale - scale, kMaxDigits - sig), room);
    u128 digits = CellDecimal::divide_by_word(static_cast<u128>(r) * kPow10.p[taken], d, r);
    if (r == 0)
      for (; taken > 1 && digits % 10 == 0; --taken) digits /= 10;
    sig += taken;
    q = static_cast<u128>(q0) * kPow10.p[taken] + digits;
    scale += taken;
  }
  while (r != 0 && scale < kMaxScale && sig < kMaxDigits) {
    int taken = std::min(std::min(kMaxScale - scale, kMaxDigits - sig), room);
    u128 digits = CellDecimal::divide_by_word(static_cast<u128>(r) * kPow10.p[taken], d, r);
    if (r == 0) {
      // Digit by digit the division would have stopped at the last digit
      // that is not zero (a digit that leaves no remainder is never zero).
      for (; taken > 1 && digits % 10 == 0; --taken) digits /= 10;
    }
    sig = q != 0 ? sig + taken : digits == 0 ? 0 : digit_count(digits);
    q = q * kPow10.p[taken] + digits;
    scale += taken;
  }
  if (r != 0 && r >= d - r) ++q;
  const auto m = static_cast<i128>(q);
  const CellDecimal out(neg ? -m : m, scale);
  return q < kPow10.p[kMaxDigits] ? out : out.normalized();
}

std::optional<CellDecimal> CellDecimal::divide_wide(const CellDecimal& a, const CellDecimal& b) {
  if (b.is_zero()) return std::nullopt;
  bool neg = (a.mant() < 0) != (b.mant() < 0);
  u128 n = unsigned_abs(a.mant()), d = unsigned_abs(b.mant());
  // value = (n / d) * 10^(b.scale - a.scale)
  int scale = a.m_scale - b.m_scale;
  u128 q = n / d, r = n - q * d;
  const u128 limit = pow10(kMaxDigits);
  while (scale < 0) {
    if (q >= limit) return std::nullopt;
    q *= 10;
    r *= 10;
    q += r / d;
    r %= d;
    ++scale;
  }
  if (q >= limit) return std::nullopt;
  // Long division until 28 significant digits (or 28 places), then round.
  // The digits come several at a time, as many as the remainder times a
  // power of ten holds in 128 bits: one division instead of one a digit.
  const int room = 38 - digit_count(d);
  while (r != 0 && scale < kMaxScale && (q == 0 || digit_count(q) < kMaxDigits)) {
    int k = std::min(kMaxScale - scale, q == 0 ? kMaxDigits : kMaxDigits - digit_count(q));
    k = std::max(1, std::min(k, room));
    const u128 p = kPow10.p[k];
    const u128 x = r * p;
    const u128 digits = x / d;  // the remainder by product: one division, not two
    q = q * p + digits;
    r = x - digits * d;
    scale += k;
    if (r == 0) {
      // Digit by digit the division would have stopped at the last digit
      // that is not zero (a digit that leaves no remainder is never zero).
      for (int i = 1; i < k && q % 10 == 0; ++i) {
        q /= 10;
        --scale;
      }
    }
  }
  if (r != 0 && r * 2 >= d) ++q;
  i128 m = static_cast<i128>(q);
  return CellDecimal(neg ? -m : m, scale).normalized();
}

std::strong_ordering operator<=>(const CellDecimal& a, const CellDecimal& b) {
  if (a.m_scale == b.m_scale) return a.mant() <=> b.mant();
  // Values of different signs, or zero against zero, order by sign alone:
  // no scaling (the common test of an amount against 0).
  auto sign = [](const CellDecimal& d) { return d.m_hi < 0 ? -1 : d.is_zero() ? 0 : 1; };
  if (const int sa = sign(a), sb = sign(b); sa != sb || sa == 0) return sa <=> sb;
  i128 ma, mb;
  int s, ra = 0, rb = 0;
  align(a, b, ma, mb, s, &DecimalAccess::m, &DecimalAccess::s, &ra, &rb);
  if (ma != mb) return ma <=> mb;
  // Equal once rounded: the exact values order as their roundings moved
  // (a rounded up lies below its rounding).
  return rb <=> ra;
}

bool CellDateTime::has_time_part(std::string_view text) {
  return trim_blanks(text).find(':') != std::string_view::npos;
}

std::optional<CellDateTime> CellDateTime::parse(std::string_view text) {
  // The form stored and read back a million times, "yyyy-mm-dd hh:mm:ss"
  // or "yyyy-mm-dd", read at its fixed places: what the general reading
  // below gives for it (no blank to trim, each field its full width).
  if (text.size() == 19 || text.size() == 10) {
    const auto digit = [&text](size_t i) { return static_cast<unsigned>(text[i] - '0'); };
    const auto two = [&digit](size_t i) { return static_cast<int>(digit(i) * 10 + digit(i + 1)); };
    const bool timed = text.size() == 19;
    const bool date_form = text[4] == '-' && text[7] == '-' &&
                           ((digit(0) > 9) | (digit(1) > 9) | (digit(2) > 9) | (digit(3) > 9) |
                            (digit(5) > 9) | (digit(6) > 9) | (digit(8) > 9) | (digit(9) > 9)) == 0;
    const bool time_form = !timed || (text[10] == ' ' && text[13] == ':' && text[16] == ':' &&
                                      ((digit(11) > 9) | (digit(12) > 9) | (digit(14) > 9) |
                                       (digit(15) > 9) | (digit(17) > 9) | (digit(18) > 9)) == 0);
    if (date_form && time_form) {
      const int y = two(0) * 100 + two(2), m = two(5), d = two(8);
      const int hh = timed ? two(11) : 0, mi = timed ? two(14) : 0, ss = timed ? two(17) : 0;
      if (m < 1 || m > 12 || d < 1 || d > days_in_month(y, m) || hh > 23 || mi > 59 || ss > 59)
        return std::nullopt;
      CellDateTime r;
      r.year = static_cast<int16_t>(y);
      r.month = static_cast<int8_t>(m);
      r.day = static_cast<int8_t>(d);
      r.hour = static_cast<int8_t>(hh);
      r.minute = static_cast<int8_t>(mi);
      r.second = static_cast<int8_t>(ss);
      return r;
    }
  }
  std::string_view s = trim_blanks(text);
  auto num = [&](size_t& i, int min_len, int max_len, int& out) {
    size_t start = i;
    out = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9' && static_cast<int>(i - start) < max_len) {
      out = out * 10 + (s[i] - '0');
      ++i;
    }
    return static_cast<int>(i - start) >= min_len;
  };
  size_t i = 0;
  int y, m, d;
  if (!num(i, 4, 4, y) || i >= s.size() || (s[i] != '-' && s[i] != '/')) return std::nullopt;
  char sep = s[i++];
  if (!num(i, 1, 2, m) || i >= s.size() || s[i] != sep) return std::nullopt;
  ++i;
  if (!num(i, 1, 2, d)) return std::nullopt;
  if (m < 1 || m > 12 || d < 1 || d > days_in_month(y, m)) return std::nullopt;
  CellDateTime r;
  r.year = static_cast<int16_t>(y);
  r.month = static_cast<int8_t>(m);
  r.day = static_cast<int8_t>(d);
  if (i == s.size()) return r;
  if (s[i] != ' ') return std::nullopt;
  while (i < s.size() && s[i] == ' ') ++i;
  int hh, mi, ss = 0;
  if (!num(i, 1, 2, hh) || i >= s.size() || s[i] != ':') return std::nullopt;
  ++i;
  if (!num(i, 2, 2, mi)) return std::nullopt;
  int micro = 0;
  if (i < s.size() && s[i] == ':') {
    ++i;
    if (!num(i, 2, 2, ss)) return std::nullopt;
    if (i < s.size() && s[i] == '.') {
      ++i;
      int digits = 0;
      while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
        if (digits < 6) {
          micro = micro * 10 + (s[i] - '0');
          ++digits;
        }
        ++i;
      }
      if (digits == 0) return std::nullopt;
      while (digits++ < 6) micro *= 10;
    }
  }
  if (i != s.size() || hh > 23 || mi > 59 || ss > 59) return std::nullopt;
  r.hour = static_cast<int8_t>(hh);
  r.minute = static_cast<int8_t>(mi);
  r.second = static_cast<int8_t>(ss);
  r.micro = micro;
  return r;
}

std::string CellDateTime::date_string() const {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", year, month, day);
  return buf;
}

std::string CellDateTime::to_string() const {
  char buf[kTextSize];
  return std::string(to_chars(buf));
}

std::string_view CellDateTime::to_chars(char (&buf)[kTextSize]) const {
  const bool usual = year >= 0 && year <= 9999 && month >= 0 && day >= 0 && hour >= 0 &&
                     minute >= 0 && second >= 0 && month <= 99 && day <= 99 && hour <= 99 &&
                     minute <= 99 && second <= 99;
  if (!usual) {
    const int n = std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", year, month, day,
                                hour, minute, second);
    return std::string_view(buf, static_cast<size_t>(n));
  }
  // Two digits at once: a save writes the text of every date it binds.
  auto two = [&](size_t at, int v) { put_two_digits(buf + at, v); };
  two(0, year / 100);
  two(2, year % 100);
  buf[4] = '-';
  two(5, month);
  buf[7] = '-';
  two(8, day);
  buf[10] = ' ';
  two(11, hour);
  buf[13] = ':';
  two(14, minute);
  buf[16] = ':';
  two(17, second);
  return std::string_view(buf, 19);
}

std::optional<CellDecimal> Item::as_decimal() const {
  if (is_decimal()) return dec();
  if (is_long()) return CellDecimal::from_int(lng());
  if (is_double()) return CellDecimal::from_double(dbl());
  return std::nullopt;
}

std::optional<double> Item::as_double() const {
  if (is_double()) return dbl();
  if (is_decimal()) return dec().to_double();
  if (is_long()) return static_cast<double>(lng());
  return std::nullopt;
}

std::optional<std::string> Item::as_text() const {
  if (is_null()) return std::nullopt;
  if (is_string()) return std::string(str());
  if (is_decimal()) return dec().to_string();
  if (is_long()) return std::to_string(lng());
  if (is_double()) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.15g", dbl());
    return buf;
  }
  if (is_datetime()) return dt().to_string();
  return boolean() ? "true" : "false";
}

std::optional<Item> convert_to_column(const Item& v, ColType type, int scale,
                                      const CellDateTime* keep_time) {
  if (v.is_null()) return Item();
  switch (type) {
    case ColType::Char: {
      if (v.is_string()) return v;
      if (v.is_datetime()) return Item(v.dt().to_string());
      return Item(*v.as_text());
    }
    case ColType::Decimal:
    case ColType::Long: {
      std::optional<CellDecimal> d;
      if (v.is_string()) {
        if (trim_blanks(v.str()).empty()) return Item();
        d = CellDecimal::parse(v.str());
      } else if (v.is_bool()) {
        d = CellDecimal::from_int(v.boolean() ? 1 : 0);
      } else if (v.is_double() && type == ColType::Decimal) {
        // A figure formed in floating point is rounded once, to the column's
        // places: 15 digits first would round twice.
        d = CellDecimal::from_double(v.dbl(), scale);
        if (!d) return std::nullopt;
        return Item(*d);
      } else {
        d = v.as_decimal();
      }
      if (!d) return std::nullopt;
      if (type == ColType::Long) {
        // A whole number past 64 bits is no value the column can hold; taking
        // it would store a wrapped number.
        static const CellDecimal kMin = CellDecimal::from_int(INT64_MIN);
        static const CellDecimal kMax = CellDecimal::from_int(INT64_MAX);
        if (*d <= kMin - CellDecimal::from_int(1) || *d >= kMax + CellDecimal::from_int(1))
          return std::nullopt;
        return Item(d->to_int());
      }
      return Item(d->rounded(scale));
    }
    case ColType::Datetime:
    case ColType::Date: {
      if (v.is_datetime()) return type == ColType::Date ? Item(v.dt().date_only()) : v;
      if (!v.is_string()) return std::nullopt;
      std::optional<CellDateTime> d = CellDateTime::parse(v.str());
      if (!d) return Item();  // empty or unparsable text stores null
      if (type == ColType::Date) return Item(d->date_only());
      if (keep_time && !CellDateTime::has_time_part(v.str())) {
        d->hour = keep_time->hour;
        d->minute = keep_time->minute;
        d->second = keep_time->second;
        d->micro = keep_time->micro;
      }
      return Item(*d);
    }
  }
  return std::nullopt;
}

Item cell_from_integer(int64_t v, ColType type, int scale) {
  switch (type) {
    case ColType::Long:
      return Item(v);
    case ColType::Decimal:
      return Item(CellDecimal::from_int(v).rounded(scale));
    default:
      return convert_to_column(Item(v), type, scale).value_or(Item());
  }
}

Item cell_from_real(double v, ColType type, int scale) {
  if (type != ColType::Decimal) return convert_to_column(Item(v), type, scale).value_or(Item());
  const std::optional<CellDecimal> d = CellDecimal::from_double(v);
  return d ? Item(d->rounded(scale)) : Item();
}

Item cell_from_text(std::string_view v, ColType type, int scale) {
  switch (type) {
    case ColType::Char:
      return Item(v);
    case ColType::Datetime:
    case ColType::Date: {
      const std::optional<CellDateTime> d = CellDateTime::parse(v);
      if (!d) return Item();
      return type == ColType::Date ? Item(d->date_only()) : Item(*d);
    }
    default:
      return convert_to_column(Item(v), type, scale).value_or(Item());
  }
}

size_t cp936_length(std::string_view s) {
  size_t n = 0;
  for (unsigned char c : s) {
    if (c < 0x80)
      n += 1;
    else if ((c & 0xC0) != 0x80)
      n += 2;  // lead byte of a multi-byte character
  }
  return n;
}

bool is_valid_utf8(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    int extra;
    uint32_t cp;
    if (c < 0x80) {
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      extra = 1;
      cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      extra = 2;
      cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      extra = 3;
      cp = c & 0x07;
    } else {
      return false;
    }
    if (i + static_cast<size_t>(extra) >= s.size()) return false;
    for (int k = 1; k <= extra; ++k) {
      unsigned char cc = static_cast<unsigned char>(s[i + k]);
      if ((cc & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (cc & 0x3F);
    }
    if ((extra == 1 && cp < 0x80) || (extra == 2 && cp < 0x800) || (extra == 3 && cp < 0x10000) ||
        cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
      return false;
    i += static_cast<size_t>(extra) + 1;
  }
  return true;
}

}  // namespace fin::host::dw
