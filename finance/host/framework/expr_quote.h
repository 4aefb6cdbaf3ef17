// Escaping of values placed between quotes inside DataWindow expression text.
//
// Scripts build find, filter, modify and describe texts by concatenation, as
// in "c_supplierclient_no='" + code + "'". A quote or a tilde inside the code
// would end the literal early or start an escape, so every value that goes
// between quotes passes through quote_expr first. Ordinary values (no quote,
// no tilde) come back unchanged, so the texts scripts build stay the same.
#pragma once

#include <string>
#include <string_view>

namespace fin::host {

// Escapes the tilde, the single and the double quote with the expression
// language's escape character "~". Safe between single or double quotes.
std::string quote_expr(std::string_view value);

// The whole literal: "'" + quote_expr(value) + "'".
std::string expr_literal(std::string_view value);
// expr_literal(value) added to the end of `out`, for texts built in one
// storage again and again.
void append_expr_literal(std::string& out, std::string_view value);

}  // namespace fin::host
