// The worksheet host's value allocator.
//
// Values made during a call live until the host resets the allocator; a pack
// never frees one. Allocation never throws: a request that cannot be met gives
// null, and the caller turns that into the shared out-of-memory error value.
// An allocator serves one thread at a time.
#pragma once

#include <cstddef>

#include "tvmcalc/host/anyval.h"

namespace ivo {

class IvoAllocator {
 public:
  IvoAllocator();
  ~IvoAllocator();
  IvoAllocator(const IvoAllocator&) = delete;
  IvoAllocator& operator=(const IvoAllocator&) = delete;

  // The value-making operation: stores a new number record (tag 2, 0 + 0i) in
  // `*out`, or null when memory runs out.
  void new_value(parvel::aComplex** out);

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
  void set_limit(std::size_t limit) { m_limit = limit; }

 private:
  struct Block;
  void* allocate_slow(std::size_t size, std::size_t align);

  Block* m_head = nullptr;
  char* m_next = nullptr;
  char* m_end = nullptr;
  std::size_t m_in_use = 0;
  std::size_t m_limit = 0;
  std::size_t m_values_made = 0;
};

}  // namespace ivo
