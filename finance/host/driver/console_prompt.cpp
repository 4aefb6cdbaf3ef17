#include "finance/host/driver/console_prompt.h"

#include <istream>
#include <ostream>
#include <sstream>

namespace fin::host::driver {
namespace {

std::string trimmed(const std::string& s) {
  std::size_t b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return "";
  std::size_t e = s.find_last_not_of(" \t\r");
  return s.substr(b, e - b + 1);
}

}  // namespace

std::vector<std::string> button_names(Buttons buttons) {
  switch (buttons) {
    case Buttons::ok:
      return {"ok"};
    case Buttons::ok_cancel:
      return {"ok", "cancel"};
    case Buttons::yes_no:
      return {"yes", "no"};
    case Buttons::yes_no_cancel:
      return {"yes", "no", "cancel"};
  }
  return {"ok"};
}

std::optional<long long> answer_button(const Answer& answer, Buttons buttons) {
  if (answer.name == AnswerName::number) return answer.number;
  std::vector<std::string> names = button_names(buttons);
  std::string word;
  switch (answer.name) {
    case AnswerName::ok:
      word = "ok";
      break;
    case AnswerName::yes:
      word = "yes";
      break;
    case AnswerName::no:
      word = "no";
      break;
    case AnswerName::cancel:
      word = "cancel";
      break;
    default:
      return std::nullopt;  // retry, ignore, abort: no such button in these sets
  }
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (names[i] == word) return static_cast<long long>(i + 1);
  }
  return std::nullopt;
}

bool ConsolePrompt::read_line(std::string& line) {
  m_out << std::flush;
  if (!std::getline(m_in, line)) return false;
  line = trimmed(line);
  return true;
}

long long ConsolePrompt::message_box(const std::string& title, const std::string& text,
                                     Buttons buttons, long long default_button) {
  std::vector<std::string> names = button_names(buttons);
  m_out << "  +- " << title << "\n  | " << text << "\n  +- ";
  for (std::size_t i = 0; i < names.size(); ++i) {
    m_out << (i ? " / " : "") << names[i]
          << (static_cast<long long>(i + 1) == default_button ? "*" : "");
  }
  m_out << " ? ";
  std::string line;
  while (read_line(line)) {
    if (line.empty()) return default_button;
    std::optional<Answer> a = parse_answer(line);
    std::optional<long long> button = a ? answer_button(*a, buttons) : std::nullopt;
    if (button) return *button;
    m_out << "  answer one of the buttons, a number, or press Enter for the default: ";
  }
  m_out << "\n";
  return default_button;
}

std::optional<std::size_t> ConsolePrompt::choose_row(const std::string& title,
                                                     const TextTable& rows) {
  TextTable numbered = rows;
  numbered.headers.insert(numbered.headers.begin(), "#");
  numbered.aligns.insert(numbered.aligns.begin(), Align::right);
  for (std::size_t i = 0; i < numbered.rows.size(); ++i) {
    numbered.rows[i].insert(numbered.rows[i].begin(), std::to_string(i + 1));
  }
  m_out << "  " << title << "\n";
  std::istringstream lines(render_table(numbered));
  for (std::string l; std::getline(lines, l);) m_out << "  " << l << "\n";
  m_out << "  row number (Enter cancels): ";
  std::string line;
  while (read_line(line)) {
    if (line.empty() || line == "cancel") return std::nullopt;
    std::optional<Answer> a = parse_answer(line);
    if (a && a->name == AnswerName::number && a->number >= 1 &&
        static_cast<std::size_t>(a->number) <= rows.rows.size()) {
      return static_cast<std::size_t>(a->number);
    }
    m_out << "  a row number from 1 to " << rows.rows.size() << ", or Enter: ";
  }
  m_out << "\n";
  return std::nullopt;
}

std::optional<std::string> ConsolePrompt::ask_text(const std::string& question) {
  m_out << "  " << question << " (Enter cancels): ";
  std::string line;
  if (!read_line(line) || line.empty()) return std::nullopt;
  return line;
}

}  // namespace fin::host::driver
