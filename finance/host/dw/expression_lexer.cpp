// The expression language's lexer: a text into tokens (blanks skipped,
// numbers, quoted strings with ~ escapes, names, operators), and the same
// rules applied at once to the one shape "name = literal".
#include <cctype>
#include <cstring>

#include "finance/host/dw/expression_internal.h"
#include "finance/host/value/ascii.h"

namespace fin::host::dw {

namespace expr {

// Appends to `out` without clearing it. Token positions count from 0, the columns in error
// messages from 1. On false, `out` keeps the tokens read so far.
bool lex(std::string_view s, std::vector<Token>& out, std::string& error) {
  size_t i = 0;
  while (true) {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\r' || s[i] == '\n')) ++i;
    if (i >= s.size()) break;
    char c = s[i];
    size_t start = i;
    // A dot starts a number just when a digit follows. The run takes every digit and dot, so 1.2.3
    // is one Number token, not checked here. A sign is a separate Op token.
    if (std::isdigit(static_cast<unsigned char>(c)) ||
        (c == '.' && i + 1 < s.size() && std::isdigit(static_cast<unsigned char>(s[i + 1])))) {
      while (i < s.size() && (std::isdigit(static_cast<unsigned char>(s[i])) || s[i] == '.')) ++i;
      out.push_back({Tok::Number, std::string(s.substr(start, i - start)), start});
    } else if (c == '\'' || c == '"') {
      std::string text;
      ++i;
      bool closed = false;
      while (i < s.size()) {
        char d = s[i];
        // After ~ the letters n, r and t give control characters and any other character stands
        // for itself, so 'it~'s' reads as it's and ~~ as one ~. A ~ at the very end has nothing to
        // escape and is kept as text.
        if (d == '~' && i + 1 < s.size()) {
          char e = s[i + 1];
          text.push_back(e == 'n' ? '\n' : e == 'r' ? '\r' : e == 't' ? '\t' : e);
          i += 2;
        } else if (d == c) {
          ++i;
          closed = true;
          break;
        } else {
          text.push_back(d);
          ++i;
        }
      }
      if (!closed) {
        error = "unterminated string at column " + std::to_string(start + 1);
        return false;
      }
      // The token's text is unescaped and without its quotes, so its length says nothing about the
      // width in the source.
      out.push_back({Tok::String, std::move(text), start});
    } else if (std::isalpha(static_cast<unsigned char>(c)) || c == '_' ||
               static_cast<unsigned char>(c) >= 0x80) {
      // Bytes from 0x80 up belong to names, which keeps multi-byte characters whole. Words such as
      // and, or and like come out as Name tokens too.
      while (i < s.size() && (std::isalnum(static_cast<unsigned char>(s[i])) || s[i] == '_' ||
                              static_cast<unsigned char>(s[i]) >= 0x80))
        ++i;
      out.push_back({Tok::Name, std::string(s.substr(start, i - start)), start});
    } else if (c == '(') {
      out.push_back({Tok::LParen, "(", i++});
    } else if (c == ')') {
      out.push_back({Tok::RParen, ")", i++});
    } else if (c == ',') {
      out.push_back({Tok::Comma, ",", i++});
    } else if (c == '<' || c == '>') {
      ++i;
      // Joins <=, >= and <> into one token; >< stays two.
      if (i < s.size() && (s[i] == '=' || (c == '<' && s[i] == '>'))) ++i;
      out.push_back({Tok::Op, std::string(s.substr(start, i - start)), start});
    } else if (std::strchr("=+-*/", c)) {
      out.push_back({Tok::Op, std::string(1, c), i++});
    } else {
      error = "unexpected character at column " + std::to_string(i + 1);
      return false;
    }
  }
  // The end token sits one past the last character, so that a reader of the tokens finds a stop
  // even for an empty text.
  out.push_back({Tok::End, "", s.size()});
  return true;
}

}  // namespace expr

// A nullopt means just that the text is not of this shape; it may still be a valid expression. The
// name returned is a view into `s`, which must outlive it.
std::optional<std::pair<std::string_view, Item>> plain_equality(std::string_view s) {
  // The lexer's rules for blanks, names and literals, on the one shape.
  size_t i = 0;
  auto blank = [&] {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\r' || s[i] == '\n')) ++i;
  };
  auto digit = [&](size_t k) {
    return k < s.size() && std::isdigit(static_cast<unsigned char>(s[k]));
  };
  auto name = [&]() -> std::optional<std::string_view> {
    const size_t start = i;
    auto word_char = [&](bool first) {
      const auto c = static_cast<unsigned char>(s[i]);
      return std::isalpha(c) || c == '_' || c >= 0x80 || (!first && std::isdigit(c));
    };
    // word_char() reads s[i] unchecked, so the bound is tested before each call.
    if (i >= s.size() || !word_char(true)) return std::nullopt;
    while (i < s.size() && word_char(false)) ++i;
    const std::string_view n = s.substr(start, i - start);
    for (const char* keyword : {"not", "and", "or", "like"})
      if (iequals(n, keyword)) return std::nullopt;
    return n;
  };
  auto literal = [&]() -> std::optional<Item> {
    if (i >= s.size()) return std::nullopt;
    const char q = s[i];
    if (q == '\'' || q == '"') {
      // The first matching quote may be an escaped one, as in 'a~'b'. The body then holds a ~, and
      // the test below declines the text instead of cutting it short.
      const size_t close = s.find(q, i + 1);
      if (close == std::string_view::npos) return std::nullopt;
      const std::string_view body = s.substr(i + 1, close - i - 1);
      if (body.find('~') != std::string_view::npos) return std::nullopt;
      i = close + 1;
      return Item(body);
    }
    if (!digit(i) && !(q == '.' && digit(i + 1))) return std::nullopt;
    const size_t start = i;
    while (digit(i) || (i < s.size() && s[i] == '.')) ++i;
    // The scan takes digits and dots as lex() does, so parse() decides whether the run is a
    // number.
    auto d = CellDecimal::parse(s.substr(start, i - start));
    if (!d) return std::nullopt;
    return Item(*d);
  };
  auto equals_sign = [&] {
    blank();
    if (i >= s.size() || s[i] != '=') return false;
    ++i;
    blank();
    return true;
  };
  blank();
  std::optional<std::string_view> n;
  std::optional<Item> lit;
  // Either side may come first, and both orders give the same pair: a = 1 and 1 = a.
  if (n = name(); n) {
    if (!equals_sign() || !(lit = literal())) return std::nullopt;
  } else if (lit = literal(); lit) {
    if (!equals_sign() || !(n = name())) return std::nullopt;
  } else {
    return std::nullopt;
  }
  blank();
  // Anything left over declines the whole text: in a = 1 and b = 2 the reading stops at the word
  // and.
  if (i != s.size()) return std::nullopt;
  return std::make_pair(*n, std::move(*lit));
}

}  // namespace fin::host::dw
