// A cache of values by key that holds at most a fixed number of entries and
// empties itself whole when a new entry would pass that limit.
//
// The caches of the host (prepared statements, translated statement shapes,
// compiled expressions, parameter plans, created objects, aggregate values)
// are filled by texts that scripts build, often with a new value each time;
// emptying at a limit bounds their memory at the cost of recomputing what
// was dropped, which is always correct. Emptying whole, not evicting one
// entry at a time, keeps a look-up to one hash probe and the policy to one
// line.
//
// Pointers and references to values stay valid until the next put() that
// empties the cache, or clear(). A value whose destruction releases a
// resource (a prepared statement) is released by that destruction.
// Not thread-safe; a shared cache needs its own lock.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace fin::host {

// A hash of texts that looks up a std::string key by a std::string_view,
// without copying the text.
struct TextHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

template <class Key, class Value, class Hash = std::hash<Key>, class Eq = std::equal_to<>>
class BoundedCache {
 public:
  explicit BoundedCache(std::size_t limit) : m_limit(limit) {}
  BoundedCache(const BoundedCache&) = delete;
  BoundedCache& operator=(const BoundedCache&) = delete;
  BoundedCache(BoundedCache&&) = default;
  BoundedCache& operator=(BoundedCache&&) = default;

  // The value of `key`, nullptr when none is cached.
  template <class K>
  Value* find(const K& key) {
    auto it = m_map.find(key);
    return it == m_map.end() ? nullptr : &it->second;
  }
  // The entry of `key` (its stored key and value), or nullptr.
  template <class K>
  std::pair<const Key, Value>* find_entry(const K& key) {
    auto it = m_map.find(key);
    return it == m_map.end() ? nullptr : &*it;
  }
  // Stores `value` under `key` (REQUIRES: not cached), emptying the cache
  // first when it is full. Returns the stored entry.
  std::pair<const Key, Value>& put(Key key, Value value) {
    if (m_map.size() >= m_limit) m_map.clear();
    return *m_map.emplace(std::move(key), std::move(value)).first;
  }
  // Drops the entries for which `pred(key, value)` holds.
  template <class Pred>
  void erase_if(Pred pred) {
    std::erase_if(m_map, [&pred](const auto& e) { return pred(e.first, e.second); });
  }
  // Calls f(key, value) for each entry.
  template <class F>
  void each(F f) const {
    for (const auto& [key, value] : m_map) f(key, value);
  }
  void clear() { m_map.clear(); }
  std::size_t size() const { return m_map.size(); }
  bool empty() const { return m_map.empty(); }
  std::size_t limit() const { return m_limit; }

 private:
  std::size_t m_limit;
  std::unordered_map<Key, Value, Hash, Eq> m_map;
};

// A cache keyed by text, looked up by std::string_view.
template <class Value>
using TextCache = BoundedCache<std::string, Value, TextHash>;

}  // namespace fin::host
