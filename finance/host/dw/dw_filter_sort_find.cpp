// The DataWindow's filter, sort and find, with the memos that let a script
// repeating a search text skip its parse (DataWindow::Memos).
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "finance/host/dw/datawindow.h"
#include "finance/host/dw/dw_internal.h"

namespace fin::host::dw {

// ------------------------------------------------------------ filter, sort, find

int DataWindow::setfilter(std::string_view text) {
  if (text.find_first_not_of(' ') == std::string_view::npos) {
    m_filter.reset();
    m_filter_test.reset();
    m_filter_text.clear();
    return 1;
  }
  auto e = compile(text, nullptr);
  if (!e) return -1;
  m_filter_test = e->cell_test();
  m_filter = std::move(e);
  m_filter_text = std::string(text);
  return 1;
}

namespace {
// Whether the rows `ids` stand in the order they were made.
bool in_made_order(const RowTable& rows, const std::vector<uint32_t>& ids) {
  for (size_t i = 0; i + 1 < ids.size(); ++i)
    if (rows[ids[i]].seq() >= rows[ids[i + 1]].seq()) return false;
  return true;
}
}  // namespace

int DataWindow::filter() {
  ChangeCheck check(*this);
  if (!m_layout) return -1;
  // A test every row passes, as the column's cached zero count tells (a
  // bill's lines against a zero amount, all paid), leaves the buffers as
  // they are when the rows are in their original order: only that order is
  // read, not a cell of each row, and no cached figure is invalidated.
  if (m_filter_test && m_store->view(Buffer::Filter).empty() &&
      m_store->passes_whole(*m_filter_test)) {
    if (!m_store->primary_in_order() &&
        in_made_order(m_store->rows(), m_store->view(Buffer::Primary)))
      m_store->know_primary_in_order();
    if (m_store->primary_in_order()) {
      clamp_current_row();
      return 1;
    }
  }
  auto& p = m_store->buf(Buffer::Primary);
  auto& f = m_store->buf(Buffer::Filter);
  const auto& rows = m_store->rows();
  auto by_seq = [&rows](uint32_t a, uint32_t b) { return rows[a].seq() < rows[b].seq(); };
  // With no row filtered out and a filter that tests one cell (or none), the
  // primary buffer is filtered where it stands, its order checked on the
  // way: no copy of the buffer. Out of order, it is put back whole and
  // ordered below.
  if (f.empty() && (!m_filter || m_filter_test)) {
    bool ordered = true;
    if (!m_filter) {
      ordered = in_made_order(rows, p);
    } else {
      const auto c = static_cast<size_t>(m_filter_test->column());
      uint64_t last = 0;
      size_t kept = 0;
      // The buffer is rewritten behind `i` only: the ids ahead stay.
      for (size_t i = 0; i < p.size(); ++i) {
        const uint32_t id = p[i];
        const StoredRow& r = rows[id];
        ordered = ordered && r.seq() > last;
        last = r.seq();
        if (m_filter_test->holds(r.cells()[c].get()))
          p[kept++] = id;
        else
          f.push_back(id);
      }
      p.resize(kept);
      if (!ordered) {
        p.insert(p.end(), f.begin(), f.end());
        f.clear();
      }
    }
    if (ordered) {
      m_store->know_primary_in_order();
      clamp_current_row();
      return 1;
    }
  }
  std::vector<uint32_t> all(p.size() + f.size());
  std::copy(p.begin(), p.end(), all.begin());
  std::copy(f.begin(), f.end(), all.begin() + static_cast<std::ptrdiff_t>(p.size()));
  // Both buffers are usually in original order already: merge them then.
  if (in_made_order(rows, p) && in_made_order(rows, f))
    std::merge(p.begin(), p.end(), f.begin(), f.end(), all.begin(), by_seq);
  else
    std::sort(all.begin(), all.end(), by_seq);
  std::vector<uint32_t> pass, fail;
  if (!m_filter) {
    pass = std::move(all);
  } else if (m_filter_test) {
    pass.reserve(all.size());
    const auto c = static_cast<size_t>(m_filter_test->column());
    for (size_t i = 0; i < all.size(); ++i) {
      (m_filter_test->holds(rows[all[i]].cells()[c].get()) ? pass : fail).push_back(all[i]);
    }
  } else {
    pass.reserve(all.size());
    DwContext ctx(*this, all);
    for (size_t i = 0; i < all.size(); ++i)
      (m_filter->is_true(ctx, static_cast<int64_t>(i + 1)) ? pass : fail).push_back(all[i]);
  }
  p = std::move(pass);
  f = std::move(fail);
  m_store->know_primary_in_order();  // the rows that pass, in the order they were made
  clamp_current_row();
  return 1;
}

int DataWindow::setsort(std::string_view text) {
  std::vector<std::pair<int, bool>> keys;
  std::string t(text);
  size_t i = 0;
  while (i < t.size()) {
    size_t comma = t.find(',', i);
    std::string part = t.substr(i, comma == std::string::npos ? std::string::npos : comma - i);
    i = comma == std::string::npos ? t.size() : comma + 1;
    std::vector<std::string> words;
    size_t j = 0;
    while (j < part.size()) {
      while (j < part.size() && part[j] == ' ') ++j;
      size_t s = j;
      while (j < part.size() && part[j] != ' ') ++j;
      if (j > s) words.push_back(part.substr(s, j - s));
    }
    if (words.empty()) continue;
    if (words.size() > 2) return -1;
    int c = -1;
    if (words[0][0] == '#')
      c = std::atoi(words[0].c_str() + 1) - 1;
    else
      c = column_index(words[0]);
    if (c < 0 || !m_layout || c >= static_cast<int>(m_layout->columns.size())) return -1;
    bool asc = true;
    if (words.size() == 2) {
      if (iequals(words[1], "d"))
        asc = false;
      else if (!iequals(words[1], "a"))
        return -1;
    }
    keys.emplace_back(c, asc);
  }
  m_sort = std::move(keys);
  m_sort_text = t;
  return 1;
}

int DataWindow::sort() {
  ChangeCheck check(*this);
  if (!m_layout) return -1;
  if (m_sort.empty()) return 1;
  auto& p = m_store->buf(Buffer::Primary);
  // Each key column is copied into a typed array first, so that the
  // comparisons neither chase rows nor look at cell kinds.
  struct Key {
    ColType type;
    bool asc;
    std::vector<uint8_t> null;
    std::vector<std::string_view> text;  // into `texts`, never reallocated
    std::vector<Item> texts;
    std::vector<int64_t> lng;
    std::vector<CellDecimal> dec;
    std::vector<CellDateTime> dt;
  };
  const size_t n = p.size();
  std::vector<Key> keys;
  for (auto [c, asc] : m_sort) {
    Key k{m_layout->columns[static_cast<size_t>(c)].type,
          asc,
          std::vector<uint8_t>(n),
          {},
          {},
          {},
          {},
          {}};
    switch (k.type) {
      case ColType::Char:
        k.text.resize(n);
        k.texts.reserve(n);
        break;
      case ColType::Long:
        k.lng.resize(n);
        break;
      case ColType::Decimal:
        k.dec.resize(n);
        break;
      case ColType::Datetime:
      case ColType::Date:
        k.dt.resize(n);
        break;
    }
    for (size_t i = 0; i < n; ++i) {
      Item v = m_store->row(p[i]).cell(c);
      if (v.is_null()) {
        k.null[i] = 1;
      } else if (k.type == ColType::Char) {
        if (v.is_string()) k.text[i] = k.texts.emplace_back(std::move(v)).str();
      } else if (k.type == ColType::Long) {
        if (v.is_long()) k.lng[i] = v.lng();
      } else if (k.type == ColType::Decimal) {
        if (auto d = v.as_decimal()) k.dec[i] = *d;
      } else if (v.is_datetime()) {
        k.dt[i] = v.dt();
      }
    }
    keys.push_back(std::move(k));
  }
  auto cmp = [](const Key& k, uint32_t a, uint32_t b) {
    if (k.null[a] || k.null[b]) return static_cast<int>(k.null[b]) - k.null[a];  // nulls first
    switch (k.type) {
      case ColType::Char:
        return compare_text(k.text[a], k.text[b]);
      case ColType::Long:
        return k.lng[a] < k.lng[b] ? -1 : k.lng[a] > k.lng[b] ? 1 : 0;
      case ColType::Decimal: {
        auto o = k.dec[a] <=> k.dec[b];
        return o < 0 ? -1 : o > 0 ? 1 : 0;
      }
      case ColType::Datetime:
      case ColType::Date:
        return k.dt[a] < k.dt[b] ? -1 : k.dt[b] < k.dt[a] ? 1 : 0;
    }
    return 0;
  };
  std::vector<uint32_t> order(n);
  for (uint32_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
    for (const Key& k : keys) {
      int c = cmp(k, a, b);
      if (c != 0) return k.asc ? c < 0 : c > 0;
    }
    return false;
  });
  std::vector<uint32_t> sorted(p.size());
  for (size_t i = 0; i < order.size(); ++i) sorted[i] = p[order[i]];
  p = std::move(sorted);
  return 1;
}

