// The expression language's binder: names to column or computed-field
// indexes, calls to rows of the function registry with their arity
// checked, what each aggregate reads (for the contexts that keep its
// value), and the arithmetic the evaluator may do exactly.
#include <algorithm>

#include "finance/host/dw/expression_internal.h"

namespace fin::host::dw::expr {

namespace {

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
  if (n.kind == NodeKind::Function && reads_pending_text(*n.fn)) sum.keepable = false;
  for (const auto& a : n.args) note_reads(*a, names, sum);
}

}  // namespace

bool row_columns_of(const ExprNode& n, std::vector<int>& columns) {
  if (n.kind == NodeKind::Computed || n.kind == NodeKind::Sum ||
      (n.kind == NodeKind::Function && reads_pending_text(*n.fn)))
    return false;
  if (n.kind == NodeKind::Column) add_column(columns, n.index);
  for (const auto& a : n.args)
    if (!row_columns_of(*a, columns)) return false;
  return true;
}

namespace {

// The operator of an arithmetic node whose operands are cells, number
// literals or such nodes, else 0.
char exact_operator(const ExprNode& n) {
  const char op = arith_operator(*n.fn);
  if (op == 0) return 0;
  for (const auto& a : n.args) {
    const bool operand = a->kind == NodeKind::Column ||
                         (a->kind == NodeKind::Literal && a->literal.is_number()) ||
                         (a->kind == NodeKind::Function && a->exact_op != 0);
    if (!operand) return 0;
  }
  return op;
}

}  // namespace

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

}  // namespace fin::host::dw::expr
