// Conversions and text functions of the script language.
//
// Text is UTF-8 inside and code-page-936 bytes to the script: every position
// is translated through the character walk below, so a cut can only fall on
// a character boundary.
#include "finance/host/value/builtins.h"

#include <cstdio>
#include <string>
#include <vector>

#include "finance/host/value/script_error.h"

namespace fin::host {

// Implements the script's text, number, date and rounding functions over Values. A typical
// function answers null arguments first, lets text() or whole() check the kind and unwrap the
// rest, works on plain C++ values and wraps the result again. Script positions go through walk(),
// which steps by the sizes given here; span() turns them into UTF-8 offsets for cut(), pos() and
// replace(). Number texts must pass is_number_text() before they are parsed, and len, pos, rgb,
// integer and abs have their integral results range-checked by convert(). No state is kept between
// calls.
std::size_t utf8_size(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  if ((lead & 0xF8) == 0xF0) return 4;
  return 1;
}

namespace {

// Walks the characters of s: for each, its UTF-8 offset and size and its
// code-page-936 position (1-based) and width.
template <typename F>
void walk(std::string_view s, F&& visit) {
  // The two counters run apart: for "A已" the second character has off 1 and pos 2, and after it
  // off is 4 and pos is 4.
  std::size_t off = 0;
  std::int64_t pos = 1;
  while (off < s.size()) {
    const unsigned char lead = static_cast<unsigned char>(s[off]);
    std::size_t size = utf8_size(lead);
    // A sequence cut short at the end of the text is clamped to the bytes that are left, so
    // offsets handed to visit never pass s.size().
    if (off + size > s.size()) size = s.size() - off;
    // The width depends on the lead byte alone, so a stray byte of 0x80 or above also counts as 2.
    const int width = lead < 0x80 ? 1 : 2;
    // The visitor returns false to stop the walk early, as span() does once it is past its last
    // position.
    if (!visit(off, size, pos, width)) return;
    off += size;
    pos += width;
  }
}

// A half-open range of UTF-8 byte offsets, not of script positions; span() sets both ends on
// character boundaries.
struct Span {
  std::size_t begin = 0;
  std::size_t end = 0;
};

// The UTF-8 range of the characters lying wholly within code-page-936 bytes
// first..last. When none does, an empty range where `first` falls.
Span span(std::string_view s, std::int64_t first, std::int64_t last) {
  // Starts at the end of the text, so the result is empty there when no character begins at or
  // after `first`.
  Span out{s.size(), s.size()};
  bool started = false;
  walk(s, [&](std::size_t off, std::size_t size, std::int64_t pos, int width) {
    // A character that begins before `first` is skipped even when its second byte lies inside the
    // range.
    if (pos < first) return true;
    if (!started) {
      started = true;
      // The begin is fixed before the test against `last`, so an empty result still tells where
      // `first` falls. pos() and an inserting replace() depend on that.
      out.begin = out.end = off;
    }
    // With first 2 and last 4 in "A已审B核", 已 covers 2..3 and is kept, while 审 covers 4..5 and ends
    // the walk because 5 > 4.
    if (pos + width - 1 > last) return false;
    out.end = off + size;
    return true;
  });
  return out;
}

// Signed, because it is compared with script numbers that may be zero or negative.
std::int64_t length_of(std::string_view s) { return static_cast<std::int64_t>(cp936_length(s)); }

// Unwraps a string argument or throws with the script function's name in the message. The result
// is a reference, so v must outlive its use.
const std::string& text(const Value& v, const char* fn) {
  if (v.kind() != Kind::String) {
    throw ScriptError(std::string(fn) + ": string expected, got " + kind_name(v.kind()));
  }
  return v.as_string();
}

// Accepts the numeric kinds, decimals and doubles included, and leaves the conversion to
// to_int64(). Callers test for null beforehand.
std::int64_t whole(const Value& v, const char* fn) {
  if (!v.is_numeric()) {
    throw ScriptError(std::string(fn) + ": number expected, got " + kind_name(v.kind()));
  }
  return v.to_int64();
}

// Takes pointers because an initializer_list of Values would copy each argument just to test it.
bool any_null(std::initializer_list<const Value*> values) {
  for (const Value* v : values) {
    if (v->is_null()) return true;
  }
  return false;
}

Value cut(const std::string& s, Span sp) { return Value(s.substr(sp.begin, sp.end - sp.begin)); }

// Hand-written so that the accepted syntax is fixed here: blanks are trimmed by moving i and n
// inwards, then sign, mantissa and exponent are consumed from the left. The text is a number only
// if that consumes it up to n.
bool is_number_text(std::string_view s) {
  std::size_t i = 0, n = s.size();
  while (i < n && s[i] == ' ') ++i;
  while (n > i && s[n - 1] == ' ') --n;
  if (i < n && (s[i] == '+' || s[i] == '-')) ++i;
  bool digit = false, point = false;
  for (; i < n; ++i) {
    if (s[i] >= '0' && s[i] <= '9') {
      digit = true;
    } else if (s[i] == '.' && !point) {
      point = true;
    } else {
      // A second point or any other character ends the mantissa. For "1.2.3" i stops at 3 while n
      // is 5, so the final test gives false.
      break;
    }
  }
  // Rejects "", "-" and ".", which have no digit in the mantissa.
  if (!digit) return false;
  if (i < n && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < n && (s[i] == '+' || s[i] == '-')) ++i;
    const std::size_t start = i;
    while (i < n && s[i] >= '0' && s[i] <= '9') ++i;
    // An exponent mark needs at least one digit after it, so "1e" and "1e+" are refused.
    if (i == start) return false;
  }
  return i == n;
}

// The number a text stands for, 0 when it is not one.
Decimal decimal_of_text(const std::string& s) {
  // The syntax check comes first so that dec, integer and long_ turn a text into a number exactly
  // when isnumber accepts it; a failed parse also falls back to 0.
  if (!is_number_text(s)) return Decimal();
  return Decimal::parse(s).value_or(Decimal());
}

// Appends v as exactly `width` digits (v >= 0, higher digits dropped).
void digits(std::string& out, int v, int width) {
  // Bounds `width` to 8; the callers here pass 2, 3 or 4.
  char buf[8];
  // Fills from the right, so short values get leading zeros: 7 with width 2 gives "07".
  for (int i = width - 1; i >= 0; --i) {
    buf[i] = static_cast<char>('0' + v % 10);
    v /= 10;
  }
  out.append(buf, static_cast<std::size_t>(width));
}

// Works in two passes: the format is first split into codes and single literal bytes, then written
// out. The split is needed because the meaning of mm depends on codes on both sides of it.
std::string format_datetime(const Date& d, const Time& t, std::string_view fmt) {
  enum Code { kLiteral, kYear4, kYear2, kMm, kDay, kHour, kSecond, kFraction };
  struct Token {
    Code code;
    std::string_view literal;
  };
  // Order matters, since the first match wins: yyyy must stand before yy, or a four-digit year
  // would be read as two yy codes.
  static constexpr struct {
    std::string_view text;
    Code code;
  } kCodes[] = {{"yyyy", kYear4}, {"yy", kYear2},  {"mm", kMm},       {"dd", kDay},
                {"hh", kHour},    {"ss", kSecond}, {"fff", kFraction}};
  std::vector<Token> tokens;
  // Each token uses up at least one byte of the format, so this capacity is enough.
  tokens.reserve(fmt.size());
  for (std::size_t i = 0; i < fmt.size();) {
    bool matched = false;
    for (const auto& c : kCodes) {
      // substr() clamps at the end of the format, so a shorter remainder simply compares unequal.
      if (fmt.substr(i, c.text.size()) == c.text) {
        tokens.push_back({c.code, {}});
        i += c.text.size();
        matched = true;
        break;
      }
    }
    if (!matched) {
      // Literals are taken byte by byte. A multi-byte character is split into several tokens but
      // comes out whole, as its bytes are copied in order and cannot match an ASCII code.
      tokens.push_back({kLiteral, fmt.substr(i, 1)});
      ++i;
    }
  }
  std::string out;
  out.reserve(fmt.size() + 8);
  for (std::size_t k = 0; k < tokens.size(); ++k) {
    switch (tokens[k].code) {
      case kLiteral:
        out += tokens[k].literal;
        break;
      case kYear4: {
        digits(out, d.year(), 4);
        break;
      }
      case kYear2:
        digits(out, d.year() % 100, 2);
        break;
      case kMm: {
        // Minutes when the nearest code before is hh or the nearest after is ss.
        bool minutes = false;
        // Literals are skipped in both directions, so only the nearest code decides. In
        // "yyyy-mm-dd hh:mm:ss" the first mm has yyyy before and dd after and is the month; the
        // second follows hh and is the minute.
        for (std::size_t j = k; j-- > 0;) {
          if (tokens[j].code != kLiteral) {
            minutes = tokens[j].code == kHour;
            break;
          }
        }
        // Looks ahead only when the code before was not hh; this makes the mm of "mm:ss" minutes.
        for (std::size_t j = k + 1; !minutes && j < tokens.size(); ++j) {
          if (tokens[j].code != kLiteral) {
            minutes = tokens[j].code == kSecond;
            break;
          }
        }
        digits(out, minutes ? t.minute() : d.month(), 2);
        break;
      }
      case kDay:
        digits(out, d.day(), 2);
        break;
      case kHour:
        digits(out, t.hour(), 2);
        break;
      case kSecond:
        digits(out, t.second(), 2);
        break;
      case kFraction: {
        // Microseconds are cut to milliseconds, not rounded: 123456 gives 123.
        digits(out, t.microsecond() / 1000, 3);
        break;
      }
    }
  }
  return out;
}

// Encodes one code point by hand. It checks nothing itself: char_() must already have excluded
// values outside 1..0x10FFFF and surrogates. For 0x5DF2 the three-byte branch gives E5 B7 B2.
std::string utf8_of(std::int64_t code) {
  std::string out;
  const auto c = static_cast<std::uint32_t>(code);
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
  return out;
}

// An integer result checked against its kind's range.
Value ranged(std::int64_t v, Kind kind) { return Value(Decimal(v)).convert(kind); }

}  // namespace

