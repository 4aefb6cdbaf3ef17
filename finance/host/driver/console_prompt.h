// Questions put to the person at the terminal in `finhost shell`: a message
// box's buttons, a picker's or chooser's rows, a free text (calendar, file
// dialog). Each prompt accepts what a script's `answer` and `pick` accept
// (names in any case), and asks again on a bad reply. When the input ends
// the question is left unanswered (ended() tells), never given its default:
// the action that asked is abandoned, and a shell fed from a pipe never
// hangs.
#pragma once

#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "finance/host/driver/line_input.h"
#include "finance/host/driver/text_table.h"
#include "finance/host/svc/message_box.h"

namespace fin::host::driver {

// Told of a line typed as the reply to a question that was no answer to it:
// the question says so and asks again, and the line was not run.
using ReplyNotRun = std::function<void(const std::string& line, const std::string& why)>;

class ConsolePrompt {
 public:
  // `echo_replies`: write each reply after its question, for input that is
  // not typed at a terminal (so the output reads as a dialogue).
  ConsolePrompt(LineInput& in, std::ostream& out, bool echo_replies = false)
      : m_in(in), m_out(out), m_echo(echo_replies) {}
  ConsolePrompt(std::istream& in, std::ostream& out, bool echo_replies = false)
      : m_own(std::make_unique<StreamInput>(in, out)),
        m_in(*m_own),
        m_out(out),
        m_echo(echo_replies) {}
  ConsolePrompt(const ConsolePrompt&) = delete;
  ConsolePrompt& operator=(const ConsolePrompt&) = delete;

  // Shows the box and returns the button number chosen (Enter: the
  // default); nothing when the input ended.
  std::optional<int> message_box(const svc::MessageBoxCall& call);

  // Shows the rows and returns the 1-based row chosen, by the code in its
  // first column (as a script picks it) or by its number; nothing for a
  // cancel (an empty reply or "cancel") or when the input ended. A code
  // wins over a row number of the same text.
  std::optional<std::size_t> choose_row(const std::string& title, const TextTable& rows);

  // Asks for a text; nothing for a cancel (an empty reply) or when the
  // input ended.
  std::optional<std::string> ask_text(const std::string& question);

  // True when the input ended during the latest question: it was left
  // unanswered.
  bool ended() const { return m_ended; }

  // Who is told of each reply that was no answer (nobody by default).
  void on_reply_not_run(ReplyNotRun told) { m_not_run = std::move(told); }

 private:
  bool read_line(const std::string& prompt, std::string& line);

  std::unique_ptr<LineInput> m_own;
  LineInput& m_in;
  std::ostream& m_out;
  bool m_echo;
  bool m_ended = false;
  ReplyNotRun m_not_run;
};

}  // namespace fin::host::driver
