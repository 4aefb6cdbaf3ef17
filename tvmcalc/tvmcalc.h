// What the function pack exports to a worksheet host, all with C linkage:
// the registration entries, the function table with its count, and the name
// and unit records that describe the functions. Everything else in the pack
// is hidden.
//
// The records and the table are built when the library is loaded and stay
// fixed until it is unloaded.
#pragma once

#include <cstdint>

#include "tvmcalc/host/anyval.h"

extern "C" {

// Registers the pack with the host, passing the module handle kept at load;
// returns the host's result unchanged.
std::int32_t DllRegisterServer();
// Removes the pack from the host's register; returns the host's result unchanged.
std::int32_t DllUnregisterServer();

// The function table and the number of its entries (20).
extern parvel::EfiEntry theEfi[];
extern const std::uint32_t numFuncs;

// Name records, kind 3, size the length of the name + 1.
extern parvel::sString string_cnper, string_crate, string_cumint, string_cumprn, string_DOLLARDE,
    string_DOLLARFR, string_eff, string_fv, string_fvadj, string_fvc, string_ipmt, string_irr,
    string_mirr, string_nom, string_nper, string_npv, string_pmt, string_ppmt, string_pv,
    string_pvc, string_rate;

// Unit records: the kind of unit of each argument, in the host's notation.
extern parvel::sString cnper_unit, crate_unit, fv_unit, fvc_unit, mirr_unit, npv_unit, pvc_unit;
}
