// Column widths for the console tables. The wide ranges are the East Asian
// wide and full-width blocks that occur in this system's texts (CJK
// ideographs and punctuation, Hangul, full-width forms); everything else
// printable is one column.
#include "finance/host/driver/text_table.h"

#include <algorithm>

namespace fin::host::driver {
namespace {

// Decodes one code point at `i`; returns its byte length (1 for a bad byte,
// with `cp` set to -1).
std::size_t decode(std::string_view s, std::size_t i, long& cp) {
  auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char b = byte(i);
  // The leading bits of the first byte give the length. A continuation byte standing alone, or a
  // byte from 0xF8 up, fits none of the patterns and gives 0.
  std::size_t len = b < 0x80           ? 1
                    : (b >> 5) == 0x6  ? 2
                    : (b >> 4) == 0xE  ? 3
                    : (b >> 3) == 0x1E ? 4
                                       : 0;
  // A sequence cut off by the end of the text is given up one byte at a time: E4 BE counts as two
  // bad bytes, so two columns.
  if (len == 0 || i + len > s.size()) {
    cp = -1;
    return 1;
  }
  long v = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
  for (std::size_t k = 1; k < len; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) {
      cp = -1;
      return 1;
    }
    // Each continuation byte adds six bits: E4 BE 9B gives 0x4, then 0x13E, then 0x4F9B.
    v = (v << 6) | (byte(i + k) & 0x3F);
  }
  cp = v;
  return len;
}

// Control characters take no column here, so text with line breaks has to go through clean_cell
// before it is measured.
int code_point_width(long cp) {
  if (cp < 0) return 1;
  if (cp < 0x20 || (cp >= 0x7F && cp < 0xA0)) return 0;
  if ((cp >= 0x0300 && cp <= 0x036F) || (cp >= 0x200B && cp <= 0x200F) || cp == 0xFEFF) return 0;
  if ((cp >= 0x1100 && cp <= 0x115F) || (cp >= 0x2E80 && cp <= 0x303E) ||
      (cp >= 0x3041 && cp <= 0x33FF) || (cp >= 0x3400 && cp <= 0x4DBF) ||
      (cp >= 0x4E00 && cp <= 0x9FFF) || (cp >= 0xA000 && cp <= 0xA4CF) ||
      (cp >= 0xAC00 && cp <= 0xD7A3) || (cp >= 0xF900 && cp <= 0xFAFF) ||
      (cp >= 0xFE30 && cp <= 0xFE4F) || (cp >= 0xFF00 && cp <= 0xFF60) ||
      (cp >= 0xFFE0 && cp <= 0xFFE6) || (cp >= 0x20000 && cp <= 0x3FFFD)) {
    return 2;
  }
  return 1;
}

std::string clean_cell(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (char c : s) {
    unsigned char u = static_cast<unsigned char>(c);
    // One blank for one byte. Bytes of a multi-byte character are 0x80 or above, so none of them
    // is replaced.
    out.push_back(u < 0x20 || u == 0x7F ? ' ' : c);
  }
  return out;
}

void rstrip(std::string& s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
}

}  // namespace

std::size_t display_width(std::string_view s) {
  std::size_t width = 0;
  for (std::size_t i = 0; i < s.size();) {
    long cp = 0;
    i += decode(s, i, cp);
    width += static_cast<std::size_t>(code_point_width(cp));
  }
  return width;
}

std::string pad_to(std::string_view text, std::size_t width, Align align) {
  std::size_t w = display_width(text);
  // The comparison comes first because the subtraction is unsigned and would wrap. A text wider
  // than the column is returned uncut.
  std::string fill(w < width ? width - w : 0, ' ');
  return align == Align::left ? std::string(text) + fill : fill + std::string(text);
}

std::string render_table(const TextTable& t) {
  std::size_t ncol = t.headers.size();
  // A row may have more cells than there are headers; the extra columns get an empty heading.
  for (const auto& row : t.rows) ncol = std::max(ncol, row.size());
  // Measuring and printing both go through this lambda, so the widths fit the cleaned text, and a
  // cell that a short row lacks is empty.
  auto cell = [&](const std::vector<std::string>& row, std::size_t c) {
    return c < row.size() ? clean_cell(row[c]) : std::string();
  };
  std::vector<std::size_t> widths(ncol, 0);
  for (std::size_t c = 0; c < ncol; ++c) {
    widths[c] = display_width(cell(t.headers, c));
    for (const auto& row : t.rows) widths[c] = std::max(widths[c], display_width(cell(row, c)));
  }
  auto align = [&](std::size_t c) { return c < t.aligns.size() ? t.aligns[c] : Align::left; };
  auto line = [&](const std::vector<std::string>& row, bool header) {
    std::string out;
    for (std::size_t c = 0; c < ncol; ++c) {
      if (c > 0) out += "  ";
      out += pad_to(cell(row, c), widths[c], header ? Align::left : align(c));
    }
    rstrip(out);
    return out + "\n";
  };
  std::string out = line(t.headers, true);
  std::string rule;
  for (std::size_t c = 0; c < ncol; ++c) {
    if (c > 0) rule += "  ";
    rule += std::string(widths[c], '-');
  }
  out += rule + "\n";
  for (const auto& row : t.rows) out += line(row, false);
  return out;
}

}  // namespace fin::host::driver
