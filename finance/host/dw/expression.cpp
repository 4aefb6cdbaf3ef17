// Lexer, parser, binder and evaluator of the expression language, with the one
// function registry. Operators are registry rows too, so that the null rule is
// applied in one place (dispatch()).
#include "finance/host/dw/expression.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstring>
#include <iterator>

#include "finance/host/value/ascii.h"

namespace fin::host::dw {

namespace {

// ---------------------------------------------------------------- lexer

enum class Tok { End, Number, String, Name, Op, LParen, RParen, Comma };

struct Token {
  Tok kind;
  std::string text;
  size_t pos;
};

bool lex(std::string_view s, std::vector<Token>& out, std::string& error) {
  size_t i = 0;
  while (true) {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\r' || s[i] == '\n')) ++i;
    if (i >= s.size()) break;
    char c = s[i];
    size_t start = i;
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
      out.push_back({Tok::String, std::move(text), start});
    } else if (std::isalpha(static_cast<unsigned char>(c)) || c == '_' ||
               static_cast<unsigned char>(c) >= 0x80) {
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
      if (i < s.size() && (s[i] == '=' || (c == '<' && s[i] == '>'))) ++i;
      out.push_back({Tok::Op, std::string(s.substr(start, i - start)), start});
    } else if (std::strchr("=+-*/", c)) {
      out.push_back({Tok::Op, std::string(1, c), i++});
    } else {
      error = "unexpected character at column " + std::to_string(i + 1);
      return false;
    }
  }
  out.push_back({Tok::End, "", s.size()});
  return true;
}

}  // namespace

// ---------------------------------------------------------------- tree

enum class NodeKind { Literal, Name, Call, Column, Computed, Function, Sum, And, Or, Not };

