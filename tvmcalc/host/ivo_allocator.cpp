// Bump allocation in blocks; a reset keeps the first block so that a host
// evaluating many calls in a row does not go back to the system each time.
#include "tvmcalc/host/ivo_allocator.h"

#include <cstdlib>

namespace ivo {

namespace {
constexpr std::size_t kBlockSize = 64 * 1024;
}

struct IvoAllocator::Block {
  Block* next;
  std::size_t size;  // usable bytes after the header
};

IvoAllocator::IvoAllocator() = default;

IvoAllocator::~IvoAllocator() {
  while (m_head != nullptr) {
    Block* next = m_head->next;
    std::free(m_head);
    m_head = next;
  }
}

void IvoAllocator::new_value_slow(parvel::aComplex** out) {
  void* raw = allocate(sizeof(parvel::aComplex), alignof(parvel::aComplex));
  if (raw == nullptr) {
    *out = nullptr;
    return;
  }
  ++m_values_made;
  *out = new (raw) parvel::aComplex{parvel::kTagNumber, 0.0, 0.0};
}

void* IvoAllocator::allocate(std::size_t size, std::size_t align) {
  if (size > m_cap || m_in_use > m_cap - size) return nullptr;
  auto at = reinterpret_cast<std::uintptr_t>(m_next);
  std::uintptr_t aligned = (at + (align - 1)) & ~static_cast<std::uintptr_t>(align - 1);
  if (m_next != nullptr && aligned <= reinterpret_cast<std::uintptr_t>(m_end) &&
      size <= reinterpret_cast<std::uintptr_t>(m_end) - aligned) {
    m_next = reinterpret_cast<char*>(aligned + size);
    m_in_use += size;
    return reinterpret_cast<void*>(aligned);
  }
  return allocate_slow(size, align);
}

void* IvoAllocator::allocate_slow(std::size_t size, std::size_t align) {
  constexpr std::size_t header = (sizeof(Block) + 15) & ~std::size_t{15};
  if (size > SIZE_MAX - header - align) return nullptr;
  std::size_t usable = size + align > kBlockSize ? size + align : kBlockSize;
  auto* block = static_cast<Block*>(std::malloc(header + usable));
  if (block == nullptr) return nullptr;
  block->size = usable;
  // The big block goes behind the current one so the current keeps serving.
  if (m_head != nullptr && usable > kBlockSize) {
    block->next = m_head->next;
    m_head->next = block;
  } else {
    block->next = m_head;
    m_head = block;
    m_next = reinterpret_cast<char*>(block) + header;
    m_end = m_next + usable;
  }
  char* start = reinterpret_cast<char*>(block) + header;
  auto at = reinterpret_cast<std::uintptr_t>(start);
  std::uintptr_t aligned = (at + (align - 1)) & ~static_cast<std::uintptr_t>(align - 1);
  m_in_use += size;
  if (block == m_head) m_next = reinterpret_cast<char*>(aligned + size);
  return reinterpret_cast<void*>(aligned);
}

void IvoAllocator::reset() {
  if (m_head == nullptr) return;
  // Keep one ordinary block, the last in the chain; free the rest.
  Block* keep = nullptr;
  Block* block = m_head;
  while (block != nullptr) {
    Block* next = block->next;
    if (keep == nullptr && block->size == kBlockSize) {
      keep = block;
    } else {
      std::free(block);
    }
    block = next;
  }
  m_head = keep;
  m_in_use = 0;
  if (keep == nullptr) {
    m_next = m_end = nullptr;
    return;
  }
  keep->next = nullptr;
  constexpr std::size_t header = (sizeof(Block) + 15) & ~std::size_t{15};
  m_next = reinterpret_cast<char*>(keep) + header;
  m_end = m_next + keep->size;
}

}  // namespace ivo
