// Reading event arguments and the event helpers.
#include "finance/host/ui/script_value.h"

#include <cstdio>
#include <cstdlib>

#include "finance/host/ui/event.h"
#include "finance/host/ui/script_table.h"

namespace fin::host {

// Converts loosely typed event arguments to plain values and supplies the result of events that no
// script answered. The as_ functions try one kind after another and fall through to 0, "" or
// false, so a handler can read any argument without checking its kind. For example as_long turns
// 2.9 into 2 and the text "12abc" into 12.
long long as_long(const ScriptValue& v) {
  if (auto p = std::get_if<long long>(&v)) return *p;
  if (auto p = std::get_if<double>(&v)) return static_cast<long long>(*p);
  if (auto p = std::get_if<bool>(&v)) return *p ? 1 : 0;
  if (auto p = std::get_if<std::string>(&v)) return std::strtoll(p->c_str(), nullptr, 10);
  return 0;
}

double as_double(const ScriptValue& v) {
  if (auto p = std::get_if<double>(&v)) return *p;
  if (auto p = std::get_if<long long>(&v)) return static_cast<double>(*p);
  if (auto p = std::get_if<bool>(&v)) return *p ? 1 : 0;
  if (auto p = std::get_if<std::string>(&v)) return std::strtod(p->c_str(), nullptr);
  return 0;
}

std::string as_string(const ScriptValue& v) {
  if (auto p = std::get_if<std::string>(&v)) return *p;
  if (auto p = std::get_if<long long>(&v)) return std::to_string(*p);
  if (auto p = std::get_if<double>(&v)) {
    char buf[64];
    // Fifteen significant digits hide binary rounding noise: 0.1 prints as 0.1, and 2.0 prints as
    // 2.
    std::snprintf(buf, sizeof buf, "%.15g", *p);
    return buf;
  }
  if (auto p = std::get_if<bool>(&v)) return *p ? "true" : "false";
  if (auto p = std::get_if<DwoRef>(&v)) return p->name;
  return "";
}

bool as_bool(const ScriptValue& v) {
  if (auto p = std::get_if<bool>(&v)) return *p;
  if (auto p = std::get_if<long long>(&v)) return *p != 0;
  if (auto p = std::get_if<double>(&v)) return *p != 0;
  if (auto p = std::get_if<Object*>(&v)) return *p != nullptr;
  // Text is not interpreted, so even "true" reads as false.
  return false;
}

const ScriptValue& Event::arg(std::size_t i) const {
  // Static, because the result is a reference: an index past the end must yield a null that
  // outlives the call.
  static const ScriptValue null_value;
  return i < m_args->size() ? (*m_args)[i] : null_value;
}

std::string Event::arg_dwo(std::size_t i) const {
  if (auto p = std::get_if<DwoRef>(&arg(i))) return p->name;
  return "";
}

EventResult default_result(std::string_view event) {
  static constexpr std::string_view zero_default[] = {
      "itemchanged", "buttonclicking", "buttonclicked", "doubleclicked",
      "closequery",  "rbuttondown",    "constructor",
  };
  for (auto name : zero_default) {
    // A real 0, which callers can tell apart from the empty result of other events.
    if (same_name(name, event)) return 0;
  }
  return std::nullopt;
}

}  // namespace fin::host
