// A cell as a row keeps it: nine bytes, the value and a tag, where an Item
// takes 24. A retrieved bill of a few hundred thousand lines is mostly its
// cells, so a line costs about the bytes of its values.
//
// The tag's low three bits say what the cell holds; the eight bytes hold it:
//   - a decimal whose mantissa fits 64 bits: the mantissa, the scale in the
//     tag's high bits (a DECIMAL(18,4) amount always fits), exact as read;
//   - a long, a double, a boolean: their bits;
//   - a date-time: its fields packed (62 bits);
//   - a text of up to 8 bytes: its bytes, the length in the tag;
//   - a longer text, or a decimal of a wider mantissa: the address of its
//     bytes in a TextArena, which the row store owns (see there).
// Reading a cell makes the Item it stands for; the two give back the same
// value, kind and scale included, so nothing a script, a sum or a save
// sees changes.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "finance/host/dw/item.h"

namespace fin::host::dw {

// The bytes of a store's long texts and wide decimals, in chunks that never
// move: a cell points into them, and the bytes are never written again, so
// cells may share them: a text put right after the same text is the same
// bytes (a bill's number on each of its lines costs its bytes once).
// Nothing is freed on its own; a cell overwritten leaves its bytes behind
// until the owner copies what is still referenced into a fresh arena
// (RowStore does when half of it is left behind) or drops the arena whole.
class TextArena {
 public:
  TextArena() = default;
  TextArena(TextArena&& o) noexcept { *this = std::move(o); }
  TextArena& operator=(TextArena&& o) noexcept {
    if (this != &o) {
      m_chunks = std::move(o.m_chunks);
      m_last = std::exchange(o.m_last, nullptr);
      m_last_text = std::exchange(o.m_last_text, {});
      m_top = std::exchange(o.m_top, 0);
      m_used = std::exchange(o.m_used, 0);
      m_held = std::exchange(o.m_held, 0);
      o.m_chunks.clear();
    }
    return *this;
  }
  TextArena(const TextArena&) = delete;
  TextArena& operator=(const TextArena&) = delete;

  // Room for `n` bytes, aligned to 4.
  char* allocate(size_t n);
  // The bytes of a text put last, when it was `s`; nullptr otherwise.
  const char* same_as_last(std::string_view s) const {
    return m_last != nullptr && m_last_text == s ? m_last : nullptr;
  }
  void put_last(const char* at, std::string_view s) {
    m_last = at;
    m_last_text = s;
  }
  // `other`'s chunks become this arena's; cells pointing into them stay valid.
  void splice(TextArena&& other);
  // Drops every chunk but the latest, which is emptied for reuse.
  void clear();
  // Bytes handed out since the arena was made or cleared, and the storage it holds.
  size_t used() const { return m_used; }
  size_t held() const { return m_held; }
  // Whether `p` lies in one of the arena's chunks.
  bool owns(const void* p) const;

 private:
  // A chunk's storage is row storage (row_memory.h): from half a huge page
  // on it is mapped apart and made present a huge page at a time. Chunks
  // are taken from and given back to the thread's pool, as row tables are:
  // the arena of a bill made after another fills memory already present.
  struct GiveBack {
    size_t size = 0;
    void operator()(char* p) const noexcept;
  };
  struct Chunk {
    std::unique_ptr<char[], GiveBack> bytes;
    size_t size = 0;
  };
  std::vector<Chunk> m_chunks;
  const char* m_last = nullptr;  // the text put last, and its bytes in the arena
  std::string_view m_last_text;
  size_t m_top = 0;  // bytes handed out of the latest chunk
  size_t m_used = 0;
  size_t m_held = 0;
};

class __attribute__((packed)) PackedCell {
 public:
  PackedCell() = default;

