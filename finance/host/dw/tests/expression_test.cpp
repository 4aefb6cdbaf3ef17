// The expression language over one row of named cells, and the exact decimal
// underneath it.
#include "finance/host/dw/expression.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <map>
#include <random>

#include "finance/host/dw/value_bridge.h"

namespace fin::host::dw {
namespace {

// One row of cells by name; every name is a column.
class OneRow : public NameResolver, public EvalContext {
 public:
  explicit OneRow(std::vector<std::pair<std::string, Item>> cells) : m_cells(std::move(cells)) {}
  std::optional<NameRef> resolve(std::string_view name) const override {
    for (size_t i = 0; i < m_cells.size(); ++i) {
      const std::string& n = m_cells[i].first;
      if (n.size() == name.size() &&
          std::equal(n.begin(), n.end(), name.begin(),
                     [](char a, char b) { return std::tolower(a) == std::tolower(b); }))
        return NameRef{NameRef::Kind::Column, static_cast<int>(i)};
    }
    return std::nullopt;
  }
  Item column_value(int64_t, int c) const override {
    return m_cells[static_cast<size_t>(c)].second;
  }
  Item computed_value(int64_t, int) const override { return Item(); }
  int64_t row_count() const override { return 1; }
  std::string pending_text() const override { return "12.5"; }

