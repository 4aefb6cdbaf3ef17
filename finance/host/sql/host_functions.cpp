// Collation and SQL functions that give SQLite the host dialect's meanings.
// Arithmetic that must be exact (host_div_round0, dsum) is done on scaled
// integers read from the values' 15-significant-digit decimal form, the same
// rule by which decimals are fetched.
#include "finance/host/sql/host_functions.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "finance/host/value/datetime.h"

namespace fin::host::sql::detail {
namespace {

__extension__ typedef __int128 Int128;

constexpr int kMaxScale = 40;
// Places kept of a stored double: far below the 4 places of an amount, far
// above the noise of binary arithmetic.
constexpr int kRealScale = 18;

// A decimal as mantissa × 10^-scale.
struct Dec {
  Int128 m = 0;
  int scale = 0;
};

Int128 pow10(int n) {
  Int128 r = 1;
  for (int i = 0; i < n; ++i) r *= 10;
  return r;
}

// Plain decimal text with an optional exponent; blanks around are allowed.
std::optional<Dec> parse_decimal(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  if (s.empty()) return std::nullopt;
  bool neg = false;
  std::size_t i = 0;
  if (s[i] == '+' || s[i] == '-') neg = s[i++] == '-';
  Dec d;
  int digits = 0;
  bool any = false;
  bool point = false;
  for (; i < s.size(); ++i) {
    char c = s[i];
    if (c == '.' && !point) {
      point = true;
      continue;
    }
    if (c < '0' || c > '9') break;
    any = true;
    if (d.m == 0 && c == '0') {
      if (point) ++d.scale;
      continue;
    }
    if (++digits > 30) return std::nullopt;
    d.m = d.m * 10 + (c - '0');
    if (point) ++d.scale;
  }
  if (!any) return std::nullopt;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    bool eneg = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) eneg = s[i++] == '-';
    int e = 0;
    bool edig = false;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
      edig = true;
      e = e * 10 + (s[i] - '0');
      if (e > 400) return std::nullopt;
    }
    if (!edig) return std::nullopt;
    d.scale += eneg ? e : -e;
  }
  if (i != s.size()) return std::nullopt;
  if (d.m == 0) d.scale = 0;
  while (d.scale < 0) {
    if (digits++ > 30) return std::nullopt;
    d.m *= 10;
    ++d.scale;
  }
  while (d.scale > 0 && d.m % 10 == 0) {
    d.m /= 10;
    --d.scale;
  }
  if (d.scale > kMaxScale) return std::nullopt;
  if (neg) d.m = -d.m;
  return d;
}

// `d` rounded half away from zero to at most `places` places.
Dec rounded(Dec d, int places) {
  if (d.scale <= places) return d;
  Int128 div = pow10(d.scale - places);
  Int128 q = (d.m < 0 ? -d.m : d.m);
  q = (2 * q + div) / (2 * div);
  d.m = d.m < 0 ? -q : q;
  d.scale = d.m == 0 ? 0 : places;
  return d;
}

// |x| < 2^52 to its nearest integer, ties to even, without a call: past
// 2^52 a double has no fraction.
double nearest_integer(double x) {
  constexpr double kTwo52 = 4503599627370496.0;
  if (!(std::fabs(x) < kTwo52)) return x;
  const double t = x < 0 ? x - kTwo52 : x + kTwo52;
  return x < 0 ? t + kTwo52 : t - kTwo52;
}

// The decimal of at most 8 places and 15 significant digits that gives
// back `x`, where there is one: then it is what rounding `x` to 15
// significant digits gives, found without any text. A save compares every
// amount it writes through here.
std::optional<Dec> short_decimal(double x) {
  static constexpr double kPow10d[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8};
  if (!(std::fabs(x) < 1e14)) return std::nullopt;
  for (int s = 0; s <= 8; ++s) {
    const double m = nearest_integer(x * kPow10d[s]);
    if (std::fabs(m) >= 1e15) break;
    if (m / kPow10d[s] == x)
      return Dec{static_cast<Int128>(static_cast<int64_t>(m)), m == 0 ? 0 : s};
  }
  return std::nullopt;
}

