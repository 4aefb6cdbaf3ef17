// Three-valued and/or/not over boolean Values.
#include "finance/host/value/logic.h"

#include "finance/host/value/script_error.h"

namespace fin::host {

namespace {

// 0 false, 1 true, -1 null.
int tri(const Value& v) {
  // The null test comes before the kind test, so a null of any kind counts as unknown instead of
  // throwing.
  if (v.is_null()) return -1;
  if (v.kind() != Kind::Boolean) {
    throw ScriptError(std::string("Boolean expected, got ") + kind_name(v.kind()));
  }
  return v.as_boolean() ? 1 : 0;
}

Value of_tri(int t) { return t < 0 ? Value::null(Kind::Boolean) : Value(t == 1); }

}  // namespace

Value logic_and(const Value& a, const Value& b) {
  // Both operands pass through tri() before the result is decided, so false and a long throws
  // instead of giving false.
  const int x = tri(a), y = tri(b);
  if (x == 0 || y == 0) return Value(false);
  return of_tri(x < 0 || y < 0 ? -1 : 1);
}

Value logic_or(const Value& a, const Value& b) {
  const int x = tri(a), y = tri(b);
  if (x == 1 || y == 1) return Value(true);
  return of_tri(x < 0 || y < 0 ? -1 : 0);
}

Value logic_not(const Value& a) {
  const int x = tri(a);
  // Null is split off first: 1 - (-1) is 2, which of_tri() would turn into false.
  return of_tri(x < 0 ? -1 : 1 - x);
}

bool truthy(const Value& condition) { return tri(condition) == 1; }

}  // namespace fin::host
