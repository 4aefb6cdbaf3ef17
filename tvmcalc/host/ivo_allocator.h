// The worksheet host's value allocator.
//
// Values made during a call live until the host resets the allocator; a pack
// never frees one. Allocation never throws: a request that cannot be met gives
// null, and the caller turns that into the shared out-of-memory error value.
// An allocator serves one thread at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

#include "tvmcalc/host/anyval.h"

namespace ivo {

class IvoAllocator {
 public:
  IvoAllocator();
  ~IvoAllocator();
  IvoAllocator(const IvoAllocator&) = delete;
  IvoAllocator& operator=(const IvoAllocator&) = delete;

  // The value-making operation: stores a new number record (tag 2, 0 + 0i) in
  // `*out`, or null when memory runs out. Inline for the common case, a
  // record that fits behind the last one in the current block: every
  // result of a function pack is one, so this is on the path of every call.
  void new_value(parvel::aComplex** out) {
    constexpr std::size_t size = sizeof(parvel::aComplex);
    constexpr std::uintptr_t align = alignof(parvel::aComplex);
    const std::uintptr_t at =
        (reinterpret_cast<std::uintptr_t>(m_next) + (align - 1)) & ~(align - 1);
    // No block yet: m_next and m_end are null and the test fails.
    if (at + size > reinterpret_cast<std::uintptr_t>(m_end) || m_in_use + size > m_cap) {
      new_value_slow(out);
      return;
    }
    m_next = reinterpret_cast<char*>(at + size);
    m_in_use += size;
    ++m_values_made;
    *out = new (reinterpret_cast<void*>(at)) parvel::aComplex{parvel::kTagNumber, 0.0, 0.0};
  }

  // Raw storage for records and their parts; null when memory runs out or
  // the limit would be passed. REQUIRES: `align` is a power of two, at most 16.
  void* allocate(std::size_t size, std::size_t align = alignof(std::max_align_t));

  // Forgets every value made so far; keeps one block for reuse.
  void reset();

  // Bytes handed out since the last reset.
  std::size_t bytes_in_use() const { return m_in_use; }

  // Number records made by new_value since the allocator was made.
  std::size_t values_made() const { return m_values_made; }

  // Refuse requests that would take the bytes in use above `limit` (0: no limit).
  void set_limit(std::size_t limit) { m_cap = limit == 0 ? kNoLimit : limit; }

 private:
  struct Block;
  static constexpr std::size_t kNoLimit = static_cast<std::size_t>(-1) / 2;
  void* allocate_slow(std::size_t size, std::size_t align);
  void new_value_slow(parvel::aComplex** out);

  Block* m_head = nullptr;
  char* m_next = nullptr;
  char* m_end = nullptr;
  std::size_t m_in_use = 0;
  // The limit on the bytes in use; far beyond any request when there is none.
  std::size_t m_cap = kNoLimit;
  std::size_t m_values_made = 0;
};

}  // namespace ivo
