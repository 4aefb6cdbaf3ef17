// Values, error values and the register of packs.
#include "tvmcalc/host/parvel.h"

#include <cmath>
#include <cstring>
#include <mutex>
#include <new>

#include "tvmcalc/host/ivo_allocator.h"

namespace parvel {

namespace {

// Builds text and error records in the call's allocator and keeps a process-wide list of packs
// behind one mutex. mkError chains the two constructors: a failed text allocation passes on as a
// null message, which aError::mk turns into the shared sError_OutOfMemory, so callers get an error
// record even when memory is gone. The readers check the tag before casting, so they accept a
// record of another kind or null.
aString g_out_of_memory_text{kTagString, "out of memory", sizeof "out of memory"};

const sFunctionInfo g_any_any{"Any_Any_to_Any", 2};
const sFunctionInfo g_any_any_any{"Any_Any_Any_to_Any", 3};
const sFunctionInfo g_variable{"Variable_to_Num", -1};

std::mutex g_register_mutex;
// Built on first use, so a pack registering during static initialization finds a constructed list.
// Callers must hold g_register_mutex while they use the reference.
std::vector<RegisteredPack>& register_list() {
  static std::vector<RegisteredPack> packs;
  return packs;
}

}  // namespace

aString* aString::mk(ivo::IvoAllocator* allocator, const char* text) {
  std::size_t length = std::strlen(text);
  // Both requests are made before either is checked; if just one succeeds, its bytes stay in use
  // until the allocator is reset.
  void* raw = allocator->allocate(sizeof(aString), alignof(aString));
  auto* chars = static_cast<char*>(allocator->allocate(length + 1, 1));
  if (raw == nullptr || chars == nullptr) return nullptr;
  std::memcpy(chars, text, length + 1);
  return new (raw) aString{kTagString, chars, static_cast<std::uint32_t>(length + 1)};
}

aError* aError::mk(ivo::IvoAllocator* allocator, const aString* message, int reserved, int index,
                   Anyval* detail) {
  if (message == nullptr) return &sError_OutOfMemory;
  void* raw = allocator->allocate(sizeof(aError), alignof(aError));
  if (raw == nullptr) return &sError_OutOfMemory;
  return new (raw) aError{kTagError, message, reserved, index, detail};
}

Anyval* mkError(EfiCallContext* context, const char* text, int reserved, int index) {
  aString* message = aString::mk(context->allocator, text);
  return as_any(aError::mk(context->allocator, message, reserved, index, nullptr));
}

int nonint(double x) { return std::isfinite(x) && std::trunc(x) == x ? 0 : 1; }

const char* error_text(const Anyval* value) {
  if (value == nullptr || tag_of(value) != kTagError) return "";
  const auto* error = reinterpret_cast<const aError*>(value);
  return error->message != nullptr ? error->message->text : "";
}

int error_index(const Anyval* value) {
  if (value == nullptr || tag_of(value) != kTagError) return 0;
  return reinterpret_cast<const aError*>(value)->index;
}

std::vector<RegisteredPack> registered_packs() {
  std::lock_guard lock(g_register_mutex);
  // The copy is made before the lock is released, so later registrations do not affect it.
  return register_list();
}

}  // namespace parvel

using parvel::Guid;
using parvel::RegisteredPack;

parvel::aError sError_OutOfMemory{parvel::kTagError, &parvel::g_out_of_memory_text, 0, 0, nullptr};

const parvel::sFunctionInfo* Any_Any_to_Any = &parvel::g_any_any;
const parvel::sFunctionInfo* Any_Any_Any_to_Any = &parvel::g_any_any_any;
const parvel::sFunctionInfo* Variable_to_Num = &parvel::g_variable;

std::int32_t RegisterEfiFunctionPack(void* module, const Guid* id) {
  if (id == nullptr) return parvel::kRegInvalidArgument;
  std::lock_guard lock(parvel::g_register_mutex);
  for (RegisteredPack& pack : parvel::register_list()) {
    if (pack.id == *id) {
      // Updating in place keeps one record per identifier and its position in the list.
      pack.module = module;
      return parvel::kRegOk;
    }
  }
  parvel::register_list().push_back(RegisteredPack{module, *id});
  return parvel::kRegOk;
}

std::int32_t UnregisterEfiFunctionPack(const Guid* id) {
  if (id == nullptr) return parvel::kRegInvalidArgument;
  std::lock_guard lock(parvel::g_register_mutex);
  auto& packs = parvel::register_list();
  for (auto it = packs.begin(); it != packs.end(); ++it) {
    if (it->id == *id) {
      // erase invalidates `it`, so the loop must end here.
      packs.erase(it);
      return parvel::kRegOk;
    }
  }
  return parvel::kRegNotRegistered;
}
