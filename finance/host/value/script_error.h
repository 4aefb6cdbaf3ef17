// The one runtime error of the script world.
//
// A failing built-in or conversion (division by zero, a value outside its
// target's range, a decimal overflow, a call the runtime cannot honour)
// throws ScriptError with a description meant for the runtime error message.
// Only the dispatch boundary of the window layer catches it; code below that
// boundary lets it pass.
#pragma once

#include <stdexcept>
#include <string>

namespace fin::host {

class ScriptError : public std::runtime_error {
 public:
  explicit ScriptError(const std::string& description) : std::runtime_error(description) {}

  // The text shown to the user, the same as what().
  std::string description() const { return what(); }
};

}  // namespace fin::host
