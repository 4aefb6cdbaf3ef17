// The worksheet host stand-in: allocator, value constructors and the root
// finder's wrapping of the search.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "tvmcalc/host/ivo_allocator.h"
#include "tvmcalc/host/parvel.h"
#include "tvmcalc/host/sorvan.h"

namespace {

using parvel::Anyval;

// The counts and addresses checked here hold for one allocator. After reset its earlier pointers
// are dead, so the test makes a new value instead of reading an old one.
TEST(IvoAllocator, MakesValuesAlignedAndReusesAfterReset) {
  ivo::IvoAllocator allocator;
  parvel::aComplex* value = nullptr;
  allocator.new_value(&value);
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(value->tag, parvel::kTagNumber);
  EXPECT_EQ(value->re, 0.0);
  EXPECT_EQ(value->im, 0.0);
  // A size of 3 is no multiple of 8 or 16, so a later request cannot come out aligned merely
  // because the one before it was a whole number of units.
  for (std::size_t align : {1u, 8u, 16u}) {
    void* p = allocator.allocate(3, align);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % align, 0u);
  }
  // Larger than a block, then many small ones across block ends.
  void* big = allocator.allocate(1 << 20, 8);
  ASSERT_NE(big, nullptr);
  // Writing the last byte, offset 1048575, touches the far end of the memory, which a non-null
  // pointer alone would not prove usable.
  static_cast<char*>(big)[(1 << 20) - 1] = 1;
  // 20000 requests of 24 bytes come to 480000 bytes.
  for (int i = 0; i < 20000; ++i) ASSERT_NE(allocator.allocate(24, 8), nullptr);
  allocator.reset();
  EXPECT_EQ(allocator.bytes_in_use(), 0u);
  allocator.new_value(&value);
  EXPECT_NE(value, nullptr);
}

TEST(IvoAllocator, ValuesAreAlignedAndApartAcrossBlockEnds) {
  ivo::IvoAllocator allocator;
  allocator.allocate(3, 1);  // leaves the next free byte unaligned
  const char* last = nullptr;
  for (int i = 0; i < 10000; ++i) {  // several blocks' worth
    parvel::aComplex* value = nullptr;
    allocator.new_value(&value);
    ASSERT_NE(value, nullptr);
    ASSERT_EQ(reinterpret_cast<std::uintptr_t>(value) % alignof(parvel::aComplex), 0u);
    // Taken as a char pointer so that the difference below counts bytes, not records.
    const char* at = reinterpret_cast<const char*>(value);
    // The next record begins behind this one, or in a block of its own.
    if (last != nullptr && at > last) {
      ASSERT_GE(at - last, std::ptrdiff_t{sizeof *value});
    }
    // Runs ten times, at i = 0, 1000 and so on to 9000, and puts an odd size between records so
    // that alignment has to be restored within the run as well.
    if (i % 1000 == 0) allocator.allocate(5, 1);
    last = at;
  }
  // Only records count: the eleven plain allocate calls of this test add nothing to the 10000.
  EXPECT_EQ(allocator.values_made(), 10000u);
}

TEST(IvoAllocator, LimitRefusesWithNull) {
  ivo::IvoAllocator allocator;
  allocator.set_limit(64);
  EXPECT_NE(allocator.allocate(32, 8), nullptr);
  // With 32 bytes taken, 64 more would make 96, over the limit of 64.
  EXPECT_EQ(allocator.allocate(64, 8), nullptr);
  // A non-null starting value, never dereferenced, so that the null seen below must have been
  // written by new_value when it was refused.
  parvel::aComplex* value = reinterpret_cast<parvel::aComplex*>(1);
  // A limit equal to the bytes in use leaves no room at all.
  allocator.set_limit(allocator.bytes_in_use());
  allocator.new_value(&value);
  EXPECT_EQ(value, nullptr);
  // Room for exactly one record.
  allocator.set_limit(allocator.bytes_in_use() + sizeof(parvel::aComplex));
  allocator.new_value(&value);
  EXPECT_NE(value, nullptr);
  allocator.new_value(&value);
  EXPECT_EQ(value, nullptr);
  // Three records were asked for since the limit was set and two refused; refused ones are not
  // counted.
  EXPECT_EQ(allocator.values_made(), 1u);
}