// Sums the widths that walk() reports, so lengths and positions follow the same rule: "A已" gives 1
// + 2 = 3.
std::size_t cp936_length(std::string_view s) {
  std::size_t n = 0;
  walk(s, [&](std::size_t, std::size_t, std::int64_t, int width) {
    n += static_cast<std::size_t>(width);
    return true;
  });
  return n;
}

Value isnull(const Value& v) { return Value(v.is_null()); }

Value len(const Value& s) {
  if (s.is_null()) return Value::null(Kind::Long);
  return ranged(length_of(text(s, "len")), Kind::Long);
}

Value left(const Value& s, const Value& n) {
  if (any_null({&s, &n})) return Value::null(Kind::String);
  const std::string& str = text(s, "left");
  const std::int64_t count = whole(n, "left");
  if (count <= 0) return Value(std::string());
  // A count beyond the length needs no special case, because the walk then just ends at the last
  // character.
  return cut(str, span(str, 1, count));
}

Value right(const Value& s, const Value& n) {
  if (any_null({&s, &n})) return Value::null(Kind::String);
  const std::string& str = text(s, "right");
  const std::int64_t count = whole(n, "right");
  if (count <= 0) return Value(std::string());
  const std::int64_t total = length_of(str);
  // Returning s here also keeps the first position below from dropping under 1.
  if (count >= total) return s;
  // For 13 of 14 bytes the first position is 14 - 13 + 1 = 2. If that falls inside a character,
  // the character is left out and the result is shorter than asked.
  return cut(str, span(str, total - count + 1, total));
}

