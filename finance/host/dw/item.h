// Cell values of a DataWindow: an exact decimal, a date-time, and the null-aware
// item that a row holds for each column.
//
// The DataWindow engine keeps its cells in these small types so that a retrieved
// row costs little more than its values. Decimals are exact (a 128-bit mantissa
// with a decimal scale, at most 28 places, half away from zero everywhere);
// date-times carry microseconds. Conversions from text and from double live here,
// at one place each, so that setitem, retrieve, importfile and the expression
// engine agree. The names carry "Cell" (CellDecimal, CellDateTime, CellText)
// to keep them apart from the script values' fin::host::Decimal and DateTime.
#pragma once

#include <compare>
#include <cstdint>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

namespace fin::host::dw {

__extension__ typedef __int128 Int128;
__extension__ typedef unsigned __int128 UInt128;

// |m| as unsigned, the most negative value included.
constexpr UInt128 unsigned_abs(Int128 m) {
  return m < 0 ? static_cast<UInt128>(-(m + 1)) + 1 : static_cast<UInt128>(m);
}

// Exact decimal: value = mantissa / 10^scale. Intentionally copyable. Its
// 17 bytes are packed (no alignment), so that a cell holding one is 24 bytes.
class __attribute__((packed)) CellDecimal {
 public:
  static constexpr int kMaxScale = 28;

  constexpr CellDecimal() = default;
  static CellDecimal from_int(int64_t v) { return CellDecimal(v, 0); }
  // Parses "[-+]digits[.digits][e[-+]digits]" after trimming ASCII blanks.
  static std::optional<CellDecimal> parse(std::string_view text);
  // Where a double becomes a decimal, the two forms of the script's decimal
  // (see fin::host::Decimal::from_double). Without places: the decimal the
  // double stands for, 15 significant digits, half away from zero, then
  // exact (0.15 * 200 gives 30); what a stored double reads back as.
  static std::optional<CellDecimal> from_double(double v);
  // With places: a figure formed in floating point, its own value rounded
  // once to `places` (half away from zero), as a decimal column of that many
  // places takes it. nullopt for infinities, NaN and magnitudes of 10^28 or
  // more. REQUIRES: 0 <= places <= kMaxScale.
  static std::optional<CellDecimal> from_double(double v, int places);

  // The double nearest to the decimal, as reading its text gives it. A
  // mantissa below 2^53 and a power of ten up to 1e22 are both exact
  // doubles, and one division rounds to the nearest; done here, since a save
  // converts every decimal cell it writes.
  double to_double() const {
    constexpr int64_t kExact = int64_t{1} << 53;
    const auto lo = static_cast<int64_t>(m_lo);
    if (m_hi == (lo >> 63) && lo < kExact && lo > -kExact && m_scale >= 0 && m_scale <= 22)
      return static_cast<double>(lo) / kExactPow10[m_scale];
    return to_double_by_text();
  }
  // How the value is bound in SQL, to `out` (integer() or real()): a whole
  // number as the integer it is, as a numeric column stores it and a key is
  // sought by it; any other as its nearest double (the column's scale keeps
  // it exact). Whole: no places and 64 bits, or a nearest double that is a
  // whole number below 2^53, which a numeric column stores as that integer.
  template <class Out>
  void bind_to(Out& out) const {
    if (int64_t whole; m_scale == 0 && narrow(whole)) return out.integer(whole);
    const double d = to_double();
    constexpr double kExact = 9007199254740992.0;  // 2^53
    if (d > -kExact && d < kExact && d == static_cast<double>(static_cast<int64_t>(d)))
      return out.integer(static_cast<int64_t>(d));
    out.real(d);
  }
  // Truncates toward zero.
  int64_t to_int() const;
  // Plain digits, no exponent, trailing fractional zeros dropped ("500", "0.5").
  std::string to_string() const;
  // Fixed number of places, rounded half away from zero ("1234.50" for places 2).
  std::string to_fixed(int places) const;