TEST(Parvel, ValuesAndNonint) {
  ivo::IvoAllocator allocator;
  parvel::EfiCallContext context{&allocator};
  Anyval* error = parvel::mkError(&context, "per must be less than nper", 0, 2);
  EXPECT_EQ(parvel::tag_of(error), parvel::kTagError);
  EXPECT_STREQ(parvel::error_text(error), "per must be less than nper");
  EXPECT_EQ(parvel::error_index(error), 2);
  parvel::aString* text = parvel::aString::mk(&allocator, "abc");
  // Three characters and the terminator.
  EXPECT_EQ(text->size, 4u);

  // nonint gives 1 for a value that is not whole, and NaN and infinity count as such. 1e300 is
  // whole although no built-in integer type holds it, so a check by conversion to an integer would
  // get it wrong.
  struct Case {
    double x;
    int nonint;
  };
  const Case cases[] = {{2, 0}, {-3, 0}, {0, 0}, {2.5, 1}, {1e300, 0}, {NAN, 1}, {INFINITY, 1}};
  for (const Case& c : cases) EXPECT_EQ(parvel::nonint(c.x), c.nonint) << c.x;
}

// Root functions for the finder, each in the shape the host expects.
parvel::scalar_val linear(parvel::EfiCallContext*, const parvel::scalar_val& x, Anyval*& err) {
  // A null error tells the finder that the returned value counts.
  err = nullptr;
  return {x.re - 0.25, 0.0};
}

// x * x + 1 is at least 1 for each real x, so the search has nothing to find.
parvel::scalar_val no_root(parvel::EfiCallContext*, const parvel::scalar_val& x, Anyval*& err) {
  err = nullptr;
  return {x.re * x.re + 1.0, 0.0};
}

// A root function receives only the context, x and the error slot, so the error that stops returns
// reaches it through this variable, which must be set before the search runs.
Anyval* g_stop_error = nullptr;
// The value returned beside the error is 0, which would pass for a root if the finder looked at it
// before the error.
parvel::scalar_val stops(parvel::EfiCallContext*, const parvel::scalar_val&, Anyval*& err) {
  err = g_stop_error;
  return {0.0, 0.0};
}

TEST(Sorvan, RootOrErrorValue) {
  ivo::IvoAllocator allocator;
  parvel::EfiCallContext context{&allocator};
  parvel::aComplex start{parvel::kTagNumber, 0.1, 0.0};
  parvel::aComplex tolerance{parvel::kTagNumber, 1e-5, 0.0};

  Anyval* root = sorvan::root_secant(&context, linear, &start, &tolerance);
  ASSERT_EQ(parvel::tag_of(root), parvel::kTagNumber);
  // Far tighter than the tolerance of 1e-5 passed in: on a straight line a secant step lands on
  // the root itself, 0.1 - (0.1 - 0.25) = 0.25, apart from rounding.
  EXPECT_NEAR(reinterpret_cast<parvel::aComplex*>(root)->re, 0.25, 1e-12);

  Anyval* none = sorvan::root_secant(&context, no_root, &start, &tolerance);
  EXPECT_STREQ(parvel::error_text(none), "not converging");
  EXPECT_EQ(parvel::error_index(none), 0);

  // The root function's own error value comes back unchanged.
  g_stop_error = parvel::mkError(&context, "not converging", 0, 0);
  // The error has the same text and index as the finder's own, so only comparing pointers tells
  // that it was passed through and not made anew.
  EXPECT_EQ(sorvan::root_secant(&context, stops, &start, &tolerance), g_stop_error);
}

}  // namespace
