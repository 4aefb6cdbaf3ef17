// The host dialect's text order. Pure: it calls nothing of SQLite, so the
// same object serves the host's connections and the loadable extension.
#include "finance/host/sql/hosttext.h"

#include <cstddef>

namespace fin::host::sql::detail {

int compare_hosttext(std::string_view a, std::string_view b) {
  while (!a.empty() && a.back() == ' ') a.remove_suffix(1);
  while (!b.empty() && b.back() == ' ') b.remove_suffix(1);
  std::size_t n = a.size() < b.size() ? a.size() : b.size();
  for (std::size_t i = 0; i < n; ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]);
    unsigned char y = static_cast<unsigned char>(b[i]);
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x + 32);
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y + 32);
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

int collate_hosttext(void*, int n1, const void* p1, int n2, const void* p2) {
  return compare_hosttext(std::string_view(static_cast<const char*>(p1), n1),
                          std::string_view(static_cast<const char*>(p2), n2));
}

}  // namespace fin::host::sql::detail
