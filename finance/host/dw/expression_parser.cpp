// The expression language's parser: tokens into a tree by recursive
// descent, from "or" down to the primaries (literals, names, calls,
// parentheses and the aggregate "sum(... for all | for group N)"). Names and
// calls stay unbound; the binder resolves them.
#include <atomic>

#include "finance/host/dw/expression_internal.h"
#include "finance/host/value/ascii.h"

namespace fin::host::dw::expr {

namespace {

// Turns a token list into one expression tree in a single left-to-right pass. Each precedence
// level reads its operands through the next tighter one, loops or recurses over its own operators,
// and hands back an owned node. The levels share a cursor that only moves forward and one error
// text. A null node means failure, and every level returns it at once, so a failed parse yields no
// partial tree. The token list must be non-empty and finish with an End token, since looking ahead
// does no bounds check.
class Parser {
 public:
  Parser(std::vector<Token> toks) : m_toks(std::move(toks)) {}

  // Gives the whole tree with `error` untouched, or null with `error` set. Tokens left after a
  // complete expression are a failure too: for "a b" the tree for a is dropped and 'b' is
  // reported.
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
  // Stays on the last token instead of stepping past it, which keeps peek() in range however often
  // this is called.
  const Token& next() { return m_toks[m_pos < m_toks.size() - 1 ? m_pos++ : m_pos]; }
  bool word(const char* w) const { return peek().kind == Tok::Name && iequals(peek().text, w); }
  bool op(const char* o) const { return peek().kind == Tok::Op && peek().text == o; }
  // Keeps the first message only, and returns null so that a caller can report and give up in one
  // statement. The column is that of the current token, so call it before stepping past the
  // offender.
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

  // Groups to the left: "a or b or c" becomes Or(Or(a, b), c).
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
  // Sits above the comparisons, so "not a = b" negates the whole comparison. The recursion admits
  // "not not a".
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
  // All comparisons share one level and group to the left: "a < b < c" compares the result of a <
  // b with c. The node is a Call named after the operator, with "like" in lower case however it
  // was typed.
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
      // Chosen before next(), because op() looks at the current token.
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
  // Binds tighter than "*": "-a * b" is the product of neg(a) and b. A minus before a number stays
  // a neg call around the literal, while a plus leaves no node.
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
        auto d = CellDecimal::parse(t.text);
        // Reported before the token is consumed, so the column points at the number itself.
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
      // Parentheses leave no node of their own; they show only in the tree's shape.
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
        // Only a following "(" makes a call, so "sum" without one is an ordinary name.
        if (peek().kind != Tok::LParen) {
          auto n = make(NodeKind::Name);
          n->name = name;
          return n;
        }
        next();
        if (iequals(name, "sum")) {
          // The operand ends at "for" because no level takes that word as an operator. "sum(a * b
          // for group 2)" gives a Sum with index 2 over the product.
          auto inner = parse_or();
          if (!inner) return nullptr;
          if (!word("for")) return fail("expected 'for all' or 'for group N'");
          next();
          // index 0: all rows; N: the rows of the current row's group N.
          int level = 0;
          if (word("group")) {
            next();
            const Token& num = peek();
            // The length test comes first and caps the value at 9999, so stoi cannot overflow. A
            // point is refused because stoi would read "1.5" as 1, and 0 because it already stands
            // for all rows.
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
          // Shared by all parsers, so Sum nodes from different parses, even on different threads,
          // get different keys. Relaxed order suffices, as only uniqueness matters.
          static std::atomic<uint64_t> next_key{1};
          n->key = next_key.fetch_add(1, std::memory_order_relaxed);
          n->args.push_back(std::move(inner));
          return n;
        }
        auto n = make(NodeKind::Call);
        n->name = name;
        // Lets "f()" through with no arguments. After a comma another argument is required, so
        // "f(a,)" fails at the ")".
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
  // Empty as long as nothing has failed; parse() decides success by it.
  std::string m_error;
};

}  // namespace

std::unique_ptr<ExprNode> parse(std::vector<Token> tokens, std::string& error) {
  return Parser(std::move(tokens)).parse(error);
}

}  // namespace fin::host::dw::expr
