// Escaping of values for DataWindow expression literals; see expr_quote.h.
#include "finance/host/framework/expr_quote.h"

namespace fin::host {

std::string quote_expr(std::string_view value) {
  std::string out;
  out.reserve(value.size());
  for (char c : value) {
    if (c == '~' || c == '\'' || c == '"') out += '~';
    out += c;
  }
  return out;
}

std::string expr_literal(std::string_view value) { return "'" + quote_expr(value) + "'"; }

}  // namespace fin::host