const DataWindow::CachedExpression* DataWindow::cached(std::string_view text) const {
  if (const CachedExpression* c = m_memos.expressions.find(text)) return c;
  auto e = compile(text, nullptr);
  if (!e) return nullptr;
  CachedExpression c{*e, e->column_equals(), e->cell_test()};
  return &m_memos.expressions.put(std::string(text), std::move(c)).second;
}

std::optional<std::string_view> DataWindow::same_shape_key(std::string_view text) const {
  const size_t named = m_memos.equality_prefix.size();
  if (m_layout == nullptr || m_memos.equality_version != m_layout->version || named == 0 ||
      text.size() <= named || std::memcmp(text.data(), m_memos.equality_prefix.data(), named) != 0)
    return std::nullopt;
  // What plain_equality() reads after the opening quote: the key up to the
  // closing one, no escape in it, and blanks to the end. One pass: the key
  // is a code of a few characters.
  const char quote = m_memos.equality_prefix[named - 1];
  const char* const key = text.data() + named;
  const char* const end = text.data() + text.size();
  const char* close = key;
  for (; close != end && *close != quote; ++close)
    if (*close == '~') return std::nullopt;
  if (close == end) return std::nullopt;
  for (const char* c = close + 1; c != end; ++c)
    if (*c != ' ' && *c != '\t' && *c != '\r' && *c != '\n') return std::nullopt;
  return std::string_view(key, static_cast<size_t>(close - key));
}