  // mantissa * 10^-scale as it is. REQUIRES: at most 28 digits, 0 <= scale <= 28.
  static constexpr CellDecimal from_mantissa(Int128 mantissa, int scale) {
    return CellDecimal(mantissa, scale);
  }
  // The value is mantissa() * 10^-scale(), exactly.
  constexpr Int128 mantissa() const { return mant(); }

  CellDecimal rounded(int places) const;  // half away from zero
  bool is_zero() const { return m_lo == 0 && m_hi == 0; }
  bool is_negative() const { return m_hi < 0; }
  int scale() const { return m_scale; }

  CellDecimal operator-() const { return CellDecimal(-mant(), m_scale); }
  // Inline for two mantissas of 64 bits whose sum at the larger scale stays
  // in 64 bits (a running total of amounts): exact, and within every limit.
  friend CellDecimal operator+(const CellDecimal& a, const CellDecimal& b) {
    CellDecimal sum;
    return add_narrow(a, b, sum) ? sum : add_wide(a, b);
  }
  // a + b as operator+ gives it, inline also where one has 28 digits and
  // the other, of its sign, up to 9 places more: the next step of a running
  // sum of quotients rounded to 28 digits, which a sum over a field with a
  // division takes once a row.
  static CellDecimal running_sum(const CellDecimal& a, const CellDecimal& b) {
    CellDecimal sum;
    return add_rounding(a, b, sum) || add_narrow(a, b, sum) ? sum : add_wide(a, b);
  }
  friend CellDecimal operator-(const CellDecimal& a, const CellDecimal& b);
  // REQUIRES: the result keeps at most 28 integer digits (see checked()).
  friend CellDecimal operator*(const CellDecimal& a, const CellDecimal& b);
  // Division rounded to 28 significant digits; nullopt for a zero divisor or
  // a quotient of more than 28 integer digits.
  // Inline for two 64-bit mantissas (a sum over a field with a division
  // divides once a row).
  static std::optional<CellDecimal> divide(const CellDecimal& a, const CellDecimal& b) {
    if (int64_t x, y; a.narrow(x) && b.narrow(y) && y != 0 && a.m_scale >= b.m_scale &&
                      b.m_scale >= 0 && a.m_scale <= kMaxScale)
      return divide_narrow(x, y, a.m_scale - b.m_scale);
    return divide_wide(a, b);
  }
  // a * b, mantissa and scale alike, in fewer steps where one mantissa fits
  // 64 bits, the other keeps to 28 digits and the magnitudes' product stays
  // below 10^37 (a 28-digit share of an amount): no operand is shortened
  // then, so the exact product is rounded once to 28 digits and places.
  // Any other pair through operator*.
  static CellDecimal short_product(const CellDecimal& a, const CellDecimal& b);
  // a + b, mantissa and scale alike, in fewer steps where both keep to 28
  // digits and 28 places, their scales at most 9 apart (a running sum of
  // such shares): the sum is exact at the larger scale before it is
  // rounded. Any other pair through operator+.
  static CellDecimal short_sum(const CellDecimal& a, const CellDecimal& b);
  // Sum, difference and product, nullopt when the result would need more
  // than 28 integer digits.
  // Inline for two 64-bit mantissas whose result stays in 64 bits (one
  // plus a rate, an amount times a rate: a sum over a field works them out
  // once a row).
  static std::optional<CellDecimal> checked_add(const CellDecimal& a, const CellDecimal& b) {
    if (CellDecimal sum; add_narrow(a, b, sum)) return sum;
    return checked_add_wide(a, b);
  }
  static std::optional<CellDecimal> checked_sub(const CellDecimal& a, const CellDecimal& b);
  static std::optional<CellDecimal> checked_mul(const CellDecimal& a, const CellDecimal& b) {
    // The product as it is, as operator* leaves it: within 64 bits, at no
    // more than 28 places, and so within the integer digits.
    if (int64_t x, y, p; a.narrow(x) && b.narrow(y) && a.m_scale >= 0 && b.m_scale >= 0 &&
                         a.m_scale + b.m_scale <= kMaxScale && !__builtin_mul_overflow(x, y, &p))
      return CellDecimal(p, a.m_scale + b.m_scale);
    return checked_mul_wide(a, b);
  }
  int integer_digits() const;
  // Whether the value has at most `places` places (trailing zeros aside) and at
  // most `integer_digits` digits before the point. Cheap: no text, one
  // comparison in the common case, done here so a save checking every cell
  // pays no call for it.
  bool fits(int integer_digits, int places) const {
    const int digits = integer_digits + m_scale;
    if (m_scale <= places && digits >= 0 && digits <= 19 &&
        m_hi == (static_cast<int64_t>(m_lo) >> 63)) {
      const auto v = static_cast<int64_t>(m_lo);
      const uint64_t magnitude = v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
      return magnitude < kPow10Small[digits];
    }
    return fits_wide(integer_digits, places);
  }

