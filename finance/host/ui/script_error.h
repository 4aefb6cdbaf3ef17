// ScriptError, the runtime error of a script (a call on a null object, an
// unknown column in object notation or getitem, division by zero, integer
// overflow, an index out of range), is the values layer's one error type:
// built-ins throw it, scripts throw it, and it unwinds every nested script up
// to the outermost event, where the runtime reports it once (naming the class
// and script it arose in) and the event gives its default result.
#pragma once

#include "finance/host/value/script_error.h"
