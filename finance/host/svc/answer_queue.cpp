// The queued answers: taking them in order, and mapping a named answer on
// the buttons of the box that takes it.
#include "finance/host/svc/answer_queue.h"

#include "finance/host/value/ascii.h"

namespace fin::host::svc {

// Answers and picks each leave the front of their own deque and are gone once taken, even an
// answer that fits no button. A queued name becomes a button number through answer_number, a
// queued int is used directly, and both then pass one range check. is_cancel and join work on
// plain value lists such as take_pick returns.
std::optional<TakenAnswer> AnswerQueue::take_answer(Buttons buttons) {
  if (m_answers.empty()) return std::nullopt;
  std::variant<int, std::string> a = std::move(m_answers.front());
  m_answers.pop_front();
  const int count = static_cast<int>(button_names(buttons).size());
  const int* n = std::get_if<int>(&a);
  std::optional<int> v =
      n != nullptr ? std::optional<int>(*n) : answer_number(buttons, std::get<std::string>(a));
  // On a yesno box a queued 2 presses "no", while a queued 3 comes back as unmatched "3".
  if (v && *v >= 1 && *v <= count) return TakenAnswer{*v, {}};
  return TakenAnswer{std::nullopt, n != nullptr ? std::to_string(*n) : std::get<std::string>(a)};
}

std::optional<std::vector<std::string>> AnswerQueue::take_pick() {
  if (m_picks.empty()) return std::nullopt;
  std::vector<std::string> values = std::move(m_picks.front());
  m_picks.pop_front();
  return values;
}

bool is_cancel(const std::vector<std::string>& values) {
  return values.empty() || lower_ascii(values[0]) == "cancel";
}

std::string join(const std::vector<std::string>& values, std::string_view sep) {
  std::string out;
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i) out += sep;
    out += values[i];
  }
  return out;
}

}  // namespace fin::host::svc
