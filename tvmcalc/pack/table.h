// The pack's identifier and module handle, for the registration entries and
// for tests.
#pragma once

#include "tvmcalc/host/anyval.h"

namespace tvmcalc {

// The pack's identifier, {68BF1A61-0DFF-11D3-BB2A-00104B38A2B5}.
extern const parvel::Guid packId;

// The handle of the loaded module (its load address), kept when it was loaded.
void* module_handle();

// The record that every entry but fvadj's carries in its last field.
const parvel::sString& vdimless_record();

}  // namespace tvmcalc