  // The cell of `v`; a long text or a wide decimal goes into `arena`.
  // Inline for the kinds a generation writes line after line (null, an
  // amount, a long): a bill of 100,000 lines packs millions of cells.
  static PackedCell pack(const Item& v, TextArena& arena) {
    PackedCell c;
    if (v.is_null()) return c;
    if (v.is_decimal()) {
      const Int128 m = v.dec().mantissa();
      if (m == static_cast<Int128>(static_cast<int64_t>(m))) {
        c.set(Kind::Decimal, static_cast<uint8_t>(v.dec().scale()),
              static_cast<uint64_t>(static_cast<int64_t>(m)));
        return c;
      }
    } else if (v.is_long()) {
      c.set(Kind::Long, 0, static_cast<uint64_t>(v.lng()));
      return c;
    }
    return pack_other(v, arena);
  }

  // The cell of a text of at most kShortText bytes, which holds its bytes
  // itself.
  static constexpr size_t kShortText = sizeof(uint64_t);
  static PackedCell short_text(std::string_view s) {
    PackedCell c;
    c.set(Kind::Text, static_cast<uint8_t>(s.size()), short_bytes(s.data(), s.size()));
    return c;
  }

  // What pack() makes of a decimal whose mantissa fits 64 bits, of a long
  // and of a text, without an Item: a retrieve reads millions of cells.
  // REQUIRES: 0 <= scale <= CellDecimal::kMaxScale.
  static PackedCell of_decimal(int64_t mantissa, int scale) {
    PackedCell c;
    c.set(Kind::Decimal, static_cast<uint8_t>(scale), static_cast<uint64_t>(mantissa));
    return c;
  }
  static PackedCell of_long(int64_t v) {
    PackedCell c;
    c.set(Kind::Long, 0, static_cast<uint64_t>(v));
    return c;
  }
  static PackedCell of_text(std::string_view s, TextArena& arena) {
    return s.size() <= kShortText ? short_text(s) : long_text(s, arena);
  }

  // Whether a date-time's fields survive packing: a date-time the calendar
  // checks always does; anything else a cell holds as an Item would not.
  // Each field within its bits (the year takes all 16 of its own).
  static bool packs_exactly(const CellDateTime& d) {
    return static_cast<uint8_t>(d.month) <= 0xF && static_cast<uint8_t>(d.day) <= 0x1F &&
           static_cast<uint8_t>(d.hour) <= 0x1F && static_cast<uint8_t>(d.minute) <= 0x3F &&
           static_cast<uint8_t>(d.second) <= 0x3F && static_cast<uint32_t>(d.micro) <= 0xFFFFF;
  }
  // The cell of a date-time: its fields in 62 bits, year 16, month 4, day
  // 5, hour 5, minute 6, second 6, microseconds 20. REQUIRES:
  // packs_exactly(d).
  static PackedCell of_datetime(const CellDateTime& d) {
    uint64_t b = static_cast<uint16_t>(d.year);
    b = (b << 4) | static_cast<uint64_t>(static_cast<uint8_t>(d.month) & 0xF);
    b = (b << 5) | static_cast<uint64_t>(static_cast<uint8_t>(d.day) & 0x1F);
    b = (b << 5) | static_cast<uint64_t>(static_cast<uint8_t>(d.hour) & 0x1F);
    b = (b << 6) | static_cast<uint64_t>(static_cast<uint8_t>(d.minute) & 0x3F);
    b = (b << 6) | static_cast<uint64_t>(static_cast<uint8_t>(d.second) & 0x3F);
    b = (b << 20) | static_cast<uint64_t>(static_cast<uint32_t>(d.micro) & 0xFFFFF);
    PackedCell c;
    c.set(Kind::DateTime, 0, b);
    return c;
  }

