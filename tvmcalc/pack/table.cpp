// The function table, the name and unit records, the registration entries
// and the load-time initialiser that builds the records and keeps the module
// handle.
#include "tvmcalc/pack/table.h"

#include <dlfcn.h>

#include <cstring>

#include "tvmcalc/host/parvel.h"
#include "tvmcalc/pack/entries.h"
#include "tvmcalc/tvmcalc.h"

// Default visibility keeps a symbol in the dynamic symbol table even when the library is built
// with hidden visibility.
#define TVMCALC_EXPORT __attribute__((visibility("default")))

using parvel::sString;

namespace {

constexpr std::uint32_t kTextKind = 3;

}  // namespace

extern "C" {

// The size of each name record starts at 0 and is filled in by build_records at load, so these
// records can't be const. The finished size counts the terminating zero: "cnper" gives 6.
TVMCALC_EXPORT sString string_cnper{kTextKind, "cnper", 0};
TVMCALC_EXPORT sString string_crate{kTextKind, "crate", 0};
TVMCALC_EXPORT sString string_cumint{kTextKind, "cumint", 0};
TVMCALC_EXPORT sString string_cumprn{kTextKind, "cumprn", 0};
TVMCALC_EXPORT sString string_DOLLARDE{kTextKind, "DOLLARDE", 0};
TVMCALC_EXPORT sString string_DOLLARFR{kTextKind, "DOLLARFR", 0};
TVMCALC_EXPORT sString string_eff{kTextKind, "eff", 0};
TVMCALC_EXPORT sString string_fv{kTextKind, "fv", 0};
TVMCALC_EXPORT sString string_fvadj{kTextKind, "fvadj", 0};
TVMCALC_EXPORT sString string_fvc{kTextKind, "fvc", 0};
TVMCALC_EXPORT sString string_ipmt{kTextKind, "ipmt", 0};
TVMCALC_EXPORT sString string_irr{kTextKind, "irr", 0};
TVMCALC_EXPORT sString string_mirr{kTextKind, "mirr", 0};
TVMCALC_EXPORT sString string_nom{kTextKind, "nom", 0};
TVMCALC_EXPORT sString string_nper{kTextKind, "nper", 0};
TVMCALC_EXPORT sString string_npv{kTextKind, "npv", 0};
TVMCALC_EXPORT sString string_pmt{kTextKind, "pmt", 0};
TVMCALC_EXPORT sString string_ppmt{kTextKind, "ppmt", 0};
TVMCALC_EXPORT sString string_pv{kTextKind, "pv", 0};
TVMCALC_EXPORT sString string_pvc{kTextKind, "pvc", 0};
TVMCALC_EXPORT sString string_rate{kTextKind, "rate", 0};

// These stay without text until build_records runs. No row of theEfi points at them; they are
// reached through their exported symbols.
TVMCALC_EXPORT sString cnper_unit;
TVMCALC_EXPORT sString crate_unit;
TVMCALC_EXPORT sString fv_unit;
TVMCALC_EXPORT sString fvc_unit;
TVMCALC_EXPORT sString mirr_unit;
TVMCALC_EXPORT sString npv_unit;
TVMCALC_EXPORT sString pvc_unit;

// A const at namespace scope has internal linkage by default, so extern is needed for the symbol
// to be exported. The value must agree with the length of theEfi, the rows array and the loop
// bound in build_records.
TVMCALC_EXPORT extern const std::uint32_t numFuncs = 20;
TVMCALC_EXPORT parvel::EfiEntry theEfi[20];

}  // extern "C"

