/*
 * Puts the questions of the windows to a person at the console: a message box, a choice from a
 * list, or a line of text. All three read through read_line, which trims the reply and notes the
 * end of input in m_ended. An empty reply takes the default button of a box and cancels the other
 * two. No result from a box means the input ended, but from the other two it can also mean a
 * cancel, and m_ended tells these apart.
 */
#include "finance/host/driver/console_prompt.h"

#include <cctype>
#include <istream>
#include <ostream>
#include <sstream>

#include "finance/host/value/ascii.h"

namespace fin::host::driver {
namespace {

// The carriage return is cut too, so that lines ending in CR LF compare equal to button names and
// codes.
std::string trimmed(const std::string& s) {
  std::size_t b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return "";
  std::size_t e = s.find_last_not_of(" \t\r");
  return s.substr(b, e - b + 1);
}

}  // namespace

bool ConsolePrompt::read_line(const std::string& prompt, std::string& line) {
  // Pushes out the text written so far, so that the question is visible before the read waits.
  m_out << std::flush;
  if (!m_in.read_line(prompt, line, false)) {
    // The questions clear this flag before they ask, so afterwards it speaks of the latest
    // question alone.
    m_ended = true;
    m_out << "\n";
    return false;
  }
  line = trimmed(line);
  if (m_echo) m_out << line << "\n";
  return true;
}

namespace {

// "yes", "yes or no", "yes, no or cancel".
std::string spelled(const std::vector<std::string>& names) {
  std::string out;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) out += i + 1 == names.size() ? " or " : ", ";
    out += names[i];
  }
  return out;
}

// The row whose first cell is the code typed, as a script's `pick` names
// it: the same text, else the same but for the case of ASCII letters.
std::optional<std::size_t> row_of_code(const TextTable& rows, const std::string& code) {
  // Two passes, exact text first: with codes "ab" and "AB" in the list, typing "AB" takes the
  // second, though the first also matches without regard to case. The result counts from 1.
  for (int exact = 1; exact >= 0; --exact) {
    for (std::size_t i = 0; i < rows.rows.size(); ++i) {
      if (rows.rows[i].empty()) continue;
      const std::string& cell = rows.rows[i][0];
      if (exact == 1 ? cell == code : lower_ascii(cell) == lower_ascii(code)) return i + 1;
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<int> ConsolePrompt::message_box(const svc::MessageBoxCall& call) {
  m_ended = false;
  const std::vector<std::string> names = svc::button_names(call.buttons);
  // Buttons count from 1. A zero or negative default fails the range test below, as the cast makes
  // a negative number huge, and the prompt then says "default".
  const std::size_t fallback = static_cast<std::size_t>(call.default_button);
  // Which buttons, and what Enter chooses: the next line typed answers the
  // box and is never run as a command.
  const std::string ask =
      "answer " + spelled(names) + " (Enter: " +
      (fallback >= 1 && fallback <= names.size() ? names[fallback - 1] : std::string("default")) +
      "): ";
  m_out << "  +- " << call.title << "\n  | " << call.text << "\n";
  std::string prompt = "  +- " + ask;
  std::string line;
  while (read_line(prompt, line)) {
    if (line.empty()) return call.default_button;
    if (std::optional<int> button = svc::answer_number(call.buttons, line)) return *button;
    // The rejected line is reported when a handler is set, and the loop asks again with a prompt
    // that repeats it.
    if (m_not_run) {
      m_not_run(line, "no answer to the message box \"" + call.title + ": " + call.text + "\" (" +
                          spelled(names) + "), so it was not run");
    }
    prompt = "  \"" + line + "\" is no answer and was not run; " + ask;
  }
  // Reached only when the input ends, since Enter already returns the default button.
  return std::nullopt;
}

std::optional<std::size_t> ConsolePrompt::choose_row(const std::string& title,
                                                     const TextTable& rows) {
  // Works on a copy: the number column is for display, and row_of_code still needs the code in the
  // first cell of `rows`.
  TextTable numbered = rows;
  numbered.headers.insert(numbered.headers.begin(), "#");
  numbered.aligns.insert(numbered.aligns.begin(), Align::right);
  for (std::size_t i = 0; i < numbered.rows.size(); ++i) {
    numbered.rows[i].insert(numbered.rows[i].begin(), std::to_string(i + 1));
  }
  m_ended = false;
  m_out << "  " << title << "\n";
  std::istringstream lines(render_table(numbered));
  for (std::string l; std::getline(lines, l);) m_out << "  " << l << "\n";
  std::string prompt = "  code or row number (Enter cancels): ";
  std::string line;
  while (read_line(prompt, line)) {
    if (line.empty() || lower_ascii(line) == "cancel") return std::nullopt;
    // Codes come before row numbers. If row 5 has the code "2", typing "2" takes row 5, and "#2"
    // takes row 2 unless some code reads "#2".
    if (std::optional<std::size_t> row = row_of_code(rows, line)) return row;
    // A row number as shown ("2"), or as a script picks a row ("#2").
    const std::string number = line.size() > 1 && line[0] == '#' ? line.substr(1) : line;
    std::size_t used = 0;
    unsigned long n = 0;
    try {
      // stoul would accept a sign or leading blanks, so the first character must be a digit.
      // `number` is never empty here: an empty line has returned, and a lone "#" is kept whole and
      // gives 0.
      n = std::isdigit(static_cast<unsigned char>(number[0])) != 0 ? std::stoul(number, &used) : 0;
    } catch (...) {
      // A number too large for stoul ends here and is treated as no row number.
      used = 0;
    }
    // All characters must belong to the number: "2x" uses one of two and is rejected.
    if (used == number.size() && n >= 1 && n <= rows.rows.size()) return n;
    if (m_not_run) {
      m_not_run(line, "no code or row number of the list \"" + title + "\", so it was not run");
    }
    prompt = "  \"" + line + "\" is no code of the list; a code, a row number from 1 to " +
             std::to_string(rows.rows.size()) + " (or #1 to #" + std::to_string(rows.rows.size()) +
             "), or Enter: ";
  }
  return std::nullopt;
}

std::optional<std::string> ConsolePrompt::ask_text(const std::string& question) {
  m_ended = false;
  std::string line;
  if (!read_line("  " + question + " (Enter cancels): ", line) || line.empty()) return std::nullopt;
  return line;
}

}  // namespace fin::host::driver
