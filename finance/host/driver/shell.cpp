// The shell's typed lines and its response-window prompt.
#include "finance/host/driver/shell.h"

#include <ostream>
#include <sstream>

#include "finance/host/driver/cli.h"
#include "finance/host/driver/player.h"
#include "finance/host/driver/script.h"

namespace fin::host::driver {
namespace {

// Strips spaces, tabs and carriage returns from both ends: in "  quit \r" the first kept index is
// 2 and the last is 5, so substr(2, 4) gives "quit". Dropping `\r` lets lines with Windows endings
// match the shell's words.
std::string trimmed(const std::string& s) {
  const std::size_t b = s.find_first_not_of(" \t\r");
  // A blank line has to leave here, since substr with npos as its start would throw.
  if (b == std::string::npos) return "";
  return s.substr(b, s.find_last_not_of(" \t\r") - b + 1);
}

}  // namespace

std::string shell_help() {
  return std::string(cli_usage()) +
         "shell words: help (this text), help COMMAND (one command's usage and what it\n"
         "does), windows (every window class), quit or exit (end the shell; so does\n"
         "Ctrl-D)\n"
         "script commands (one a line; `#` starts a comment):\n" +
         command_help();
}

// The shell's words are tried before the script parser, so they win over a command of the same
// spelling. They must match exactly, case included: "quit now" is no shell word and goes on to
// parse_line.
Typed play_typed(const std::string& line, Player& player, std::ostream& out, bool echo,
                 const ShellWords& words) {
  const std::string word = trimmed(line);
  if (word == "quit" || word == "exit") {
    if (echo) out << word << "\n";
    return Typed::quit;
  }
  if (word == "help") {
    if (echo) out << word << "\n";
    out << shell_help();
    return Typed::played;
  }
  // The trimmed word cannot end in a space, so something always follows "help " and substr(5) is
  // never empty.
  if (word.starts_with("help ")) {
    if (echo) out << word << "\n";
    bool ok = false;
    const std::string text = help_text(trimmed(word.substr(5)), ok);
    // Help of no command fails as a line that is no command does.
    if (!ok) {
      player.fail_unplayable(word, text, player.input_line());
      return Typed::played;
    }
    std::istringstream lines(text);
    for (std::string l; std::getline(lines, l);) out << "    " << l << "\n";
    return Typed::played;
  }
  // With no `windows` function supplied, the word falls through and is parsed like any other line.
  if (word == "windows" && words.windows) {
    if (echo) out << word << "\n";
    std::istringstream lines(words.windows());
    for (std::string l; std::getline(lines, l);) out << "    " << l << "\n";
    return Typed::played;
  }
  std::string why;
  std::optional<Command> cmd = parse_line(line, 0, why);
  // An empty `why` means there was nothing to play and nothing to report, so the line passes
  // silently, without even an echo.
  if (!cmd) {
    // A line that is no command fails as a step that cannot be done.
    if (!why.empty()) {
      if (echo) out << line << "\n";
      player.fail_unplayable(word, why, player.input_line());
    }
    return Typed::played;
  }
  // Stamped now: the lines a response window reads while it plays move the
  // input on.
  cmd->input_line = player.input_line();
  player.play(*cmd);
  return Typed::played;
}

Session::Responder console_responder(Session& session, Player& player, std::ostream& out,
                                     LineReader read, bool echo, bool& quit, ShellWords words) {
  // The responder keeps references to the session, player, stream and `quit`, so all four must
  // outlive it; the reader and the words are moved in and belong to it.
  return [&session, &player, &out, read = std::move(read), echo, &quit, words = std::move(words)](
             const std::string& window_class, const std::function<bool()>& still_open) {
    out << "  +- " << window_class << " is open and waits for you; the commands act on it\n";
    if (Read<std::vector<std::string>> picture = session.window_picture(); picture.value) {
      for (const std::string& line : *picture.value) out << "  | " << line << "\n";
    }
    std::string line;
    // The order of the tests matters: a command that closed the window, or a `quit`, ends the loop
    // before another line is read from the input.
    while (still_open() && !quit && read(window_class + "> ", line)) {
      if (play_typed(line, player, out, echo, words) == Typed::quit) quit = true;
    }
  };
}

}  // namespace fin::host::driver
