// The key state of a session: which keys and mouse buttons are held down.
// Scripts ask it (`keydown`) and the driver sets it as the person presses
// and releases; every key is up until set. Intentionally copyable.
#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace fin::host::svc {

// A key's one name: "KeyShift!", "Shift" and "shift" are "shift", "ctrl" is
// "control", "KeyDownArrow!" is "downarrow". The key argument of a key event
// carries this name.
std::string key_name(std::string_view key);

// The one name of every key of the platform's keyboard and mouse, in the
// order a list of them reads: letters, digits, function keys, the keys that
// move and edit, the modifiers, the number pad, punctuation, mouse buttons.
const std::vector<std::string>& key_names();

// Whether `key`, in any spelling key_name knows, names a key of key_names().
bool is_key(std::string_view key);

class KeyState {
 public:
  // Any spelling key_name knows: "shift", "KeyShift!", "ctrl", ...
  void set(std::string_view key, bool down);
  bool down(std::string_view key) const { return m_down.count(key_name(key)) != 0; }
  void release_all() { m_down.clear(); }

 private:
  std::set<std::string> m_down;  // key names
};

}  // namespace fin::host::svc
