// Cells packed into nine bytes, and the arena of their long texts.
#include "finance/host/dw/packed_cell.h"

#include <algorithm>
#include <type_traits>
#include <variant>

#include "finance/host/dw/row_memory.h"

namespace fin::host::dw {

namespace {

// A chunk holds many texts: one allocation for thousands of lines. Each
// chunk is twice the one before, up to a huge page, so that a few texts
// take little and many take a few large chunks. A text longer than a chunk
// gets one of its own size.
constexpr size_t kFirstChunkBytes = size_t{16} << 10;

// A text's bytes in an arena: its length, then the bytes.
uint64_t address_bits(const char* p) {
  uint64_t bits;
  std::memcpy(&bits, &p, sizeof p);
  return bits;
}

// Returns the address of the length, not of the first character; text_length() and
// PackedCell::text() read from there. When `s` equals the text put last, the earlier address comes
// back and nothing is allocated.
const char* put_text(std::string_view s, TextArena& arena) {
  if (const char* same = arena.same_as_last(s)) return same;
  const auto n = static_cast<uint32_t>(s.size());
  char* p = arena.allocate(sizeof n + s.size());
  std::memcpy(p, &n, sizeof n);
  if (!s.empty()) std::memcpy(p + sizeof n, s.data(), s.size());
  // The view recorded is over the arena's copy, since the caller's `s` may be gone by the next
  // put.
  arena.put_last(p, std::string_view(p + sizeof n, s.size()));
  return p;
}

uint32_t text_length(const char* p) {
  uint32_t n;
  std::memcpy(&n, p, sizeof n);
  return n;
}

// Fields come off the low end, in the reverse of the order of_datetime() shifts them in. Each
// shift drops the width just read, so both must change together: after 20 + 6 + 6 bits the hour is
// lowest.
CellDateTime unpack_datetime(uint64_t b) {
  CellDateTime d;
  d.micro = static_cast<int32_t>(b & 0xFFFFF);
  b >>= 20;
  d.second = static_cast<int8_t>(b & 0x3F);
  b >>= 6;
  d.minute = static_cast<int8_t>(b & 0x3F);
  b >>= 6;
  d.hour = static_cast<int8_t>(b & 0x1F);
  b >>= 5;
  d.day = static_cast<int8_t>(b & 0x1F);
  b >>= 5;
  d.month = static_cast<int8_t>(b & 0xF);
  b >>= 4;
  // Through uint16_t first, so a negative year returns with its sign: -1 is packed as 0xFFFF and
  // read as -1.
  d.year = static_cast<int16_t>(static_cast<uint16_t>(b & 0xFFFF));
  return d;
}

}  // namespace

char* TextArena::allocate(size_t n) {
  // Rounding each request keeps m_top a multiple of 4: a 9-byte text asks for 4 + 9 = 13 bytes and
  // takes 16.
  n = (n + 3) & ~size_t{3};
  m_used += n;
  // A request is never split between chunks; what the latest has left stays unused once a new one
  // is added.
  if (m_chunks.empty() || m_chunks.back().size - m_top < n) {
    const size_t next = m_chunks.empty()
                            ? kFirstChunkBytes
                            : std::min(2 * m_chunks.back().size, row_memory::kHugePage);
    const size_t size = std::max(n, next);
    m_chunks.push_back({std::unique_ptr<char[], GiveBack>(
                            static_cast<char*>(row_memory::take_table(size)), GiveBack{size}),
                        size});
    m_held += size;
    m_top = 0;
  }
  char* p = m_chunks.back().bytes.get() + m_top;
  m_top += n;
  return p;
}

void TextArena::GiveBack::operator()(char* p) const noexcept {
  // The size must be the one passed to take_table(), because the pool files tables under it.
  row_memory::give_back_table(p, size);
}

void TextArena::splice(TextArena&& other) {
  if (other.m_chunks.empty()) return;
  if (m_chunks.empty()) {
    *this = std::move(other);
    return;
  }
  // The other's latest chunk comes last, so that what it has left is used
  // next; this one's latest is given up with what it has left.
  for (auto& c : other.m_chunks) m_chunks.push_back(std::move(c));
  // m_top describes the last chunk only, so it is replaced, while the totals add up. m_last may
  // stay: its chunk moved within the list, not in memory.
  m_top = other.m_top;
  m_used += other.m_used;
  m_held += other.m_held;
  other = TextArena();
}

void TextArena::clear() {
  // Cells that point into this arena must be gone by now, those in the kept chunk included, as
  // allocate() hands its bytes out again.
  if (m_chunks.size() > 1) m_chunks.erase(m_chunks.begin(), m_chunks.end() - 1);
  m_held = m_chunks.empty() ? 0 : m_chunks.back().size;
  // The chunk kept is written again: the text put last is gone.
  m_last = nullptr;
  m_last_text = {};
  m_top = 0;
  m_used = 0;
}

bool TextArena::owns(const void* p) const {
  const auto* b = static_cast<const char*>(p);
  return std::any_of(m_chunks.begin(), m_chunks.end(), [b](const Chunk& c) {
    // The std function objects order pointers into unrelated blocks, which the bare operators do
    // not promise. A chunk's start counts as inside, its end does not.
    return std::less_equal<const char*>()(c.bytes.get(), b) &&
           std::less<const char*>()(b, c.bytes.get() + c.size);
  });
}

PackedCell PackedCell::pack_other(const Item& v, TextArena& arena) {
  PackedCell c;
  v.visit([&](const auto& x) {
    using T = std::decay_t<decltype(x)>;
    if constexpr (std::is_same_v<T, std::monostate>) {
      c.set(Kind::Null, 0, 0);
    } else if constexpr (std::is_same_v<T, CellText>) {
      c = of_text(x.view(), arena);
    } else if constexpr (std::is_same_v<T, CellDecimal>) {
      const Int128 m = x.mantissa();
      // Narrowing and widening again changes a mantissa that does not fit: 2^63 comes back as
      // -2^63, so it goes to the arena.
      if (m == static_cast<Int128>(static_cast<int64_t>(m))) {
        c.set(Kind::Decimal, static_cast<uint8_t>(x.scale()),
              static_cast<uint64_t>(static_cast<int64_t>(m)));
      } else {
        char* p = arena.allocate(sizeof(CellDecimal));
        std::memcpy(p, &x, sizeof(CellDecimal));
        // The scale travels inside the copied CellDecimal, so the tag's high bits stay 0.
        c.set(Kind::WideDecimal, 0, address_bits(p));
      }
    } else if constexpr (std::is_same_v<T, int64_t>) {
      c.set(Kind::Long, 0, static_cast<uint64_t>(x));
    } else if constexpr (std::is_same_v<T, double>) {
      uint64_t bits;
      std::memcpy(&bits, &x, sizeof bits);
      c.set(Kind::Double, 0, bits);
    } else if constexpr (std::is_same_v<T, CellDateTime>) {
      // of_datetime() masks each field, so a month of 16 would silently become 0.
      if (!packs_exactly(x)) throw std::logic_error("a date-time out of the calendar in a cell");
      c = of_datetime(x);
    } else {
      static_assert(std::is_same_v<T, bool>);
      c.set(Kind::Bool, 0, x ? 1 : 0);
    }
  });
  return c;
}

PackedCell PackedCell::long_text(std::string_view s, TextArena& arena) {
  PackedCell c;
  // kArenaText (31) cannot be mistaken for a short text's length, which is at most 8.
  c.set(Kind::Text, kArenaText, address_bits(put_text(s, arena)));
  return c;
}

Item PackedCell::get_other() const {
  const uint64_t bits = m_bits;
  switch (kind()) {
    case Kind::Null:
      break;
    case Kind::Text:
      return Item(text());
    case Kind::Decimal:
      return Item(CellDecimal::from_mantissa(static_cast<int64_t>(bits), length_bits()));
    case Kind::WideDecimal:
      return Item(decimal());
    case Kind::Long:
      return Item(static_cast<int64_t>(bits));
    case Kind::Double: {
      double d;
      std::memcpy(&d, &bits, sizeof d);
      return Item(d);
    }
    case Kind::DateTime:
      return Item(unpack_datetime(bits));
    case Kind::Bool:
      return Item(bits != 0);
  }
  return Item();
}

CellDateTime PackedCell::datetime() const { return unpack_datetime(m_bits); }

CellDecimal PackedCell::wide_decimal() const {
  CellDecimal d;
  // Copied out because the arena aligns to 4 bytes only.
  std::memcpy(&d, address(), sizeof d);
  return d;
}

// Rounds as allocate() does, so the figures compare with used(). A text shared by several cells is
// counted in full for each.
size_t PackedCell::arena_bytes() const {
  if (kind() == Kind::WideDecimal) return (sizeof(CellDecimal) + 3) & ~size_t{3};
  if (kind() == Kind::Text && length_bits() == kArenaText)
    return (sizeof(uint32_t) + text_length(address()) + 3) & ~size_t{3};
  return 0;
}

const char* PackedCell::arena_address() const { return in_arena() ? address() : nullptr; }

PackedCell PackedCell::moved_to(TextArena& arena) const {
  if (!in_arena()) return *this;
  const size_t n =
      kind() == Kind::WideDecimal ? sizeof(CellDecimal) : sizeof(uint32_t) + text_length(address());
  // The source arena must still be alive here. same_as_last() is not asked, so cells that shared
  // bytes get a copy each.
  char* p = arena.allocate(n);
  std::memcpy(p, address(), n);
  PackedCell c = *this;
  c.m_bits = address_bits(p);
  return c;
}

}  // namespace fin::host::dw