  // The value the cell holds; inline for the same kinds.
  Item get() const {
    switch (kind()) {
      case Kind::Null:
        return Item();
      case Kind::Decimal:
        return Item(CellDecimal::from_mantissa(static_cast<int64_t>(m_bits), length_bits()));
      case Kind::Long:
        return Item(static_cast<int64_t>(m_bits));
      default:
        return get_other();
    }
  }
  bool is_null() const { return kind() == Kind::Null; }
  bool is_text() const { return kind() == Kind::Text; }
  bool is_decimal() const { return kind() == Kind::Decimal || kind() == Kind::WideDecimal; }
  // Whether the cell's bytes are in an arena, and how many of them.
  bool in_arena() const {
    return kind() == Kind::WideDecimal || (kind() == Kind::Text && length_bits() == kArenaText);
  }
  size_t arena_bytes() const;
  const char* arena_address() const;
  // The same cell with its arena bytes copied into `arena`.
  PackedCell moved_to(TextArena& arena) const;
  // The value handed to `out` as a statement binds it: null(), integer(),
  // real() or text(); a decimal as CellDecimal::bind_to() gives it, a date
  // as its text, written into `date`, a boolean as 1 or 0. Inline: a save
  // binds every cell it writes.
  template <class Out>
  void put(Out& out, char (&date)[CellDateTime::kTextSize]) const {
    switch (kind()) {
      case Kind::Null:
        out.null();
        return;
      case Kind::Text:
        out.text(text());
        return;
      case Kind::Decimal:
      case Kind::WideDecimal:
        decimal().bind_to(out);
        return;
      case Kind::Long:
      case Kind::Bool:
        out.integer(static_cast<int64_t>(m_bits));
        return;
      case Kind::Double: {
        const uint64_t bits = m_bits;
        double d;
        std::memcpy(&d, &bits, sizeof d);
        out.real(d);
        return;
      }
      case Kind::DateTime:
        out.text(datetime().to_chars(date));
        return;
    }
  }
  // A text cell's bytes, where they lie. REQUIRES: a text.
  std::string_view text() const {
    if (length_bits() != kArenaText)
      return std::string_view(reinterpret_cast<const char*>(this), length_bits());
    const char* p = address();
    uint32_t n;
    std::memcpy(&n, p, sizeof n);
    return std::string_view(p + sizeof n, n);
  }
  // A date-time cell's value. REQUIRES: a date-time.
  CellDateTime datetime() const;
  // A decimal cell's value. REQUIRES: is_decimal().
  CellDecimal decimal() const {
    if (kind() == Kind::Decimal)
      return CellDecimal::from_mantissa(static_cast<int64_t>(m_bits), length_bits());
    return wide_decimal();
  }
  // The same bits (and so the same value held the same way).
  bool same_as(const PackedCell& o) const { return m_bits == o.m_bits && m_tag == o.m_tag; }

 private:
  enum class Kind : uint8_t { Null, Text, Decimal, Long, Double, DateTime, Bool, WideDecimal };
  static constexpr uint8_t kArenaText = 31;  // a text's length bits when its bytes are elsewhere
  Kind kind() const { return static_cast<Kind>(m_tag & 7); }
  uint8_t length_bits() const { return static_cast<uint8_t>(m_tag >> 3); }
  void set(Kind k, uint8_t high, uint64_t bits) {
    m_tag = static_cast<uint8_t>(static_cast<uint8_t>(k) | (high << 3));
    m_bits = bits;
  }
  // The `n` bytes (at most 8) at `p` as a copy into a zeroed word gives
  // them, without a call: two loads that overlap, or three single bytes.
  static uint64_t short_bytes(const char* p, size_t n) {
    if constexpr (std::endian::native == std::endian::little) {
      const auto* b = reinterpret_cast<const unsigned char*>(p);
      if (n >= 4) {
        uint32_t lo, hi;
        std::memcpy(&lo, b, sizeof lo);
        std::memcpy(&hi, b + n - 4, sizeof hi);
        return lo | (uint64_t{hi} << (8 * (n - 4)));
      }
      if (n == 0) return 0;
      return uint64_t{b[0]} | (uint64_t{b[n / 2]} << (8 * (n / 2))) |
             (uint64_t{b[n - 1]} << (8 * (n - 1)));
    } else {
      uint64_t bits = 0;
      if (n != 0) std::memcpy(&bits, p, n);
      return bits;
    }
  }
  CellDecimal wide_decimal() const;
  static PackedCell pack_other(const Item& v, TextArena& arena);
  static PackedCell long_text(std::string_view s, TextArena& arena);
  Item get_other() const;
  const char* address() const {
    const uint64_t bits = m_bits;
    const char* p;
    std::memcpy(&p, &bits, sizeof p);
    return p;
  }

  uint64_t m_bits = 0;
  uint8_t m_tag = 0;
};
static_assert(sizeof(PackedCell) == 9);

}  // namespace fin::host::dw
