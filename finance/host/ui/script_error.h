// ScriptError: the runtime error of a script (a call on a null object, an
// unknown column in object notation or getitem, division by zero, integer
// overflow, an index out of range). Scripts raise it; it unwinds every nested
// script up to the outermost event, where the runtime reports it once and the
// event gives its default result. It never leaves the runtime's public calls.
#pragma once

#include <exception>
#include <string>

namespace fin::host {

class ScriptError : public std::exception {
 public:
  explicit ScriptError(std::string text) : m_text(std::move(text)) {}

  const char* what() const noexcept override { return m_text.c_str(); }
  const std::string& text() const { return m_text; }

  // Where the error arose: the class whose script raised it and the script
  // ("dw_1.itemchanged", "open"). Filled by the dispatcher on the way out.
  const std::string& class_name() const { return m_class; }
  const std::string& script() const { return m_script; }
  bool located() const { return !m_class.empty(); }
  void locate(std::string class_name, std::string script) {
    m_class = std::move(class_name);
    m_script = std::move(script);
  }

 private:
  std::string m_text;
  std::string m_class;
  std::string m_script;
};

}  // namespace fin::host
