// Event: what a running script sees of the event it belongs to: its name, the
// object it is on (`this`), its arguments and the ancestor's result.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "finance/host/ui/script_value.h"

namespace fin::host {

class Object;

class Event {
 public:
  Event(std::string name, Object& source, EventArgs& args)
      : m_name(std::move(name)), m_source(&source), m_args(&args) {}

  const std::string& name() const { return m_name; }
  // The object the event is on: the control for a control's event.
  Object& source() const { return *m_source; }

  // Arguments in signature order; a missing argument reads as null. A
  // handler may assign to an argument passed by reference.
  EventArgs& args() const { return *m_args; }
  const ScriptValue& arg(std::size_t i) const;
  long long arg_long(std::size_t i) const { return as_long(arg(i)); }
  std::string arg_string(std::size_t i) const { return as_string(arg(i)); }
  // The `dwo` argument's column or object name; "" for a null dwo.
  std::string arg_dwo(std::size_t i) const;

  // The result of the ancestor script that ran before this one; 0 when there
  // was none or it returned nothing. It is not the event's result.
  long long ancestorreturnvalue() const { return m_ancestor.value_or(0); }

  // True when a class further down the chain has its own script for this
  // event. An ancestor user event that does real work does it only when the
  // window has no script of its own for the event.
  bool descendant_scripted() const { return m_descendant_scripted; }

 private:
  friend class Runtime;
  std::string m_name;
  Object* m_source;
  EventArgs* m_args;
  EventResult m_ancestor;
  bool m_descendant_scripted = false;
};

// The result an event gives when no script returns one: 0 for itemchanged,
// buttonclicking, buttonclicked, doubleclicked, closequery, rbuttondown and
// constructor; nothing for the others.
EventResult default_result(std::string_view event);

}  // namespace fin::host
