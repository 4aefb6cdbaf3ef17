// The expression language: a text compiled by running the stages in
// order (expression_lexer.cpp, expression_parser.cpp,
// expression_binder.cpp), and what the tree tells of itself without an
// evaluation (a lone column, a column compared with a literal, the columns
// it reads). Evaluation is in expression_eval.cpp, the function registry in
// expression_functions.cpp.
#include "finance/host/dw/expression.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "finance/host/dw/expression_internal.h"

namespace fin::host::dw {

// Compiles a text into a tree and answers questions about that tree. Each stage runs only when the
// one before it succeeded, and the first failure's message is what the caller gets. Binding
// rewrites nodes in place, so it finishes before the tree becomes const and is shared by copies.
// Except for the aggregate and row-column searches, the queries look only at the root and its
// direct arguments, and an empty expression matches none of them.
std::optional<Expression> Expression::compile(std::string_view text, const NameResolver& names,
                                              std::string* error) {
  std::string err;
  std::vector<expr::Token> toks;
  if (!expr::lex(text, toks, err)) {
    if (error) *error = err;
    return std::nullopt;
  }
  // Even a lone column name compiles, so a single token can only be the lexer's closing one.
  if (toks.size() == 1) {
    if (error) *error = "empty expression";
    return std::nullopt;
  }
  auto root = expr::parse(std::move(toks), err);
  if (!root || !expr::bind(*root, names, err)) {
    if (error) *error = err;
    return std::nullopt;
  }
  Expression e;
  e.m_root = std::shared_ptr<const ExprNode>(std::move(root));
  e.m_text = std::string(text);
  return e;
}

namespace {
const ExprNode* find_aggregate(const ExprNode& n, uint64_t id) {
  // Index 0 is "for all"; a group's sum is passed over, but its argument is still searched.
  if (n.kind == NodeKind::Sum && n.index == 0 && n.key == id) return &n;
  for (const auto& a : n.args)
    if (const ExprNode* found = find_aggregate(*a, id)) return found;
  return nullptr;
}
}  // namespace

std::optional<Item> Expression::aggregate_afresh(uint64_t id, const EvalContext& ctx) const {
  const ExprNode* n = m_root ? find_aggregate(*m_root, id) : nullptr;
  if (n == nullptr) return std::nullopt;
  return expr::sum_rows(*n->args[0], ctx, 1, ctx.row_count());
}

// Columns are added during the walk, so a false result can leave some behind: "a + sum(b for all)"
// adds a before the sum stops it.
bool Expression::row_columns(std::vector<int>& columns) const {
  return m_root && expr::row_columns_of(*m_root, columns);
}

int Expression::column() const {
  return m_root && m_root->kind == NodeKind::Column ? m_root->index : -1;
}

std::optional<std::pair<int, Item>> Expression::column_equals() const {
  // The kind is tested first because binding sets fn only on function nodes.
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
  // Whole names are compared, so "<" cannot match "<=" and the table's order is free.
  const auto* op = std::find_if(std::begin(kOps), std::end(kOps), [this](const auto& o) {
    return std::strcmp(m_root->fn->name, o.first) == 0;
  });
  if (op == std::end(kOps)) return std::nullopt;
  const ExprNode& a = *m_root->args[0];
  const ExprNode& b = *m_root->args[1];
  if (a.kind == NodeKind::Column && b.kind == NodeKind::Literal)
    return CellTest(a.index, op->second, b.literal, false);
  // The operator is kept unturned and the flag records the swap: for 0 < amount with a decimal
  // zero, a cell of 5 has sign 1, negated to -1, which passes Lt.
  if (a.kind == NodeKind::Literal && b.kind == NodeKind::Column)
    return CellTest(b.index, op->second, a.literal, true);
  return std::nullopt;
}

}  // namespace fin::host::dw
