// The expression language's stages and what they hand each other: the
// tokens of the lexer, the tree the parser builds and the binder resolves,
// the one function registry, and the evaluator's entry points. Each stage
// lives in its own file (expression_lexer.cpp, expression_parser.cpp,
// expression_binder.cpp, expression_eval.cpp, expression_functions.cpp);
// expression.cpp runs them in order. Only these files include this header.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "finance/host/dw/expression.h"

namespace fin::host::dw {

// ---------------------------------------------------------------- tree

enum class NodeKind { Literal, Name, Call, Column, Computed, Function, Sum, And, Or, Not };

struct ExprNode {
  NodeKind kind = NodeKind::Literal;
  Item literal;
  std::string name;  // Name / Call before binding
  int index = -1;    // Column / Computed
  const FunctionDef* fn = nullptr;
  std::vector<std::unique_ptr<ExprNode>> args;
  // Sum: the key its cached value goes by, and what its argument reads (see
  // EvalContext::keep_aggregate); gettext() in it keeps it from being cached.
  uint64_t key = 0;
  std::vector<int> reads;
  bool reads_any = false;
  bool keepable = true;
  // Function: + - * / over cells, number literals and such operators alone
  // (see eval_exact).
  char exact_op = 0;
};

using Fn = Item (*)(const Item* const* args, size_t n, const EvalContext& ctx);

struct FunctionDef {
  const char* name;
  int min_args;
  int max_args;
  bool null_propagates;  // any null argument gives null, checked by dispatch()
  Fn fn;
};

namespace expr {

// ---------------------------------------------------------------- lexer

enum class Tok { End, Number, String, Name, Op, LParen, RParen, Comma };

struct Token {
  Tok kind;
  std::string text;
  size_t pos;
};

// The tokens of `text`, ending with one Tok::End; false with `error` set
// for an unterminated string or a character the language does not know.
bool lex(std::string_view text, std::vector<Token>& out, std::string& error);

// ---------------------------------------------------------------- parser

// The tree of `tokens` (names and calls not yet bound); nullptr with
// `error` set for a text that is no expression.
std::unique_ptr<ExprNode> parse(std::vector<Token> tokens, std::string& error);

// ---------------------------------------------------------------- binder

// Resolves the names and calls of the tree in place: names to column or
// computed-field indexes, calls to registry rows with their arity checked,
// and what each "for all" aggregate reads. False with `error` set for an
// unknown name, function or group, or a wrong number of arguments.
bool bind(ExprNode& n, const NameResolver& names, std::string& error);
// Adds the columns the bound tree reads; false when it reads more than
// cells of its row (see Expression::row_columns).
bool row_columns_of(const ExprNode& n, std::vector<int>& columns);

// ---------------------------------------------------------------- registry

// The registry row of a function or operator; nullptr for an unknown name.
const FunctionDef* find_function(std::string_view name);
// Whether the function reads the pending edit text (gettext()): what reads
// it is neither a row's cells alone nor an aggregate a context may keep.
bool reads_pending_text(const FunctionDef& f);
// The operator of the arithmetic functions + - * /, else 0.
char arith_operator(const FunctionDef& f);
// Three-way comparison of the language; nullopt when the values do not
// compare.
std::optional<int> compare(const Item& a, const Item& b);

// Exact arithmetic; nullopt (null) for a result beyond 28 integer digits,
// like a zero divisor.
inline __attribute__((always_inline)) std::optional<CellDecimal> decimal_arith(
    char op, const CellDecimal& x, const CellDecimal& y) {
  switch (op) {
    case '+':
      return CellDecimal::checked_add(x, y);
    case '-':
      return CellDecimal::checked_sub(x, y);
    case '*':
      return CellDecimal::checked_mul(x, y);
    default:
      return CellDecimal::divide(x, y);
  }
}

// ---------------------------------------------------------------- evaluator

// The value of the bound tree for `row`.
Item eval(const ExprNode& n, const EvalContext& ctx, int64_t row);
// The sum rule over rows first..last of the argument of an aggregate.
Item sum_rows(const ExprNode& arg, const EvalContext& ctx, int64_t first, int64_t last);

}  // namespace expr
}  // namespace fin::host::dw