std::optional<Dec> decimal_of(sqlite3_value* v) {
  switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
      return Dec{sqlite3_value_int64(v), 0};
    case SQLITE_FLOAT: {
      const double x = sqlite3_value_double(v);
      // Rounded to kRealScale places it is a zero, whatever its exponent (a
      // stored 1e-300 another program wrote), as a column of amounts reads it.
      if (std::fabs(x) < 1e-19) return Dec{};
      if (const std::optional<Dec> d = short_decimal(x)) return d;
      // printf's "%.15g", without its locale and format parsing.
      char buf[40];
      const auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::general, 15);
      auto d = parse_decimal(std::string_view(buf, static_cast<std::size_t>(r.ptr - buf)));
      if (d) d = rounded(*d, kRealScale);
      return d;
    }
    case SQLITE_TEXT:
      return parse_decimal(std::string_view(reinterpret_cast<const char*>(sqlite3_value_text(v)),
                                            static_cast<std::size_t>(sqlite3_value_bytes(v))));
    default:
      return std::nullopt;
  }
}

std::string to_text(Dec d) {
  bool neg = d.m < 0;
  Int128 m = neg ? -d.m : d.m;
  std::string digits;
  do {
    digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(m % 10)));
    m /= 10;
  } while (m != 0);
  if (d.scale > 0) {
    while (static_cast<int>(digits.size()) <= d.scale) digits.insert(digits.begin(), '0');
    digits.insert(digits.end() - d.scale, '.');
    while (digits.back() == '0') digits.pop_back();
    if (digits.back() == '.') digits.pop_back();
  }
  if (neg && digits != "0") digits.insert(digits.begin(), '-');
  return digits;
}

void fn_host_now(sqlite3_context* ctx, int, sqlite3_value**) {
  auto* clock = static_cast<const std::function<std::string()>*>(sqlite3_user_data(ctx));
  std::string now = (clock && *clock) ? (*clock)() : local_now();
  sqlite3_result_text(ctx, now.c_str(), static_cast<int>(now.size()), SQLITE_TRANSIENT);
}

void fn_dt(sqlite3_context* ctx, int, sqlite3_value** argv) {
  sqlite3_value* v = argv[0];
  if (sqlite3_value_type(v) == SQLITE_NULL) return sqlite3_result_null(ctx);
  if (sqlite3_value_type(v) == SQLITE_TEXT) {
    std::string_view s(reinterpret_cast<const char*>(sqlite3_value_text(v)),
                       static_cast<std::size_t>(sqlite3_value_bytes(v)));
    if (auto c = canonical_datetime(s)) {
      sqlite3_result_text(ctx, c->c_str(), static_cast<int>(c->size()), SQLITE_TRANSIENT);
      return;
    }
  }
  sqlite3_result_error(
      ctx, "Conversion failed when converting date and/or time from character string.", -1);
}

void fn_div_round0(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL)
    return sqlite3_result_null(ctx);
  auto a = decimal_of(argv[0]);
  auto b = decimal_of(argv[1]);
  if (!a || !b) return sqlite3_result_error(ctx, "host_div_round0: operand is not a number", -1);
  if (b->m == 0) return sqlite3_result_null(ctx);
  // a/b = (a.m · 10^b.scale) / (b.m · 10^a.scale), rounded half away from zero.
  Int128 num = a->m * pow10(b->scale);
  Int128 den = b->m * pow10(a->scale);
  bool neg = (num < 0) != (den < 0);
  if (num < 0) num = -num;
  if (den < 0) den = -den;
  Int128 q = (2 * num + den) / (2 * den);
  if (q > static_cast<Int128>(INT64_MAX))
    return sqlite3_result_error(ctx, "host_div_round0: arithmetic overflow", -1);
  sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(neg ? -q : q));
}

void fn_host_num(sqlite3_context* ctx, int, sqlite3_value** argv) {
  sqlite3_value* v = argv[0];
  switch (sqlite3_value_type(v)) {
    case SQLITE_NULL:
      return sqlite3_result_null(ctx);
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
      return sqlite3_result_value(ctx, v);
    default:
      break;
  }
  std::string_view s(reinterpret_cast<const char*>(sqlite3_value_text(v)),
                     static_cast<std::size_t>(sqlite3_value_bytes(v)));
  std::string_view t = s;
  while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
  while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
  if (t.empty()) return sqlite3_result_int64(ctx, 0);
  auto d = parse_decimal(t);
  bool plain = d && t.find_first_of("eE") == std::string_view::npos;
  if (!plain) {
    std::string msg = "Conversion failed when converting the varchar value '" + std::string(s) +
                      "' to data type int.";
    return sqlite3_result_error(ctx, msg.c_str(), static_cast<int>(msg.size()));
  }
  if (d->scale == 0 && d->m >= INT64_MIN && d->m <= INT64_MAX)
    return sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(d->m));
  sqlite3_result_double(ctx, std::strtod(std::string(t).c_str(), nullptr));
}

