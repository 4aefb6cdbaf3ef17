// The worksheet host's root finder.
//
// root_secant searches a root of a function of one variable, starting from a
// point and with a tolerance, both given as number records. It searches the
// real axis above −1, the domain of rates of growth: secant steps from the
// start, falling back to bracketing and bisection when a step leaves the
// domain or stops shrinking, and it always ends (an iteration cap).
#pragma once

#include "tvmcalc/host/anyval.h"

namespace sorvan {

// The function whose root is sought: its value at x with `err` set to null,
// or `err` set to an error value, which ends the search.
using RootFunction = parvel::scalar_val (*)(parvel::EfiCallContext* context,
                                            const parvel::scalar_val& x, parvel::Anyval*& err);

// A new number record holding the root; the error value that `f` set; or an
// error value "not converging" (index 0) when no root was found.
// REQUIRES: `start` and `tolerance` are number records, the tolerance above 0.
parvel::Anyval* root_secant(parvel::EfiCallContext* context, RootFunction f,
                            parvel::aComplex* start, parvel::aComplex* tolerance);

}  // namespace sorvan
