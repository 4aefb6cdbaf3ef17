// The cells of generated lines set by column name, each name looked up
// once: a bill's line generation sets many thousand cells.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "finance/host/dw/datawindow.h"
#include "finance/host/value/value.h"

namespace fin::settlement {

// Names are told apart by the address of their text (the loops pass
// literals); a name that is not a column still goes the by-name way.
class CellsByName {
 public:
  explicit CellsByName(host::dw::DataWindow& dw) : m_dw(dw) {}
  int set_item(int64_t row, const char* name, const host::dw::Item& value) {
    const int column = column_of(name);
    return column > 0 ? m_dw.set_item(row, column, value) : m_dw.set_item(row, name, value);
  }
  int set_item(int64_t row, const char* name, host::dw::Item&& value) {
    const int column = column_of(name);
    return column > 0 ? m_dw.set_item(row, column, std::move(value))
                      : m_dw.set_item(row, name, value);
  }
  // A fetched value, made a cell of the column's kind at once.
  int setitem(int64_t row, const char* name, const host::Value& value) {
    const int column = column_of(name);
    return column > 0 ? m_dw.setitem(row, column, value) : m_dw.setitem(row, name, value);
  }

 private:
  int column_of(const char* name) {
    // A loop sets a line's cells in the same order line after line: the
    // name after the one last set is looked at first, and after a line's
    // last name the first one.
    if (m_next == m_columns.size()) m_next = 0;
    if (m_next < m_columns.size() && m_columns[m_next].first == name) [[likely]]
      return m_columns[m_next++].second;
    return look_up(name);
  }
  [[gnu::noinline]] int look_up(const char* name) {
    auto known = std::find_if(m_columns.begin(), m_columns.end(),
                              [name](const auto& c) { return c.first == name; });
    if (known != m_columns.end()) {
      m_next = static_cast<std::size_t>(known - m_columns.begin()) + 1;
      return known->second;
    }
    const int column = m_dw.layout() ? m_dw.layout()->column_index(name) + 1 : 0;
    m_columns.emplace_back(name, column);
    m_next = m_columns.size();
    return column;
  }

  host::dw::DataWindow& m_dw;
  std::vector<std::pair<const char*, int>> m_columns;
  std::size_t m_next = 0;  // where the next name is looked for first
};

}  // namespace fin::settlement
