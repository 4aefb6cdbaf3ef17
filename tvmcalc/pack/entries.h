// The entry callbacks of the twenty worksheet functions, as the function
// table holds them. Each checks its arguments, computes and returns a new
// number or an error value; none lets an exception out.
#pragma once

#include <cstdint>

#include "tvmcalc/host/anyval.h"

namespace tvmcalc {

using parvel::Anyval;
using parvel::EfiCallContext;

// Annuity values: count first, then that many arguments.
Anyval* fv_entry(EfiCallContext* context, std::uint32_t count, ...);
Anyval* pv_entry(EfiCallContext* context, std::uint32_t count, ...);
Anyval* pmt_entry(EfiCallContext* context, std::uint32_t count, ...);
Anyval* nper_entry(EfiCallContext* context, std::uint32_t count, ...);

// Annuity rate.
Anyval* rate_entry(EfiCallContext* context, std::uint32_t count, ...);

// Interest and principal of periods.
Anyval* ipmt_entry(EfiCallContext* context, std::uint32_t count, ...);
Anyval* ppmt_entry(EfiCallContext* context, std::uint32_t count, ...);
Anyval* cumint_entry(EfiCallContext* context, std::uint32_t count, ...);
Anyval* cumprn_entry(EfiCallContext* context, std::uint32_t count, ...);

// Cash-flow series.
Anyval* npv_entry(EfiCallContext* context, Anyval* rate, Anyval* flows);
Anyval* irr_entry(EfiCallContext* context, std::uint32_t count, ...);
Anyval* mirr_entry(EfiCallContext* context, Anyval* flows, Anyval* finance_rate,
                   Anyval* reinvest_rate);
Anyval* fvc_entry(EfiCallContext* context, Anyval* rate, Anyval* flows);
Anyval* fvadj_entry(EfiCallContext* context, Anyval* principal, Anyval* rates);

// Rate conversion and compound growth.
Anyval* eff_entry(EfiCallContext* context, Anyval* rate, Anyval* npery);
Anyval* nom_entry(EfiCallContext* context, Anyval* eff_rate, Anyval* npery);
Anyval* cnper_entry(EfiCallContext* context, Anyval* rate, Anyval* pv, Anyval* fv);
Anyval* crate_entry(EfiCallContext* context, Anyval* nper, Anyval* pv, Anyval* fv);

// Fractional prices.
Anyval* dollarde_entry(EfiCallContext* context, Anyval* price, Anyval* fraction);
Anyval* dollarfr_entry(EfiCallContext* context, Anyval* price, Anyval* fraction);

}  // namespace tvmcalc
