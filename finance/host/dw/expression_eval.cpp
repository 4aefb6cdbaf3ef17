// The expression language's evaluator: a bound tree per row, without any
// lookup. Functions and operators go through the dispatcher, where the null
// rule is applied once; arithmetic over cells and number literals is done
// exactly without an Item per step; aggregates use the value a context
// keeps where it keeps one.
#include <algorithm>
#include <cstring>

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

// What a cell read a run of rows at a time is to eval_exact.
Exact exact_kind(EvalContext::Operand k) {
  static_assert(static_cast<int>(EvalContext::Operand::decimal) == static_cast<int>(Exact::value) &&
                static_cast<int>(EvalContext::Operand::null) == static_cast<int>(Exact::null) &&
                static_cast<int>(EvalContext::Operand::other) == static_cast<int>(Exact::other));
  return static_cast<Exact>(k);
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
// rows: its operators, cells and number literals, a computed field it names
// put in its place, so that each row runs a flat list without the tree's
// calls. What a row gives is what eval() of the field gives: a null cell or
// a zero divisor makes it null, and an operand that is no decimal leaves
// the row to the general evaluation (Exact::other).
//
// The cells are read kBlock rows at a time into a block of registers, a row
// of them for each row: the row's cells, the literals, and a register for
// what each operator gives. An operator reads its operands where they lie
// and writes its register, so that no operand is copied onto a stack.
// Every operator passes a null on and arith() gives no value for a zero
// divisor, so that a row with a null cell gives null whatever the order its
// cells are looked at in; its cells are looked at in the order the tree
// names them, as eval_exact() does.
class FlatField {
 public:
  // Rows whose cells are read at once, at most.
  static constexpr int64_t kBlock = 64;

  // False where the argument is not such arithmetic, or has more than
  // kMaxSteps steps or deeper than kMaxStack: a sum then evaluates it row by
  // row. `rows`: how many rows the sum reads (a group's few rows take a
  // block of their size).
  bool compile(const ExprNode& arg, const EvalContext& ctx, int64_t rows) {
    const bool flat = arg.kind == NodeKind::Computed
                          ? add_computed(arg, ctx, 0)
                          : arg.kind == NodeKind::Function && add(arg, ctx, 0);
    if (!flat) return false;
    // Registers: the cells, the literals, then the operators' results.
    const auto columns = static_cast<int>(m_columns.size());
    const auto literals = static_cast<int>(m_literals.size());
    const auto place = [&](Operand o) {
      return o.kind == kColumn    ? o.index
             : o.kind == kLiteral ? columns + o.index
                                  : columns + literals + o.index;
    };
    for (int k = 0; k < m_count; ++k) {
      m_ops[k].a = place(m_ops[k].x);
      m_ops[k].b = place(m_ops[k].y);
      m_ops[k].to = columns + literals + k;
      const Operand x = m_ops[k].x, y = m_ops[k].y;
      if (x.kind == kColumn && y.kind == kLiteral) m_ops[k].cell = m_ops[k].a;
      if (x.kind == kLiteral && y.kind == kColumn) m_ops[k].cell = m_ops[k].b;
    }
    m_result = place(m_stack[0]);
    m_width = columns + literals + m_count;
    m_block = std::clamp<int64_t>(rows, 1, kBlock);
    m_registers.resize(static_cast<size_t>(m_width * m_block));
    m_kinds.resize(static_cast<size_t>(columns * kBlock));
    m_rows.resize(static_cast<size_t>(kBlock));
    for (int64_t i = 0; i < m_block; ++i)
      for (int l = 0; l < literals; ++l)
        m_registers[static_cast<size_t>(i * m_width + columns + l)] = m_literals[l];
    return true;
  }

  // Reads the cells of rows first..first+count-1 for run(). REQUIRES:
  // compile() gave true, count <= the rows it was given and kBlock.
  void read(const EvalContext& ctx, int64_t first, int64_t count) {
    const auto columns = static_cast<int64_t>(m_columns.size());
    for (int64_t c = 0; c < columns; ++c)
      ctx.column_operands(first, count, m_columns[static_cast<size_t>(c)], &m_registers[c], m_width,
                          &m_kinds[c * kBlock]);
    // What each row's cells make of it: the first that is no decimal, in
    // the order the tree names them, decides.
    for (int64_t i = 0; i < count; ++i) {
      Exact e = Exact::value;
      for (int64_t c = 0; c < columns && e == Exact::value; ++c)
        e = exact_kind(m_kinds[c * kBlock + i]);
      m_rows[i] = e;
    }
  }

  // The field at the `i`th row of those read last.
  Exact run(int64_t i, CellDecimal& out) {
    if (const Exact e = m_rows[i]; e != Exact::value) return e;
    CellDecimal* r = &m_registers[i * m_width];
    for (int k = 0; k < m_count; ++k) {
      Op& op = m_ops[k];
      if (op.cell >= 0) {
        // An operator of one cell and a literal (one plus a rate): the
        // result of the row before where the cell holds what it held.
        if (op.known && std::memcmp(&r[op.cell], &op.last_cell, sizeof(CellDecimal)) == 0) {
          r[op.to] = op.last;
          continue;
        }
      }
      const std::optional<CellDecimal> v = decimal_arith(op.op, r[op.a], r[op.b]);
      if (!v) return Exact::null;
      r[op.to] = *v;
      if (op.cell >= 0) {
        op.known = true;
        op.last_cell = r[op.cell];
        op.last = *v;
      }
    }
    out = r[m_result];
    return Exact::value;
  }

 private:
  static constexpr int kMaxSteps = 32;
  static constexpr int kMaxStack = 8;  // operands waiting at once
  // A computed field within another is compiled to this many levels; a
  // field naming itself goes past them and is left to eval().
  static constexpr int kMaxWithin = 8;
  static constexpr char kColumn = 0, kLiteral = 1, kResult = 2;
  // An operand as compiled: the `index`th column, literal or operator's
  // result.
  struct Operand {
    char kind = kColumn;
    int index = 0;
  };
  struct Op {
    char op = '+';  // + - * /
    Operand x, y;
    int a = 0, b = 0, to = 0;  // the registers of x, y and the result
    // Where one operand is a cell and the other a literal: the cell's
    // register, and what the operator gave for the cell it last read.
    int cell = -1;
    bool known = false;
    CellDecimal last_cell, last;
  };

  bool push(Operand o) {
    if (m_depth == kMaxStack || m_columns.size() + m_literals.size() + m_count >= kMaxSteps)
      return false;
    m_stack[m_depth++] = o;
    return true;
  }
  bool push_op(char op) {
    Op& o = m_ops[m_count];
    o.op = op;
    o.y = m_stack[--m_depth];
    o.x = m_stack[m_depth - 1];
    m_stack[m_depth - 1] = Operand{kResult, m_count++};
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
      case NodeKind::Column: {
        // Each column is read once a row, however often the field names it.
        const auto at = std::find(m_columns.begin(), m_columns.end(), n.index);
        const auto index = static_cast<int>(at - m_columns.begin());
        if (at == m_columns.end()) m_columns.push_back(n.index);
        return push(Operand{kColumn, index});
      }
      case NodeKind::Literal: {
        CellDecimal d;
        if (exact_operand(n.literal, d) != Exact::value) return false;
        m_literals.push_back(d);
        return push(Operand{kLiteral, static_cast<int>(m_literals.size()) - 1});
      }
      case NodeKind::Computed:
        return add_computed(n, ctx, within);
      case NodeKind::Function: {
        // The four operators, null for a null operand (the dispatcher's
        // rule), exact on decimals as arith() is.
        const char op = arith_operator(*n.fn);
        return op != 0 && n.args.size() == 2 && n.fn->null_propagates &&
               add(*n.args[0], ctx, within) && add(*n.args[1], ctx, within) && push_op(op);
      }
      default:
        return false;
    }
  }

  Op m_ops[kMaxSteps];
  int m_count = 0;  // operators
  Operand m_stack[kMaxStack];
  int m_depth = 0;             // operands waiting after the steps so far
  std::vector<int> m_columns;  // the columns the field reads
  std::vector<CellDecimal> m_literals;
  int m_result = 0;     // the register of the field's value
  int m_width = 0;      // registers a row
  int64_t m_block = 1;  // rows read at once
  // m_block rows of m_width registers; each column's cells' kinds, kBlock
  // a column; what each row's cells make of it.
  std::vector<CellDecimal> m_registers;
  std::vector<EvalContext::Operand> m_kinds;
  std::vector<Exact> m_rows;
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
  const bool flat = last >= first && field.compile(arg, ctx, last - first + 1);
  for (int64_t r = first; r <= last; ++r) {
    // The row's place in the block of rows read last (a sum of fewer rows
    // than kBlock reads them all at once).
    const int64_t i = (r - first) % FlatField::kBlock;
    if (flat && i == 0) field.read(ctx, r, std::min(FlatField::kBlock, last - r + 1));
    CellDecimal d;
    const Exact e = flat ? field.run(i, d) : Exact::other;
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
    *in_order = CellDecimal::running_sum(*in_order, d);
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

}  // namespace expr

void EvalContext::column_operands(int64_t first, int64_t count, int column, CellDecimal* values,
                                  int64_t stride, Operand* kinds) const {
  for (int64_t i = 0; i < count; ++i)
    kinds[i] = static_cast<Operand>(
        expr::exact_operand(column_value(first + i, column), values[i * stride]));
}

namespace expr {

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
