// Escaping of values for DataWindow expression literals; see expr_quote.h.
#include "finance/host/framework/expr_quote.h"

namespace fin::host {

namespace {
void append_quoted(std::string& out, std::string_view value) {
  for (char c : value) {
    if (c == '~' || c == '\'' || c == '"') out += '~';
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
  out.reserve(out.size() + value.size() + 2);
  out += '\'';
  append_quoted(out, value);
  out += '\'';
}

}  // namespace fin::host
