// Argument kinds that a text line cannot carry (references, function
// values, arrays without real parts), and calls whose values cannot be had.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "tvmcalc/host/parvel.h"
#include "tvmcalc/tests/pack_caller.h"

namespace {

using parvel::Anyval;
using tvmcalc_test::outcome_of;
using tvmcalc_test::PackCaller;

// One call that must be refused, with the message and index expected. The index counts arguments
// from 1; 0 stands where the error names no single argument.
struct KindCase {
  const char* id;
  // A function and not a ready value, because the arguments must be made in the allocator of the
  // caller that runs the case.
  std::function<Anyval*(PackCaller&)> call;
  const char* text;
  int index;
};

// The same kind is refused differently from function to function: a reference gives "illegal
// context" in fv but "non-scalar value" in DOLLARDE. The texts are therefore spelled out for each
// case and cannot be derived from the tag.
const KindCase kKinds[] = {
    {"fv reference",
     [](PackCaller& p) {
       return p.call("fv", {p.of_tag(4), p.num(2), p.num(-1)});
     },
     "illegal context", 1},
    {"fv function",
     [](PackCaller& p) {
       return p.call("fv", {p.num(0.1), p.of_tag(16), p.num(-1)});
     },
     "illegal context", 2},
    {"fv string",
     [](PackCaller& p) {
       return p.call("fv", {p.num(0.1), p.num(2), p.of_tag(1)});
     },
     "non-scalar value", 3},
    {"npv reference",
     [](PackCaller& p) {
       return p.call("npv", {p.num(0.1), p.of_tag(4)});
     },
     "illegal context", 2},
    {"npv function",
     [](PackCaller& p) {
       // npv answers a function value as it would any non-vector, while fvc below refuses the same
       // value as "illegal context".
       return p.call("npv", {p.num(0.1), p.of_tag(16)});
     },
     "must be vector", 2},
    {"fvc function",
     [](PackCaller& p) {
       return p.call("fvc", {p.num(0.1), p.of_tag(16)});
     },
     "illegal context", 2},
    {"irr function", [](PackCaller& p) { return p.call("irr", {p.of_tag(16)}); }, "illegal context",
     1},
    {"mirr number",
     [](PackCaller& p) {
       return p.call("mirr", {p.num(1), p.num(0.1), p.num(0.1)});
     },
     "must be vector", 1},
    {"mirr reference rate",
     [](PackCaller& p) {
       return p.call("mirr", {p.vec({-1, 2}), p.of_tag(4), p.num(0.1)});
     },
     "illegal context", 2},
    {"DOLLARDE reference",
     [](PackCaller& p) {
       return p.call("DOLLARDE", {p.of_tag(4), p.num(16)});
     },
     "non-scalar value", 1},
    {"DOLLARFR function",
     [](PackCaller& p) {
       return p.call("DOLLARFR", {p.num(1), p.of_tag(16)});
     },
     "non-scalar value", 2},
    {"cumint kinds before values",
     [](PackCaller& p) {
       // Index 5 and not 1 shows that the kind of the last argument is checked before the value -1
       // of the first is judged.
       return p.call("cumint", {p.num(-1), p.num(2), p.num(1000), p.num(1), p.of_tag(16)});
     },
     "illegal context", 5},
    {"fv two refused kinds, the first counts",
     [](PackCaller& p) {
       // Both the second and third arguments are bad. The string's message at index 2 must win
       // over the reference's "illegal context" at index 3, so checking runs from left to right.
       return p.call("fv", {p.num(0.1), p.of_tag(1), p.of_tag(4)});
     },
     "non-scalar value", 2},
    {"ipmt refused kind before omitted arguments",
     [](PackCaller& p) {
       // ipmt takes six arguments and gets four here, so two defaults are still due when the
       // fourth is refused.
       return p.call("ipmt", {p.num(0.1), p.num(1), p.num(2), p.of_tag(1)});
     },
     "non-scalar value", 4},
    {"pmt two imaginary parts, the first counts",
     [](PackCaller& p) {
       // Arguments 2 and 3 both have an imaginary part of 1; the error names the earlier one.
       return p.call("pmt", {p.num(0.1), p.num(2, 1), p.num(1000, 1)});
     },
     "must be real", 2},
    {"cnper NaN imaginary part",
     [](PackCaller& p) {
       // NaN compares unequal to zero, so it counts as an imaginary part that is present.
       return p.call("cnper", {p.num(0.1), p.num(100), p.num(121, NAN)});
     },
     "must be real", 3},
    {"DOLLARDE NaN fraction",
     [](PackCaller& p) {
       // NaN is a number by kind and passes the kind check. The error comes without an argument's
       // index, hence 0.
       return p.call("DOLLARDE", {p.num(1.02), p.num(NAN)});
     },
     "floating point error", 0},
    {"DOLLARFR infinite fraction",
     [](PackCaller& p) {
       return p.call("DOLLARFR", {p.num(1.02), p.num(-INFINITY)});
     },
     "floating point error", 0},
    {"irr flows without real parts",
     [](PackCaller& p) { return p.call("irr", {p.array({}, {}, 3, 1)}); },
     "must contain at least one positive value and one negative value", 1},
};

TEST(ArgumentKinds, RefusedWithMessageAndIndex) {
  for (const KindCase& c : kKinds) {
    // A new caller for each case, so no allocator state carries over from one to the next.
    PackCaller caller;
    auto outcome = outcome_of(c.call(caller));
    EXPECT_TRUE(outcome.is_error) << c.id;
    // The text check also catches a misspelt function name: outcome_of reports that as an error
    // too, but with a text and index of its own.
    EXPECT_EQ(outcome.text, c.text) << c.id;
    EXPECT_EQ(outcome.index, c.index) << c.id;
  }
}

TEST(ArgumentKinds, VectorsThatPass) {
  PackCaller p;
  // No real parts read as zeros.
  auto zeros = outcome_of(p.call("fvc", {p.num(0.1), p.array({}, {}, 3, 1)}));
  ASSERT_FALSE(zeros.is_error) << zeros.text;
  EXPECT_EQ(zeros.re, 0.0);
  // Imaginary parts that are all zero make a real vector.
  auto real = outcome_of(p.call("fvc", {p.num(0.1), p.vec({100, 100}, {0, 0})}));
  ASSERT_FALSE(real.is_error) << real.text;
  // With the rate 0.1 the first flow grows for one period and the last not at all: 100 * 1.1 + 100
  // = 210.
  EXPECT_NEAR(real.re, 210, 1e-9);
  // A vector of one row is one column too.
  auto single = outcome_of(p.call("fvadj", {p.num(1000), p.array({0.1}, {}, 1, 1)}));
  ASSERT_FALSE(single.is_error) << single.text;
  // One rate of 0.1 applied to 1000 gives 1000 * 1.1 = 1100.
  EXPECT_NEAR(single.re, 1100, 1e-9);
  // Two columns in one row are refused, so it is the column count that must be 1, not either
  // dimension.
  auto row = outcome_of(p.call("fvadj", {p.num(1000), p.array({0.1, 0.2}, {}, 1, 2)}));
  EXPECT_EQ(row.text, "must be vector");
}

// -0.0 compares equal to 0.0, so the check for a real argument must go by value and not by sign or
// bit pattern.
TEST(ArgumentKinds, NegativeZeroImaginaryPartIsReal) {
  PackCaller p;
  auto fv = outcome_of(p.call("fv", {p.num(0.1), p.num(2), p.num(-100, -0.0)}));
  ASSERT_FALSE(fv.is_error) << fv.text;
  EXPECT_EQ(fv.re, outcome_of(p.call("fv", {p.num(0.1), p.num(2), p.num(-100)})).re);
  auto cnper = outcome_of(p.call("cnper", {p.num(0.1, -0.0), p.num(100), p.num(121)}));
  ASSERT_FALSE(cnper.is_error) << cnper.text;
  // 100 * 1.1 * 1.1 = 121, so two periods are needed.
  EXPECT_NEAR(cnper.re, 2, 1e-12);
}

// An omitted trailing argument becomes a number record of its own holding
// the default, and the result is that of the call that passes the default.
struct DefaultCase {
  const char* name;
  std::vector<double> given;     // the arguments passed
  std::vector<double> defaults;  // what the omitted trailing ones stand for
};

// The given and default values together make up the full argument list: fv has 3 + 2 or 4 + 1,
// five either way. The defaults are 0 except for the last argument of rate, which is 0.1.
const DefaultCase kDefaultCases[] = {
    {"fv", {0.01, 12, -100}, {0, 0}},         {"fv", {0.01, 12, -100, 1000}, {0}},
    {"pv", {0.01, 12, -100}, {0, 0}},         {"pmt", {0.01, 12, 1000, 50}, {0}},
    {"nper", {0.01, -100, 1000}, {0, 0}},     {"ipmt", {0.01, 3, 12, 1000}, {0, 0}},
    {"ppmt", {0.01, 3, 12, 1000, 50}, {0}},   {"cumint", {0.01, 12, 1000, 2, 5}, {0}},
    {"cumprn", {0.01, 12, 1000, 2, 5}, {0}},  {"rate", {12, -100, 1000}, {0, 0, 0.1}},
    {"rate", {12, -100, 1000, 50, 1}, {0.1}},
};

TEST(Defaults, EachOmittedArgumentIsOneNewRecordHoldingTheDefault) {
  for (const DefaultCase& c : kDefaultCases) {
    SCOPED_TRACE(std::string(c.name) + " with " + std::to_string(c.given.size()) + " arguments");
    PackCaller p;
    std::vector<Anyval*> short_args;
    for (double x : c.given) short_args.push_back(p.num(x));
    std::vector<Anyval*> full_args = short_args;
    for (double x : c.defaults) full_args.push_back(p.num(x));

    // Counted only after both argument lists are made, so the differences below hold just the
    // records made by the calls themselves.
    std::size_t before = p.allocator().values_made();
    auto full = outcome_of(p.call(c.name, full_args));
    std::size_t made_full = p.allocator().values_made() - before;
    before = p.allocator().values_made();
    auto omitted = outcome_of(p.call(c.name, short_args));
    std::size_t made_omitted = p.allocator().values_made() - before;

    ASSERT_FALSE(full.is_error) << full.text;
    ASSERT_FALSE(omitted.is_error) << omitted.text;
    // Exact equality is right here, since both calls must compute from identical inputs.
    EXPECT_EQ(omitted.re, full.re);
    // Records that both calls make, such as the result, cancel out. For fv with three arguments
    // the difference must be 2, one record for each default.
    EXPECT_EQ(made_omitted - made_full, c.defaults.size());
  }
  // irr's guess: its first argument is a vector.
  PackCaller p;
  // Kept out of the table because DefaultCase holds plain numbers and cannot carry a vector.
  Anyval* flows = p.vec({-100, 60, 60});
  Anyval* guess = p.num(0.1);
  std::size_t before = p.allocator().values_made();
  auto full = outcome_of(p.call("irr", {flows, guess}));
  std::size_t made_full = p.allocator().values_made() - before;
  before = p.allocator().values_made();
  auto omitted = outcome_of(p.call("irr", {flows}));
  ASSERT_FALSE(omitted.is_error) << omitted.text;
  EXPECT_EQ(omitted.re, full.re);
  EXPECT_EQ(p.allocator().values_made() - before - made_full, 1u);
}

// The defaults are made before the computation: with room for one record
// only, the default takes it and the result can no longer be made, while the
// same call with every argument passed has room for its result. Kinds are
// checked before the defaults are made, except by cumint and cumprn, which
// make theirs first.
TEST(Defaults, AreMadeBeforeTheComputationAfterTheKinds) {
  PackCaller p;
  Anyval* shared = parvel::as_any(&sError_OutOfMemory);
  Anyval* rate = p.num(0.01);
  Anyval* twelve = p.num(12);
  Anyval* pmt = p.num(-100);
  Anyval* zero = p.num(0);
  Anyval* one = p.num(1);
  Anyval* pv = p.num(1000);
  Anyval* text = p.of_tag(1);
  // Reads the bytes in use each time it runs. It must be called again before each call under test,
  // since the call before may have used up the room.
  auto room_for_one = [&] {
    p.allocator().set_limit(p.allocator().bytes_in_use() + sizeof(parvel::aComplex));
  };
  room_for_one();
  // Four of five arguments: the fifth's default takes the only room, and the result record is
  // refused.
  EXPECT_EQ(p.call("fv", {rate, twelve, pmt, zero}), shared);
  room_for_one();
  EXPECT_EQ(p.call("cumint", {rate, twelve, pv, one, twelve}), shared);
  room_for_one();
  // The same values with none omitted: the room goes to the result, so the failure above was
  // caused by the default.
  auto full = outcome_of(p.call("fv", {rate, twelve, pmt, zero, zero}));
  ASSERT_FALSE(full.is_error) << full.text;
  // Twelve payments of 100 at 0.01 a period: 100 * (1.01^12 - 1) / 0.01 = 1268.2503.
  EXPECT_NEAR(full.re, 1268.250301, 1e-6);

  // Zero lifts the limit; it does not refuse everything. The error texts below can be made again,
  // and the count rises by one at the end, which a refused record would not cause.
  p.allocator().set_limit(0);
  std::size_t before = p.allocator().values_made();
  EXPECT_EQ(outcome_of(p.call("fv", {rate, text, pmt})).text, "non-scalar value");
  // Two defaults were due, yet no record was counted, so the kind check came first. It also shows
  // that error values are not part of this count.
  EXPECT_EQ(p.allocator().values_made(), before);
  EXPECT_EQ(outcome_of(p.call("cumprn", {rate, twelve, text, one, twelve})).text,
            "non-scalar value");
  // The one omitted argument got its record before the third argument was refused.
  EXPECT_EQ(p.allocator().values_made(), before + 1);
}

// When the allocator can give nothing more, results and refusals alike come
// back as the host's shared out-of-memory value.
TEST(OutOfMemory, CallsReturnTheSharedValue) {
  PackCaller p;
  Anyval* rate = p.num(0.1);
  Anyval* nper = p.num(2);
  Anyval* bad_nper = p.num(2.5);
  Anyval* pmt = p.num(-100);
  Anyval* flows = p.vec({-100, 60, 60});
  // The arguments must exist before this line; from here on no further byte is given out.
  p.allocator().set_limit(p.allocator().bytes_in_use());
  Anyval* shared = parvel::as_any(&sError_OutOfMemory);
  EXPECT_EQ(p.call("fv", {rate, nper, pmt}), shared);  // its defaults cannot be made
  // All five arguments are passed, so no default is needed. What cannot be made is the error value
  // that would refuse 2.5 periods.
  EXPECT_EQ(p.call("fv", {rate, bad_nper, pmt, rate, rate}), shared);
  EXPECT_EQ(p.call("npv", {rate, flows}), shared);
  EXPECT_EQ(p.call("irr", {flows, rate}), shared);
  EXPECT_EQ(p.call("mirr", {flows, rate, rate}), shared);
  // The shared value reads like any other error value, and reading it needs no memory.
  EXPECT_STREQ(parvel::error_text(shared), "out of memory");
}

}  // namespace
