#include "finance/host/driver/line_input.h"

#include <readline/history.h>
#include <readline/readline.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <iostream>

namespace fin::host::driver {

bool StreamInput::read(const std::string& prompt, std::string& line, bool remember) {
  (void)remember;
  m_out << prompt << std::flush;
  if (!std::getline(m_in, line)) return false;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

namespace {

class TerminalInput : public LineInput {
 public:
  TerminalInput() {
    // Line editing counts columns by characters: wide ones (the windows'
    // Chinese captions) need the terminal's character set.
    std::setlocale(LC_CTYPE, "");
    // The shell's commands hold file and window names, not paths to
    // complete from the working folder.
    rl_bind_key('\t', rl_insert);
    using_history();
  }

 private:
  bool read(const std::string& prompt, std::string& line, bool remember) override {
    std::cout << std::flush;
    std::fflush(stdout);
    char* typed = readline(prompt.c_str());
    if (typed == nullptr) return false;
    line = typed;
    std::free(typed);
    if (remember && line.find_first_not_of(" \t") != std::string::npos) {
      add_history(line.c_str());
    }
    return true;
  }
};

}  // namespace

std::unique_ptr<LineInput> make_terminal_input() { return std::make_unique<TerminalInput>(); }

bool stdin_is_terminal() { return ::isatty(STDIN_FILENO) != 0; }

LineInput& console_input() {
  // The line editor draws on standard output: only when that is the
  // terminal too does the person see what is typed.
  static const std::unique_ptr<LineInput> input =
      stdin_is_terminal() && ::isatty(STDOUT_FILENO) != 0
          ? make_terminal_input()
          : std::unique_ptr<LineInput>(new StreamInput(std::cin, std::cout));
  return *input;
}

}  // namespace fin::host::driver
