// The queued answers of a session: what the driver (or a test) has said the
// person will answer to the next message boxes and the next choices, in
// order. Message-box answers and choices are two queues: a box never takes
// a choice, nor a picker an answer. Intentionally copyable.
#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "finance/host/svc/message_box.h"

namespace fin::host::svc {

// A queued answer taken by a box.
struct TakenAnswer {
  // The button pressed; nullopt when the answer names no button of the box:
  // it presses none, and the box is left unanswered whatever its default.
  std::optional<int> button;
  // That answer as queued, when it names no button.
  std::string unmatched;
};

class AnswerQueue {
 public:
  void push_answer(int button) { m_answers.emplace_back(button); }
  // "ok", "yes", "no", "cancel", "retry", "ignore", "abort" (mapped on the
  // buttons of the box that takes it) or a number. One that names no button
  // of that box presses none: the box is left unanswered.
  void push_answer(std::string name) { m_answers.emplace_back(std::move(name)); }
  // The next choice; empty, or a first value "cancel", is a cancel.
  void push_pick(std::vector<std::string> values) { m_picks.push_back(std::move(values)); }

  std::size_t answers() const { return m_answers.size(); }
  std::size_t picks() const { return m_picks.size(); }

  // The next answer, mapped on the box's buttons; nullopt when none is queued.
  std::optional<TakenAnswer> take_answer(Buttons buttons);
  // The next choice as queued; nullopt when none is queued.
  std::optional<std::vector<std::string>> take_pick();
  // Forgets the answers and choices still queued.
  void clear() {
    m_answers.clear();
    m_picks.clear();
  }

 private:
  std::deque<std::variant<int, std::string>> m_answers;
  std::deque<std::vector<std::string>> m_picks;
};

// An empty choice, or one whose first value is "cancel" (any case).
bool is_cancel(const std::vector<std::string>& values);
// A choice's values as one text, `sep` between them (as recorded and handed on).
std::string join(const std::vector<std::string>& values, std::string_view sep);

}  // namespace fin::host::svc
