// Key names and the keys held down.
#include "finance/host/svc/keys.h"

#include <algorithm>
#include <cctype>

namespace fin::host::svc {

// Each spelling of a key is reduced to one name, and both the lookup in key_names and the set of
// held keys work on that name. A press of "KeyCtrl!" and a release of "control" therefore meet in
// the same entry. A new alias belongs in key_name, so that lookups and held keys keep agreeing.
std::string key_name(std::string_view key) {
  std::string k;
  for (char c : key) {
    if (c == '!' || c == ' ' || c == '_') continue;
    k += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  // The prefix goes before the aliases are tried: "KeyEsc!" becomes "keyesc", "esc", then
  // "escape". A bare "key" is kept, as stripping it would leave an empty name.
  if (k.size() > 3 && k.compare(0, 3, "key") == 0) k.erase(0, 3);
  if (k == "ctrl") k = "control";
  if (k == "esc") k = "escape";
  return k;
}

const std::vector<std::string>& key_names() {
  // Built once, on the first call; the returned reference stays valid until the program ends.
  static const std::vector<std::string> names = [] {
    std::vector<std::string> out;
    for (char c = 'a'; c <= 'z'; ++c) out.emplace_back(1, c);
    for (char c = '0'; c <= '9'; ++c) out.emplace_back(1, c);
    for (int f = 1; f <= 12; ++f) out.push_back("f" + std::to_string(f));
    for (const char* k :
         {"enter",      "escape",  "tab",        "back",   "space",      "insert",
          "delete",     "home",    "end",        "pageup", "pagedown",   "leftarrow",
          "rightarrow", "uparrow", "downarrow",  "shift",  "control",    "alt",
          "capslock",   "numlock", "scrolllock", "pause",  "printscreen"}) {
      out.emplace_back(k);
    }
    for (char c = '0'; c <= '9'; ++c) out.push_back(std::string("numpad") + c);
    for (const char* k :
         {"multiply", "add", "subtract", "decimal", "divide", "semicolon", "equal", "comma", "dash",
          "period", "slash", "backquote", "leftbracket", "backslash", "rightbracket", "quote",
          "leftbutton", "rightbutton", "middlebutton"}) {
      out.emplace_back(k);
    }
    return out;
  }();
  return names;
}

bool is_key(std::string_view key) {
  const std::string k = key_name(key);
  const std::vector<std::string>& names = key_names();
  return std::find(names.begin(), names.end(), k) != names.end();
}

void KeyState::set(std::string_view key, bool down) {
  if (down) {
    // Names form a set, so repeated presses are undone by one release, and releasing a key that is
    // not held changes nothing.
    m_down.insert(key_name(key));
  } else {
    m_down.erase(key_name(key));
  }
}

}  // namespace fin::host::svc