 private:
  std::vector<std::pair<std::string, Item>> m_cells;
};

CellDecimal D(const char* s) { return *CellDecimal::parse(s); }

std::string show(const Item& v) {
  if (v.is_null()) return "null";
  if (v.is_bool()) return v.boolean() ? "true" : "false";
  return *v.as_text();
}

OneRow fixture() {
  return OneRow({{"c_should_sum", D("100.5")},
                 {"c_already_sum", D("30.25")},
                 {"c_already_sum2", Item()},
                 {"tax", D("-1")},
                 {"tax17", D("0.17")},
                 {"yj_amt", D("117")},
                 {"c_yj_qty", D("0")},
                 {"c_num1", D("5")},
                 {"c_dx_qty", D("10")},
                 {"c_approve_tag", Item("1")},
                 {"c_receipt_no", Item("  ")},
                 {"c_work_date", Item()},
                 {"c_operation_date", Item(*CellDateTime::parse("2009-03-01 09:05:07"))},
                 {"c_supplierclient_no", Item("s001")},
                 {"c_pay_way", Item("RMB")},
                 {"c_name", Item("已审核")},
                 {"n", Item(static_cast<int64_t>(7))}});
}

TEST(Expression, EvaluatesTheLayoutsExpressions) {
  struct Case {
    const char* text;
    const char* expected;
  } cases[] = {
      {"c_should_sum - c_already_sum", "70.25"},
      {" c_should_sum  -  c_already_sum ", "70.25"},
      {"c_should_sum - c_already_sum - c_already_sum2", "null"},
      {"yj_amt * tax17 / (1 + tax17)", "17"},
      {"(yj_amt * tax) / (1 + tax)", "null"},  // zero divisor gives null
      {"if(c_yj_qty = 0, 0, c_num1 / c_yj_qty)", "0"},
      {"if( isnull(c_work_date ) , c_operation_date , c_work_date )", "2009-03-01 09:05:07"},
      {"if(c_approve_tag = '1', '√', '')", "√"},
      {"isnull(c_receipt_no) or trim(c_receipt_no) = ''", "true"},
      {"dec(gettext()) <= c_dx_qty", "false"},
      {"c_pay_way= 'CHQ' OR c_pay_way= 'RMB' OR c_pay_way= 'RTN'", "true"},
      {"c_supplierclient_no like 'S0%'", "true"},
      {"c_supplierclient_no like 'S0_'", "false"},
      {"c_name like '已_核'", "true"},
      {"len(c_name)", "6"},
      {"'a~'b' + \"~~c\"", "a'b~c"},
      {"-c_num1 * 2 + n", "-3"},
      {"1 / 3", "0.3333333333333333333333333333"},
      {"sum(  c_num1  for all )", "5"},
      {"SUM(c_already_sum2 FOR ALL)", "0"},
      {"9999999999999999999999999999 * 10", "null"},
      {"dec('abc') + 1", "1"},
      // Three-valued logic: false and null is false, true or null is true.
      {"c_already_sum2 > 0 and 1 = 2", "false"},
      {"c_already_sum2 > 0 or 1 = 1", "true"},
      {"c_already_sum2 > 0 or 1 = 2", "null"},
      {"not (c_already_sum2 > 0)", "null"},
      {"NOT 1 = 2 AND 2 >= 2", "true"},
      {"c_operation_date > '2009-03-01'", "true"},
      {"c_approve_tag = 1", "true"},
  };
  OneRow row = fixture();
  for (const Case& c : cases) {
    std::string err;
    auto e = Expression::compile(c.text, row, &err);
    ASSERT_TRUE(e) << c.text << ": " << err;
    EXPECT_EQ(show(e->evaluate(row, 1)), c.expected) << c.text;
  }
}

// A value with its scale: decimals of one value at two scales differ here.
std::string exactly(const Item& v) {
  if (!v.is_decimal()) return show(v) + (v.is_double() ? " (double)" : "");
  return show(v) + " at scale " + std::to_string(v.dec().scale());
}

// The same text with every cell read through if(), which no arithmetic
// shortcut looks through: the general evaluation of the same operators.
std::string through_if(std::string text) {
  std::string out;
  for (char c : text) {
    if (c == 'a' || c == 'b') {
      out += std::string("if(1 = 1, ") + c + ", " + c + ")";
    } else {
      out += c;
    }
  }
  return out;
}

// Arithmetic over cells and literals, worked out exactly, gives what the
// general evaluation gives: the value and its scale, null for a null
// operand in either place, a zero divisor or too many digits, inner or
// outer, and the general rules where an operand is a text or a double.
TEST(Expression, ArithmeticOverCellsIsWhatTheGeneralEvaluationGives) {
  const Item i7(static_cast<int64_t>(7)), big(D("9999999999999999999999999999"));
  const Item widest(static_cast<int64_t>(INT64_MAX));
  const struct Case {
    const char* text;
    Item a, b;
    const char* expected;
  } cases[] = {
      {"(a * b) / (1 + b)", D("37.5"), D("0.17"), "5.448717948717948717948717949 at scale 27"},
      {"a * b", D("1254.6600"), D("1.1300"), "1417.7658 at scale 8"},
      {"a + b", D("1254.6600"), D("1.13"), "1255.79 at scale 4"},
      {"a - b - 0.50", D("10"), D("2.5"), "7 at scale 2"},
      {"a + b", i7, D("2.50"), "9.5 at scale 2"},
      {"a * b", i7, i7, "49 at scale 0"},
      {"a / b", i7, D("2"), "3.5 at scale 1"},
      {"a * 0.5 + 2 * 3", D("3"), Item(), "7.5 at scale 1"},
      {"a * b", Item(), D("2"), "null"},
      {"a - b", D("2"), Item(), "null"},
      {"a + b", Item(), Item("x"), "null"},
      {"a + b", Item("x"), Item(), "null"},
      {"a + b", Item("x"), Item("y"), "xy"},
      {"(a + b) * 2", Item("x"), Item("y"), "null"},
      {"a * b", Item(0.5), D("2"), "1 (double)"},
      {"(1 + b) * a", Item(0.5), D("3"), "2 (double)"},
      {"a * (b + 1)", D("2"), Item("3"), "null"},
      {"a / b", D("5"), D("0"), "null"},
      {"a / b + 1", D("5"), D("0.000"), "null"},
      {"a * b + 1", big, D("10"), "null"},
      {"a + b", big, D("1"), "null"},
      {"a * b", widest, widest, "null"},
      {"(a - a) * b", big, big, "0 at scale 0"},
  };
  for (const Case& c : cases) {
    OneRow row({{"a", c.a}, {"b", c.b}});
    const std::string general = through_if(c.text);
    std::string err;
    auto e = Expression::compile(c.text, row, &err);
    auto g = Expression::compile(general, row, &err);
    ASSERT_TRUE(e && g) << c.text << ": " << err;
    EXPECT_EQ(exactly(e->evaluate(row, 1)), c.expected) << c.text;
    EXPECT_EQ(exactly(g->evaluate(row, 1)), c.expected) << general;
  }
}

// Rows of cells a, b, c and computed fields over them, evaluated as a
// DataWindow evaluates its fields (cut off by depth). With `flat` off it
// names no field to an aggregate, which then evaluates every row through
// the general path.
class Table : public NameResolver, public EvalContext {
 public:
  Table(std::vector<std::array<Item, 3>> rows,
        std::vector<std::pair<std::string, std::string>> fields)
      : m_rows(std::move(rows)), m_names(std::move(fields)) {
    for (const auto& [name, text] : m_names) {
      std::string err;
      auto e = Expression::compile(text, *this, &err);
      EXPECT_TRUE(e) << text << ": " << err;
      m_fields.push_back(e.value_or(Expression()));
    }
  }
  void set_flat(bool flat) { m_flat = flat; }
  std::optional<NameRef> resolve(std::string_view name) const override {
    if (name.size() == 1 && name[0] >= 'a' && name[0] <= 'c')
      return NameRef{NameRef::Kind::Column, name[0] - 'a'};
    for (size_t i = 0; i < m_names.size(); ++i)
      if (m_names[i].first == name) return NameRef{NameRef::Kind::Computed, static_cast<int>(i)};
    return std::nullopt;
  }
  Item column_value(int64_t row, int c) const override {
    return m_rows[static_cast<size_t>(row - 1)][static_cast<size_t>(c)];
  }
  Item computed_value(int64_t row, int i) const override {
    if (m_depth > 32) return Item();
    ++m_depth;
    Item v = m_fields[static_cast<size_t>(i)].evaluate(*this, row);
    --m_depth;
    return v;
  }
  int64_t row_count() const override { return static_cast<int64_t>(m_rows.size()); }
  const Expression* row_computed(int i, int within) const override {
    if (!m_flat || m_depth + within > 32) return nullptr;
    return &m_fields[static_cast<size_t>(i)];
  }

