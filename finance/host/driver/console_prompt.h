// Questions put to the person at the terminal in `finhost shell`: a message
// box's buttons, a picker's or chooser's rows, a free text (calendar, file
// dialog). Each prompt accepts what a script's `answer` and `pick` accept,
// asks again on a bad reply, and falls back to the default when the input
// ends, so a shell fed from a pipe never hangs.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "finance/host/driver/script.h"
#include "finance/host/driver/text_table.h"

namespace fin::host::driver {

enum class Buttons { ok, ok_cancel, yes_no, yes_no_cancel };

// The captions of a button set, in button order ("是", "否" ...).
std::vector<std::string> button_names(Buttons buttons);

// The button number an answer stands for in a button set: yes/ok are 1, no
// is 2, cancel the last button; a number stands for itself (any integer,
// so that unusual returns can be played). Nothing for a name the set lacks.
std::optional<long long> answer_button(const Answer& answer, Buttons buttons);

class ConsolePrompt {
 public:
  ConsolePrompt(std::istream& in, std::ostream& out) : m_in(in), m_out(out) {}
  ConsolePrompt(const ConsolePrompt&) = delete;
  ConsolePrompt& operator=(const ConsolePrompt&) = delete;

  // Shows the box and returns the button number chosen.
  long long message_box(const std::string& title, const std::string& text, Buttons buttons,
                        long long default_button);

  // Shows the rows and returns the 1-based row chosen; nothing for a cancel
  // (an empty reply or "cancel").
  std::optional<std::size_t> choose_row(const std::string& title, const TextTable& rows);

  // Asks for a text; nothing for a cancel (an empty reply).
  std::optional<std::string> ask_text(const std::string& question);

 private:
  bool read_line(std::string& line);

  std::istream& m_in;
  std::ostream& m_out;
};

}  // namespace fin::host::driver
