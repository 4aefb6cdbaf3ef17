// The worksheet host's function-pack library: value constructors, error
// values, the callback signature descriptors and the register of packs.
//
// A pack registers itself with its module handle and identifier; the host
// keeps one record per identifier until the pack unregisters. The register
// is safe to use from several threads.
#pragma once

#include <cstdint>
#include <vector>

#include "tvmcalc/host/anyval.h"

namespace parvel {

// Results of registration, in the manner of the module registration entries.
inline constexpr std::int32_t kRegOk = 0;
inline constexpr std::int32_t kRegNotRegistered = 1;              // unregistering an unknown pack
inline constexpr std::int32_t kRegInvalidArgument = -2147024809;  // 0x80070057

struct RegisteredPack {
  void* module;
  Guid id;
};

// Snapshot of the register, in order of first registration.
std::vector<RegisteredPack> registered_packs();

// An error value of `text` with index `index`, made with the allocator of `context`.
Anyval* mkError(EfiCallContext* context, const char* text, int reserved, int index);

// 1 when `x` is not an integer (NaN and infinities included), else 0.
int nonint(double x);

// The text of an error value, and its index; "" and 0 for other values.
const char* error_text(const Anyval* value);
int error_index(const Anyval* value);

}  // namespace parvel

extern "C" {

// The shared error value of a call that ran out of memory.
extern parvel::aError sError_OutOfMemory;

// Signature descriptors of callbacks of two, three and a variable number of arguments.
extern const parvel::sFunctionInfo* Any_Any_to_Any;
extern const parvel::sFunctionInfo* Any_Any_Any_to_Any;
extern const parvel::sFunctionInfo* Variable_to_Num;

// Enters the pack `id` of `module` in the register (a second registration of
// the same identifier takes the new module). kRegInvalidArgument for a null id.
std::int32_t RegisterEfiFunctionPack(void* module, const parvel::Guid* id);

// Removes the pack `id`; kRegNotRegistered when it is not registered.
std::int32_t UnregisterEfiFunctionPack(const parvel::Guid* id);
}