struct ExprNode {
  NodeKind kind = NodeKind::Literal;
  Item literal;
  std::string name;  // Name / Call before binding
  int index = -1;    // Column / Computed
  const FunctionDef* fn = nullptr;
  std::vector<std::unique_ptr<ExprNode>> args;
  // Sum: the name its kept value goes by, and what its argument reads (see
  // EvalContext::keep_aggregate); gettext() in it keeps it from being kept.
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

namespace {

// ---------------------------------------------------------------- values

enum class NumKind { None, Dec, Dbl };

// Exact arithmetic; nullopt (null) for a result beyond 28 integer digits,
// like a zero divisor.
std::optional<Decimal> decimal_arith(char op, const Decimal& x, const Decimal& y) {
  switch (op) {
    case '+':
      return Decimal::checked_add(x, y);
    case '-':
      return Decimal::checked_sub(x, y);
    case '*':
      return Decimal::checked_mul(x, y);
    default:
      return Decimal::divide(x, y);
  }
}

// Arithmetic is exact on decimals; a double operand makes it double.
Item arith(char op, const Item& a, const Item& b) {
  if (op == '+' && a.is_string() && b.is_string())
    return Item(std::string(a.str()) + std::string(b.str()));
  if (!a.is_number() || !b.is_number()) return Item();
  if (a.is_double() || b.is_double()) {
    double x = *a.as_double(), y = *b.as_double();
    switch (op) {
      case '+':
        return Item(x + y);
      case '-':
        return Item(x - y);
      case '*':
        return Item(x * y);
      default:
        return y == 0 ? Item() : Item(x / y);
    }
  }
  const std::optional<Decimal> r = decimal_arith(op, *a.as_decimal(), *b.as_decimal());
  return r ? Item(*r) : Item();
}

// Three-way comparison; nullopt when the values do not compare.
std::optional<int> compare(const Item& a, const Item& b) {
  if (a.is_decimal() && b.is_decimal()) {
    auto c = a.dec() <=> b.dec();
    return c < 0 ? -1 : c > 0 ? 1 : 0;
  }
  if (a.is_number() && b.is_number()) {
    if (a.is_double() || b.is_double()) {
      double x = *a.as_double(), y = *b.as_double();
      return x < y ? -1 : x > y ? 1 : 0;
    }
    if (a.is_long() && b.is_long()) return a.lng() < b.lng() ? -1 : a.lng() > b.lng() ? 1 : 0;
    auto c = *a.as_decimal() <=> *b.as_decimal();
    return c < 0 ? -1 : c > 0 ? 1 : 0;
  }
  if (a.is_string() && b.is_string()) return compare_text(a.str(), b.str());
  auto as_dt = [](const Item& v) -> std::optional<DateTime> {
    if (v.is_datetime()) return v.dt();
    if (v.is_string()) return DateTime::parse(v.str());
    return std::nullopt;
  };
  if (a.is_datetime() || b.is_datetime()) {
    auto x = as_dt(a), y = as_dt(b);
    if (!x || !y) return std::nullopt;
    return *x < *y ? -1 : *x > *y ? 1 : 0;
  }
  if (a.is_bool() && b.is_bool()) return static_cast<int>(a.boolean()) - b.boolean();
  // A number against a text: compare as numbers when the text is one.
  if (a.is_number() && b.is_string()) {
    auto d = Decimal::parse(b.str());
    if (!d) return std::nullopt;
    return compare(a, Item(*d));
  }
  if (a.is_string() && b.is_number()) {
    auto r = compare(b, a);
    if (!r) return r;
    return -*r;
  }
  return std::nullopt;
}

Item cmp_result(const Item& a, const Item& b, bool (*pred)(int)) {
  auto c = compare(a, b);
  if (!c) return Item();
  return Item(pred(*c));
}

Item f_add(const Item* const* a, size_t, const EvalContext&) {
  return arith('+', (*a[0]), (*a[1]));
}
Item f_sub(const Item* const* a, size_t, const EvalContext&) {
  return arith('-', (*a[0]), (*a[1]));
}
Item f_mul(const Item* const* a, size_t, const EvalContext&) {
  return arith('*', (*a[0]), (*a[1]));
}
Item f_div(const Item* const* a, size_t, const EvalContext&) {
  return arith('/', (*a[0]), (*a[1]));
}
Item f_neg(const Item* const* a, size_t, const EvalContext&) {
  if ((*a[0]).is_double()) return Item(-(*a[0]).dbl());
  auto d = (*a[0]).as_decimal();
  return d ? Item(-*d) : Item();
}
Item f_eq(const Item* const* a, size_t, const EvalContext&) {
  return cmp_result((*a[0]), (*a[1]), [](int c) { return c == 0; });
}
Item f_ne(const Item* const* a, size_t, const EvalContext&) {
  return cmp_result((*a[0]), (*a[1]), [](int c) { return c != 0; });
}
Item f_lt(const Item* const* a, size_t, const EvalContext&) {
  return cmp_result((*a[0]), (*a[1]), [](int c) { return c < 0; });
}
Item f_gt(const Item* const* a, size_t, const EvalContext&) {
  return cmp_result((*a[0]), (*a[1]), [](int c) { return c > 0; });
}
Item f_le(const Item* const* a, size_t, const EvalContext&) {
  return cmp_result((*a[0]), (*a[1]), [](int c) { return c <= 0; });
}
Item f_ge(const Item* const* a, size_t, const EvalContext&) {
  return cmp_result((*a[0]), (*a[1]), [](int c) { return c >= 0; });
}
Item f_like(const Item* const* a, size_t, const EvalContext&) {
  auto t = (*a[0]).as_text(), p = (*a[1]).as_text();
  return Item(like_match(*t, *p));
}
Item f_if(const Item* const* a, size_t, const EvalContext&) {
  return (*a[0]).is_bool() && (*a[0]).boolean() ? (*a[1]) : (*a[2]);
}
Item f_isnull(const Item* const* a, size_t, const EvalContext&) { return Item((*a[0]).is_null()); }
Item f_trim(const Item* const* a, size_t, const EvalContext&) {
  auto t = (*a[0]).as_text();
  std::string_view s = *t;
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return Item(std::string(s));
}
Item f_len(const Item* const* a, size_t, const EvalContext&) {
  return Item(static_cast<int64_t>(cp936_length(*(*a[0]).as_text())));
}
Item f_dec(const Item* const* a, size_t, const EvalContext&) {
  if ((*a[0]).is_number()) return Item(*(*a[0]).as_decimal());
  auto t = (*a[0]).as_text();
  // A text that is no number gives 0.
  auto d = Decimal::parse(*t);
  return Item(d ? *d : Decimal());
}
Item f_gettext(const Item* const*, size_t, const EvalContext& ctx) {
  return Item(ctx.pending_text());
}

// The one function registry. Operators carry their symbol as name.
const FunctionDef kFunctions[] = {
    {"+", 2, 2, true, f_add},     {"-", 2, 2, true, f_sub},
    {"*", 2, 2, true, f_mul},     {"/", 2, 2, true, f_div},
    {"neg", 1, 1, true, f_neg},   {"=", 2, 2, true, f_eq},
    {"<>", 2, 2, true, f_ne},     {"<", 2, 2, true, f_lt},
    {">", 2, 2, true, f_gt},      {"<=", 2, 2, true, f_le},
    {">=", 2, 2, true, f_ge},     {"like", 2, 2, true, f_like},
    {"if", 3, 3, false, f_if},    {"isnull", 1, 1, false, f_isnull},
    {"trim", 1, 1, true, f_trim}, {"len", 1, 1, true, f_len},
    {"dec", 1, 1, true, f_dec},   {"gettext", 0, 0, false, f_gettext},
};

const FunctionDef* find_function(std::string_view name) {
  for (const FunctionDef& f : kFunctions)
    if (iequals(f.name, name)) return &f;
  return nullptr;
}

// ---------------------------------------------------------------- parser

class Parser {
 public:
  Parser(std::vector<Token> toks) : m_toks(std::move(toks)) {}

