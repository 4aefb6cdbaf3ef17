// Message boxes: icons, button sets and the mapping between answer names and
// button numbers. A box answers the number of the chosen button, 1 for the
// first; a scripted answer may be any integer so that the "any other value"
// paths of a script can be driven.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fin::host::svc {

enum class Icon { information, exclamation, question, stop, none };
enum class Buttons { ok, okcancel, yesno, yesnocancel, retrycancel, abortretryignore };

struct MessageBoxCall {
  std::string title;
  std::string text;
  Icon icon = Icon::information;
  Buttons buttons = Buttons::ok;
  int default_button = 1;
};

std::string_view icon_name(Icon icon);
std::string_view buttons_name(Buttons buttons);
// The button captions of a set, in order: {"yes", "no"}.
std::vector<std::string> button_names(Buttons buttons);
// The number of the named button in the set ("no" in yesno is 2; names in
// any case, or their first letter: "Yes", "y"), or a number given as text;
// nullopt when the set has no such button.
std::optional<int> answer_number(Buttons buttons, std::string_view answer);

}  // namespace fin::host::svc
