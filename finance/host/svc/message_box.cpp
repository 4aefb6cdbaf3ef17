// Names of icons, button sets and answers.
#include "finance/host/svc/message_box.h"

#include <cctype>

namespace fin::host::svc {
namespace {

// "YesNo!" -> "yesno": the script's enumerated form and the driver's name
// compare alike.
std::string plain(std::string_view s) {
  std::string out;
  for (char c : s) {
    if (c == '!' || c == ' ' || c == '_') continue;
    // The cast matters for bytes above 127, as in UTF-8 text: tolower is undefined for a negative
    // char.
    out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return out;
}

}  // namespace

std::string_view icon_name(Icon icon) {
  switch (icon) {
    case Icon::information:
      return "information";
    case Icon::exclamation:
      return "exclamation";
    case Icon::question:
      return "question";
    case Icon::stop:
      return "stop";
    case Icon::none:
      return "none";
  }
  // Reached only for a value outside the enumeration.
  return "information";
}

std::string_view buttons_name(Buttons buttons) {
  switch (buttons) {
    case Buttons::ok:
      return "ok";
    case Buttons::okcancel:
      return "okcancel";
    case Buttons::yesno:
      return "yesno";
    case Buttons::yesnocancel:
      return "yesnocancel";
    case Buttons::retrycancel:
      return "retrycancel";
    case Buttons::abortretryignore:
      return "abortretryignore";
  }
  return "ok";
}

// Order matters here: a button's number is its place in this list plus one, and take_answer uses
// the list's size as the highest valid number.
std::vector<std::string> button_names(Buttons buttons) {
  switch (buttons) {
    case Buttons::ok:
      return {"ok"};
    case Buttons::okcancel:
      return {"ok", "cancel"};
    case Buttons::yesno:
      return {"yes", "no"};
    case Buttons::yesnocancel:
      return {"yes", "no", "cancel"};
    case Buttons::retrycancel:
      return {"retry", "cancel"};
    case Buttons::abortretryignore:
      return {"abort", "retry", "ignore"};
  }
  return {"ok"};
}

// Tries a number first, then a full button name, then a first letter. A number is returned
// whatever its size, so the caller checks it against the box; take_answer does.
std::optional<int> answer_number(Buttons buttons, std::string_view answer) {
  if (!answer.empty()) {
    // A leading minus is skipped, and a lone "-" has no digits after it, so it is not read as a
    // number.
    std::size_t i = answer[0] == '-' ? 1 : 0;
    bool digits = i < answer.size();
    for (std::size_t k = i; k < answer.size(); ++k)
      digits = digits && std::isdigit(static_cast<unsigned char>(answer[k]));
    if (digits) return std::stoi(std::string(answer));
  }
  // An empty answer stays empty here, equals no button name and ends as nullopt.
  std::string p = plain(answer);
  auto names = button_names(buttons);
  for (std::size_t k = 0; k < names.size(); ++k) {
    if (names[k] == p) return static_cast<int>(k + 1);
  }
  // A first letter ("y", "N") names the one button of the set it starts.
  if (p.size() == 1) {
    std::optional<int> found;
    for (std::size_t k = 0; k < names.size(); ++k) {
      if (names[k][0] != p[0]) continue;
      // A letter that starts two buttons is ambiguous and names neither. No present set has such a
      // pair, but a new one might. "c" gives 2 on okcancel and 3 on yesnocancel.
      if (found) return std::nullopt;
      found = static_cast<int>(k + 1);
    }
    return found;
  }
  return std::nullopt;
}

}  // namespace fin::host::svc