std::optional<std::pair<int, Item>> DataWindow::plain_column_equality(std::string_view text) const {
  if (m_layout == nullptr) return std::nullopt;
  if (m_memos.last_equality_version == m_layout->version && text == m_memos.last_equality_text)
    return m_memos.last_equality;
  auto q = plain_equality(text);
  if (!q) return std::nullopt;
  // A column named in a plain equality is read like the compiled text's
  // column (columns before computed fields).
  const int column = column_index(q->first);
  if (q->second.is_string()) {
    // Name first: the first quote opens the key, and the name, the blanks
    // and "=" come before it.
    const size_t open = text.find_first_of("'\"");
    if (open != std::string_view::npos &&
        text.substr(0, open).find('=') != std::string_view::npos) {
      m_memos.equality_prefix.assign(text.substr(0, open + 1));
      m_memos.equality_column = column;
      m_memos.equality_version = m_layout->version;
    }
  }
  if (column < 0) return std::nullopt;
  m_memos.last_equality_version = m_layout->version;
  m_memos.last_equality_text.assign(text);
  m_memos.last_equality = {column, q->second};
  return std::make_pair(column, std::move(q->second));
}

template <class Key>
int64_t DataWindow::find_value(int column, const Key& key, int64_t start, int64_t end) const {
  // The same rows the evaluating loops of find() give, looked up by value.
  const int64_t n = rowcount();
  if (n == 0 || end < 1 || start < 1) return 0;
  if (end >= start) {
    if (start > n) return 0;
    return m_store->find_equal(column, key, start, std::min(end, n));
  }
  if (end > std::min(start, n)) return 0;
  return m_store->find_equal(column, key, std::min(start, n), end);
}

int64_t DataWindow::find(std::string_view expression, int64_t start, int64_t end) const {
  if (const std::optional<std::string_view> key = same_shape_key(expression);
      key && m_memos.equality_column >= 0)
    return find_value(m_memos.equality_column, *key, start, end);
  if (const auto q = plain_column_equality(expression))
    return find_value(q->first, q->second, start, end);
  const CachedExpression* c = cached(expression);
  if (!c) return -1;
  if (c->equals) return find_value(c->equals->first, c->equals->second, start, end);
  const Expression* e = &c->expression;
  int64_t n = rowcount();
  if (n == 0 || end < 1 || start < 1) return 0;
  const std::vector<uint32_t>& view = m_store->view(Buffer::Primary);
  if (c->test) {
    // One cell per row to test: read in place.
    const auto col = static_cast<size_t>(c->test->column());
    auto holds = [&](int64_t r) {
      return c->test->holds(m_store->row(view[static_cast<size_t>(r - 1)]).cells()[col].get());
    };
    if (end >= start) {
      for (int64_t r = start, last = std::min(end, n); r <= last; ++r) {
        if (holds(r)) return r;
      }
    } else {
      for (int64_t r = std::min(start, n); r >= end; --r)
        if (holds(r)) return r;
    }
    return 0;
  }
  DwContext ctx(*this, view);
  if (end >= start) {
    for (int64_t r = start, last = std::min(end, n); r <= last; ++r)
      if (e->is_true(ctx, r)) return r;
  } else {
    for (int64_t r = std::min(start, n); r >= end; --r)
      if (e->is_true(ctx, r)) return r;
  }
  return 0;
}

}  // namespace fin::host::dw
