// Case folding of names (columns, objects, events, SQL words, settings,
// typed answers): only the ASCII letters 'A'-'Z' fold, as tolower() does in
// the program's C locale; the bytes of other scripts stay as they are.
#pragma once

#include <cctype>
#include <cstddef>
#include <string>
#include <string_view>

namespace fin::host {

inline std::string lower_ascii(std::string_view s) {
  std::string r(s);
  for (char& c : r) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return r;
}

// Equal but for the case of ASCII letters.
inline bool iequals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

}  // namespace fin::host