Value mid(const Value& s, const Value& start) {
  if (any_null({&s, &start})) return Value::null(Kind::String);
  const std::string& str = text(s, "mid");
  const std::int64_t from = whole(start, "mid");
  const std::int64_t total = length_of(str);
  if (from < 1 || from > total) return Value(std::string());
  return cut(str, span(str, from, total));
}

Value mid(const Value& s, const Value& start, const Value& n) {
  if (any_null({&s, &start, &n})) return Value::null(Kind::String);
  const std::string& str = text(s, "mid");
  const std::int64_t from = whole(start, "mid");
  const std::int64_t count = whole(n, "mid");
  // The range tests must precede span(), which would treat a start below 1 as the beginning of the
  // text.
  if (from < 1 || from > length_of(str) || count <= 0) return Value(std::string());
  return cut(str, span(str, from, from + count - 1));
}

// The constant 1 is not null, so the three-argument form still gives null exactly when s or sub is
// null.
Value pos(const Value& s, const Value& sub) { return pos(s, sub, Value(1)); }

Value pos(const Value& s, const Value& sub, const Value& start) {
  if (any_null({&s, &sub, &start})) return Value::null(Kind::Long);
  const std::string& str = text(s, "pos");
  const std::string& needle = text(sub, "pos");
  const std::int64_t from = whole(start, "pos");
  // An empty needle is refused here because std::string::find would report it as found at the
  // starting offset.
  if (needle.empty() || from < 1 || from > length_of(str)) return Value(0);
  // Only the begin of the span is used: a start inside a two-byte character moves on to the next
  // one. The byte search cannot hit the middle of a character in valid UTF-8, as lead and
  // continuation bytes differ.
  const std::size_t at = str.find(needle, span(str, from, from).begin);
  if (at == std::string::npos) return Value(0);
  // Turns the byte offset back into a script position by measuring the text before it. For "B" in
  // "A已审B核" the prefix measures 5, giving 6.
  return ranged(length_of(std::string_view(str).substr(0, at)) + 1, Kind::Long);
}

