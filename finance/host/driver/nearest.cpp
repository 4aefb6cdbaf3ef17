// Nearest names by edit distance over code points, so that a Chinese
// caption one character off counts as one change, not three.
#include "finance/host/driver/nearest.h"

#include <algorithm>
#include <cstdint>
#include <numeric>

#include "finance/host/value/ascii.h"

namespace fin::host::driver {
namespace {

// The code points of a UTF-8 text, ASCII letters lowered; a byte that does
// not start a well-formed sequence counts as one.
std::vector<char32_t> code_points(std::string_view s) {
  std::vector<char32_t> out;
  for (std::size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    const std::size_t n = b < 0x80           ? 1
                          : (b >> 5) == 0x6  ? 2
                          : (b >> 4) == 0xE  ? 3
                          : (b >> 3) == 0x1E ? 4
                                             : 1;
    if (i + n > s.size()) {
      out.push_back(b);
      ++i;
      continue;
    }
    char32_t c = n == 1 ? b : b & (0x7F >> n);
    for (std::size_t k = 1; k < n; ++k)
      c = (c << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    if (c >= 'A' && c <= 'Z') c += 'a' - 'A';
    out.push_back(c);
    i += n;
  }
  return out;
}

}  // namespace

std::size_t name_distance(std::string_view a, std::string_view b) {
  const std::vector<char32_t> x = code_points(a);
  const std::vector<char32_t> y = code_points(b);
  // The classic table, one row at a time, with two neighbours swapped
  // ("opne" for "open") as one change: the commonest slip of the fingers.
  std::vector<std::size_t> before(y.size() + 1);
  std::vector<std::size_t> above(y.size() + 1);
  std::vector<std::size_t> row(y.size() + 1);
  std::iota(row.begin(), row.end(), std::size_t{0});
  for (std::size_t i = 1; i <= x.size(); ++i) {
    before.swap(above);
    above.swap(row);
    row[0] = i;
    for (std::size_t j = 1; j <= y.size(); ++j) {
      row[j] =
          std::min({above[j] + 1, row[j - 1] + 1, above[j - 1] + (x[i - 1] == y[j - 1] ? 0 : 1)});
      if (i > 1 && j > 1 && x[i - 1] == y[j - 2] && x[i - 2] == y[j - 1]) {
        row[j] = std::min(row[j], before[j - 2] + 1);
      }
    }
  }
  return row[y.size()];
}

std::vector<std::string> nearest_names(std::string_view wanted,
                                       const std::vector<std::string>& candidates,
                                       std::size_t most) {
  const std::size_t length = code_points(wanted).size();
  const std::size_t reach = std::max<std::size_t>(1, length / 3);
  const std::string lowered = lower_ascii(wanted);
  struct Near {
    std::size_t distance;
    std::size_t order;
  };
  std::vector<Near> near;
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    const std::size_t d = name_distance(wanted, candidates[i]);
    const bool begun = length >= 2 && lower_ascii(candidates[i]).find(lowered) != std::string::npos;
    if (candidates[i] != wanted && (d <= reach || begun)) near.push_back({d, i});
  }
  std::size_t best = SIZE_MAX;
  for (const Near& n : near) best = std::min(best, n.distance);
  std::vector<std::string> out;
  for (const Near& n : near) {
    const std::string& name = candidates[n.order];
    if (n.distance != best || std::find(out.begin(), out.end(), name) != out.end()) continue;
    if (out.size() == most) break;
    out.push_back(name);
  }
  return out;
}

std::string with_nearest(std::string what, std::string_view wanted,
                         const std::vector<std::string>& candidates) {
  const std::vector<std::string> near = nearest_names(wanted, candidates);
  for (std::size_t i = 0; i < near.size(); ++i) what += (i == 0 ? "; nearest: " : ", ") + near[i];
  return what;
}

}  // namespace fin::host::driver
