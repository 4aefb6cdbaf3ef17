// The properties of a run-time object: lower-case name → value, in name
// order, kept in one sorted array.
//
// An object holds a score of properties, and a created object (a bill's
// stamp, drawn again on every approval) is copied whole from the one its
// create text made before: a copy is one block, where a tree took a node
// for each property, a score of allocations the approval paid for each
// object it drew.
#pragma once

#include <algorithm>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace fin::host::dw {

class ObjectProperties {
 public:
  using value_type = std::pair<std::string, std::string>;
  using iterator = std::vector<value_type>::iterator;
  using const_iterator = std::vector<value_type>::const_iterator;

  // The value of `name`, added empty where there is none.
  std::string& operator[](std::string_view name) {
    const auto at = lower(name);
    if (at != m_items.end() && at->first == name) return m_items[at - m_items.cbegin()].second;
    return m_items.emplace(at, name, std::string())->second;
  }
  // The value of `name`; throws std::out_of_range where there is none.
  const std::string& at(std::string_view name) const {
    const auto it = find(name);
    if (it == end()) throw std::out_of_range("no property " + std::string(name));
    return it->second;
  }
  iterator find(std::string_view name) {
    return m_items.begin() + (std::as_const(*this).find(name) - m_items.cbegin());
  }
  const_iterator find(std::string_view name) const {
    const auto it = lower(name);
    return it != m_items.end() && it->first == name ? it : m_items.end();
  }
  size_t count(std::string_view name) const { return find(name) != end() ? 1 : 0; }

  iterator begin() { return m_items.begin(); }
  iterator end() { return m_items.end(); }
  const_iterator begin() const { return m_items.begin(); }
  const_iterator end() const { return m_items.end(); }
  bool empty() const { return m_items.empty(); }
  size_t size() const { return m_items.size(); }
  void clear() { m_items.clear(); }

  bool operator==(const ObjectProperties&) const = default;

 private:
  const_iterator lower(std::string_view name) const {
    return std::lower_bound(m_items.begin(), m_items.end(), name,
                            [](const value_type& p, std::string_view n) { return p.first < n; });
  }
  std::vector<value_type> m_items;
};

}  // namespace fin::host::dw