Value replace(const Value& s, const Value& start, const Value& n, const Value& replacement) {
  if (any_null({&s, &start, &n, &replacement})) return Value::null(Kind::String);
  const std::string& str = text(s, "replace");
  const std::string& with = text(replacement, "replace");
  std::int64_t from = whole(start, "replace");
  std::int64_t count = whole(n, "replace");
  if (from < 1) from = 1;
  if (count < 0) count = 0;
  // Runs after the clamp to 1, so an empty text also takes this way and yields just the
  // replacement.
  if (from > length_of(str)) return Value(str + with);
  // With count 0 the last position is from - 1, so the span is empty and the replacement is
  // inserted before the character at `from`.
  const Span sp = span(str, from, from + count - 1);
  return Value(str.substr(0, sp.begin) + with + str.substr(sp.end));
}

// Nulls and kind checks are left to the two calls. righttrim runs first, so a wrong kind is
// reported under that name.
Value trim(const Value& s) { return lefttrim(righttrim(s)); }

Value lefttrim(const Value& s) {
  if (s.is_null()) return Value::null(Kind::String);
  const std::string& str = text(s, "lefttrim");
  const std::size_t first = str.find_first_not_of(' ');
  // The npos test is needed: substr(npos) would throw for a text of blanks only.
  return Value(first == std::string::npos ? std::string() : str.substr(first));
}

Value righttrim(const Value& s) {
  if (s.is_null()) return Value::null(Kind::String);
  const std::string& str = text(s, "righttrim");
  const std::size_t last = str.find_last_not_of(' ');
  return Value(last == std::string::npos ? std::string() : str.substr(0, last + 1));
}

