// What `finhost shell` does with a typed line, at its own prompt and at the
// prompt of a response window: the shell's words (`help`, `quit`, `exit`)
// and script commands, played. Reading lines is the caller's: it hands in
// a reader that shows a prompt and gives the next line.
#pragma once

#include <functional>
#include <iosfwd>
#include <string>

#include "finance/host/driver/session.h"

namespace fin::host::driver {

class Player;

// Shows `prompt` and reads the next line; false at the end of the input.
using LineReader = std::function<bool(const std::string& prompt, std::string& line)>;

// What the shell's `help` prints: the command line, the shell's own words
// and every script command with its arguments.
std::string shell_help();

enum class Typed { played, quit };

// What the shell's own words read beyond the session: `windows` prints the
// window classes (made by the host, which knows the module).
struct ShellWords {
  std::function<std::string()> windows;
};

// One typed line: `help` prints the help (`help WORD` one command's),
// `windows` the window classes, `quit` and `exit` ask to end the shell,
// anything else is parsed and played (a bad line is reported and nothing is
// played). `echo`: write the line first (input that is not typed at a
// terminal, so that the output reads as a dialogue).
Typed play_typed(const std::string& line, Player& player, std::ostream& out, bool echo,
                 const ShellWords& words = {});

// The person at the shell acting on a response window: shows what the
// window holds, then reads and plays lines at the window's own prompt until
// it closes. `quit`, `exit` or the end of the input leave it open (it then
// closes as cancelled); `quit` and `exit` also set `quit` for the shell.
Session::Responder console_responder(Session& session, Player& player, std::ostream& out,
                                     LineReader read, bool echo, bool& quit, ShellWords words = {});

}  // namespace fin::host::driver
