// The expression language's values and its one function registry:
// arithmetic (exact on decimals), the comparison of values, the functions
// and the operators, which are registry rows too so that the dispatcher
// applies the null rule to all of them alike; LIKE matching and the tests
// of one cell against a literal, which compare as the operators do.
#include <algorithm>
#include <cctype>

#include "finance/host/dw/expression_internal.h"
#include "finance/host/value/ascii.h"

namespace fin::host::dw {

namespace expr {

namespace {

// Arithmetic is exact on decimals; a double operand makes it double.
Item arith(char op, const Item& a, const Item& b) {
  // Two texts join with +, which is the one operation defined on texts here. A text with a number,
  // or any other operator on texts, falls to the next test and gives null.
  if (op == '+' && a.is_string() && b.is_string())
    return Item(std::string(a.str()) + std::string(b.str()));
  if (!a.is_number() || !b.is_number()) return Item();
  // One double operand turns both into doubles, and a zero divisor is tested by hand so that it
  // gives null as in the decimal branch, not an infinity.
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
  // Both operands are exact numbers here, so the conversions have a value to give. Two longs also
  // go this way: 1 / 2 divides as decimals, not as integers.
  const std::optional<CellDecimal> r = decimal_arith(op, *a.as_decimal(), *b.as_decimal());
  return r ? Item(*r) : Item();
}

// Turns the sign compare() gives into a bool through `pred`. Values that do not compare give null
// under each operator, so 5 <> 'abc' is null and not true.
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
// A double is negated before as_decimal() is tried, so that it stays a double. An operand with no
// decimal value gives null.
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
// Both texts are read without a test: the registry row has null_propagates set, so dispatch() has
// returned before a null argument could get here.
Item f_like(const Item* const* a, size_t, const EvalContext&) {
  auto t = (*a[0]).as_text(), p = (*a[1]).as_text();
  return Item(like_match(*t, *p));
}
// A null or non-bool condition picks the third argument. The registry row leaves null_propagates
// off, so that a null in the branch not taken does not make the result null; dispatch() has
// evaluated both branches by then.
Item f_if(const Item* const* a, size_t, const EvalContext&) {
  return (*a[0]).is_bool() && (*a[0]).boolean() ? (*a[1]) : (*a[2]);
}
// Depends on null_propagates being false in its registry row; with it set, dispatch() would answer
// null before this could say true.
Item f_isnull(const Item* const* a, size_t, const EvalContext&) { return Item((*a[0]).is_null()); }
Item f_trim(const Item* const* a, size_t, const EvalContext&) {
  auto t = (*a[0]).as_text();
  // Strips the ASCII space alone, so tabs and line breaks stay. The result is built as its own
  // string because `s` is a view.
  std::string_view s = *t;
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return Item(std::string(s));
}
Item f_len(const Item* const* a, size_t, const EvalContext&) {
  return Item(static_cast<int64_t>(cp936_length(*(*a[0]).as_text())));
}
Item f_dec(const Item* const* a, size_t, const EvalContext&) {
  // Numbers convert directly, and just a non-number goes through parsing: '12' gives 12 and 'abc'
  // gives 0. A null argument still gives null, by the dispatcher's rule.
  if ((*a[0]).is_number()) return Item(*(*a[0]).as_decimal());
  auto t = (*a[0]).as_text();
  // A text that is no number gives 0.
  auto d = CellDecimal::parse(*t);
  return Item(d ? *d : CellDecimal());
}
// The one registry function that reads `ctx`. Its value can change with no cell changing, which is
// why reads_pending_text() singles it out.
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

}  // namespace

// Three-way comparison; nullopt when the values do not compare.
std::optional<int> compare(const Item& a, const Item& b) {
  // The order of the tests is part of the rule: numbers first, then two texts, then dates, then
  // bools, and last a number against a text. The result is -1, 0 or 1.
  if (a.is_decimal() && b.is_decimal()) {
    auto c = a.dec() <=> b.dec();
    return c < 0 ? -1 : c > 0 ? 1 : 0;
  }
  if (a.is_number() && b.is_number()) {
    // A double on either side makes both compare as doubles; otherwise the comparison stays exact,
    // with longs compared directly and a mix of long and decimal as decimals.
    if (a.is_double() || b.is_double()) {
      double x = *a.as_double(), y = *b.as_double();
      return x < y ? -1 : x > y ? 1 : 0;
    }
    if (a.is_long() && b.is_long()) return a.lng() < b.lng() ? -1 : a.lng() > b.lng() ? 1 : 0;
    auto c = *a.as_decimal() <=> *b.as_decimal();
    return c < 0 ? -1 : c > 0 ? 1 : 0;
  }
  if (a.is_string() && b.is_string()) return compare_text(a.str(), b.str());
  // Reads a text as a date when the other side is a datetime. Two texts have returned above, so
  // two texts that look like dates still compare as texts.
  auto as_dt = [](const Item& v) -> std::optional<CellDateTime> {
    if (v.is_datetime()) return v.dt();
    if (v.is_string()) return CellDateTime::parse(v.str());
    return std::nullopt;
  };
  if (a.is_datetime() || b.is_datetime()) {
    auto x = as_dt(a), y = as_dt(b);
    if (!x || !y) return std::nullopt;
    return *x < *y ? -1 : *x > *y ? 1 : 0;
  }
  // False sorts before true: true against false gives 1 - 0 = 1.
  if (a.is_bool() && b.is_bool()) return static_cast<int>(a.boolean()) - b.boolean();
  // A number against a text: compare as numbers when the text is one.
  if (a.is_number() && b.is_string()) {
    // The text becomes a decimal and the numeric rules above take over, so the recursion is one
    // level deep. A text that is no number does not compare, unlike in dec(), where it counts as
    // 0.
    auto d = CellDecimal::parse(b.str());
    if (!d) return std::nullopt;
    return compare(a, Item(*d));
  }
  if (a.is_string() && b.is_number()) {
    // Swaps the operands to reuse the case above and turns the sign round: for '3' against 5,
    // compare(5, '3') gives 1, so the answer is -1.
    auto r = compare(b, a);
    if (!r) return r;
    return -*r;
  }
  return std::nullopt;
}

// Names match without regard to case. The row returned lies in the static table, so a tree node
// can keep the pointer.
const FunctionDef* find_function(std::string_view name) {
  for (const FunctionDef& f : kFunctions)
    if (iequals(f.name, name)) return &f;
  return nullptr;
}

bool reads_pending_text(const FunctionDef& f) { return f.fn == f_gettext; }

// Goes by the function pointer and not the name. Negation has its own function and gives 0, so
// callers that want two-operand arithmetic do not take it for a minus.
char arith_operator(const FunctionDef& f) {
  static constexpr std::pair<Fn, char> kOps[] = {
      {f_add, '+'}, {f_sub, '-'}, {f_mul, '*'}, {f_div, '/'}};
  const auto* op = std::find_if(std::begin(kOps), std::end(kOps),
                                [&f](const auto& o) { return o.first == f.fn; });
  return op == std::end(kOps) ? 0 : op->second;
}

}  // namespace expr

bool CellTest::holds_other(const Item& cell) const {
  // The comparison operators give null for a null operand or values that do
  // not compare, and only a true result passes.
  if (cell.is_null() || m_literal.is_null()) return false;
  // Keeps the operands in the order they were written, because the sign depends on it: for 10 <
  // cell with 12 in the cell, compare(10, 12) gives -1, and passes() judges that.
  const std::optional<int> c =
      m_literal_first ? expr::compare(m_literal, cell) : expr::compare(cell, m_literal);
  return c && passes(*c);
}

bool equals_literal(const Item& cell, const Item& literal) {
  // False covers a null, values that do not compare and values that differ, so its negation is not
  // the <> operator, which gives null for the first two.
  if (cell.is_null() || literal.is_null()) return false;
  auto c = expr::compare(cell, literal);
  return c && *c == 0;
}

bool like_match(std::string_view t, std::string_view p) {
  // Folds ASCII letters alone; bytes from 0x80 up stay as they are, so other letters match in
  // their exact case.
  auto lower = [](unsigned char c) { return c < 0x80 ? std::tolower(c) : c; };
  // The byte length of the UTF-8 character starting at `i`, cut to what is left so that a
  // truncated character cannot step past the end. `i` must be below s.size().
  auto char_len = [](std::string_view s, size_t i) -> size_t {
    unsigned char c = static_cast<unsigned char>(s[i]);
    size_t n = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : 4;
    return std::min(n, s.size() - i);
  };
  // Iterative matcher with backtracking to the last '%'.
  size_t ti = 0, pi = 0, star_p = std::string_view::npos, star_t = 0;
  // For 'abcb' like '%b', the first b matches but leaves text over, so the % takes in more until
  // the last b ends text and pattern together.
  while (ti < t.size()) {
    if (pi < p.size() && p[pi] == '%') {
      star_p = ++pi;
      star_t = ti;
    } else if (pi < p.size() && p[pi] == '_') {
      // An underscore stands for one whole character, not one byte.
      ti += char_len(t, ti);
      ++pi;
    } else if (pi < p.size() && lower(static_cast<unsigned char>(p[pi])) ==
                                    lower(static_cast<unsigned char>(t[ti]))) {
      ++pi;
      ++ti;
    } else if (star_p != std::string_view::npos) {
      // The last % takes one more whole character, and matching starts again just after it in the
      // pattern.
      star_t += char_len(t, star_t);
      ti = star_t;
      pi = star_p;
    } else {
      return false;
    }
  }
  while (pi < p.size() && p[pi] == '%') ++pi;
  // The text is used up, so what remains of the pattern may be nothing but %: 'a' like 'a%' holds,
  // 'a' like 'a_' does not.
  return pi == p.size();
}

}  // namespace fin::host::dw