  friend std::strong_ordering operator<=>(const CellDecimal& a, const CellDecimal& b);
  friend bool operator==(const CellDecimal& a, const CellDecimal& b) { return (a <=> b) == 0; }

 private:
  friend struct DecimalAccess;
  // The mantissa is kept in two words so that a cell needs no 16-byte alignment.
  constexpr CellDecimal(Int128 m, int s)
      : m_lo(static_cast<uint64_t>(m)),
        m_hi(static_cast<int64_t>(m >> 64)),
        m_scale(static_cast<int8_t>(s)) {}
  constexpr Int128 mant() const { return (static_cast<Int128>(m_hi) << 64) | m_lo; }
  constexpr void set_mant(Int128 m) {
    m_lo = static_cast<uint64_t>(m);
    m_hi = static_cast<int64_t>(m >> 64);
  }
  CellDecimal normalized() const;
  // The mantissa as 64 bits, where it fits.
  bool narrow(int64_t& m) const {
    m = static_cast<int64_t>(m_lo);
    return m_hi == (m >> 63);
  }
  // The sum of two 64-bit mantissas at the larger scale, where it stays in
  // 64 bits: exact, and within every limit.
  static bool add_narrow(const CellDecimal& a, const CellDecimal& b, CellDecimal& out) {
    int64_t x, y, sum;
    if (!a.narrow(x) || !b.narrow(y)) return false;
    const int scale = a.m_scale > b.m_scale ? a.m_scale : b.m_scale;
    const int up_a = scale - a.m_scale, up_b = scale - b.m_scale;
    if (up_a >= 19 || up_b >= 19 ||
        __builtin_mul_overflow(x, static_cast<int64_t>(kPow10Small[up_a]), &x) ||
        __builtin_mul_overflow(y, static_cast<int64_t>(kPow10Small[up_b]), &y) ||
        __builtin_add_overflow(x, y, &sum))
      return false;
    out = CellDecimal(sum, scale);
    return true;
  }
  // The sum of a 28-digit mantissa and a term of its sign below 10^28 at
  // up to 9 places more, at the first's places: at those places it has 28
  // digits and as many more as it has places beyond the first's, unless it
  // carries into another, and rounds back to the first's places. A whole
  // number plus a fraction of its sign rounds as the fraction does, so that
  // is the term's quotient and remainder by a power of ten added to the
  // mantissa, no 128-bit product nor digit count. False where the operands
  // are not such, or the sum has 29 digits before it rounds.
  static bool add_rounding(const CellDecimal& a, const CellDecimal& b, CellDecimal& out) {
    const CellDecimal& sum = a.m_scale <= b.m_scale ? a : b;
    const CellDecimal& term = a.m_scale <= b.m_scale ? b : a;
    const int k = term.m_scale - sum.m_scale;
    if (sum.m_scale < 0 || term.m_scale > kMaxScale || k > 9 || (sum.m_hi < 0) != (term.m_hi < 0))
      return false;
    const UInt128 us = unsigned_abs(sum.mant()), ut = unsigned_abs(term.mant());
    if (us < kPow10_27 || us >= kPow10_28 || ut >= kPow10_28) return false;
    const uint64_t p = kPow10Small[k];
    uint64_t r;
    UInt128 u = us + divide_by_word(ut, p, r);
    if (u >= kPow10_28) return false;
    if (2 * r >= p) ++u;
    const auto m = static_cast<Int128>(u);
    out = CellDecimal(sum.m_hi < 0 ? -m : m, sum.m_scale);
    return true;
  }
  static CellDecimal add_wide(const CellDecimal& a, const CellDecimal& b);
  static std::optional<CellDecimal> checked_add_wide(const CellDecimal& a, const CellDecimal& b);
  static std::optional<CellDecimal> checked_mul_wide(const CellDecimal& a, const CellDecimal& b);
  // divide() of two 64-bit mantissas whose quotient needs no places put
  // before the point. REQUIRES: y != 0, 0 <= scale <= kMaxScale.
  static CellDecimal divide_narrow(int64_t x, int64_t y, int scale);
  static std::optional<CellDecimal> divide_wide(const CellDecimal& a, const CellDecimal& b);
  bool fits_wide(int integer_digits, int places) const;
  double to_double_by_text() const;
  static constexpr UInt128 kPow10_27 =
      static_cast<UInt128>(1'000'000'000'000'000'000ULL) * 1'000'000'000ULL;
  static constexpr UInt128 kPow10_28 = kPow10_27 * 10;
  // `a` / `d` and its remainder, the divisor held in 64 bits: the quotient
  // taken a word at a time, where the compiler calls the 128-bit division
  // (a quotient's digits, a power of ten's places dropped).
  [[gnu::always_inline]] static UInt128 divide_by_word(UInt128 a, uint64_t d, uint64_t& rem) {
    const auto hi = static_cast<uint64_t>(a >> 64), lo = static_cast<uint64_t>(a);
    const uint64_t q_hi = hi / d;
    uint64_t r = hi - q_hi * d, q_lo;
#if defined(__x86_64__)
    // (r, lo) / d, below 2^64 since r < d: one instruction.
    __asm__("divq %[d]" : "=a"(q_lo), "=d"(r) : [d] "r"(d), "a"(lo), "d"(r));
#else
    const UInt128 rest = (static_cast<UInt128>(r) << 64) | lo;
    q_lo = static_cast<uint64_t>(rest / d);
    r = static_cast<uint64_t>(rest - static_cast<UInt128>(q_lo) * d);
#endif
    rem = r;
    return (static_cast<UInt128>(q_hi) << 64) | q_lo;
  }
  static constexpr double kExactPow10[23] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                             1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                             1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  // 10^0 … 10^19, the powers of ten in 64 bits.
  static constexpr uint64_t kPow10Small[20] = {1ULL,
                                               10ULL,
                                               100ULL,
                                               1000ULL,
                                               10000ULL,
                                               100000ULL,
                                               1000000ULL,
                                               10000000ULL,
                                               100000000ULL,
                                               1000000000ULL,
                                               10000000000ULL,
                                               100000000000ULL,
                                               1000000000000ULL,
                                               10000000000000ULL,
                                               100000000000000ULL,
                                               1000000000000000ULL,
                                               10000000000000000ULL,
                                               100000000000000000ULL,
                                               1000000000000000000ULL,
                                               10000000000000000000ULL};