Value upper(const Value& s) {
  if (s.is_null()) return Value::null(Kind::String);
  std::string out = text(s, "upper");
  for (char& c : out) {
    // Bytes of multi-byte UTF-8 characters lie outside the ASCII range, so they pass unchanged.
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return Value(std::move(out));
}

Value lower(const Value& s) {
  if (s.is_null()) return Value::null(Kind::String);
  std::string out = text(s, "lower");
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return Value(std::move(out));
}

Value char_(const Value& code) {
  if (code.is_null()) return Value::null(Kind::String);
  const std::int64_t c = whole(code, "char");
  // Zero, surrogates and codes above the Unicode maximum give an empty string, not an error.
  if (c <= 0 || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return Value(std::string());
  return Value(utf8_of(c));
}

Value isnumber(const Value& s) {
  if (s.is_null()) return Value::null(Kind::Boolean);
  return Value(is_number_text(text(s, "isnumber")));
}

// A string that is no number quietly becomes 0, while a non-numeric kind such as boolean throws.
Value dec(const Value& x) {
  if (x.is_null()) return Value::null(Kind::Decimal);
  if (x.kind() == Kind::String) return Value(decimal_of_text(x.as_string()));
  if (!x.is_numeric()) throw ScriptError(std::string("dec: unexpected ") + kind_name(x.kind()));
  return Value(x.to_decimal());
}

Value integer(const Value& x) {
  if (x.is_null()) return Value::null(Kind::Integer);
  if (x.kind() == Kind::String) {
    // Truncation comes before the range check: "1.5" becomes 1, and "40000" throws because it does
    // not fit 16 bits.
    return Value(decimal_of_text(x.as_string()).trunc()).convert(Kind::Integer);
  }
  if (!x.is_numeric()) throw ScriptError(std::string("integer: unexpected ") + kind_name(x.kind()));
  return x.convert(Kind::Integer);
}

Value long_(const Value& x) {
  if (x.is_null()) return Value::null(Kind::Long);
  if (x.kind() == Kind::String) {
    return Value(decimal_of_text(x.as_string()).trunc()).convert(Kind::Long);
  }
  if (!x.is_numeric()) throw ScriptError(std::string("long: unexpected ") + kind_name(x.kind()));
  return x.convert(Kind::Long);
}

Value long_(const Value& low, const Value& high) {
  if (any_null({&low, &high})) return Value::null(Kind::Long);
  // Only the low 16 bits of each argument count, so -1 acts as 65535.
  const auto lo = static_cast<std::uint32_t>(whole(low, "long")) & 0xFFFF;
  const auto hi = static_cast<std::uint32_t>(whole(high, "long")) & 0xFFFF;
  // For low 9 and high 1 this is 65536 | 9 = 65545. A high half of 0x8000 or more sets the sign
  // bit and gives a negative long.
  return Value::from_long(static_cast<std::int32_t>((hi << 16) | lo));
}

Value date(const Value& x) {
  if (x.is_null()) return Value::null(Kind::Date);
  switch (x.kind()) {
    case Kind::Date:
      return x;
    case Kind::DateTime:
      return Value(x.as_datetime().date());
    case Kind::String: {
      std::string_view s = x.as_string();
      while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
      const std::size_t blank = s.find(' ');
      // Whatever follows the first blank is dropped unread, so a malformed time there does not
      // spoil the date.
      if (blank != std::string_view::npos) s = s.substr(0, blank);
      return Value(parse_date(s).value_or(Date()));
    }
    default:
      throw ScriptError(std::string("date: unexpected ") + kind_name(x.kind()));
  }
}

Value time(const Value& x) {
  if (x.is_null()) return Value::null(Kind::Time);
  switch (x.kind()) {
    case Kind::Time:
      return x;
    case Kind::DateTime:
      return Value(x.as_datetime().time());
    case Kind::String:
      return Value(parse_time(x.as_string()).value_or(Time()));
    default:
      throw ScriptError(std::string("time: unexpected ") + kind_name(x.kind()));
  }
}

Value datetime(const Value& d) {
  if (d.is_null()) return Value::null(Kind::DateTime);
  if (d.kind() == Kind::String) return Value(parse_datetime(d.as_string()).value_or(DateTime()));
  return d.convert(Kind::DateTime);
}

Value datetime(const Value& d, const Value& t) {
  if (any_null({&d, &t})) return Value::null(Kind::DateTime);
  // Going through date() lets d be a string or a datetime too; a time of its own is dropped in
  // favour of t.
  const Value day = date(d);
  if (t.kind() != Kind::Time) {
    throw ScriptError(std::string("datetime: time expected, got ") + kind_name(t.kind()));
  }
  return Value(DateTime(day.as_date(), t.as_time()));
}

Value relativedate(const Value& d, const Value& n) {
  if (any_null({&d, &n})) return Value::null(Kind::Date);
  if (d.kind() != Kind::Date) {
    throw ScriptError(std::string("relativedate: date expected, got ") + kind_name(d.kind()));
  }
  // Only a real date is taken; unlike date(), this function does not read strings.
  return Value(d.as_date().add_days(whole(n, "relativedate")));
}

Value string_of(const Value& x) {
  if (x.is_null()) return Value::null(Kind::String);
  switch (x.kind()) {
    case Kind::String:
      return x;
    case Kind::Boolean:
      return Value(x.as_boolean() ? "true" : "false");
    case Kind::Decimal:
      return Value(x.as_decimal().to_string());
    case Kind::Double: {
      char buf[40];
      // Fifteen digits hide binary noise: 0.1 + 0.2 prints as 0.3.
      std::snprintf(buf, sizeof buf, "%.15g", x.as_double());
      return Value(buf);
    }
    case Kind::Date:
      return Value(x.as_date().to_string());
    case Kind::Time:
      return Value(x.as_time().to_string());
    case Kind::DateTime:
      return Value(x.as_datetime().to_string());
    case Kind::Integer:
    case Kind::Long:
    case Kind::UnsignedLong:
      return Value(std::to_string(x.as_int64()));
    default:
      throw ScriptError(std::string("string: unexpected ") + kind_name(x.kind()));
  }
}

Value string_fmt(const Value& x, const Value& format) {
  if (any_null({&x, &format})) return Value::null(Kind::String);
  // The format is checked before the kind of x, so it must be a string even when x is a string and
  // returned as it is.
  const std::string& fmt = text(format, "string");
  switch (x.kind()) {
    case Kind::String:
      return x;
    case Kind::Date:
      // The part x lacks is filled with a default value, so hh:mm:ss on a date prints 00:00:00.
      return Value(format_datetime(x.as_date(), Time(), fmt));
    case Kind::Time:
      return Value(format_datetime(Date(), x.as_time(), fmt));
    case Kind::DateTime:
      return Value(format_datetime(x.as_datetime().date(), x.as_datetime().time(), fmt));
    default:
      throw ScriptError(std::string("string: no format for ") + kind_name(x.kind()));
  }
}

Value rgb(const Value& r, const Value& g, const Value& b) {
  if (any_null({&r, &g, &b})) return Value::null(Kind::Long);
  // Computed in 64 bits and then checked against the range of a long; 255, 255, 255 gives 255 +
  // 65280 + 16711680 = 16777215.
  return ranged(whole(r, "rgb") + 256 * whole(g, "rgb") + 65536 * whole(b, "rgb"), Kind::Long);
}

Value round(const Value& x, const Value& n) {
  // A null result keeps the kind of x; only an untyped null falls back to decimal.
  if (any_null({&x, &n})) return Value::null(x.kind() == Kind::Any ? Kind::Decimal : x.kind());
  const int places = static_cast<int>(whole(n, "round"));
  switch (x.kind()) {
    case Kind::Decimal:
      return Value(x.as_decimal().round(places));
    case Kind::Double:
      // 2.675 has no exact binary form and lies slightly below it; the detour through Decimal
      // restores 2.675, so two places give 2.68.
      return Value(Decimal::from_double(x.as_double()).round(places).to_double());
    default:
      // Called only for its check: it throws for a non-numeric x, and the value itself is
      // discarded.
      whole(x, "round");
      return x;
  }
}

Value abs(const Value& x) {
  if (x.is_null()) return x;
  switch (x.kind()) {
    case Kind::Decimal:
      return Value(x.as_decimal().abs());
    case Kind::Double:
      return Value(x.as_double() < 0 ? -x.as_double() : x.as_double());
    default: {
      const std::int64_t v = whole(x, "abs");
      // Negated in 64 bits, then converted back, so integer -32768 becomes 32768 and throws
      // instead of wrapping.
      return Value(Decimal(v < 0 ? -v : v)).convert(x.kind());
    }
  }
}

Value sign(const Value& x) {
  if (x.is_null()) return Value::null(Kind::Integer);
  int s = 0;
  if (x.kind() == Kind::Decimal) {
    s = x.as_decimal().sign();
  } else if (x.kind() == Kind::Double) {
    // A NaN fails both comparisons and counts as 0.
    s = x.as_double() < 0 ? -1 : (x.as_double() > 0 ? 1 : 0);
  } else {
    const std::int64_t v = whole(x, "sign");
    s = v < 0 ? -1 : (v > 0 ? 1 : 0);
  }
  return Value::from_integer(static_cast<std::int16_t>(s));
}

}  // namespace fin::host
