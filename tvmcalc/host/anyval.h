// Value records that a worksheet host and its function packs exchange.
//
// A host hands each callback of a pack its call context and its arguments as
// `Anyval` records, and takes back a new value or an error value. Every record
// begins with a 32-bit tag that says which of the layouts below it has. The
// records are plain data: the host's allocator owns them, a pack never frees
// one, and they are intentionally copyable.
#pragma once

#include <cstdint>
#include <cstring>

namespace ivo {
class IvoAllocator;
}

namespace parvel {

// Kinds of value by their tag.
enum Tag : std::uint32_t {
  kTagString = 1,
  kTagNumber = 2,
  kTagError = 3,
  kTagReference = 4,  // a cell reference, never a value a function may take
  kTagArray = 5,
  kTagClosure = 16,  // a function value, never a value a function may take
};

// Flag bit of an array whose elements are themselves values (arrays of arrays).
inline constexpr std::uint32_t kArrayOfValues = 2;

struct Anyval {
  std::uint32_t tag;
};

// The tag of any value record, read without assuming which layout it has.
inline std::uint32_t tag_of(const void* value) {
  std::uint32_t tag;
  std::memcpy(&tag, value, sizeof tag);
  return tag;
}

template <class T>
Anyval* as_any(T* value) {
  return reinterpret_cast<Anyval*>(value);
}

// A number: real and imaginary part.
struct aComplex {
  std::uint32_t tag;  // kTagNumber
  double re;
  double im;
};

// An array of rows by columns, stored row by row. `re` null reads as all 0,
// `im` null makes a real array. When `flags` holds kArrayOfValues the elements
// are the values in `items` instead, and `re`/`im` are null.
struct aArray {
  std::uint32_t tag;  // kTagArray
  const double* re;
  const double* im;
  std::uint32_t rows;
  std::uint32_t cols;
  std::uint32_t flags;
  Anyval* const* items;
};

// A point and a function value of the root finder.
struct scalar_val {
  double re;
  double im;
};

// Text value.
struct aString {
  std::uint32_t tag;  // kTagString
  const char* text;
  std::uint32_t size;  // length of text + 1

  // Copies `text` into a new string value; null when memory runs out.
  static aString* mk(ivo::IvoAllocator* allocator, const char* text);
};

// Error value: a message and the 1-based index of the offending argument, 0
// for the call as a whole.
struct aError {
  std::uint32_t tag;  // kTagError
  const aString* message;
  int reserved;
  int index;
  Anyval* detail;

  // A new error value, or the shared out-of-memory value when memory runs out.
  static aError* mk(ivo::IvoAllocator* allocator, const aString* message, int reserved, int index,
                    Anyval* detail);
};

// The context of one call. The first member is the allocator of the call.
struct EfiCallContext {
  ivo::IvoAllocator* allocator;
};

// Static text record of a pack: kind 3, size = length + 1.
struct sString {
  std::uint32_t kind;
  const char* text;
  std::uint32_t size;
};

// Signature descriptor of a callback; the host publishes one per signature.
struct sFunctionInfo {
  const char* name;
  int fixed_args;  // -1 for a callback that takes a count of arguments first
};

// What the host throws in place of a fault raised inside a callback; the
// second 32-bit word carries the Windows exception code.
struct SE_FPE_Exception {
  std::uint32_t reserved;
  std::uint32_t code;
};

// Identifier of a function pack.
struct Guid {
  std::uint32_t data1;
  std::uint16_t data2;
  std::uint16_t data3;
  std::uint8_t data4[8];
};

inline bool operator==(const Guid& a, const Guid& b) {
  if (a.data1 != b.data1 || a.data2 != b.data2 || a.data3 != b.data3) return false;
  for (int i = 0; i < 8; ++i) {
    if (a.data4[i] != b.data4[i]) return false;
  }
  return true;
}

// Callback shapes, by signature descriptor.
using CallbackAnyAny = Anyval* (*)(EfiCallContext*, Anyval*, Anyval*);
using CallbackAnyAnyAny = Anyval* (*)(EfiCallContext*, Anyval*, Anyval*, Anyval*);
using CallbackVariable = Anyval* (*)(EfiCallContext*, std::uint32_t count, ...);
using GenericCallback = void (*)();

// One entry of a pack's function table, fields in the order the host reads
// them. Pointer fields are pointer-sized; on a 32-bit target an entry is 28 bytes.
struct EfiEntry {
  const sFunctionInfo* signature;
  std::uint32_t second;
  std::uint8_t third;
  std::uint8_t pad[3];
  const sString* name;
  std::uint32_t fifth;
  GenericCallback callback;
  const sString* last;
};

static_assert(sizeof(void*) != 4 || sizeof(EfiEntry) == 28, "an entry is 28 bytes on 32-bit");

}  // namespace parvel