  uint64_t m_lo = 0;
  int64_t m_hi = 0;
  int8_t m_scale = 0;
};

// A running sum of decimals that can also take a term back. While the sum of
// the terms' magnitudes, at the largest scale among them, stays below 10^28,
// adding the terms one by one from zero (operator+) never rounds, in whatever
// order: every step is exact and the result has that largest scale (0 for
// none). value() gives that result, and nullopt beyond the bound, where only
// adding in order can tell. The sum adds without normalising at each step.
// Intentionally copyable.
class DecimalSum {
 public:
  void add(const CellDecimal& d) {
    // A term at the sum's scale (the amounts of one column, a sum made
    // afresh for every line) inline, as add_within() adds it.
    if (!m_beyond && d.scale() == m_scale) {
      const Int128 m = d.mantissa();
      const Int128 magnitude = m < 0 ? -m : m;
      if (magnitude <= kBound - m_magnitude) {
        ++m_count[m_scale];
        m_total += m;
        m_magnitude += magnitude;
        return;
      }
    }
    if (!add_within(d)) m_beyond = true;
  }
  // Adds `d` if the sum stays within the bound, and returns whether it did;
  // otherwise the sum is left as it was, the terms so far still exact.
  bool add_within(const CellDecimal& d);
  // REQUIRES: `d` is a term added before and not taken back since.
  void remove(const CellDecimal& d);
  std::optional<CellDecimal> value() const;

