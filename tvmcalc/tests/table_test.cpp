// The function table, its records and the registration entries.
#include "tvmcalc/pack/table.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tvmcalc/host/parvel.h"
#include "tvmcalc/tvmcalc.h"

namespace {

using parvel::sString;

// Rows are matched to entries by position, so moving an entry in the table fails this test even if
// nothing else about it changes.
TEST(FunctionTable, HoldsTwentyEntriesInTableOrder) {
  struct Row {
    const char* name;
    // The address of the signature variable, which the loop reads through; entries are then
    // compared by pointer, not by the content of the signature.
    const parvel::sFunctionInfo* const* signature;
  };
  const Row rows[] = {
      {"cumint", &Variable_to_Num},   {"cumprn", &Variable_to_Num},  {"cnper", &Any_Any_Any_to_Any},
      {"crate", &Any_Any_Any_to_Any}, {"DOLLARDE", &Any_Any_to_Any}, {"DOLLARFR", &Any_Any_to_Any},
      {"eff", &Any_Any_to_Any},       {"fv", &Variable_to_Num},      {"fvadj", &Any_Any_to_Any},
      {"fvc", &Any_Any_to_Any},       {"ipmt", &Variable_to_Num},    {"irr", &Variable_to_Num},
      {"mirr", &Any_Any_Any_to_Any},  {"nom", &Any_Any_to_Any},      {"nper", &Variable_to_Num},
      {"npv", &Any_Any_to_Any},       {"pmt", &Variable_to_Num},     {"ppmt", &Variable_to_Num},
      {"pv", &Variable_to_Num},       {"rate", &Variable_to_Num},
  };
  // Must stop the test on a mismatch, because the loop uses numFuncs to index the 20 rows and a
  // larger count would read past them.
  ASSERT_EQ(numFuncs, 20u);
  for (std::uint32_t i = 0; i < numFuncs; ++i) {
    const parvel::EfiEntry& entry = theEfi[i];
    SCOPED_TRACE(rows[i].name);
    EXPECT_STREQ(entry.name->text, rows[i].name);
    EXPECT_EQ(entry.signature, *rows[i].signature);
    EXPECT_EQ(entry.second, 0u);
    EXPECT_EQ(entry.third, 8u);
    // The bitwise or of the three bytes is 0 only if each of them is 0.
    EXPECT_EQ(entry.pad[0] | entry.pad[1] | entry.pad[2], 0);
    EXPECT_EQ(entry.fifth, 0u);
    EXPECT_NE(entry.callback, nullptr);
    // pvc has a name record and a unit record, both checked below, but no entry in the table.
    EXPECT_STRNE(entry.name->text, "pvc");
    // fvadj alone carries no unit record; all others share one.
    if (std::strcmp(rows[i].name, "fvadj") == 0) {
      EXPECT_EQ(entry.last, nullptr);
    } else {
      // Compares addresses: an equal record stored elsewhere would not do.
      EXPECT_EQ(entry.last, &tvmcalc::vdimless_record());
    }
  }
  const sString& vdimless = tvmcalc::vdimless_record();
  EXPECT_EQ(vdimless.kind, 3u);
  EXPECT_STREQ(vdimless.text, "-VDimless");
  // Nine characters and the terminator.
  EXPECT_EQ(vdimless.size, 10u);
}

TEST(FunctionTable, NameRecordsCarryKindThreeAndLengthPlusOne) {
  // 21 records, one more than the table has entries, because string_pvc is among them.
  const sString* records[] = {&string_cnper,    &string_crate,    &string_cumint, &string_cumprn,
                              &string_DOLLARDE, &string_DOLLARFR, &string_eff,    &string_fv,
                              &string_fvadj,    &string_fvc,      &string_ipmt,   &string_irr,
                              &string_mirr,     &string_nom,      &string_nper,   &string_npv,
                              &string_pmt,      &string_ppmt,     &string_pv,     &string_pvc,
                              &string_rate};
  // Runs parallel to records, in the same order. The loop is bounded by records alone, so a name
  // added there needs its text here at the same place.
  const char* texts[] = {"cnper", "crate", "cumint", "cumprn", "DOLLARDE", "DOLLARFR", "eff",
                         "fv",    "fvadj", "fvc",    "ipmt",   "irr",      "mirr",     "nom",
                         "nper",  "npv",   "pmt",    "ppmt",   "pv",       "pvc",      "rate"};
  for (std::size_t i = 0; i < std::size(records); ++i) {
    EXPECT_EQ(records[i]->kind, 3u) << texts[i];
    EXPECT_STREQ(records[i]->text, texts[i]);
    // For "cnper" that is 5 + 1 = 6.
    EXPECT_EQ(records[i]->size, std::strlen(texts[i]) + 1) << texts[i];
  }
}

TEST(FunctionTable, UnitRecordsAndTheirCopies) {
  struct Row {
    const sString* record;
    const char* text;
  };
  // The texts are compared character by character, blanks included, such as the one at each end
  // and the one after b in "(-EqDims b )". The two records not listed, crate_unit and pvc_unit,
  // are checked against their sources below.
  const Row rows[] = {
      {&cnper_unit,
       " (-lambda (a b c) (-sequence ((-CurrencyUnit b) (-CurrencyUnit c) (-Dimless1 a)))) "},
      {&fv_unit,
       " (-lambda (a b c d e) (-sequence ((-Dimless1 a) (-Dimless1 b) (-CurrencyUnit c) "
       "(-CurrencyUnit d) (-Dimless1 e)))) "},
      {&fvc_unit, " (-lambda (a b) (-sequence ((-Dimless1 a) (-EqDims b ) (-CurrencyUnit b)))) "},
      {&mirr_unit,
       " (-lambda (a b c) (-sequence ((-EqDims a) (-CurrencyUnit a) (-Dimless1 b) (-Dimless1 "
       "c)))) "},
      {&npv_unit, " (-lambda (a b) (-sequence ((-Dimless1 a) (-EqDims b) (-CurrencyUnit b)))) "},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(row.record->kind, 3u);
    EXPECT_STREQ(row.record->text, row.text);
    EXPECT_EQ(row.record->size, std::strlen(row.text) + 1);
  }
  // The two copies share the text of the record they copy.
  EXPECT_EQ(crate_unit.kind, cnper_unit.kind);
  // Compares the pointers and not the characters, so a second string with the same content would
  // fail.
  EXPECT_EQ(crate_unit.text, cnper_unit.text);
  EXPECT_EQ(crate_unit.size, cnper_unit.size);
  EXPECT_EQ(pvc_unit.kind, npv_unit.kind);
  EXPECT_EQ(pvc_unit.text, npv_unit.text);
  EXPECT_EQ(pvc_unit.size, npv_unit.size);
}

TEST(Registration, RegistersTheModuleKeptAtLoadAndUnregisters) {
  Dl_info info{};
  // dladdr returns 0 on failure and otherwise describes the module that contains the given
  // address. The table lies in the pack, so info describes the pack's own library.
  ASSERT_NE(dladdr(reinterpret_cast<void*>(&theEfi), &info), 0);
  ASSERT_NE(tvmcalc::module_handle(), nullptr);
  // The kept handle must be the base address at which the library was loaded.
  EXPECT_EQ(tvmcalc::module_handle(), info.dli_fbase);

  // Counts by pack id, so other packs in the register do not disturb the result, and checks the
  // module of each match on the way.
  auto count_ours = [] {
    int n = 0;
    for (const parvel::RegisteredPack& pack : parvel::registered_packs()) {
      if (pack.id == tvmcalc::packId) {
        EXPECT_EQ(pack.module, tvmcalc::module_handle());
        ++n;
      }
    }
    return n;
  };
  EXPECT_EQ(DllRegisterServer(), parvel::kRegOk);
  EXPECT_EQ(count_ours(), 1);
  EXPECT_EQ(DllRegisterServer(), parvel::kRegOk);  // registering again keeps one record
  EXPECT_EQ(count_ours(), 1);
  EXPECT_EQ(DllUnregisterServer(), parvel::kRegOk);
  EXPECT_EQ(count_ours(), 0);
  // With the record already gone, a second removal is reported by its own code and not as success.
  EXPECT_EQ(DllUnregisterServer(), parvel::kRegNotRegistered);

  const parvel::Guid& id = tvmcalc::packId;
  EXPECT_EQ(id.data1, 0x68BF1A61u);
  EXPECT_EQ(id.data2, 0x0DFF);
  EXPECT_EQ(id.data3, 0x11D3);
  const std::uint8_t tail[8] = {0xBB, 0x2A, 0x00, 0x10, 0x4B, 0x38, 0xA2, 0xB5};
  // data4 is an array of eight bytes, so it is compared as memory and not with EXPECT_EQ on the
  // array.
  EXPECT_EQ(std::memcmp(id.data4, tail, 8), 0);
}

// Expects a register that is empty at the start, since it counts all packs and not just its own.
// The test above meets this by unregistering, and this one removes both of its packs again.
TEST(Registration, RegisterKeepsOtherPacksApart) {
  parvel::Guid other{1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
  // Only the address matters, as a handle unlike the pack's own. It points into this function's
  // frame, so the record must be removed before the test returns.
  int module = 0;
  EXPECT_EQ(RegisterEfiFunctionPack(&module, &other), parvel::kRegOk);
  EXPECT_EQ(DllRegisterServer(), parvel::kRegOk);
  EXPECT_EQ(parvel::registered_packs().size(), 2u);
  EXPECT_EQ(DllUnregisterServer(), parvel::kRegOk);
  auto packs = parvel::registered_packs();
  ASSERT_EQ(packs.size(), 1u);
  // Removing our pack must leave the other's record with its module unchanged.
  EXPECT_EQ(packs[0].module, &module);
  EXPECT_EQ(UnregisterEfiFunctionPack(&other), parvel::kRegOk);
  // A null id is refused with a code of its own, even though the module is valid.
  EXPECT_EQ(RegisterEfiFunctionPack(&module, nullptr), parvel::kRegInvalidArgument);
}

}  // namespace
