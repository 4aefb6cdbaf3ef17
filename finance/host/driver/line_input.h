// Where the console host reads what a person types: commands at the shell's
// prompt and replies to its questions. At a terminal the lines are read
// with GNU readline, so they can be edited and the commands typed before
// recalled; from a pipe or a file they are read as they come.
#pragma once

#include <iosfwd>
#include <memory>
#include <string>

namespace fin::host::driver {

class LineInput {
 public:
  virtual ~LineInput() = default;
  // Shows `prompt` and reads one line, without its end; false when the
  // input has ended, then and ever after (a Ctrl-D at a question ends the
  // session too). A `remember`ed line joins the history (commands do,
  // replies to questions do not).
  bool read_line(const std::string& prompt, std::string& line, bool remember) {
    if (!m_ended) m_ended = !read(prompt, line, remember);
    if (!m_ended) ++m_lines;
    return !m_ended;
  }
  bool ended() const { return m_ended; }
  // The lines read so far, commands and replies alike: the number of the
  // line read last.
  int lines_read() const { return m_lines; }

 private:
  virtual bool read(const std::string& prompt, std::string& line, bool remember) = 0;
  bool m_ended = false;
  int m_lines = 0;
};

// Lines from a stream; the prompt is written to `out` before each.
class StreamInput : public LineInput {
 public:
  StreamInput(std::istream& in, std::ostream& out) : m_in(in), m_out(out) {}

 private:
  bool read(const std::string& prompt, std::string& line, bool remember) override;

  std::istream& m_in;
  std::ostream& m_out;
};

// Lines typed at the terminal on standard input, edited with readline.
// REQUIRES: standard input and output are a terminal.
std::unique_ptr<LineInput> make_terminal_input();

// The process's console input: readline when standard input and output
// are a terminal, else standard input as a stream (prompts on standard
// output).
LineInput& console_input();

// True when standard input is a terminal (a person types), false for a pipe
// or a file.
bool stdin_is_terminal();

}  // namespace fin::host::driver