// host_dec(x, places): x as a decimal column of `places` places reads it
// (its 15-significant-digit form rounded half away from zero), as plain
// decimal text; null for null or for a text that is no number. Two values
// a column of amounts shows alike compare equal through it, whatever binary
// noise the stored double carries: a save finds its row by the amounts it
// read with it.
void fn_host_dec(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
  const std::optional<Dec> d = decimal_of(argv[0]);
  if (!d) return sqlite3_result_null(ctx);
  const int places = std::clamp(sqlite3_value_int(argv[1]), 0, kMaxScale);
  const std::string s = to_text(rounded(*d, places));
  sqlite3_result_text(ctx, s.c_str(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
}

// `d` with no trailing zero after its point: one value, one form.
Dec trimmed(Dec d) {
  while (d.scale > 0 && d.m % 10 == 0) {
    d.m /= 10;
    --d.scale;
  }
  return d;
}

// host_dec_eq(x, y, places): 1 when x and y read alike as a decimal column
// of `places` places reads them (host_dec(x, places) = host_dec(y, places)),
// 0 when they do not or either is no number, null for a null. What a save
// finds its row by, compared without building either text.
void fn_host_dec_eq(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL)
    return sqlite3_result_null(ctx);
  const std::optional<Dec> a = decimal_of(argv[0]);
  const std::optional<Dec> b = decimal_of(argv[1]);
  if (!a || !b) return sqlite3_result_int(ctx, 0);
  const int places = std::clamp(sqlite3_value_int(argv[2]), 0, kMaxScale);
  const Dec x = trimmed(rounded(*a, places));
  const Dec y = trimmed(rounded(*b, places));
  sqlite3_result_int(ctx, x.m == y.m && x.scale == y.scale ? 1 : 0);
}

// host_dt(x) and host_date(x): the canonical date-time text of a date or
// date-time text, or its "yyyy-mm-dd" day; null for null or anything that
// is no date (never an error: an update compares stored dates through them).
void fn_host_dt(sqlite3_context* ctx, int, sqlite3_value** argv) {
  sqlite3_value* v = argv[0];
  if (sqlite3_value_type(v) != SQLITE_TEXT) return sqlite3_result_null(ctx);
  std::string_view s(reinterpret_cast<const char*>(sqlite3_value_text(v)),
                     static_cast<std::size_t>(sqlite3_value_bytes(v)));
  const std::optional<std::string> c = canonical_datetime(s);
  if (!c) return sqlite3_result_null(ctx);
  const int length = sqlite3_user_data(ctx) ? 10 : static_cast<int>(c->size());
  sqlite3_result_text(ctx, c->c_str(), length, SQLITE_TRANSIENT);
}

// SQLite's aggregate context is only 8-byte aligned, so the 128-bit sum is
// kept as bytes and copied in and out.
struct SumState {
  bool any;
  bool failed;
  int scale;
  unsigned char sum[sizeof(Int128)];

  Int128 total() const {
    Int128 v;
    std::memcpy(&v, sum, sizeof v);
    return v;
  }
  void set_total(Int128 v) { std::memcpy(sum, &v, sizeof v); }
};

void dsum_step(sqlite3_context* ctx, int, sqlite3_value** argv) {
  auto* st = static_cast<SumState*>(sqlite3_aggregate_context(ctx, sizeof(SumState)));
  if (!st || st->failed || sqlite3_value_type(argv[0]) == SQLITE_NULL) return;
  auto d = decimal_of(argv[0]);
  if (!d) {
    st->failed = true;
    return;
  }
  Int128 total = st->total();
  if (d->scale > st->scale) {
    total *= pow10(d->scale - st->scale);
    st->scale = d->scale;
  }
  st->set_total(total + d->m * pow10(st->scale - d->scale));
  st->any = true;
}

void dsum_final(sqlite3_context* ctx) {
  auto* st = static_cast<SumState*>(sqlite3_aggregate_context(ctx, 0));
  if (st && st->failed) return sqlite3_result_error(ctx, "dsum: value is not a number", -1);
  if (!st || !st->any) return sqlite3_result_null(ctx);
  std::string s = to_text(Dec{st->total(), st->scale});
  sqlite3_result_text(ctx, s.c_str(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
}

bool digits(std::string_view s, std::size_t pos, std::size_t n, int& out) {
  if (pos + n > s.size()) return false;
  out = 0;
  for (std::size_t i = pos; i < pos + n; ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    out = out * 10 + (s[i] - '0');
  }
  return true;
}

}  // namespace

std::optional<std::string> canonical_datetime(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  // Reads 1 to `max` digits at pos.
  std::size_t pos = 0;
  auto number = [&](std::size_t max, int& out) {
    std::size_t start = pos;
    out = 0;
    while (pos < s.size() && pos - start < max && s[pos] >= '0' && s[pos] <= '9')
      out = out * 10 + (s[pos++] - '0');
    return pos > start;
  };
  auto sep = [&](char c) { return pos < s.size() && s[pos] == c ? (++pos, true) : false; };
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, se = 0;
  if (s.size() >= 8 && digits(s, 0, 4, y) && digits(s, 4, 2, mo) && digits(s, 6, 2, d) &&
      (s.size() == 8 || s[8] == ' ')) {
    pos = 8;  // yyyymmdd
  } else {
    if (!number(4, y) || pos != 4) return std::nullopt;
    char c = pos < s.size() ? s[pos] : '\0';
    if ((c != '-' && c != '/') || !sep(c) || !number(2, mo) || !sep(c) || !number(2, d))
      return std::nullopt;
  }
  if (pos < s.size()) {
    if (s[pos] != ' ' && s[pos] != 'T') return std::nullopt;
    while (pos < s.size() && (s[pos] == ' ' || s[pos] == 'T')) ++pos;
    if (!number(2, h) || !sep(':') || !number(2, mi)) return std::nullopt;
    if (sep(':') && !number(2, se)) return std::nullopt;
    if (sep('.'))
      for (; pos < s.size() && s[pos] >= '0' && s[pos] <= '9'; ++pos) {
      }
    if (pos != s.size()) return std::nullopt;
  }
  if (y < 1 || mo < 1 || mo > 12 || d < 1 || d > days_in_month(y, mo) || h > 23 || mi > 59 ||
      se > 59)
    return std::nullopt;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", y, mo, d, h, mi, se);
  return std::string(buf);
}

std::string_view truncate_fraction(std::string_view text) {
  if (text.size() > 20 && text[19] == '.' && text[10] == ' ' && text[4] == '-' && text[13] == ':' &&
      text[16] == ':') {
    for (std::size_t i = 20; i < text.size(); ++i)
      if (text[i] < '0' || text[i] > '9') return text;
    return text.substr(0, 19);
  }
  return text;
}

std::string local_now() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
  return buf;
}

int register_host_functions(sqlite3* db, const std::function<std::string()>* server_clock) {
  constexpr int kFlags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
  int rc = sqlite3_create_collation(db, kHosttextName, SQLITE_UTF8, nullptr, collate_hosttext);
  if (rc == SQLITE_OK)
    rc = sqlite3_create_function(db, "host_now", 0, SQLITE_UTF8,
                                 const_cast<std::function<std::string()>*>(server_clock),
                                 fn_host_now, nullptr, nullptr);
  if (rc == SQLITE_OK)
    rc = sqlite3_create_function(db, "dt", 1, kFlags, nullptr, fn_dt, nullptr, nullptr);
  if (rc == SQLITE_OK)
    rc = sqlite3_create_function(db, "host_div_round0", 2, kFlags, nullptr, fn_div_round0, nullptr,
                                 nullptr);
  if (rc == SQLITE_OK)
    rc = sqlite3_create_function(db, "host_num", 1, kFlags, nullptr, fn_host_num, nullptr, nullptr);
  if (rc == SQLITE_OK)
    rc = sqlite3_create_function(db, "dsum", 1, kFlags, nullptr, nullptr, dsum_step, dsum_final);
  if (rc == SQLITE_OK)
    rc = sqlite3_create_function(db, "host_dec", 2, kFlags, nullptr, fn_host_dec, nullptr, nullptr);
  if (rc == SQLITE_OK)
    rc = sqlite3_create_function(db, "host_dec_eq", 3, kFlags, nullptr, fn_host_dec_eq, nullptr,
                                 nullptr);
  static int day_only = 1;
  if (rc == SQLITE_OK)
    rc = sqlite3_create_function(db, "host_dt", 1, kFlags, nullptr, fn_host_dt, nullptr, nullptr);
  if (rc == SQLITE_OK)
    rc = sqlite3_create_function(db, "host_date", 1, kFlags, &day_only, fn_host_dt, nullptr,
                                 nullptr);
  return rc;
}

}  // namespace fin::host::sql::detail
