// The expression language of computed fields, filters, finds, protect
// expressions and validation rules.
//
// A text is compiled once: parsed into a tree, then bound (names to column or
// computed-field indexes, functions to rows of the one function registry, arity
// checked), and evaluated per row without any lookup. The null rule lives in one
// place, the function dispatcher: a function marked null-propagating gives null
// when any argument is null. Division by zero gives null, never an error.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "finance/host/dw/item.h"

namespace fin::host::dw {

// What the binder needs: a name to an index. Names are matched case-insensitively
// by the resolver.
struct NameRef {
  enum class Kind { Column, Computed };
  Kind kind;
  int index;
};
class NameResolver {
 public:
  virtual ~NameResolver() = default;
  virtual std::optional<NameRef> resolve(std::string_view name) const = 0;
  // The number of group levels that "for group N" may name.
  virtual int group_count() const { return 0; }
  // The columns computed field `index` reads, when it reads nothing but
  // cells of the row it is evaluated for; nullopt when it reads more or is
  // not known. An aggregate over the field then counts as reading any cell.
  virtual std::optional<std::vector<int>> computed_reads(int /*index*/) const {
    return std::nullopt;
  }
};

// What evaluation needs: cells of the primary buffer by row (1-based) and the
// values of computed fields. "for all" aggregates walk rows 1..row_count(),
// "for group N" ones the rows group_range() gives.
class EvalContext {
 public:
  virtual ~EvalContext() = default;
  virtual Item column_value(int64_t row, int column) const = 0;
  virtual Item computed_value(int64_t row, int computed) const = 0;
  virtual int64_t row_count() const = 0;
  // First and last row of the group at `level` that holds `row` (1..row_count()).
  virtual std::pair<int64_t, int64_t> group_range(int64_t, int) const { return {1, row_count()}; }
  // The pending edit text, for gettext() in validation rules.
  virtual std::string pending_text() const { return std::string(); }

  // A context that learns of every change to its rows may keep the values of
  // "for all" aggregates between evaluations; these default to keeping none.
  // `id` names one aggregate of one compiled text and is never reused;
  // `columns` are the columns its argument reads, and `any_cell` says it
  // reads more than those (a computed field, a group).
  virtual const Item* kept_aggregate(uint64_t /*id*/) const { return nullptr; }
  virtual void keep_aggregate(uint64_t /*id*/, const std::vector<int>& /*columns*/,
                              bool /*any_cell*/, const Item& /*value*/) const {}
  // sum(column for all) when the context keeps it up to date through edits of
  // the column, else nullopt.
  virtual std::optional<CellDecimal> column_sum(int /*column*/) const { return std::nullopt; }
  // What a cell is to exact arithmetic: a decimal (a long as its whole
  // decimal), null, or any other value.
  enum class Operand : uint8_t { decimal, null, other };
  // The cells of `column` in rows first..first+count-1 as exact operands,
  // each what column_value() gives: its kind in kinds[i], a decimal in
  // values[i * stride]. A sum over a field of arithmetic reads its rows'
  // cells a run of rows at a time through this, a call a run where
  // column_value() is a call and an item a cell. REQUIRES: the rows are
  // within 1..row_count().
  virtual void column_operands(int64_t first, int64_t count, int column, CellDecimal* values,
                               int64_t stride, Operand* kinds) const;
  // Computed field `computed` when computed_value(row, computed) is its
  // expression evaluated at `row` itself (no group band, no cut-off by
  // depth), so that an aggregate over it may evaluate the expression
  // directly; nullptr where it is not, or not known. `within` is how many
  // computed fields further in it is named (a field inside the field an
  // aggregate reads is 1), each a level nearer the cut-off.
  virtual const class Expression* row_computed(int /*computed*/, int /*within*/) const {
    return nullptr;
  }
};

struct ExprNode;
struct FunctionDef;

// "column <op> literal" (or "literal <op> column") with a comparison operator:
// a test of one cell, true exactly where the expression is, without an
// evaluation context. Filters and finds run it over many rows.
class CellTest {
 public:
  enum class Op : uint8_t { Eq, Ne, Lt, Gt, Le, Ge };
  CellTest(int column, Op op, Item literal, bool literal_first)
      : m_column(column),
        m_op(op),
        m_literal(std::move(literal)),
        m_literal_first(literal_first),
        m_zero(m_literal.is_decimal() && m_literal.dec().mantissa() == 0) {}
  int column() const { return m_column; }
  bool holds(const Item& cell) const {
    // A decimal cell against a decimal zero (a bill's paid amount against
    // 0, tested on every line) is its sign.
    if (m_zero && cell.is_decimal()) {
      const Int128 m = cell.dec().mantissa();
      const int sign = m < 0 ? -1 : m > 0 ? 1 : 0;
      return passes(m_literal_first ? -sign : sign);
    }
    return holds_other(cell);
  }
  // Whether the test holds for each of `cells` decimal cells of which
  // `zeros` are zero, when those counts decide it (an equality or
  // inequality with zero); false when they do not.
  bool holds_for_decimals(int64_t zeros, int64_t cells) const {
    if (!m_zero) return false;
    if (m_op == Op::Ne) return zeros == 0;
    if (m_op == Op::Eq) return zeros == cells;
    return false;
  }

