// Key names and the keys held down.
#include "finance/host/svc/keys.h"

#include <cctype>

namespace fin::host::svc {

std::string key_name(std::string_view key) {
  std::string k;
  for (char c : key) {
    if (c == '!' || c == ' ' || c == '_') continue;
    k += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  if (k.size() > 3 && k.compare(0, 3, "key") == 0) k.erase(0, 3);
  if (k == "ctrl") k = "control";
  if (k == "esc") k = "escape";
  return k;
}

void KeyState::set(std::string_view key, bool down) {
  if (down) {
    m_down.insert(key_name(key));
  } else {
    m_down.erase(key_name(key));
  }
}

}  // namespace fin::host::svc
