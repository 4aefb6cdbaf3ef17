// Values that travel through events: arguments, by-reference arguments and
// results. An event argument is one of a handful of kinds (the catalogue of
// events needs numbers, texts, booleans, a column of a DataWindow and an
// object reference); anything richer travels as an object reference or in
// `Message::powerobjectparm`.
#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace fin::host {

class Object;

// A column or object of a DataWindow as an event argument (`dwo`). A null dwo
// is the monostate of ScriptValue.
struct DwoRef {
  std::string name;
  friend bool operator==(const DwoRef&, const DwoRef&) = default;
};

// One argument. std::monostate is the null value.
using ScriptValue =
    std::variant<std::monostate, long long, double, std::string, bool, DwoRef, Object*>;

// Arguments are positional, as the event's signature lists them. A handler may
// write an argument that the signature passes by reference; the caller reads
// it back from the same vector.
using EventArgs = std::vector<ScriptValue>;

// The value an event gives back: a number, or nothing (user events, and
// scripts that return nothing).
using EventResult = std::optional<long long>;

inline bool is_null(const ScriptValue& v) { return std::holds_alternative<std::monostate>(v); }

// Reading helpers: a null or a value of another kind reads as 0, "" or false.
long long as_long(const ScriptValue& v);
double as_double(const ScriptValue& v);
std::string as_string(const ScriptValue& v);
bool as_bool(const ScriptValue& v);

}  // namespace fin::host