 private:
  std::vector<std::array<Item, 3>> m_rows;
  std::vector<std::pair<std::string, std::string>> m_names;
  std::vector<Expression> m_fields;
  bool m_flat = true;
  mutable int m_depth = 0;
};

// A sum over a computed field of arithmetic is compiled once and run row by
// row: it gives what evaluating the field row by row gives, digit for digit
// and scale for scale, over nulls, zero divisors, texts, doubles and values
// of 28 digits whose running sum must round.
TEST(Expression, ASumOverACompiledFieldIsWhatRowByRowEvaluationGives) {
  const std::vector<std::pair<std::string, std::string>> fields = {
      {"amt", "a * b"},
      {"tax", "amt * c / (1 + c)"},  // a field within the field
      {"share", "(a * c) / (1 + c)"},
      {"ratio", "a / b"},
      {"mix", "a - b * c + 0.50 - 2"},
      {"deep", "tax + amt - share"},
      {"loop", "loop + a"},  // names itself: null past the cut-off
      {"cell", "b"},
      {"fx", "a * c / (1 + b)"},
  };
  const Item pools[][12] = {
      // a bill's amounts, quantities and rates
      {D("37.5"), D("0.17"), D("1254.6600"), D("1.13"), D("0.13"), D("12"), D("-3.25"), D("0.06"),
       D("100"), D("7.0001"), D("999999.9999"), D("0")},
      // nulls, zeros, whole numbers, texts and doubles among them
      {Item(), D("0"), D("0.000"), Item(static_cast<int64_t>(7)), Item(static_cast<int64_t>(-2)),
       Item("x"), Item(0.5), D("2.5"), D("-1"), D("0.17"), Item(), D("3")},
      // values of 28 digits: products beyond the bound, sums that round
      {D("9999999999999999999999999999"), D("1234567890123.456789012345678"),
       D("0.0000000000000000000000000001"), D("-999999999999999.9999999999999"),
       D("3.333333333333333333333333333"), D("0.17"), D("-0.17"), D("1"), D("2"),
       D("99999999999999.99"), Item(), D("0")},
  };
  std::mt19937 random(20260101);
  for (const auto& pool : pools) {
    std::vector<std::array<Item, 3>> rows(1500);
    for (auto& r : rows)
      for (Item& v : r) v = pool[random() % std::size(pool)];
    Table t(rows, fields);
    for (const auto& [name, text] : fields) {
      std::string err;
      auto sum = Expression::compile("sum(" + name + " for all)", t, &err);
      ASSERT_TRUE(sum) << name << ": " << err;
      t.set_flat(true);
      const Item flat = sum->evaluate(t, 1);
      t.set_flat(false);
      const Item general = sum->evaluate(t, 1);
      EXPECT_EQ(exactly(flat), exactly(general)) << name;
      if (flat.is_decimal() && general.is_decimal()) {
        EXPECT_TRUE(flat.dec().mantissa() == general.dec().mantissa()) << name;
      }
    }
    // An aggregate of the arithmetic itself, compiled without a field.
    auto inline_sum = Expression::compile("sum(a * c / (1 + b) for all)", t);
    auto field_sum = Expression::compile("sum(fx for all)", t);
    ASSERT_TRUE(inline_sum && field_sum);
    t.set_flat(false);
    EXPECT_EQ(exactly(inline_sum->evaluate(t, 1)), exactly(field_sum->evaluate(t, 1)));
  }
}

// Groups of 1 to 70 rows in turn: a sum over a group reads its own rows,
// a block of the group's size or several.
class GroupedTable : public Table {
 public:
  using Table::Table;
  int group_count() const override { return 1; }
  std::pair<int64_t, int64_t> group_range(int64_t row, int) const override {
    int64_t first = 1;
    for (int64_t size = 1;; size = size % 70 + 1) {
      if (row < first + size) return {first, std::min(first + size - 1, row_count())};
      first += size;
    }
  }
};

// A sum over a group of a compiled field is what row-by-row evaluation
// gives over the group's rows, whatever the group's size.
TEST(Expression, AGroupSumOverACompiledFieldIsWhatRowByRowEvaluationGives) {
  const Item pool[] = {D("37.5"),   D("0.17"), D("1254.66"), D("-3.25"), D("0.13"),
                       D("0.1700"), Item(),    D("0"),       Item("x"),  D("99999999999999.99")};
  std::mt19937 random(20261218);
  std::vector<std::array<Item, 3>> rows(1200);
  for (auto& r : rows)
    for (Item& v : r) v = pool[random() % std::size(pool)];
  GroupedTable t(rows, {{"share", "(a * c) / (1 + c)"}, {"mix", "a - b * c + 0.50"}});
  for (const char* text : {"sum(share for group 1)", "sum(mix for group 1)"}) {
    std::string err;
    auto sum = Expression::compile(text, t, &err);
    ASSERT_TRUE(sum) << text << ": " << err;
    for (int64_t r = 1; r <= t.row_count(); ++r) {
      t.set_flat(true);
      const Item flat = sum->evaluate(t, r);
      t.set_flat(false);
      ASSERT_EQ(exactly(flat), exactly(sum->evaluate(t, r))) << text << " at row " << r;
    }
  }
}

TEST(Expression, RefusesBadTextWithAMessage) {
  const char* bad[] = {"",
                       "c_bill_sum <> 0",
                       "c_num1 +",
                       "'open",
                       "sum(c_num1)",
                       "trim(c_name, 1)",
                       "nosuch(c_num1)",
                       "c_num1 = = 1",
                       "(c_num1",
                       "c_num1 # 2"};
  OneRow row = fixture();
  for (const char* text : bad) {
    std::string err;
    EXPECT_FALSE(Expression::compile(text, row, &err)) << text;
    EXPECT_FALSE(err.empty()) << text;
  }
}

TEST(Expression, NullIsNeverTrue) {
  OneRow row = fixture();
  auto e = Expression::compile("c_already_sum2 = c_already_sum2", row);
  ASSERT_TRUE(e);
  EXPECT_TRUE(e->evaluate(row, 1).is_null());
  EXPECT_FALSE(e->is_true(row, 1));
}

TEST(CellDecimal, ArithmeticIsExactAndRoundsHalfAwayFromZero) {
  EXPECT_EQ((D("0.1") + D("0.2")).to_string(), "0.3");
  EXPECT_EQ((D("1.15") * D("100")).to_string(), "115");
  EXPECT_EQ(CellDecimal::divide(D("2"), D("3"))->to_string(), "0.6666666666666666666666666667");
  EXPECT_EQ(CellDecimal::divide(D("-1"), D("8"))->rounded(2).to_string(), "-0.13");
  EXPECT_FALSE(CellDecimal::divide(D("1"), D("0")));
  // Beyond 28 integer digits there is no result.
  CellDecimal big = D("9999999999999999999999999999");
  EXPECT_FALSE(CellDecimal::checked_add(big, D("1")));
  EXPECT_FALSE(CellDecimal::checked_mul(big, big));
  EXPECT_FALSE(CellDecimal::divide(big, D("0.001")));
  EXPECT_EQ(CellDecimal::checked_mul(D("12345678901234.5678"), D("1000"))->to_string(),
            "12345678901234567.8");
  EXPECT_EQ(D("2.5").rounded(0).to_string(), "3");
  EXPECT_EQ(D("-2.5").rounded(0).to_string(), "-3");
  EXPECT_EQ(D("8.71605").rounded(2).to_fixed(2), "8.72");
  EXPECT_EQ(D("1e3").to_string(), "1000");
  EXPECT_EQ(D("  12.3400 ").to_string(), "12.34");
  EXPECT_EQ(D("-1.9").to_int(), -1);
  EXPECT_EQ(CellDecimal::from_double(0.15 * 200)->to_string(), "30");
  EXPECT_EQ(CellDecimal::from_double(0.3 - 0.1)->to_string(), "0.2");
  EXPECT_FALSE(CellDecimal::parse("1.2.3"));
  EXPECT_FALSE(CellDecimal::parse("abc"));
  EXPECT_FALSE(CellDecimal::parse(""));
  EXPECT_TRUE(D("1.50") == D("1.5"));
  EXPECT_TRUE(D("-0.01") < D("0"));
}

// A double becomes the decimal its 15-significant-digit text gives, with or
// without the shortcut for doubles of few places: halves, ties, negatives,
// values just off a short decimal, and a sweep of amounts.
TEST(CellDecimal, FromDoubleIsWhatItsFifteenDigitTextGives) {
  auto by_text = [](double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.14e", v);
    return CellDecimal::parse(buf);
  };
  std::vector<double> values = {0.0,
                                -0.0,
                                0.5,
                                -0.5,
                                1.5,
                                2.5,
                                -2.5,
                                0.125,
                                1.005,
                                -1.005,
                                0.1 + 0.2,
                                0.3 - 0.1,
                                1e-9,
                                123.45678901,
                                99999999999.9999,
                                -99999999999.9999,
                                4503599627370495.5,
                                1e13 + 0.5,
                                99999999999999.99,
                                1e14,
                                0.15 * 200,
                                1.0 / 3,
                                -2.0 / 3,
                                12345678.87654321};
  for (int i = -5000; i <= 5000; ++i) {
    values.push_back(i * 0.25);
    values.push_back(i / 100.0);
    values.push_back(i / 3.0);
    values.push_back(i * 1234.5678 + 0.005);
  }
  for (double v : values) {
    const std::optional<CellDecimal> got = CellDecimal::from_double(v);
    const std::optional<CellDecimal> want = by_text(v);
    ASSERT_TRUE(got && want) << v;
    ASSERT_EQ(got->to_string(), want->to_string()) << v;
  }
  EXPECT_EQ(CellDecimal::from_double(2.5)->to_string(), "2.5");
  EXPECT_EQ(CellDecimal::from_double(-1.005)->to_string(), "-1.005");
  EXPECT_EQ(CellDecimal::from_double(0.1 + 0.2)->to_string(), "0.3");
}

// A decimal becomes the double its text reads as, with or without the
// shortcut for small mantissas.
TEST(CellDecimal, ToDoubleIsTheDoubleItsTextReadsAs) {
  for (const char* text :
       {"0", "0.1", "-0.1", "0.3", "101.25", "1234.5678", "-99999.9999", "9007199254740991",
        "9007199254740993", "0.0000000000000000000001", "1.0000000000000000000000000001",
        "123456789012345678.9012", "-0.000000000000000000000000001", "4503599627370495.5",
        "9007199254740992", "-9007199254740992", "-9007199254740991", "18446744073709551617"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(D(text).to_double(), std::strtod(D(text).to_string().c_str(), nullptr));
  }
}

// A decimal crosses between cells and script values without text; it must
// arrive as its text would bring it: the same value, the same places.
TEST(CellDecimal, CrossesToScriptValuesAndBackAsItsTextWould) {
  auto places = [](const auto& d) { return d.to_string() + " @" + std::to_string(d.scale()); };
  for (const char* text : {"0", "0.00", "1.50", "-1.50", "123.4500", "0.0001", "-0.0000001", "100",
                           "1.5e3", "9999999999999999999999999999", "-9999999999999999999999999999",
                           "0.1234567890123456789012345678", "-12345678901234567890.12345678",
                           "99999999999999.99999999999999"}) {
    SCOPED_TRACE(text);
    const fin::host::Decimal script = *fin::host::Decimal::parse(text);
    const Item cell = from_value(Value(script));
    ASSERT_TRUE(cell.is_decimal());
    EXPECT_EQ(places(cell.dec()), places(*CellDecimal::parse(script.to_string())));
    const CellDecimal kept = *CellDecimal::parse(text);
    const Value back = to_value(Item(kept));
    EXPECT_EQ(places(back.as_decimal()), places(*fin::host::Decimal::parse(kept.to_string())));
  }
  // A product of more than 28 digits is rounded on the way, as its text is.
  const CellDecimal wide =
      *CellDecimal::parse("9999999999999.999999") * *CellDecimal::parse("1.0000000000001");
  EXPECT_EQ(places(to_value(Item(wide)).as_decimal()),
            places(*fin::host::Decimal::parse(wide.to_string())));
}

TEST(CellDateTime, ParsesTheDateForms) {
  struct Case {
    const char* text;
    const char* expected;  // "" when refused
  } cases[] = {
      {"2009-10-01", "2009-10-01 00:00:00"},
      {"2009/10/01 23:59", "2009-10-01 23:59:00"},
      {"2009-10-01 23:59:59.999", "2009-10-01 23:59:59"},
      {"2009-02-29", ""},
      {"2008-02-29", "2008-02-29 00:00:00"},
      {"2009-13-01", ""},
      {"01/10/2009", ""},
      {"", ""},
      // The fixed-width stored form: its fields checked as any other form's.
      {"2008-02-29 23:59:59", "2008-02-29 23:59:59"},
      {"2009-02-29 00:00:00", ""},
      {"2009-10-01 24:00:00", ""},
      {"2009-10-01 23:60:00", ""},
      {"2009-10-01 23:59:60", ""},
      {"2009-00-01 00:00:00", ""},
      {"2009-10-00", ""},
      {"2009-10-01T10:11:12", ""},
      {"2009-10-01 1:11:12", "2009-10-01 01:11:12"},
      {"2009-1a-01", ""},
      {" 2009-10-01", "2009-10-01 00:00:00"},
      {"0000-01-01 00:00:00", "0000-01-01 00:00:00"},
  };
  for (const Case& c : cases) {
    auto d = CellDateTime::parse(c.text);
    EXPECT_EQ(d ? d->to_string() : "", c.expected) << c.text;
  }
}

// The text of a date-time: four-digit year, two-digit fields, no fraction;
// a year outside 0..9999 keeps its digits and sign.
TEST(CellDateTime, TextHasFixedWidthFields) {
  struct Case {
    CellDateTime value;
    const char* expected;
  } cases[] = {
      {CellDateTime{2009, 10, 1, 0, 0, 0, 0}, "2009-10-01 00:00:00"},
      {CellDateTime{2027, 12, 31, 23, 59, 59, 999999}, "2027-12-31 23:59:59"},
      {CellDateTime{5, 1, 9, 7, 5, 3, 0}, "0005-01-09 07:05:03"},
      {CellDateTime{9999, 12, 31, 23, 59, 59, 0}, "9999-12-31 23:59:59"},
      {CellDateTime{0, 1, 1, 0, 0, 0, 0}, "0000-01-01 00:00:00"},
      {CellDateTime{10000, 1, 1, 0, 0, 0, 0}, "10000-01-01 00:00:00"},
      {CellDateTime{-1, 1, 1, 0, 0, 0, 0}, "-001-01-01 00:00:00"},
  };
  for (const Case& c : cases) {
    char buf[CellDateTime::kTextSize];
    EXPECT_EQ(c.value.to_chars(buf), c.expected);
    EXPECT_EQ(c.value.to_string(), c.expected);
  }
}

TEST(ColumnConversion, FollowsTheSetitemRules) {
  CellDateTime evening = *CellDateTime::parse("2009-10-01 18:30:00");
  struct Case {
    Item in;
    ColType type;
    int scale;
    const char* expected;  // "fail" when not convertible
  } cases[] = {
      {Item("2009-10-02"), ColType::Datetime, 0, "2009-10-02 00:00:00"},
      {Item(""), ColType::Datetime, 0, "null"},
      {Item("no date"), ColType::Datetime, 0, "null"},
      {Item(D("1.23456")), ColType::Decimal, 4, "1.2346"},
      {Item(D("-1.23455")), ColType::Decimal, 4, "-1.2346"},
      {Item(D("12.9")), ColType::Long, 0, "12"},
      {Item("9223372036854775807.9"), ColType::Long, 0, "9223372036854775807"},
      {Item("-9223372036854775808.9"), ColType::Long, 0, "-9223372036854775808"},
      {Item("9223372036854775808"), ColType::Long, 0, "fail"},
      {Item("99999999999999999999"), ColType::Long, 0, "fail"},
      {Item(D("-9223372036854775809")), ColType::Long, 0, "fail"},
      {Item("abc"), ColType::Decimal, 4, "fail"},
      {Item(""), ColType::Decimal, 4, "null"},
      {Item(0.15 * 200), ColType::Decimal, 4, "30"},
      {Item(D("5")), ColType::Char, 0, "5"},
  };
  for (const Case& c : cases) {
    auto v = convert_to_column(c.in, c.type, c.scale);
    EXPECT_EQ(v ? (v->is_null() ? "null" : *v->as_text()) : "fail", c.expected);
  }
  // A date typed into a datetime keeps the existing time of day.
  auto kept = convert_to_column(Item("2009-10-02"), ColType::Datetime, 0, &evening);
  EXPECT_EQ(kept->dt().to_string(), "2009-10-02 18:30:00");
  auto given = convert_to_column(Item("2009-10-02 23:59"), ColType::Datetime, 0, &evening);
  EXPECT_EQ(given->dt().to_string(), "2009-10-02 23:59:00");
}

TEST(CellText, KeepsShortTextInsideAndLongTextOnTheHeap) {
  std::string longer(40, 'x');
  longer += "已审核";
  for (const std::string& s : {std::string(), std::string("short"), std::string(21, 'x'),
                               std::string(22, 'y'), std::string(23, 'z'), longer}) {
    Item a(s);
    Item copy = a;
    Item moved = std::move(copy);
    Item assigned("other");
    assigned = moved;
    assigned = assigned;  // self-assignment keeps the text
    EXPECT_EQ(a.str(), s);
    EXPECT_EQ(moved.str(), s);
    EXPECT_EQ(assigned.str(), s);
    EXPECT_TRUE(a == assigned);
    // A copy keeps its text when the text it was copied from goes.
    Item source(s);
    Item kept = source;
    Item kept_by_assignment("other");
    kept_by_assignment = source;
    source = Item("gone");
    EXPECT_EQ(kept.str(), s);
    EXPECT_EQ(kept_by_assignment.str(), s);
  }
  EXPECT_EQ(sizeof(Item), 24u);
}

TEST(Text, CountsCodePage936BytesAndChecksUtf8) {
  EXPECT_EQ(cp936_length("abc"), 3u);
  EXPECT_EQ(cp936_length("已审核"), 6u);
  EXPECT_EQ(cp936_length("a√"), 3u);
  EXPECT_TRUE(is_valid_utf8("已审核 abc"));
  EXPECT_FALSE(is_valid_utf8("\xd2\xd1\xc9\xf3"));  // GBK bytes
  EXPECT_FALSE(is_valid_utf8("\xe5\xb7"));          // cut short
}

}  // namespace
}  // namespace fin::host::dw
