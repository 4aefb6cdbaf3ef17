// The expression language's evaluator: a bound tree per row, without any
// lookup. Functions and operators go through the dispatcher, where the null
// rule is applied once; arithmetic over cells and number literals is done
// exactly without an Item per step; aggregates use the value a context
// keeps where it keeps one.
#include <algorithm>

#include "finance/host/dw/expression_internal.h"

namespace fin::host::dw {

namespace expr {

namespace {

// Literals are read in place; everything else is evaluated into `tmp`.
const Item& eval_ref(const ExprNode& n, const EvalContext& ctx, int64_t row, Item& tmp) {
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

Exact exact_operand(const Item& v, CellDecimal& out) {
  if (v.is_decimal()) {
    out = v.dec();
    return Exact::value;
  }
  if (v.is_long()) {
    out = CellDecimal::from_int(v.lng());
    return Exact::value;
  }
  return v.is_null() ? Exact::null : Exact::other;
}

// A node marked exact_op over decimal (or long) operands, computed as
// arith() computes it, without an Item for each step: a computed field such
// as a line's tax share is worked out for every row of a sum. A null operand
// gives null, as the dispatcher's null rule does, operands being read in
// order. REQUIRES: `n` is an operator node marked exact_op.
Exact eval_exact(const ExprNode& n, const EvalContext& ctx, int64_t row, CellDecimal& out);

// An operand of an exact node: a cell or a literal read here, an operator
// worked out by eval_exact.
inline Exact exact_arg(const ExprNode& n, const EvalContext& ctx, int64_t row, CellDecimal& out) {
  if (n.kind == NodeKind::Column) return exact_operand(ctx.column_value(row, n.index), out);
  if (n.kind == NodeKind::Literal) return exact_operand(n.literal, out);
  return eval_exact(n, ctx, row, out);
}

Exact eval_exact(const ExprNode& n, const EvalContext& ctx, int64_t row, CellDecimal& out) {
  CellDecimal x, y;
  if (const Exact a = exact_arg(*n.args[0], ctx, row, x); a != Exact::value) return a;
  if (const Exact b = exact_arg(*n.args[1], ctx, row, y); b != Exact::value) return b;
  const std::optional<CellDecimal> r = decimal_arith(n.exact_op, x, y);
  if (!r) return Exact::null;
  out = *r;
  return Exact::value;
}

// A computed field of exact arithmetic compiled once for a sum over its
// rows: its operators, cells and number literals in the order eval_exact
// works them out, a computed field it names put in its place, so that each
// row runs a flat list without the tree's calls. What a row gives is what
// eval() of the field gives: the first null, in that order, makes it null,
// and an operand that is no decimal leaves the row to the general
// evaluation (Exact::other).
class FlatField {
 public:
  // False where the argument is not such arithmetic, or is longer than
  // kMaxSteps or deeper than kMaxStack: a sum then evaluates it row by row.
  bool compile(const ExprNode& arg, const EvalContext& ctx) {
    if (arg.kind == NodeKind::Computed) return add_computed(arg, ctx, 0);
    return arg.kind == NodeKind::Function && add(arg, ctx, 0);
  }

  Exact run(const EvalContext& ctx, int64_t row, CellDecimal& out) const {
    Slot stack[kMaxStack];  // left unset: each slot is written before it is read
    int top = 0;
    for (int i = 0; i < m_count; ++i) {
      const Step& s = m_steps[i];
      if (s.op == kColumn) {
        if (const Exact e = exact_operand(ctx.column_value(row, s.column), stack[top].d);
            e != Exact::value)
          return e;
        ++top;
      } else if (s.op == kLiteral) {
        stack[top++].d = s.literal;
      } else {
        --top;
        const std::optional<CellDecimal> r = decimal_arith(s.op, stack[top - 1].d, stack[top].d);
        if (!r) return Exact::null;
        stack[top - 1].d = *r;
      }
    }
    out = stack[0].d;
    return Exact::value;
  }

 private:
  static constexpr int kMaxSteps = 32;
  static constexpr int kMaxStack = 8;  // operands waiting at once
  // A computed field within another is compiled to this many levels; a
  // field naming itself goes past them and is left to eval().
  static constexpr int kMaxWithin = 8;
  static constexpr char kColumn = 0, kLiteral = 1;
  union Slot {
    Slot() {}
    CellDecimal d;
  };
  struct Step {
    char op = kColumn;  // kColumn, kLiteral or + - * /
    int column = -1;
    CellDecimal literal;
  };

  bool push(const Step& s) {
    // An operator takes two operands and leaves one.
    const int depth = m_depth + (s.op == kColumn || s.op == kLiteral ? 1 : -1);
    if (m_count == kMaxSteps || depth > kMaxStack) return false;
    m_steps[m_count++] = s;
    m_depth = depth;
    return true;
  }
  // `within`: how many computed fields further in than the sum's `n` is.
  bool add_computed(const ExprNode& n, const EvalContext& ctx, int within) {
    if (within > kMaxWithin) return false;
    const Expression* e = ctx.row_computed(n.index, within);
    return e != nullptr && e->root() != nullptr && add(*e->root(), ctx, within + 1);
  }
  bool add(const ExprNode& n, const EvalContext& ctx, int within) {
    switch (n.kind) {
      case NodeKind::Column:
        return push(Step{kColumn, n.index, CellDecimal()});
      case NodeKind::Literal: {
        CellDecimal d;
        return exact_operand(n.literal, d) == Exact::value && push(Step{kLiteral, -1, d});
      }
      case NodeKind::Computed:
        return add_computed(n, ctx, within);
      case NodeKind::Function: {
        // The four operators, null for a null operand (the dispatcher's
        // rule), exact on decimals as arith() is.
        const char op = arith_operator(*n.fn);
        return op != 0 && n.args.size() == 2 && n.fn->null_propagates &&
               add(*n.args[0], ctx, within) && add(*n.args[1], ctx, within) &&
               push(Step{op, -1, CellDecimal()});
      }
      default:
        return false;
    }
  }

  Step m_steps[kMaxSteps];
  int m_count = 0;
  int m_depth = 0;  // operands waiting after the steps so far
};

}  // namespace

// The sum rule: nulls and what is no number are skipped, nothing left gives 0;
// decimals add exactly from zero in row order; any double makes the result a
// double, the doubles' sum plus the decimals'.
Item sum_rows(const ExprNode& arg, const EvalContext& ctx, int64_t first, int64_t last) {
  DecimalSum exact;
  std::optional<CellDecimal> in_order;  // once the exact sum would leave its bound
  double dtotal = 0;
  bool any_double = false;
  Item tmp;
  // A computed field of exact arithmetic over its row's cells (a line's tax
  // share) is compiled once and run here, row by row, as eval() of the
  // field would work it out.
  FlatField field;
  const bool flat = field.compile(arg, ctx);
  for (int64_t r = first; r <= last; ++r) {
    CellDecimal d;
    const Exact e = flat ? field.run(ctx, r, d) : Exact::other;
    if (e == Exact::null) continue;
    if (e == Exact::other) {
      const Item& v = eval_ref(arg, ctx, r, tmp);
      if (v.is_double()) {
        any_double = true;
        dtotal += v.dbl();
        continue;
      }
      if (!v.is_decimal() && !v.is_long()) continue;
      d = v.is_decimal() ? v.dec() : CellDecimal::from_int(v.lng());
    }
    if (!in_order) {
      if (exact.add_within(d)) continue;
      // Terms so large that a step may round: only adding in order tells.
      // Up to here every step was exact, so the exact sum so far is what
      // adding in order gives; from here the terms add in order.
      in_order = exact.value();
    }
    *in_order = *in_order + d;
  }
  const CellDecimal total = in_order ? *in_order : *exact.value();
  if (any_double) return Item(dtotal + total.to_double());
  return Item(total);
}

namespace {

// A "for all" aggregate: the context's cached value when it has one.
Item sum_all(const ExprNode& n, const EvalContext& ctx) {
  const ExprNode& arg = *n.args[0];
  if (arg.kind == NodeKind::Column)
    if (auto s = ctx.column_sum(arg.index)) return Item(*s);
  if (!n.keepable) return sum_rows(arg, ctx, 1, ctx.row_count());
  if (const Item* kept = ctx.kept_aggregate(n.key)) return *kept;
  Item v = sum_rows(arg, ctx, 1, ctx.row_count());
  ctx.keep_aggregate(n.key, n.reads, n.reads_any, v);
  return v;
}

}  // namespace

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
        CellDecimal d;
        const Exact e = eval_exact(n, ctx, row, d);
        if (e == Exact::value) return Item(d);
        if (e == Exact::null) return Item();
      }
      return dispatch(n, ctx, row);
    case NodeKind::Sum: {
      if (n.index == 0) return sum_all(n, ctx);
      // A row outside the buffer has no group: its group sums are over no rows.
      if (row < 1 || row > ctx.row_count()) return Item(CellDecimal());
      const auto [first, last] = ctx.group_range(row, n.index);
      return sum_rows(*n.args[0], ctx, first, last);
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

}  // namespace expr

Item Expression::evaluate(const EvalContext& ctx, int64_t row) const {
  if (!m_root) return Item();
  return expr::eval(*m_root, ctx, row);
}

bool Expression::is_true(const EvalContext& ctx, int64_t row) const {
  if (!m_root) return false;
  Item v = expr::eval(*m_root, ctx, row);
  return v.is_bool() && v.boolean();
}

}  // namespace fin::host::dw
