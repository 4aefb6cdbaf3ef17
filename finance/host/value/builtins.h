// The script's built-in functions for conversions and text.
//
// Every built-in takes its arguments as Values and returns a Value, and every
// one passes a null through: a null argument gives a null result of the
// function's result kind (isnull alone never gives null). Functions are named
// as the script names them; where that name is a C++ keyword a trailing
// underscore is added (long_, char_), and string(x) / string(x, fmt) are
// string_of / string_fmt. Arguments of the wrong kind throw ScriptError.
//
// Text is stored as UTF-8, but positions and lengths count code-page-936
// bytes: 1 for U+0000..U+007F, 2 for every other character. A cut that would
// split a two-byte character stops before it: a character that starts before
// the first position asked for, or ends after the last, is left out.
#pragma once

#include <cstddef>
#include <string_view>

#include "finance/host/value/value.h"

namespace fin::host {

// Bytes of the UTF-8 sequence a lead byte opens; a stray byte stands alone.
std::size_t utf8_size(unsigned char lead);

// Length of UTF-8 text in code-page-936 bytes.
std::size_t cp936_length(std::string_view text);

// --- null ---
Value isnull(const Value& v);  // boolean, never null

// --- text functions (results are strings unless said) ---
Value len(const Value& s);                    // long
Value left(const Value& s, const Value& n);   // n <= 0 gives ""; n >= len gives s
Value right(const Value& s, const Value& n);  // n <= 0 gives ""; n >= len gives s
// From byte `start` to the end; start < 1 or past the end gives "".
Value mid(const Value& s, const Value& start);
// n bytes from `start`; n <= 0 gives "".
Value mid(const Value& s, const Value& start, const Value& n);
// Byte position of the first match (long); 0 when none or when sub is "".
Value pos(const Value& s, const Value& sub);
// The search begins at byte `start`; start < 1 or past the end gives 0.
Value pos(const Value& s, const Value& sub, const Value& start);
// Replaces bytes start..start+n-1 with `replacement`; a start past the end
// appends. A start below 1 counts as 1 and a negative n as 0.
Value replace(const Value& s, const Value& start, const Value& n, const Value& replacement);
// Remove ASCII blanks (U+0020) only; the full-width blank U+3000 stays.
Value trim(const Value& s);
Value lefttrim(const Value& s);
Value righttrim(const Value& s);
// ASCII letters only.
Value upper(const Value& s);
Value lower(const Value& s);
Value char_(const Value& code);  // the character with that code, char_(10) is "\n"

// --- conversions ---
// After removing leading and trailing ASCII blanks: optional sign, digits with
// at most one decimal point (at least one digit), optional exponent. "" is false.
Value isnumber(const Value& s);
// The number when isnumber(s), otherwise 0. A number argument converts too
// (a double by the 15-significant-digit rule).
Value dec(const Value& x);
// As dec, then truncated toward zero; outside the type's range is ScriptError.
Value integer(const Value& x);
Value long_(const Value& x);
// low + 65536 * high, the two 16-bit halves of a long.
Value long_(const Value& low, const Value& high);
// "yyyy-mm-dd" or "yyyy/mm/dd", optionally followed by a blank and a time; a
// text it cannot read gives 1900-01-01. A datetime gives its date.
Value date(const Value& x);
// "hh:mm", "hh:mm:ss" or "hh:mm:ss.f..."; a text it cannot read gives
// 00:00:00. A datetime gives its time.
Value time(const Value& x);
// Combines a date and a time; no time means 00:00:00. A string argument is
// read as date(s) with its time.
Value datetime(const Value& d);
Value datetime(const Value& d, const Value& t);
// d plus n days (back when n is negative).
Value relativedate(const Value& d, const Value& n);
// decimal: plain digits without trailing fractional zeros; double: up to 15
// significant digits; integral: digits; date "yyyy-mm-dd", time "hh:mm:ss",
// datetime "yyyy-mm-dd hh:mm:ss"; boolean "true"/"false"; a string itself.
Value string_of(const Value& x);
// Formats a date, time or datetime: yyyy, yy, mm (month; minutes right after
// hh or right before ss), dd, hh (24-hour), ss, fff (milliseconds); any other
// character is copied. A string is returned unchanged; a number is ScriptError.
Value string_fmt(const Value& x, const Value& format);
Value rgb(const Value& r, const Value& g, const Value& b);  // r + 256 g + 65536 b, a long

// --- numbers ---
// Rounded to n places, half away from zero. A decimal stays a decimal; a double
// is rounded through its 15-significant-digit decimal and stays a double;
// an integral value stays as it is.
Value round(const Value& x, const Value& n);
Value abs(const Value& x);
Value sign(const Value& x);  // integer -1, 0 or 1

}  // namespace fin::host
