// The dialect translator. The text is cut into tokens (whitespace and
// comments kept, so untouched parts come out byte for byte), then rewritten
// by one recursive pass over token ranges: each parenthesised group and each
// function's arguments are rewritten on their own, so the forms nest
// (isnull(convert(dec, a / b), 10000)).
#include "finance/host/sql/dialect.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <mutex>
#include <set>

#include "finance/host/sql/host_functions.h"
#include "finance/host/value/ascii.h"
#include "finance/host/value/bounded_cache.h"

namespace fin::host::sql {
namespace {

enum class T { space, word, number, squote, dquote, bracket, param, op };

struct Tok {
  T kind;
  std::string_view text;  // a part of the statement's text
};

// The C library's classes of the "C" locale, without a call per byte.
bool is_digit(unsigned char c) { return c >= '0' && c <= '9'; }
bool is_blank(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool word_char(unsigned char c) {
  return is_digit(c) || ((c | 0x20) >= 'a' && (c | 0x20) <= 'z') || c == '_' || c == '$' ||
         c == '#' || c >= 0x80;
}

// Returns false (with a message) on an unterminated literal.
bool tokenize(std::string_view s, std::vector<Tok>& out, std::string& error) {
  out.reserve(s.size() / 2);
  std::size_t i = 0;
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    std::size_t start = i;
    if (is_blank(c)) {
      while (i < s.size() && is_blank(static_cast<unsigned char>(s[i]))) ++i;
      out.push_back({T::space, s.substr(start, i - start)});
    } else if (c == '-' && i + 1 < s.size() && s[i + 1] == '-') {
      while (i < s.size() && s[i] != '\n') ++i;
      out.push_back({T::space, s.substr(start, i - start)});
    } else if (c == '/' && i + 1 < s.size() && s[i + 1] == '*') {
      std::size_t end = s.find("*/", i + 2);
      if (end == std::string_view::npos) {
        error = "unterminated comment";
        return false;
      }
      i = end + 2;
      out.push_back({T::space, s.substr(start, i - start)});
    } else if (c == '\'' || c == '"' || c == '[') {
      char close = c == '[' ? ']' : static_cast<char>(c);
      ++i;
      while (true) {
        if (i >= s.size()) {
          error = "unterminated literal or name";
          return false;
        }
        if (s[i] == close) {
          if (i + 1 < s.size() && s[i + 1] == close) {
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        ++i;
      }
      T kind = c == '\'' ? T::squote : c == '"' ? T::dquote : T::bracket;
      out.push_back({kind, s.substr(start, i - start)});
    } else if (is_digit(c) ||
               (c == '.' && i + 1 < s.size() && is_digit(static_cast<unsigned char>(s[i + 1])))) {
      while (i < s.size() && (is_digit(static_cast<unsigned char>(s[i])) || s[i] == '.')) ++i;
      if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
        if (j < s.size() && is_digit(static_cast<unsigned char>(s[j]))) {
          i = j;
          while (i < s.size() && is_digit(static_cast<unsigned char>(s[i]))) ++i;
        }
      }
      out.push_back({T::number, s.substr(start, i - start)});
    } else if ((c == ':' || c == '@') && i + 1 < s.size() &&
               word_char(static_cast<unsigned char>(s[i + 1]))) {
      ++i;
      while (i < s.size() && word_char(static_cast<unsigned char>(s[i]))) ++i;
      out.push_back({T::param, s.substr(start, i - start)});
    } else if (c == '?') {
      ++i;
      while (i < s.size() && is_digit(static_cast<unsigned char>(s[i]))) ++i;
      out.push_back({T::param, s.substr(start, i - start)});
    } else if (word_char(c)) {
      while (i < s.size() && word_char(static_cast<unsigned char>(s[i]))) ++i;
      out.push_back({T::word, s.substr(start, i - start)});
    } else {
      static const char* kTwo[] = {"<=", ">=", "<>", "!=", "==", "||", "!<", "!>"};
      std::string_view two = s.substr(i, 2);
      bool is_two =
          std::any_of(std::begin(kTwo), std::end(kTwo), [&](const char* t) { return two == t; });
      i += is_two ? 2 : 1;
      out.push_back({T::op, s.substr(start, i - start)});
    }
  }
  return true;
}

bool is_cmp(const Tok& t) {
  if (t.kind != T::op) return false;
  static constexpr std::string_view kOps[] = {"=", "==", "<>", "!=", "<",
                                              ">", "<=", ">=", "!<", "!>"};
  return std::find(std::begin(kOps), std::end(kOps), t.text) != std::end(kOps);
}

enum class Kind { unknown, text, number, datetime };

std::string sq_body(const Tok& t) {
  // Body of a quoted token with its doubled closing quote undone.
  std::string_view body = t.text.substr(1, t.text.size() - 2);
  std::string q(1, t.text[0]);
  std::string out;
  for (std::size_t i = 0; i < body.size(); ++i) {
    out += body[i];
    if (body[i] == q[0] && i + 1 < body.size() && body[i + 1] == q[0]) ++i;
  }
  return out;
}

std::string as_single_quoted(std::string_view body) {
  std::string out = "'";
  for (char c : body) {
    out += c;
    if (c == '\'') out += '\'';
  }
  return out + "'";
}

bool is_string(const Tok& t) { return t.kind == T::squote || t.kind == T::dquote; }

// A date or datetime literal: digits in the first four places and a valid
// date to the host's reading.
bool is_date_text(const std::string& s) {
  return s.size() >= 8 && std::isdigit(static_cast<unsigned char>(s[0])) &&
         detail::canonical_datetime(s).has_value();
}

// Whether a literal compared with a datetime goes through dt(): a date text
// not written in the canonical form. A text of the canonical form's shape
// ("yyyy-mm-dd hh:mm:ss", digits where it has digits) never does: it is its
// own canonical form, or no date at all.
bool needs_dt(const std::string& body) {
  constexpr std::string_view kShape = "0000-00-00 00:00:00";
  bool shaped = body.size() == kShape.size();
  for (std::size_t i = 0; shaped && i < kShape.size(); ++i)
    shaped =
        kShape[i] == '0' ? is_digit(static_cast<unsigned char>(body[i])) : body[i] == kShape[i];
  return !shaped && is_date_text(body) && *detail::canonical_datetime(body) != body;
}

class Translator {
 public:
  Translator(std::vector<Tok> toks, const SchemaRegistry& reg) : m_t(std::move(toks)), m_reg(reg) {
    for (const Tok& t : m_t)
      if (t.kind == T::word)
        if (const TableDef* td = m_reg.find(t.text)) m_tables.push_back(td);
  }

  bool failed() const { return !m_error.empty(); }
  const std::string& error() const { return m_error; }
  // The single-quoted literals that become dt(…) when their text is a date
  // not in the canonical form, whatever their text was in this statement.
  const std::set<std::size_t>& dated() const { return m_dated; }

  std::string run() {
    std::size_t e = m_t.size();
    // Keep a trailing ';' (and blanks) outside, so LIMIT goes before it.
    std::string tail;
    while (e > 0 &&
           (m_t[e - 1].kind == T::space || (m_t[e - 1].kind == T::op && m_t[e - 1].text == ";"))) {
      tail.insert(0, m_t[e - 1].text);
      --e;
    }
    mark_left_operands(e);
    return rewrite(0, e) + tail;
  }

 private:
  std::size_t next_sig(std::size_t i, std::size_t e) const {
    for (++i; i < e; ++i)
      if (m_t[i].kind != T::space) return i;
    return e;
  }
  std::size_t prev_sig(std::size_t i, std::size_t b) const {
    while (i > b) {
      --i;
      if (m_t[i].kind != T::space) return i;
    }
    return SIZE_MAX;
  }
  bool is_op(std::size_t i, std::size_t e, std::string_view op) const {
    return i < e && m_t[i].kind == T::op && m_t[i].text == op;
  }
  bool is_word(std::size_t i, std::size_t e, std::string_view w) const {
    return i < e && m_t[i].kind == T::word && lower_ascii(m_t[i].text) == w;
  }
  // Index of the ')' matching the '(' at `open`, or `e` when unbalanced.
  std::size_t match(std::size_t open, std::size_t e) const {
    int depth = 0;
    for (std::size_t i = open; i < e; ++i) {
      if (m_t[i].kind != T::op) continue;
      if (m_t[i].text == "(") ++depth;
      if (m_t[i].text == ")" && --depth == 0) return i;
    }
    return e;
  }
  // Ranges of [b, e) split at commas outside parentheses.
  std::vector<std::pair<std::size_t, std::size_t>> split_commas(std::size_t b,
                                                                std::size_t e) const {
    std::vector<std::pair<std::size_t, std::size_t>> parts;
    int depth = 0;
    std::size_t start = b;
    for (std::size_t i = b; i < e; ++i) {
      if (m_t[i].kind != T::op) continue;
      if (m_t[i].text == "(") ++depth;
      if (m_t[i].text == ")") --depth;
      if (m_t[i].text == "," && depth == 0) {
        parts.emplace_back(start, i);
        start = i + 1;
      }
    }
    parts.emplace_back(start, e);
    return parts;
  }
  std::string trimmed(std::size_t b, std::size_t e) {
    while (b < e && m_t[b].kind == T::space) ++b;
    while (e > b && m_t[e - 1].kind == T::space) --e;
    return rewrite(b, e);
  }
  std::string raw(std::size_t b, std::size_t e) const {
    std::string s;
    for (std::size_t i = b; i < e; ++i) s += m_t[i].text;
    return s;
  }
  void fail(std::string msg) {
    if (m_error.empty()) m_error = std::move(msg);
  }

  Kind column_kind(const std::string& name) const {
    auto kind_of = [](const ColumnDef& c) {
      return c.is_text() ? Kind::text : c.is_datetime() ? Kind::datetime : Kind::number;
    };
    const std::vector<TableDef>& tables = m_reg.tables();
    const auto places = m_reg.places_of(name);
    // The statement's own tables decide; failing them, every table must agree.
    auto agree = [&](bool statement_tables_only) {
      Kind k = Kind::unknown;
      bool found = false;
      for (const auto& [t, c] : places) {
        if (statement_tables_only &&
            std::find(m_tables.begin(), m_tables.end(), &tables[t]) == m_tables.end())
          continue;
        Kind ck = kind_of(tables[t].columns[c]);
        if (found && ck != k) return std::make_pair(true, Kind::unknown);
        k = ck;
        found = true;
      }
      return std::make_pair(found, k);
    };
    auto [found, k] = agree(true);
    if (found) return k;
    return agree(false).second;
  }

  // A column reference starting at i: `col` or `qualifier.col`. Returns the
  // index past it and the column's name; 0 when not a column reference.
  std::size_t column_ref(std::size_t i, std::size_t e, std::string& name) const {
    if (m_t[i].kind != T::word) return 0;
    if (i > 0 && m_t[i - 1].kind == T::op && m_t[i - 1].text == ".") return 0;
    std::size_t end = i + 1;
    name = m_t[i].text;
    if (end + 1 < e && is_op(end, e, ".") && m_t[end + 1].kind == T::word) {
      name = m_t[end + 1].text;
      end += 2;
    }
    std::size_t n = next_sig(end - 1, e);
    if (is_op(n, e, "(") || is_op(n, e, ".")) return 0;
    return end;
  }

  std::string rewrite(std::size_t b, std::size_t e) {
    std::string out;
    std::string limit;
    for (std::size_t i = b; i < e && !failed(); ++i) {
      const Tok& t = m_t[i];
      if (t.kind == T::dquote) {
        out += dt_wrap(i, as_single_quoted(sq_body(t)));
        continue;
      }
      if (t.kind == T::squote || t.kind == T::param) {
        out += dt_wrap(i, t.text);
        continue;
      }
      if (t.kind == T::op) {
        if (t.text == "(") {
          std::size_t close = match(i, e);
          if (close == e) {
            fail("unbalanced parentheses");
            break;
          }
          out += "(" + rewrite(i + 1, close) + ")";
          i = close;
          continue;
        }
        if (t.text == "+") check_plus(i, b, e);
        out += t.text;
        continue;
      }
      if (t.kind != T::word) {
        out += t.text;
        continue;
      }
      std::string w = lower_ascii(t.text);
      std::size_t n = next_sig(i, e);
      if (w == "select") {
        i = select_clause(i, e, out, limit);
        continue;
      }
      if (is_op(n, e, "(")) {
        std::size_t close = match(n, e);
        if (close == e) {
          fail("unbalanced parentheses");
          break;
        }
        if (std::string f = function_call(w, i, n, close, e); !f.empty() || failed()) {
          out += f;
          i = close;
          continue;
        }
        out += t.text;
        continue;
      }
      std::string col;
      if (std::size_t end = column_ref(i, e, col)) {
        out += column(i, end, e, b, col);
        i = end - 1;
        continue;
      }
      out += t.text;
    }
    if (!limit.empty()) {
      while (!out.empty() && std::isspace(static_cast<unsigned char>(out.back()))) out.pop_back();
      out += " LIMIT " + limit;
    }
    return out;
  }

  // SELECT [DISTINCT|ALL] [TOP n] list: `top n` moves to a LIMIT at the end
  // of the range; `'alias' = expr` items become `expr AS [alias]`.
  std::size_t select_clause(std::size_t i, std::size_t e, std::string& out, std::string& limit) {
    out += m_t[i].text;
    std::size_t j = i + 1;
    std::size_t n = next_sig(i, e);
    if (is_word(n, e, "distinct") || is_word(n, e, "all")) {
      out += raw(j, n + 1);
      j = n + 1;
      n = next_sig(n, e);
    }
    if (is_word(n, e, "top")) {
      std::size_t num = next_sig(n, e);
      if (num >= e || m_t[num].kind != T::number) {
        fail("select top needs a number");
        return e;
      }
      limit = m_t[num].text;
      out += raw(j, n);  // the blanks before TOP stay, those after its number go
      j = num + 1;
      while (j < e && m_t[j].kind == T::space) ++j;
    }
    // The list runs to FROM (outside parentheses) or the end of the range.
    std::size_t end = j;
    int depth = 0;
    for (; end < e; ++end) {
      const Tok& t = m_t[end];
      if (t.kind == T::op && t.text == "(") ++depth;
      if (t.kind == T::op && t.text == ")") --depth;
      if (depth == 0 && t.kind == T::word) {
        std::string w = lower_ascii(t.text);
        if (w == "from" || w == "into" || w == "union" || w == "where" || w == "order" ||
            w == "group")
          break;
      }
    }
    auto items = split_commas(j, end);
    for (std::size_t k = 0; k < items.size() && !failed(); ++k) {
      auto [ib, ie] = items[k];
      if (k > 0) out += ",";
      std::size_t first = ib;
      while (first < ie && m_t[first].kind == T::space) ++first;
      std::size_t eq = next_sig(first, ie);
      if (first < ie && is_string(m_t[first]) && is_op(eq, ie, "=")) {
        std::size_t last = ie;
        while (last > eq && m_t[last - 1].kind == T::space) --last;
        std::string alias = sq_body(m_t[first]);
        std::string quoted;
        for (char c : alias) quoted += c == ']' ? std::string("]]") : std::string(1, c);
        out += raw(ib, first) + trimmed(eq + 1, last) + " AS [" + quoted + "]" + raw(last, ie);
      } else {
        out += rewrite(ib, ie);
      }
    }
    // Continue after the list; the caller's loop adds 1.
    if (end > j || items.size() > 1) return end - 1;
    return j - 1;
  }

  std::string function_call(const std::string& w, std::size_t name, std::size_t open,
                            std::size_t close, std::size_t e) {
    std::string lead = raw(name + 1, open);  // blanks between name and '('
    if (w == "getdate") {
      if (next_sig(open, close) != close) fail("getdate() takes no arguments");
      return "host_now()";
    }
    if (w == "isnull" || w == "substring") {
      std::string args;
      auto parts = split_commas(open + 1, close);
      for (std::size_t k = 0; k < parts.size(); ++k) {
        if (k > 0) args += ",";
        args += rewrite(parts[k].first, parts[k].second);
      }
      return (w == "isnull" ? "ifnull" : "substr") + lead + "(" + args + ")";
    }
    if (w == "len") {
      auto parts = split_commas(open + 1, close);
      if (parts.size() != 1) fail("len() takes one argument");
      return "length(rtrim(" + trimmed(open + 1, close) + ", ' '))";
    }
    if (w == "convert") return convert(name, open, close, e);
    return {};
  }

  std::string convert(std::size_t name, std::size_t open, std::size_t close, std::size_t e) {
    auto parts = split_commas(open + 1, close);
    if (parts.size() < 2 || parts.size() > 3) {
      fail("convert() takes two or three arguments");
      return {};
    }
    std::string type;
    for (std::size_t k = parts[0].first; k < parts[0].second; ++k)
      if (m_t[k].kind != T::space) type += lower_ascii(m_t[k].text);
    std::string base = type.substr(0, type.find('('));
    std::string style = parts.size() == 3 ? lower_ascii(raw(parts[2].first, parts[2].second)) : "";
    style.erase(std::remove_if(style.begin(), style.end(),
                               [](char c) { return std::isspace(static_cast<unsigned char>(c)); }),
                style.end());
    if (base == "dec" || base == "decimal" || base == "numeric") {
      std::size_t comma = type.find(',');
      if (comma != std::string::npos && type.substr(comma) != ",0)") {
        fail("convert to " + type + " is not supported");
        return {};
      }
      return divide_round(parts[1].first, parts[1].second);
    }
    if (base == "char" || base == "varchar" || base == "nchar" || base == "nvarchar") {
      std::string x = trimmed(parts[1].first, parts[1].second);
      if (style.empty()) return "CAST(" + x + " AS TEXT)";
      if (style != "112") {
        fail("convert with style " + style + " is not supported");
        return {};
      }
      std::string text = "strftime('%Y%m%d', " + x + ")";
      // The dialect compares the text with an unquoted number as a number.
      std::size_t after = next_sig(close, e);
      std::size_t before = prev_sig(name, 0);
      bool numeric =
          (after < e && is_cmp(m_t[after]) && next_sig(after, e) < e &&
           m_t[next_sig(after, e)].kind == T::number) ||
          (before != SIZE_MAX && is_cmp(m_t[before]) && prev_sig(before, 0) != SIZE_MAX &&
           m_t[prev_sig(before, 0)].kind == T::number);
      return numeric ? "CAST(" + text + " AS INTEGER)" : text;
    }
    fail("convert to " + type + " is not supported");
    return {};
  }

  // convert(dec, A / B) → host_div_round0(A, B); any other expression X →
  // host_div_round0(X, 1).
  std::string divide_round(std::size_t b, std::size_t e) {
    int depth = 0;
    std::size_t slash = e;
    bool simple = true;
    for (std::size_t i = b; i < e; ++i) {
      const Tok& t = m_t[i];
      if (t.kind != T::op) {
        if (depth == 0 && t.kind == T::word) {
          std::string w = lower_ascii(t.text);
          if (w == "and" || w == "or" || w == "not" || w == "case") simple = false;
        }
        continue;
      }
      if (t.text == "(")
        ++depth;
      else if (t.text == ")")
        --depth;
      else if (depth == 0) {
        if (t.text == "/")
          slash = i;
        else if (t.text == "*" && slash != e)
          simple = false;
        else if (t.text != "*" && t.text != "." && !(t.text == "-" && prev_sig(i, b) == SIZE_MAX))
          simple = false;
      }
    }
    if (simple && slash != e)
      return "host_div_round0(" + trimmed(b, slash) + ", " + trimmed(slash + 1, e) + ")";
    return "host_div_round0(" + trimmed(b, e) + ", 1)";
  }

  // A column reference: a text column compared with an unquoted number goes
  // through host_num(); a datetime column compared with a text or parameter
  // has that operand wrapped in dt() (marked here, written by dt_wrap).
  std::string column(std::size_t i, std::size_t end, std::size_t e, std::size_t b,
                     const std::string& name) {
    std::string text = raw(i, end);
    Kind k = column_kind(name);
    std::size_t op = next_sig(end - 1, e);
    std::size_t val = op < e ? next_sig(op, e) : e;
    bool op_cmp = op < e && is_cmp(m_t[op]);
    if (k == Kind::text) {
      auto is_num = [&](std::size_t v, std::size_t lim) {
        if (v >= lim) return false;
        if (m_t[v].kind == T::number) return true;
        return m_t[v].kind == T::op && (m_t[v].text == "-" || m_t[v].text == "+") &&
               next_sig(v, lim) < lim && m_t[next_sig(v, lim)].kind == T::number;
      };
      bool right = op_cmp && is_num(val, e);
      std::size_t pop = prev_sig(i, b);
      bool left = false;
      if (pop != SIZE_MAX && is_cmp(m_t[pop])) {
        std::size_t pv = prev_sig(pop, b);
        left = pv != SIZE_MAX && m_t[pv].kind == T::number;
      }
      if (right || left) return "host_num(" + text + ")";
    }
    if (k == Kind::datetime) {
      if (op_cmp) mark_dt(val, e);
      if (is_word(op, e, "between")) {
        mark_dt(val, e);
        std::size_t a = val < e ? next_sig(val, e) : e;
        if (is_word(a, e, "and")) mark_dt(next_sig(a, e), e);
      }
    }
    if (k == Kind::text && (is_op(op, e, "+") || is_plus_before(i, b)))
      fail("string concatenation with + is not supported; use ||");
    return text;
  }

  bool is_plus_before(std::size_t i, std::size_t b) const {
    std::size_t p = prev_sig(i, b);
    return p != SIZE_MAX && m_t[p].kind == T::op && m_t[p].text == "+";
  }

  // `'2009-09-30' <= c_operation_date`: the operand before the operator is
  // emitted before the column is seen, so those are marked up front.
  void mark_left_operands(std::size_t e) {
    for (std::size_t i = 0; i < e; ++i) {
      std::string name;
      if (!column_ref(i, e, name) || column_kind(name) != Kind::datetime) continue;
      std::size_t op = prev_sig(i, 0);
      if (op == SIZE_MAX || !is_cmp(m_t[op])) continue;
      std::size_t v = prev_sig(op, 0);
      if (v != SIZE_MAX) mark_dt(v, e);
    }
  }

  void mark_dt(std::size_t v, std::size_t e) {
    if (v >= e) return;
    const Tok& t = m_t[v];
    if (t.kind == T::param) m_dt.insert(v);
    if (t.kind == T::squote) m_dated.insert(v);
    if (is_string(t)) {
      if (needs_dt(sq_body(t))) m_dt.insert(v);
    }
  }

  std::string dt_wrap(std::size_t i, std::string_view text) const {
    std::string out;
    if (m_dt.count(i)) return out.append("dt(").append(text).append(")");
    return out.assign(text);
  }

  void check_plus(std::size_t i, std::size_t b, std::size_t e) {
    std::size_t p = prev_sig(i, b);
    std::size_t n = next_sig(i, e);
    if ((p != SIZE_MAX && is_string(m_t[p])) || (n < e && is_string(m_t[n])))
      fail("string concatenation with + is not supported; use ||");
  }

  std::vector<Tok> m_t;
  const SchemaRegistry& m_reg;
  std::vector<const TableDef*> m_tables;
  std::set<std::size_t> m_dt;
  std::set<std::size_t> m_dated;
  std::string m_error;
};

Translation translate_tokens(std::vector<Tok> toks, const SchemaRegistry& registry) {
  Translator tr(std::move(toks), registry);
  std::string out = tr.run();
  if (tr.failed()) return {false, {}, tr.error()};
  return {true, std::move(out), {}};
}

// ---------------------------------------------------------------- shapes
//
// Statements built as text (approvals above all) differ from one another in
// their single-quoted literals only: the bill number, the operator, the
// time. The translation of a text depends on its literals only where one
// becomes dt(…) (a date not in the canonical form, in a place the
// translator marks) and where one names a select item; everything else
// comes from the other tokens and the schema. So a statement is translated
// once per shape, the text with each literal k replaced by a mark
// '\x01k\x02', and the shape's translation is cut at the marks; a text of a
// known shape is its shape's translation with its own literals put back.
// A shape whose translation does not carry each mark once, as a literal of
// its own, is not kept, nor is a text that holds the mark bytes itself.

constexpr char kMarkOpen = '\x01';
constexpr char kMarkClose = '\x02';

struct Shape {
  std::vector<std::string> pieces;   // the text around the literals: slots + 1
  std::vector<std::uint32_t> slots;  // which literal goes after each piece
  std::vector<bool> dated;           // by literal: may become dt(…)
  // No pieces: the shape could not be cut (or not be translated), and each
  // text of it is translated as it stands.
  bool as_they_stand() const { return pieces.empty(); }
};

// Its shape's text; `literals` gets the indexes of the literal tokens.
std::string shape_text(const std::vector<Tok>& toks, std::vector<std::size_t>& literals) {
  std::string shape;
  for (std::size_t i = 0; i < toks.size(); ++i) {
    if (toks[i].kind != T::squote) {
      shape += toks[i].text;
      continue;
    }
    shape += '\'';
    shape += kMarkOpen;
    shape += std::to_string(literals.size());
    shape += kMarkClose;
    shape += '\'';
    literals.push_back(i);
  }
  return shape;
}

// The shape's translation cut at its marks; null when it cannot be.
std::shared_ptr<const Shape> cut_at_marks(const std::string& out, std::size_t literals,
                                          std::vector<bool> dated) {
  auto shape = std::make_shared<Shape>();
  std::vector<bool> seen(literals, false);
  std::string piece;
  for (std::size_t i = 0; i < out.size();) {
    if (out[i] == kMarkClose) return nullptr;
    if (out[i] != kMarkOpen) {
      piece += out[i++];
      continue;
    }
    // '\x01k\x02': the quote before is already in the piece.
    if (piece.empty() || piece.back() != '\'') return nullptr;
    std::size_t j = i + 1;
    std::size_t k = 0;
    while (j < out.size() && std::isdigit(static_cast<unsigned char>(out[j])) && k <= literals)
      k = k * 10 + static_cast<std::size_t>(out[j++] - '0');
    if (j == i + 1 || k >= literals || seen[k]) return nullptr;
    if (j + 1 >= out.size() || out[j] != kMarkClose || out[j + 1] != '\'') return nullptr;
    seen[k] = true;
    piece.pop_back();
    shape->pieces.push_back(std::move(piece));
    piece.clear();
    shape->slots.push_back(static_cast<std::uint32_t>(k));
    i = j + 2;
  }
  if (shape->slots.size() != literals) return nullptr;
  shape->pieces.push_back(std::move(piece));
  shape->dated = std::move(dated);
  return shape;
}

std::string fill(const Shape& shape, const std::vector<Tok>& toks,
                 const std::vector<std::size_t>& literals) {
  std::size_t size = 0;
  for (const std::string& p : shape.pieces) size += p.size();
  for (std::size_t i : literals) size += toks[i].text.size() + 4;
  std::string out;
  out.reserve(size);
  for (std::size_t s = 0; s < shape.slots.size(); ++s) {
    out += shape.pieces[s];
    const std::uint32_t k = shape.slots[s];
    const Tok& literal = toks[literals[k]];
    const bool wrap = shape.dated[k] && needs_dt(sq_body(literal));
    if (wrap) out += "dt(";
    out += literal.text;
    if (wrap) out += ")";
  }
  out += shape.pieces.back();
  return out;
}

// The shape text `shape` translated and cut at its marks, a shape whose
// texts are translated as they stand where it cannot be: a text of that
// shape is then translated once, not its shape first each time.
std::shared_ptr<const Shape> make_shape(const std::string& shape,
                                        const std::vector<std::size_t>& literals,
                                        const SchemaRegistry& registry) {
  std::vector<Tok> toks;
  std::string error;
  if (!tokenize(shape, toks, error)) return std::make_shared<Shape>();
  Translator tr(std::move(toks), registry);
  const std::string out = tr.run();
  if (tr.failed()) return std::make_shared<Shape>();
  std::vector<bool> dated(literals.size(), false);
  for (std::size_t k = 0; k < literals.size(); ++k) dated[k] = tr.dated().count(literals[k]) > 0;
  std::shared_ptr<const Shape> cut = cut_at_marks(out, literals.size(), std::move(dated));
  return cut ? cut : std::make_shared<Shape>();
}

}  // namespace

// Shapes by their text. A statement text built with a new value each time
// in a place the translator does not see as a literal (a number, a name)
// makes a new shape each time, so the memory is bounded: it starts again
// when full.
struct TranslationMemory {
  static constexpr std::size_t kLimit = 512;
  std::mutex mutex;
  TextCache<std::shared_ptr<const Shape>> shapes{kLimit};

