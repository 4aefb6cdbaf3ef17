// Escaping of values for DataWindow expression literals; see expr_quote.h.
#include "finance/host/framework/expr_quote.h"

#include <array>

namespace fin::host {

namespace {
bool escaped(char c) { return c == '~' || c == '\'' || c == '"'; }

// Whether `value` holds no character to escape, as codes and names seldom
// do; such a value goes in whole. A byte a step through a table of the
// three: scripts build a text for every row they read.
bool plain(std::string_view value) {
  static constexpr auto kEscaped = [] {
    std::array<bool, 256> t{};
    for (unsigned char c : {'~', '\'', '"'}) t[c] = true;
    return t;
  }();
  bool any = false;
  for (char c : value) any |= kEscaped[static_cast<unsigned char>(c)];
  return !any;
}

void append_quoted(std::string& out, std::string_view value) {
  if (plain(value)) {
    out.append(value);
    return;
  }
  for (char c : value) {
    if (escaped(c)) out += '~';
    out += c;
  }
}
}  // namespace

std::string quote_expr(std::string_view value) {
  std::string out;
  out.reserve(value.size());
  append_quoted(out, value);
  return out;
}

std::string expr_literal(std::string_view value) {
  std::string out;
  append_expr_literal(out, value);
  return out;
}

void append_expr_literal(std::string& out, std::string_view value) {
  if (plain(value)) {
    // The quotes and the value written in one step: a script builds such a
    // text for every row it reads.
    const size_t at = out.size();
    out.append(value.size() + 2, '\'');
    value.copy(out.data() + at + 1, value.size());
    return;
  }
  out.reserve(out.size() + value.size() + 2);
  out += '\'';
  append_quoted(out, value);
  out += '\'';
}

}  // namespace fin::host