 private:
  bool holds_other(const Item& cell) const;
  // Whether a comparison giving `c` (<0, 0, >0) makes the test true.
  bool passes(int c) const {
    switch (m_op) {
      case Op::Eq:
        return c == 0;
      case Op::Ne:
        return c != 0;
      case Op::Lt:
        return c < 0;
      case Op::Gt:
        return c > 0;
      case Op::Le:
        return c <= 0;
      case Op::Ge:
        return c >= 0;
    }
    return false;
  }

  int m_column;
  Op m_op;
  Item m_literal;
  bool m_literal_first;
  bool m_zero;
};

// A compiled expression. Intentionally copyable (shares the immutable tree).
class Expression {
 public:
  Expression() = default;

  // Compiles `text`. On failure returns nullopt and sets `error` to a message.
  static std::optional<Expression> compile(std::string_view text, const NameResolver& names,
                                           std::string* error = nullptr);

  Item evaluate(const EvalContext& ctx, int64_t row) const;
  // True only when the value is boolean true; false and null both give false.
  bool is_true(const EvalContext& ctx, int64_t row) const;
  bool empty() const { return m_root == nullptr; }
  // The column index when the whole expression is one column name, else -1.
  int column() const;
  // Adds to `columns` the columns the expression reads and gives true when
  // those cells of the row it is evaluated for are all it reads; false when
  // it reads more (a computed field, an aggregate, the pending text) or is
  // empty.
  bool row_columns(std::vector<int>& columns) const;
  // The column index and the literal when the whole expression is
  // "column = literal" or "literal = column", else nullopt.
  std::optional<std::pair<int, Item>> column_equals() const;
  // The expression as a test of one cell, when it is a comparison of a
  // column with a literal.
  std::optional<CellTest> cell_test() const;
  const std::string& text() const { return m_text; }
  // The bound tree, for the evaluator; nullptr when empty.
  const ExprNode* root() const { return m_root.get(); }
  // The value of this expression's "for all" aggregate `id` (see
  // EvalContext::keep_aggregate) over `ctx`'s rows, evaluated afresh;
  // nullopt when the expression has no aggregate of that id. For checking
  // cached aggregate values.
  std::optional<Item> aggregate_afresh(uint64_t id, const EvalContext& ctx) const;

 private:
  std::shared_ptr<const ExprNode> m_root;
  std::string m_text;
};

// Whether `cell` = `literal` is true in the language (a null on either side
// never is; texts and numbers compare by conversion).
bool equals_literal(const Item& cell, const Item& literal);

// The name and the literal when `text` is exactly "name = literal" or
// "literal = name" with a plain literal (a number, or a quoted text without
// escapes) and a name that is no keyword, else nullopt. The name is a view
// into `text`. Cheaper than compile() for the searches scripts build by the
// thousand, and the same meaning.
std::optional<std::pair<std::string_view, Item>> plain_equality(std::string_view text);

// ASCII case-insensitive LIKE with % and _ (one character, not one byte).
bool like_match(std::string_view text, std::string_view pattern);

}  // namespace fin::host::dw