  std::unique_ptr<ExprNode> parse(std::string& error) {
    auto n = parse_or();
    if (n && peek().kind != Tok::End) fail("unexpected '" + peek().text + "'");
    if (!m_error.empty()) {
      error = m_error;
      return nullptr;
    }
    return n;
  }

 private:
  const Token& peek() const { return m_toks[m_pos]; }
  const Token& next() { return m_toks[m_pos < m_toks.size() - 1 ? m_pos++ : m_pos]; }
  bool word(const char* w) const { return peek().kind == Tok::Name && iequals(peek().text, w); }
  bool op(const char* o) const { return peek().kind == Tok::Op && peek().text == o; }
  std::unique_ptr<ExprNode> fail(const std::string& what) {
    if (m_error.empty()) m_error = what + " at column " + std::to_string(peek().pos + 1);
    return nullptr;
  }

  static std::unique_ptr<ExprNode> make(NodeKind k) {
    auto n = std::make_unique<ExprNode>();
    n->kind = k;
    return n;
  }
  static std::unique_ptr<ExprNode> call(const char* name, std::unique_ptr<ExprNode> a,
                                        std::unique_ptr<ExprNode> b = nullptr) {
    auto n = make(NodeKind::Call);
    n->name = name;
    n->args.push_back(std::move(a));
    if (b) n->args.push_back(std::move(b));
    return n;
  }