 private:
  // 10^28 - 1: the largest sum of magnitudes that keeps every step exact.
  static constexpr Int128 kBound =
      static_cast<Int128>(10'000'000'000'000'000'000ULL) * 1'000'000'000 - 1;
  Int128 m_total = 0;                                // at m_scale
  Int128 m_magnitude = 0;                            // the terms' magnitudes at m_scale
  int m_scale = 0;                                   // the largest scale with a term, 0 when none
  bool m_beyond = false;                             // once past the bound, for good
  int64_t m_count[CellDecimal::kMaxScale + 1] = {};  // terms by scale
};

// Calendar date and time of day with microseconds. Intentionally copyable.
struct CellDateTime {
  int16_t year = 1900;
  int8_t month = 1;
  int8_t day = 1;
  int8_t hour = 0;
  int8_t minute = 0;
  int8_t second = 0;
  int32_t micro = 0;

  // "yyyy-mm-dd" or "yyyy/mm/dd", optionally followed by a blank and
  // "hh:mm[:ss[.f…]]". Checks the calendar. Nothing else is accepted.
  static std::optional<CellDateTime> parse(std::string_view text);
  // True when the text gives a time of day after its date.
  static bool has_time_part(std::string_view text);
  std::string to_string() const;    // "yyyy-mm-dd hh:mm:ss"
  std::string date_string() const;  // "yyyy-mm-dd"
  // The text of to_string() written into `buf`, with no allocation.
  static constexpr size_t kTextSize = 48;
  std::string_view to_chars(char (&buf)[kTextSize]) const;
  CellDateTime date_only() const { return CellDateTime{year, month, day, 0, 0, 0, 0}; }
  friend auto operator<=>(const CellDateTime&, const CellDateTime&) = default;
};

// The text of a cell: up to 21 bytes inside the cell, longer text on the heap,
// so that a cell stays small: its 23 bytes leave the cell's tag a byte of its
// own. Intentionally copyable.
class CellText {
 public:
  CellText() noexcept { m_buf[kTag] = 0; }
  explicit CellText(std::string_view s) { assign(s); }
  CellText(const CellText& o) { assign(o.view()); }
  CellText(CellText&& o) noexcept {
    std::memcpy(m_buf, o.m_buf, sizeof m_buf);
    o.m_buf[kTag] = 0;
  }
  CellText& operator=(const CellText& o) {
    if (this != &o) {
      CellText copy(o);
      *this = std::move(copy);
    }
    return *this;
  }
  CellText& operator=(CellText&& o) noexcept {
    if (this != &o) {
      release();
      std::memcpy(m_buf, o.m_buf, sizeof m_buf);
      o.m_buf[kTag] = 0;
    }
    return *this;
  }
  ~CellText() { release(); }

  // Whether the text is held on the heap; a text held inside is its bytes
  // alone, copied as they are.
  bool on_heap() const { return static_cast<unsigned char>(m_buf[kTag]) == kHeap; }
  std::string_view view() const {
    if (!on_heap()) return std::string_view(m_buf, static_cast<size_t>(m_buf[kTag]));
    const char* p;
    size_t n;
    std::memcpy(&p, m_buf, sizeof p);
    std::memcpy(&n, m_buf + sizeof p, sizeof n);
    return std::string_view(p, n);
  }
  friend bool operator==(const CellText& a, const CellText& b) { return a.view() == b.view(); }