namespace tvmcalc {

const parvel::Guid packId{
    0x68BF1A61, 0x0DFF, 0x11D3, {0xBB, 0x2A, 0x00, 0x10, 0x4B, 0x38, 0xA2, 0xB5}};

namespace {

// Set once by on_load through module_entry, and null if the load address could not be found.
void* g_module = nullptr;

// One record shared by every row marked unitless. It is not in kNameRecords, so build_records sets
// its size separately.
sString g_vdimless{kTextKind, "-VDimless", 0};

// In the order their sizes are set at load.
sString* const kNameRecords[] = {&string_cnper,    &string_crate,    &string_cumint, &string_cumprn,
                                 &string_DOLLARDE, &string_DOLLARFR, &string_eff,    &string_fv,
                                 &string_fvadj,    &string_fvc,      &string_ipmt,   &string_irr,
                                 &string_mirr,     &string_nom,      &string_nper,   &string_npv,
                                 &string_pmt,      &string_ppmt,     &string_pv,     &string_pvc,
                                 &string_rate};

// Stands in for the host's signature descriptors, so that a row can name its signature without
// reading a host variable.
enum class Signature { any_any, any_any_any, variable };

struct TableRow {
  Signature signature;
  sString* name;
  parvel::GenericCallback callback;
  bool unitless;  // the last field points at the "-VDimless" record
};

// The cast drops the entry's real parameter list, so the compiler can't check that a row's
// signature suits its callback. Whoever edits a row must keep the two in step.
template <class F>
parvel::GenericCallback generic(F* f) {
  return reinterpret_cast<parvel::GenericCallback>(f);
}

// Stores the pointer and not a copy, so the text must outlive the record; the callers here pass
// string literals.
void set_text(sString& record, const char* text) {
  record.kind = kTextKind;
  record.text = text;
  record.size = static_cast<std::uint32_t>(std::strlen(text) + 1);
}

void build_records() {
  for (sString* record : kNameRecords) {
    record->size = static_cast<std::uint32_t>(std::strlen(record->text) + 1);
  }
  g_vdimless.size = static_cast<std::uint32_t>(std::strlen(g_vdimless.text) + 1);

  // The lambda's parameters follow the argument order: in cnper(0, 100, 121) the rate is a, and
  // the two amounts b and c must be in currency units.
  set_text(cnper_unit,
           " (-lambda (a b c) (-sequence ((-CurrencyUnit b) (-CurrencyUnit c) (-Dimless1 a)))) ");
  // Copies the finished record, text pointer and size included, so it must come after the set_text
  // call for cnper_unit.
  crate_unit = cnper_unit;
  set_text(fv_unit,
           " (-lambda (a b c d e) (-sequence ((-Dimless1 a) (-Dimless1 b) (-CurrencyUnit c) "
           "(-CurrencyUnit d) (-Dimless1 e)))) ");
  set_text(fvc_unit,
           " (-lambda (a b) (-sequence ((-Dimless1 a) (-EqDims b ) (-CurrencyUnit b)))) ");
  set_text(mirr_unit,
           " (-lambda (a b c) (-sequence ((-EqDims a) (-CurrencyUnit a) (-Dimless1 b) "
           "(-Dimless1 c)))) ");
  set_text(npv_unit, " (-lambda (a b) (-sequence ((-Dimless1 a) (-EqDims b) (-CurrencyUnit b)))) ");
  // Works only once npv_unit has been filled in.
  pvc_unit = npv_unit;

  // A row's position here becomes its index in theEfi. The order is independent of kNameRecords,
  // which only serves to set sizes.
  const TableRow rows[20] = {
      {Signature::variable, &string_cumint, generic(cumint_entry), true},
      {Signature::variable, &string_cumprn, generic(cumprn_entry), true},
      {Signature::any_any_any, &string_cnper, generic(cnper_entry), true},
      {Signature::any_any_any, &string_crate, generic(crate_entry), true},
      {Signature::any_any, &string_DOLLARDE, generic(dollarde_entry), true},
      {Signature::any_any, &string_DOLLARFR, generic(dollarfr_entry), true},
      {Signature::any_any, &string_eff, generic(eff_entry), true},
      {Signature::variable, &string_fv, generic(fv_entry), true},
      {Signature::any_any, &string_fvadj, generic(fvadj_entry), false},
      {Signature::any_any, &string_fvc, generic(fvc_entry), true},
      {Signature::variable, &string_ipmt, generic(ipmt_entry), true},
      {Signature::variable, &string_irr, generic(irr_entry), true},
      {Signature::any_any_any, &string_mirr, generic(mirr_entry), true},
      {Signature::any_any, &string_nom, generic(nom_entry), true},
      {Signature::variable, &string_nper, generic(nper_entry), true},
      {Signature::any_any, &string_npv, generic(npv_entry), true},
      {Signature::variable, &string_pmt, generic(pmt_entry), true},
      {Signature::variable, &string_ppmt, generic(ppmt_entry), true},
      {Signature::variable, &string_pv, generic(pv_entry), true},
      {Signature::variable, &string_rate, generic(rate_entry), true},
  };
  for (int i = 0; i < 20; ++i) {
    const TableRow& row = rows[i];
    parvel::EfiEntry& entry = theEfi[i];
    // Read from the host's descriptor variables now, once the host is loaded.
    switch (row.signature) {
      case Signature::any_any:
        entry.signature = Any_Any_to_Any;
        break;
      case Signature::any_any_any:
        entry.signature = Any_Any_Any_to_Any;
        break;
      case Signature::variable:
        entry.signature = Variable_to_Num;
        break;
    }
    entry.second = 0;
    entry.third = 8;
    entry.pad[0] = entry.pad[1] = entry.pad[2] = 0;
    entry.name = row.name;
    entry.fifth = 0;
    entry.callback = row.callback;
    // Only the fvadj row has unitless false, so it alone gets a null pointer here.
    entry.last = row.unitless ? &g_vdimless : nullptr;
  }
}

constexpr std::uint32_t kProcessAttach = 1;

// The module entry: keeps the handle when the module is attached to the process.
int module_entry(void* module, std::uint32_t reason, void*) {
  // Any other reason leaves the stored handle as it was.
  if (reason == kProcessAttach) g_module = module;
  return 1;
}

// Runs when the library is loaded, before the host reads any export.
__attribute__((constructor)) void on_load() {
  Dl_info info{};
  void* module = nullptr;
  // The address of theEfi lies inside this library, so dladdr yields the library's own load base.
  // It returns 0 on failure, and the handle then stays null.
  if (dladdr(reinterpret_cast<void*>(&theEfi), &info) != 0) module = info.dli_fbase;
  module_entry(module, kProcessAttach, nullptr);
  build_records();
}

}  // namespace

void* module_handle() { return g_module; }

// Returns the shared record itself, so its address can be compared with an entry's last field.
const sString& vdimless_record() { return g_vdimless; }

}  // namespace tvmcalc

extern "C" {

TVMCALC_EXPORT std::int32_t DllRegisterServer() {
  // Relies on on_load having stored the handle already. The host's result code is passed back
  // unchanged.
  return RegisterEfiFunctionPack(tvmcalc::g_module, &tvmcalc::packId);
}

TVMCALC_EXPORT std::int32_t DllUnregisterServer() {
  // The identifier alone selects the pack, so it must be the same one that was registered.
  return UnregisterEfiFunctionPack(&tvmcalc::packId);
}

}  // extern "C"