  std::unique_ptr<ExprNode> parse_or() {
    auto l = parse_and();
    while (l && word("or")) {
      next();
      auto r = parse_and();
      if (!r) return nullptr;
      auto n = make(NodeKind::Or);
      n->args.push_back(std::move(l));
      n->args.push_back(std::move(r));
      l = std::move(n);
    }
    return l;
  }
  std::unique_ptr<ExprNode> parse_and() {
    auto l = parse_not();
    while (l && word("and")) {
      next();
      auto r = parse_not();
      if (!r) return nullptr;
      auto n = make(NodeKind::And);
      n->args.push_back(std::move(l));
      n->args.push_back(std::move(r));
      l = std::move(n);
    }
    return l;
  }
  std::unique_ptr<ExprNode> parse_not() {
    if (word("not")) {
      next();
      auto a = parse_not();
      if (!a) return nullptr;
      auto n = make(NodeKind::Not);
      n->args.push_back(std::move(a));
      return n;
    }
    return parse_cmp();
  }
  std::unique_ptr<ExprNode> parse_cmp() {
    auto l = parse_add();
    while (l) {
      std::string o;
      if (peek().kind == Tok::Op &&
          (op("=") || op("<>") || op("<") || op(">") || op("<=") || op(">=")))
        o = peek().text;
      else if (word("like"))
        o = "like";
      else
        break;
      next();
      auto r = parse_add();
      if (!r) return nullptr;
      auto n = make(NodeKind::Call);
      n->name = o;
      n->args.push_back(std::move(l));
      n->args.push_back(std::move(r));
      l = std::move(n);
    }
    return l;
  }
  std::unique_ptr<ExprNode> parse_add() {
    auto l = parse_mul();
    while (l && (op("+") || op("-"))) {
      const char* o = op("+") ? "+" : "-";
      next();
      auto r = parse_mul();
      if (!r) return nullptr;
      l = call(o, std::move(l), std::move(r));
    }
    return l;
  }
  std::unique_ptr<ExprNode> parse_mul() {
    auto l = parse_unary();
    while (l && (op("*") || op("/"))) {
      const char* o = op("*") ? "*" : "/";
      next();
      auto r = parse_unary();
      if (!r) return nullptr;
      l = call(o, std::move(l), std::move(r));
    }
    return l;
  }
  std::unique_ptr<ExprNode> parse_unary() {
    if (op("-")) {
      next();
      auto a = parse_unary();
      if (!a) return nullptr;
      return call("neg", std::move(a));
    }
    if (op("+")) {
      next();
      return parse_unary();
    }
    return parse_primary();
  }
  std::unique_ptr<ExprNode> parse_primary() {
    const Token& t = peek();
    switch (t.kind) {
      case Tok::Number: {
        auto d = Decimal::parse(t.text);
        if (!d) return fail("bad number '" + t.text + "'");
        next();
        auto n = make(NodeKind::Literal);
        n->literal = Item(*d);
        return n;
      }
      case Tok::String: {
        auto n = make(NodeKind::Literal);
        n->literal = Item(t.text);
        next();
        return n;
      }
      case Tok::LParen: {
        next();
        auto n = parse_or();
        if (!n) return nullptr;
        if (peek().kind != Tok::RParen) return fail("expected ')'");
        next();
        return n;
      }
      case Tok::Name: {
        std::string name = t.text;
        next();
        if (peek().kind != Tok::LParen) {
          auto n = make(NodeKind::Name);
          n->name = name;
          return n;
        }
        next();
        if (iequals(name, "sum")) {
          auto inner = parse_or();
          if (!inner) return nullptr;
          if (!word("for")) return fail("expected 'for all' or 'for group N'");
          next();
          // index 0: all rows; N: the rows of the current row's group N.
          int level = 0;
          if (word("group")) {
            next();
            const Token& num = peek();
            if (num.kind != Tok::Number || num.text.size() > 4 ||
                num.text.find('.') != std::string::npos || std::stoi(num.text) < 1)
              return fail("expected a group level");
            level = std::stoi(num.text);
            next();
          } else if (word("all")) {
            next();
          } else {
            return fail("expected 'for all' or 'for group N'");
          }
          if (peek().kind != Tok::RParen) return fail("expected ')'");
          next();
          auto n = make(NodeKind::Sum);
          n->index = level;
          static std::atomic<uint64_t> next_key{1};
          n->key = next_key.fetch_add(1, std::memory_order_relaxed);
          n->args.push_back(std::move(inner));
          return n;
        }
        auto n = make(NodeKind::Call);
        n->name = name;
        if (peek().kind != Tok::RParen) {
          while (true) {
            auto a = parse_or();
            if (!a) return nullptr;
            n->args.push_back(std::move(a));
            if (peek().kind == Tok::Comma) {
              next();
              continue;
            }
            break;
          }
        }
        if (peek().kind != Tok::RParen) return fail("expected ')'");
        next();
        return n;
      }
      default:
        return fail(t.kind == Tok::End ? "unexpected end" : "unexpected '" + t.text + "'");
    }
  }