 private:
  static constexpr size_t kTag = 22;
  static constexpr unsigned char kHeap = 0xFF;
  void assign(std::string_view s) {
    if (s.size() < kTag) {
      // An empty view may have no bytes at all to copy from.
      if (!s.empty()) std::memcpy(m_buf, s.data(), s.size());
      m_buf[kTag] = static_cast<char>(s.size());
      return;
    }
    char* p = new char[s.size()];
    std::memcpy(p, s.data(), s.size());
    size_t n = s.size();
    std::memcpy(m_buf, &p, sizeof p);
    std::memcpy(m_buf + sizeof p, &n, sizeof n);
    m_buf[kTag] = static_cast<char>(kHeap);
  }
  void release() noexcept {
    if (!on_heap()) return;
    char* p;
    std::memcpy(&p, m_buf, sizeof p);
    delete[] p;
    m_buf[kTag] = 0;
  }
  char m_buf[23];
};

// Column types of a layout.
enum class ColType : uint8_t { Char, Decimal, Long, Datetime, Date };

// A cell or an expression value: null, a text, a decimal, a long, a double,
// a date-time or a boolean. Cells are copied, moved and overwritten by the
// hundred thousand (an inserted line copies its initial cells, a generation
// sets a dozen a line), so the value is a tag beside the storage of the one
// it holds: copying anything but a text held on the heap is copying its
// bytes, and only such a text has anything to release.
class Item {
 public:
  Item() noexcept = default;
  Item(std::string_view s) : m_tag(Tag::Text) { ::new (m_buf) CellText(s); }
  Item(const std::string& s) : Item(std::string_view(s)) {}
  Item(const char* s) : Item(std::string_view(s)) {}
  Item(CellDecimal d) noexcept : m_tag(Tag::Decimal) { ::new (m_buf) CellDecimal(d); }
  Item(int64_t v) noexcept : m_tag(Tag::Long) { ::new (m_buf) int64_t(v); }
  Item(int v) noexcept : Item(static_cast<int64_t>(v)) {}
  Item(double v) noexcept : m_tag(Tag::Double) { ::new (m_buf) double(v); }
  Item(CellDateTime v) noexcept : m_tag(Tag::DateTime) { ::new (m_buf) CellDateTime(v); }
  Item(bool v) noexcept : m_tag(Tag::Bool) { ::new (m_buf) bool(v); }

  Item(const Item& o) : m_tag(o.m_tag) {
    if (o.m_tag == Tag::Text && o.text().on_heap())
      ::new (m_buf) CellText(o.text());
    else
      std::memcpy(m_buf, o.m_buf, sizeof m_buf);
  }
  // A text's storage moves with its bytes (see CellText); the source is left
  // null.
  Item(Item&& o) noexcept : m_tag(o.m_tag) {
    std::memcpy(m_buf, o.m_buf, sizeof m_buf);
    o.m_tag = Tag::Null;
  }
  Item& operator=(const Item& o) {
    if (this == &o) return *this;
    if (o.m_tag == Tag::Text && o.text().on_heap()) return *this = Item(o);
    release();
    std::memcpy(m_buf, o.m_buf, sizeof m_buf);
    m_tag = o.m_tag;
    return *this;
  }
  Item& operator=(Item&& o) noexcept {
    if (this == &o) return *this;
    release();
    std::memcpy(m_buf, o.m_buf, sizeof m_buf);
    m_tag = o.m_tag;
    o.m_tag = Tag::Null;
    return *this;
  }
  ~Item() { release(); }

  bool is_null() const { return m_tag == Tag::Null; }
  bool is_string() const { return m_tag == Tag::Text; }
  bool is_decimal() const { return m_tag == Tag::Decimal; }
  bool is_long() const { return m_tag == Tag::Long; }
  bool is_double() const { return m_tag == Tag::Double; }
  bool is_datetime() const { return m_tag == Tag::DateTime; }
  bool is_bool() const { return m_tag == Tag::Bool; }
  bool is_number() const { return is_decimal() || is_long() || is_double(); }

  // The value held. REQUIRES: of the kind named, else std::bad_variant_access.
  std::string_view str() const { return held<CellText>(Tag::Text).view(); }
  const CellDecimal& dec() const { return held<CellDecimal>(Tag::Decimal); }
  int64_t lng() const { return held<int64_t>(Tag::Long); }
  double dbl() const { return held<double>(Tag::Double); }
  const CellDateTime& dt() const { return held<CellDateTime>(Tag::DateTime); }
  bool boolean() const { return held<bool>(Tag::Bool); }