  std::shared_ptr<const Shape> find(const std::string& shape) {
    std::lock_guard<std::mutex> lock(mutex);
    auto* known = shapes.find(shape);
    return known == nullptr ? nullptr : *known;
  }
  void keep(std::string shape, std::shared_ptr<const Shape> known) {
    std::lock_guard<std::mutex> lock(mutex);
    if (shapes.find(shape) == nullptr) shapes.put(std::move(shape), std::move(known));
  }
};

std::shared_ptr<TranslationMemory> new_translation_memory() {
  return std::make_shared<TranslationMemory>();
}

Translation translate(std::string_view text, const SchemaRegistry& registry) {
  std::vector<Tok> toks;
  std::string error;
  if (!tokenize(text, toks, error)) return {false, {}, error};
  if (text.find(kMarkOpen) != std::string_view::npos ||
      text.find(kMarkClose) != std::string_view::npos)
    return translate_tokens(std::move(toks), registry);
  std::vector<std::size_t> literals;
  std::string shape = shape_text(toks, literals);
  TranslationMemory& memory = registry.translation_memory();
  std::shared_ptr<const Shape> known = memory.find(shape);
  if (!known) {
    known = make_shape(shape, literals, registry);
    memory.keep(std::move(shape), known);
  }
  if (known->as_they_stand()) return translate_tokens(std::move(toks), registry);
  return {true, fill(*known, toks, literals), {}};
}

std::string like_escape(std::string_view value) {
  std::string out;
  out.reserve(value.size());
  for (char c : value) {
    if (c == '%' || c == '_' || c == '\\') out += '\\';
    out += c;
  }
  return out;
}

std::string quote_literal_body(std::string_view value) {
  std::string out;
  for (char c : value) {
    out += c;
    if (c == '\'') out += '\'';
  }
  return out;
}

}  // namespace fin::host::sql