  std::vector<Token> m_toks;
  size_t m_pos = 0;
  std::string m_error;
};

// ---------------------------------------------------------------- binder

void add_column(std::vector<int>& columns, int c) {
  if (std::find(columns.begin(), columns.end(), c) == columns.end()) columns.push_back(c);
}

// What the argument of aggregate `sum` reads, from its bound subtree `n`.
void note_reads(const ExprNode& n, const NameResolver& names, ExprNode& sum) {
  if (n.kind == NodeKind::Column) add_column(sum.reads, n.index);
  if (n.kind == NodeKind::Computed) {
    // A field over cells of its own row reads those; any other may read any.
    if (auto cols = names.computed_reads(n.index)) {
      for (int c : *cols) add_column(sum.reads, c);
    } else {
      sum.reads_any = true;
    }
  }
  // A group's rows rest on its keys.
  if (n.kind == NodeKind::Sum && n.index > 0) sum.reads_any = true;
  if (n.kind == NodeKind::Function && n.fn->fn == f_gettext) sum.keepable = false;
  for (const auto& a : n.args) note_reads(*a, names, sum);
}

bool row_columns_of(const ExprNode& n, std::vector<int>& columns) {
  if (n.kind == NodeKind::Computed || n.kind == NodeKind::Sum ||
      (n.kind == NodeKind::Function && n.fn->fn == f_gettext))
    return false;
  if (n.kind == NodeKind::Column) add_column(columns, n.index);
  for (const auto& a : n.args)
    if (!row_columns_of(*a, columns)) return false;
  return true;
}

// The operator of an arithmetic node whose operands are cells, number
// literals or such nodes, else 0.
char exact_operator(const ExprNode& n) {
  static constexpr std::pair<Fn, char> kOps[] = {
      {f_add, '+'}, {f_sub, '-'}, {f_mul, '*'}, {f_div, '/'}};
  const auto* op = std::find_if(std::begin(kOps), std::end(kOps),
                                [&n](const auto& o) { return o.first == n.fn->fn; });
  if (op == std::end(kOps)) return 0;
  for (const auto& a : n.args) {
    const bool operand = a->kind == NodeKind::Column ||
                         (a->kind == NodeKind::Literal && a->literal.is_number()) ||
                         (a->kind == NodeKind::Function && a->exact_op != 0);
    if (!operand) return 0;
  }
  return op->second;
}

bool bind(ExprNode& n, const NameResolver& names, std::string& error) {
  for (auto& a : n.args)
    if (!bind(*a, names, error)) return false;
  if (n.kind == NodeKind::Sum && n.index > names.group_count()) {
    error = "no group " + std::to_string(n.index);
    return false;
  }
  if (n.kind == NodeKind::Name) {
    auto r = names.resolve(n.name);
    if (!r) {
      error = "unknown name '" + n.name + "'";
      return false;
    }
    n.kind = r->kind == NameRef::Kind::Column ? NodeKind::Column : NodeKind::Computed;
    n.index = r->index;
  } else if (n.kind == NodeKind::Call) {
    const FunctionDef* f = find_function(n.name);
    if (!f) {
      error = "unknown function '" + n.name + "'";
      return false;
    }
    int argc = static_cast<int>(n.args.size());
    if (argc < f->min_args || argc > f->max_args) {
      error = "wrong number of arguments to '" + n.name + "'";
      return false;
    }
    n.kind = NodeKind::Function;
    n.fn = f;
  } else if (n.kind == NodeKind::Sum) {
    note_reads(*n.args[0], names, n);
  }
  if (n.kind == NodeKind::Function) n.exact_op = exact_operator(n);
  return true;
}

// ---------------------------------------------------------------- evaluator

Item eval(const ExprNode& n, const EvalContext& ctx, int64_t row);

// Column cells are read in place; everything else is evaluated into `tmp`.
const Item& eval_ref(const ExprNode& n, const EvalContext& ctx, int64_t row, Item& tmp) {
  if (n.kind == NodeKind::Column) return ctx.column_value(row, n.index);
  if (n.kind == NodeKind::Literal) return n.literal;
  tmp = eval(n, ctx, row);
  return tmp;
}

std::optional<bool> truth(const Item& v) {
  if (v.is_bool()) return v.boolean();
  return std::nullopt;
}

// The dispatcher: the null rule for every function and operator is here.
Item dispatch(const ExprNode& n, const EvalContext& ctx, int64_t row) {
  const FunctionDef& f = *n.fn;
  size_t argc = n.args.size();
  Item tmp[3];
  const Item* args[3];
  for (size_t i = 0; i < argc; ++i) {
    args[i] = &eval_ref(*n.args[i], ctx, row, tmp[i]);
    if (f.null_propagates && args[i]->is_null()) return Item();
  }
  return f.fn(args, argc, ctx);
}

// What eval_exact found: the value, null, or an operand that is no decimal
// (the general evaluation then decides).
enum class Exact : uint8_t { value, null, other };

Exact exact_operand(const Item& v, Decimal& out) {
  if (v.is_decimal()) {
    out = v.dec();
    return Exact::value;
  }
  if (v.is_long()) {
    out = Decimal::from_int(v.lng());
    return Exact::value;
  }
  return v.is_null() ? Exact::null : Exact::other;
}

// A node marked exact_op over decimal (or long) operands, computed as
// arith() computes it, without an Item for each step: a computed field such
// as a line's tax share is worked out for every row of a sum. A null operand
// gives null, as the dispatcher's null rule does, operands being read in
// order.
Exact eval_exact(const ExprNode& n, const EvalContext& ctx, int64_t row, Decimal& out) {
  if (n.kind == NodeKind::Column) return exact_operand(ctx.column_value(row, n.index), out);
  if (n.kind == NodeKind::Literal) return exact_operand(n.literal, out);
  Decimal x, y;
  if (const Exact a = eval_exact(*n.args[0], ctx, row, x); a != Exact::value) return a;
  if (const Exact b = eval_exact(*n.args[1], ctx, row, y); b != Exact::value) return b;
  const std::optional<Decimal> r = decimal_arith(n.exact_op, x, y);
  if (!r) return Exact::null;
  out = *r;
  return Exact::value;
}

// The sum rule: nulls and what is no number are skipped, nothing left gives 0;
// decimals add exactly from zero in row order; any double makes the result a
// double, the doubles' sum plus the decimals'.
Item sum_rows(const ExprNode& arg, const EvalContext& ctx, int64_t first, int64_t last,
              const std::vector<int>& reads = {}) {
  DecimalSum exact;
  std::optional<Decimal> in_order;  // once the exact sum would leave its bound
  double dtotal = 0;
  bool any_double = false;
  Item tmp;
  // The cells a later row's term reads are asked for ahead: the rows of a
  // long buffer are far beyond the cache, and a term that computes (a
  // division) leaves the processor no room to look ahead by itself.
  constexpr int64_t kAhead = 8;
  constexpr size_t kMostAhead = 4;
  const size_t ahead = std::min(reads.size(), kMostAhead);
  for (int64_t r = first; r <= last; ++r) {
    if (r + kAhead <= last)
      for (size_t k = 0; k < ahead; ++k)
        __builtin_prefetch(&ctx.column_value(r + kAhead, reads[k]));
    const Item& v = eval_ref(arg, ctx, r, tmp);
    if (v.is_double()) {
      any_double = true;
      dtotal += v.dbl();
      continue;
    }
    if (!v.is_decimal() && !v.is_long()) continue;
    const Decimal d = v.is_decimal() ? v.dec() : Decimal::from_int(v.lng());
    if (!in_order) {
      if (exact.add_within(d)) continue;
      // Terms so large that a step may round: only adding in order tells.
      // Up to here every step was exact, so the exact sum so far is what
      // adding in order gives; from here the terms add in order.
      in_order = exact.value();
    }
    *in_order = *in_order + d;
  }
  const Decimal total = in_order ? *in_order : *exact.value();
  if (any_double) return Item(dtotal + total.to_double());
  return Item(total);
}

// A "for all" aggregate: the context's kept value when it has one.
Item sum_all(const ExprNode& n, const EvalContext& ctx) {
  const ExprNode& arg = *n.args[0];
  if (arg.kind == NodeKind::Column)
    if (auto s = ctx.column_sum(arg.index)) return Item(*s);
  if (!n.keepable) return sum_rows(arg, ctx, 1, ctx.row_count(), n.reads);
  if (const Item* kept = ctx.kept_aggregate(n.key)) return *kept;
  Item v = sum_rows(arg, ctx, 1, ctx.row_count(), n.reads);
  ctx.keep_aggregate(n.key, n.reads, n.reads_any, v);
  return v;
}

Item eval(const ExprNode& n, const EvalContext& ctx, int64_t row) {
  switch (n.kind) {
    case NodeKind::Literal:
      return n.literal;
    case NodeKind::Column:
      return ctx.column_value(row, n.index);
    case NodeKind::Computed:
      return ctx.computed_value(row, n.index);
    case NodeKind::Function:
      if (n.exact_op != 0) {
        Decimal d;
        const Exact e = eval_exact(n, ctx, row, d);
        if (e == Exact::value) return Item(d);
        if (e == Exact::null) return Item();
      }
      return dispatch(n, ctx, row);
    case NodeKind::Sum: {
      if (n.index == 0) return sum_all(n, ctx);
      // A row outside the buffer has no group: its group sums are over no rows.
      if (row < 1 || row > ctx.row_count()) return Item(Decimal());
      const auto [first, last] = ctx.group_range(row, n.index);
      return sum_rows(*n.args[0], ctx, first, last, n.reads);
    }
    case NodeKind::And: {
      auto a = truth(eval(*n.args[0], ctx, row));
      if (a && !*a) return Item(false);
      auto b = truth(eval(*n.args[1], ctx, row));
      if (b && !*b) return Item(false);
      if (a && b) return Item(true);
      return Item();
    }
    case NodeKind::Or: {
      auto a = truth(eval(*n.args[0], ctx, row));
      if (a && *a) return Item(true);
      auto b = truth(eval(*n.args[1], ctx, row));
      if (b && *b) return Item(true);
      if (a && b) return Item(false);
      return Item();
    }
    case NodeKind::Not: {
      auto a = truth(eval(*n.args[0], ctx, row));
      if (!a) return Item();
      return Item(!*a);
    }
    case NodeKind::Name:
    case NodeKind::Call:
      break;  // never left after binding
  }
  return Item();
}

}  // namespace

std::optional<Expression> Expression::compile(std::string_view text, const NameResolver& names,
                                              std::string* error) {
  std::string err;
  std::vector<Token> toks;
  if (!lex(text, toks, err)) {
    if (error) *error = err;
    return std::nullopt;
  }
  if (toks.size() == 1) {
    if (error) *error = "empty expression";
    return std::nullopt;
  }
  Parser p(std::move(toks));
  auto root = p.parse(err);
  if (!root || !bind(*root, names, err)) {
    if (error) *error = err;
    return std::nullopt;
  }
  Expression e;
  e.m_root = std::shared_ptr<const ExprNode>(std::move(root));
  e.m_text = std::string(text);
  return e;
}

Item Expression::evaluate(const EvalContext& ctx, int64_t row) const {
  if (!m_root) return Item();
  return eval(*m_root, ctx, row);
}

namespace {
const ExprNode* find_aggregate(const ExprNode& n, uint64_t id) {
  if (n.kind == NodeKind::Sum && n.index == 0 && n.key == id) return &n;
  for (const auto& a : n.args)
    if (const ExprNode* found = find_aggregate(*a, id)) return found;
  return nullptr;
}
}  // namespace

std::optional<Item> Expression::aggregate_afresh(uint64_t id, const EvalContext& ctx) const {
  const ExprNode* n = m_root ? find_aggregate(*m_root, id) : nullptr;
  if (n == nullptr) return std::nullopt;
  return sum_rows(*n->args[0], ctx, 1, ctx.row_count());
}

bool Expression::row_columns(std::vector<int>& columns) const {
  return m_root && row_columns_of(*m_root, columns);
}

int Expression::column() const {
  return m_root && m_root->kind == NodeKind::Column ? m_root->index : -1;
}

std::optional<std::pair<int, Item>> Expression::column_equals() const {
  if (!m_root || m_root->kind != NodeKind::Function || std::strcmp(m_root->fn->name, "=") != 0 ||
      m_root->args.size() != 2)
    return std::nullopt;
  const ExprNode& a = *m_root->args[0];
  const ExprNode& b = *m_root->args[1];
  if (a.kind == NodeKind::Column && b.kind == NodeKind::Literal)
    return std::make_pair(a.index, b.literal);
  if (a.kind == NodeKind::Literal && b.kind == NodeKind::Column)
    return std::make_pair(b.index, a.literal);
  return std::nullopt;
}

std::optional<CellTest> Expression::cell_test() const {
  if (!m_root || m_root->kind != NodeKind::Function || m_root->args.size() != 2)
    return std::nullopt;
  static constexpr std::pair<const char*, CellTest::Op> kOps[] = {
      {"=", CellTest::Op::Eq}, {"<>", CellTest::Op::Ne}, {"<", CellTest::Op::Lt},
      {">", CellTest::Op::Gt}, {"<=", CellTest::Op::Le}, {">=", CellTest::Op::Ge}};
  const auto* op = std::find_if(std::begin(kOps), std::end(kOps), [this](const auto& o) {
    return std::strcmp(m_root->fn->name, o.first) == 0;
  });
  if (op == std::end(kOps)) return std::nullopt;
  const ExprNode& a = *m_root->args[0];
  const ExprNode& b = *m_root->args[1];
  if (a.kind == NodeKind::Column && b.kind == NodeKind::Literal)
    return CellTest(a.index, op->second, b.literal, false);
  if (a.kind == NodeKind::Literal && b.kind == NodeKind::Column)
    return CellTest(b.index, op->second, a.literal, true);
  return std::nullopt;
}

bool CellTest::holds_other(const Item& cell) const {
  // The comparison operators give null for a null operand or values that do
  // not compare, and only a true result passes.
  if (cell.is_null() || m_literal.is_null()) return false;
  const std::optional<int> c =
      m_literal_first ? compare(m_literal, cell) : compare(cell, m_literal);
  return c && passes(*c);
}

bool Expression::is_true(const EvalContext& ctx, int64_t row) const {
  if (!m_root) return false;
  Item v = eval(*m_root, ctx, row);
  return v.is_bool() && v.boolean();
}

bool equals_literal(const Item& cell, const Item& literal) {
  if (cell.is_null() || literal.is_null()) return false;
  auto c = compare(cell, literal);
  return c && *c == 0;
}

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
    auto d = Decimal::parse(s.substr(start, i - start));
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
  if (n = name(); n) {
    if (!equals_sign() || !(lit = literal())) return std::nullopt;
  } else if (lit = literal(); lit) {
    if (!equals_sign() || !(n = name())) return std::nullopt;
  } else {
    return std::nullopt;
  }
  blank();
  if (i != s.size()) return std::nullopt;
  return std::make_pair(*n, std::move(*lit));
}

bool like_match(std::string_view t, std::string_view p) {
  auto lower = [](unsigned char c) { return c < 0x80 ? std::tolower(c) : c; };
  auto char_len = [](std::string_view s, size_t i) -> size_t {
    unsigned char c = static_cast<unsigned char>(s[i]);
    size_t n = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : 4;
    return std::min(n, s.size() - i);
  };
  // Iterative matcher with backtracking to the last '%'.
  size_t ti = 0, pi = 0, star_p = std::string_view::npos, star_t = 0;
  while (ti < t.size()) {
    if (pi < p.size() && p[pi] == '%') {
      star_p = ++pi;
      star_t = ti;
    } else if (pi < p.size() && p[pi] == '_') {
      ti += char_len(t, ti);
      ++pi;
    } else if (pi < p.size() && lower(static_cast<unsigned char>(p[pi])) ==
                                    lower(static_cast<unsigned char>(t[ti]))) {
      ++pi;
      ++ti;
    } else if (star_p != std::string_view::npos) {
      star_t += char_len(t, star_t);
      ti = star_t;
      pi = star_p;
    } else {
      return false;
    }
  }
  while (pi < p.size() && p[pi] == '%') ++pi;
  return pi == p.size();
}

}  // namespace fin::host::dw