  // Numeric view: decimal of a long or decimal; a double through from_double.
  std::optional<CellDecimal> as_decimal() const;
  std::optional<double> as_double() const;
  // Text as a script's string() would give it ("" never; null stays null).
  std::optional<std::string> as_text() const;

  // f(value) with the value held: std::monostate for null, CellText for a
  // text, then CellDecimal, int64_t, double, CellDateTime or bool.
  template <class F>
  decltype(auto) visit(F&& f) const {
    switch (m_tag) {
      case Tag::Text:
        return f(text());
      case Tag::Decimal:
        return f(*as<CellDecimal>());
      case Tag::Long:
        return f(*as<int64_t>());
      case Tag::Double:
        return f(*as<double>());
      case Tag::DateTime:
        return f(*as<CellDateTime>());
      case Tag::Bool:
        return f(*as<bool>());
      case Tag::Null:
        break;
    }
    return f(std::monostate{});
  }

  // The same kind and the same value (decimals by value: 1.5 equals 1.50).
  friend bool operator==(const Item& a, const Item& b) {
    if (a.m_tag != b.m_tag) return false;
    return a.visit([&b](const auto& x) {
      using T = std::decay_t<decltype(x)>;
      if constexpr (std::is_same_v<T, std::monostate>) {
        return true;
      } else {
        return x == *b.as<T>();
      }
    });
  }

 private:
  enum class Tag : uint8_t { Null, Text, Decimal, Long, Double, DateTime, Bool };
  template <class T>
  const T* as() const {
    return std::launder(reinterpret_cast<const T*>(m_buf));
  }
  const CellText& text() const { return *as<CellText>(); }
  template <class T>
  const T& held(Tag tag) const {
    if (m_tag != tag) throw std::bad_variant_access();
    return *as<T>();
  }
  void release() noexcept {
    if (m_tag == Tag::Text) std::launder(reinterpret_cast<CellText*>(m_buf))->~CellText();
    m_tag = Tag::Null;
  }

  // 24 bytes in all: a row of cells is as many bytes a cell as the value
  // needs, and a generation writing hundreds of thousands of rows writes
  // that much less memory.
  alignas(8) unsigned char m_buf[23];
  Tag m_tag = Tag::Null;
};
static_assert(sizeof(CellDecimal) <= 23 && sizeof(CellDateTime) <= 23 && sizeof(CellText) == 23 &&
              sizeof(Item) == 24);

// Converts a value to a column's type the way setitem stores it: text into a
// date by the date rules (empty or unparsable: null; a "yyyy-mm-dd" text keeps
// `keep_time`'s time of day when given); decimal to the column's scale, half away
// from zero; decimal into long truncated. Returns nullopt when the value cannot
// be converted at all (a text that is no number for a numeric column).
std::optional<Item> convert_to_column(const Item& v, ColType type, int scale,
                                      const CellDateTime* keep_time = nullptr);

// A value as the database stores it (a long, a double or a text) read into a
// cell of a column: the cell convert_to_column makes of it, null where that
// makes none. Retrieve reads every cell through these, with no value in
// between.
Item cell_from_integer(int64_t v, ColType type, int scale);
Item cell_from_real(double v, ColType type, int scale);
Item cell_from_text(std::string_view v, ColType type, int scale);

// Byte order of two texts (-1, 0, 1), as the scripts compare them; inline,
// since the codes compared are short.
inline int compare_text(std::string_view x, std::string_view y) {
  size_t n = x.size() < y.size() ? x.size() : y.size();
  for (size_t i = 0; i < n; ++i)
    if (x[i] != y[i])
      return static_cast<unsigned char>(x[i]) < static_cast<unsigned char>(y[i]) ? -1 : 1;
  return x.size() < y.size() ? -1 : x.size() > y.size() ? 1 : 0;
}

// Length in code-page-936 bytes: 1 for U+0000..U+007F, 2 for every other
// character. Text is UTF-8.
size_t cp936_length(std::string_view utf8);
bool is_valid_utf8(std::string_view bytes);

}  // namespace fin::host::dw
