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

#include "finance/host/driver/text_table.h"
#include "finance/host/svc/message_box.h"

namespace fin::host::driver {

class ConsolePrompt {
 public:
  // `echo_replies`: write each reply after its question, for input that is
  // not typed at a terminal (so the output reads as a dialogue).
  ConsolePrompt(std::istream& in, std::ostream& out, bool echo_replies = false)
      : m_in(in), m_out(out), m_echo(echo_replies) {}
  ConsolePrompt(const ConsolePrompt&) = delete;
  ConsolePrompt& operator=(const ConsolePrompt&) = delete;

  // Shows the box and returns the button number chosen.
  int message_box(const svc::MessageBoxCall& call);

  // Shows the rows and returns the 1-based row chosen; nothing for a cancel
  // (an empty reply or "cancel").
  std::optional<std::size_t> choose_row(const std::string& title, const TextTable& rows);

  // Asks for a text; nothing for a cancel (an empty reply).
  std::optional<std::string> ask_text(const std::string& question);

 private:
  bool read_line(std::string& line);

  std::istream& m_in;
  std::ostream& m_out;
  bool m_echo;
};

}  // namespace fin::host::driver
