// Three-valued boolean logic of the script language.
//
// false and x is false, true or x is true, and any other combination with a
// null gives null; not null is null. Conditions (if, while, do while, until)
// take a null as false: that is truthy(). Operands must be booleans or nulls;
// anything else throws ScriptError.
#pragma once

#include "finance/host/value/value.h"

namespace fin::host {

Value logic_and(const Value& a, const Value& b);
Value logic_or(const Value& a, const Value& b);
Value logic_not(const Value& a);

// True only for a boolean true that is not null.
bool truthy(const Value& condition);

}  // namespace fin::host
