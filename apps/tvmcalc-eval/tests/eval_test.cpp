// The evaluator's reading of calls, its output lines, and a few whole runs
// of the program over standard input and over its arguments.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <fstream>
#include <string>

#include "apps/tvmcalc-eval/call_syntax.h"
#include "apps/tvmcalc-eval/pack_session.h"
#include "apps/tvmcalc-eval/tests/case_names.h"
#include "tvmcalc/host/parvel.h"

namespace {

using parvel::aArray;
using parvel::aComplex;
using parvel::Anyval;

// The caller decides whether the imaginary part shows, since a zero one is dropped for a scalar
// but kept for an element of a complex array. The `%+g` writes the sign itself, so 2 and -1 give
// "2-1i".
std::string number_text(double re, double im, bool with_im) {
  char buffer[64];
  if (with_im) {
    std::snprintf(buffer, sizeof buffer, "%g%+gi", re, im);
  } else {
    std::snprintf(buffer, sizeof buffer, "%g", re);
  }
  return buffer;
}

// A canonical text of a parsed value: numbers as %g, arrays as
// {rows x cols: elements}.
std::string describe(const Anyval* value) {
  if (parvel::tag_of(value) == parvel::kTagNumber) {
    const auto* n = reinterpret_cast<const aComplex*>(value);
    return number_text(n->re, n->im, n->im != 0.0);
  }
  // Any tag other than a number is read as an array, so only numbers and arrays may be passed in,
  // not error values.
  const auto* a = reinterpret_cast<const aArray*>(value);
  std::string out = "{" + std::to_string(a->rows) + "x" + std::to_string(a->cols);
  // The word comes from the flag while the loop goes by the `items` pointer, so a parser that set
  // one without the other would show up in the text.
  out += (a->flags & parvel::kArrayOfValues) != 0 ? " nested:" : ":";
  std::uint32_t n = a->rows * a->cols;
  for (std::uint32_t i = 0; i < n; ++i) {
    if (i > 0) out += ",";
    // An array holds either pointers to values, described recursively, or plain numbers in `re`
    // with an optional `im`. Because `im` covers the whole array, "{1+1i;2}" reads "1+1i,2+0i".
    if (a->items != nullptr) {
      out += describe(a->items[i]);
    } else {
      out += number_text(a->re[i], a->im != nullptr ? a->im[i] : 0.0, a->im != nullptr);
    }
  }
  return out + "}";
}

// The field name `line` is needed by `names_of`, which makes each case's test name from it.
struct SyntaxCase {
  const char* line;
  const char* expected;  // the description, or the #SYNTAX text
};

class CallSyntax : public ::testing::TestWithParam<SyntaxCase> {};

TEST_P(CallSyntax, Reads) {
  const SyntaxCase& c = GetParam();
  // The parsed arguments are read further down, so their allocator is kept alive until the test
  // ends.
  ivo::IvoAllocator allocator;
  tvmcalc_eval::ParsedCall call;
  std::string error = tvmcalc_eval::parse_call(c.line, allocator, call);
  // A refusal is compared in the form the program prints it, and the test ends there without
  // looking at `call`.
  if (!error.empty()) {
    EXPECT_EQ("#SYNTAX " + error, c.expected) << c.line;
    return;
  }
  std::string out = std::string(call.name) + "(";
  for (std::size_t i = 0; i < call.args.size(); ++i) {
    if (i > 0) out += ",";
    out += describe(call.args[i]);
  }
  EXPECT_EQ(out + ")", c.expected) << c.line;
}

// Columns count from 1, and a line that ends too soon is reported one past its end: "fv(0.1, 2"
// has 9 characters, hence column 10. An out-of-range number is reported at its first digit, a
// malformed exponent at its 'e', and a short row at the brace that closes it.
const SyntaxCase kSyntax[] = {
    {"fv(0.1, 2, -100)", "fv(0.1,2,-100)"},
    {"  f ( -1.5e3 , .5, 2. , 1E-2 )  ", "f(-1500,0.5,2,0.01)"},
    {"f()", "f()"},
    {"f(0.1+2i, -3i, i, -i, 2-i, 1 - 2.5i)", "f(0.1+2i,0-3i,0+1i,0-1i,2-1i,1-2.5i)"},
    {"npv(0.1, {-100;60;60})", "npv(0.1,{3x1:-100,60,60})"},
    {"f({1,2;3,4})", "f({2x2:1,2,3,4})"},
    {"f({1+1i;2})", "f({2x1:1+1i,2+0i})"},
    {"f({{1;2};{3;4}})", "f({2x1 nested:{2x1:1,2},{2x1:3,4}})"},
    {"f({{1};2})", "f({2x1 nested:{1x1:1},2})"},
    {"fv(0.1, 2", "#SYNTAX expected ',' or ')' at column 10"},
    {"(1)", "#SYNTAX expected a function name at column 1"},
    {"fv 1", "#SYNTAX expected '(' at column 4"},
    {"f({1,2;3})", "#SYNTAX rows of different lengths at column 9"},
    {"f({})", "#SYNTAX expected a number at column 4"},
    {"f(1e999)", "#SYNTAX number out of range at column 3"},
    {"f(1e)", "#SYNTAX malformed exponent at column 4"},
    {"f(1) x", "#SYNTAX unexpected text after ')' at column 6"},
    {"f(abc)", "#SYNTAX expected a number at column 3"},
    {"f(1+2)", "#SYNTAX expected 'i' after the imaginary part at column 6"},
};

TEST(CallSyntaxDepth, DeepNestingIsRefusedNotOverflowed) {
  ivo::IvoAllocator allocator;
  tvmcalc_eval::ParsedCall call;
  // The braces start at column 3, so the 65th stands at column 67. The expected error therefore
  // names the first brace beyond 64 levels, and the second call checks that exactly 64 levels
  // still parse.
  std::string deep = "f(" + std::string(100000, '{') + "1" + std::string(100000, '}') + ")";
  EXPECT_EQ(tvmcalc_eval::parse_call(deep, allocator, call),
            "arrays nested too deeply at column 67");
  std::string fine = "f(" + std::string(64, '{') + "1" + std::string(64, '}') + ")";
  EXPECT_EQ(tvmcalc_eval::parse_call(fine, allocator, call), "");
}
INSTANTIATE_TEST_SUITE_P(Lines, CallSyntax, ::testing::ValuesIn(kSyntax),
                         tvmcalc_eval::testing::names_of(kSyntax));

// The last two rows cover names that need the prefix. An empty line gives "call_" with its
// underscore, because trailing underscores are stripped before the prefix is added.
TEST(CaseNames, ReadAsTheCallTheyCheck) {
  struct Case {
    const char* line;
    const char* name;
  } cases[] = {
      {"fv(0.1, 2, -100)", "fv_0p1_2_m100"},
      {"npv(0.1, {-100;60;60})", "npv_0p1_A_m100_r_60_r_60"},
      {"pmt(0.1+1i, 2, 1000)", "pmt_0p1pl1i_2_1000"},
      {"(1)", "call_1"},
      {"", "call_"},
  };
  for (const Case& c : cases) EXPECT_EQ(tvmcalc_eval::testing::call_name(c.line), c.name) << c.line;
}

// Every table case of this program is registered under a name made from its
// call, never under its index or the bytes of its parameter, so a name means
// the same case after any rebuild.
TEST(CaseNames, EveryTableCaseIsNamedByItsCall) {
  // The loop sees each suite linked into the program, whatever filter selected the tests of this
  // run.
  const ::testing::UnitTest& all = *::testing::UnitTest::GetInstance();
  int table_cases = 0;
  for (int s = 0; s < all.total_test_suite_count(); ++s) {
    const ::testing::TestSuite& suite = *all.GetTestSuite(s);
    for (int t = 0; t < suite.total_test_count(); ++t) {
      const ::testing::TestInfo& info = *suite.GetTestInfo(t);
      // Only tests made from a table carry a value parameter; plain tests have null here and are
      // skipped.
      if (info.value_param() == nullptr) continue;
      ++table_cases;
      std::string name = info.name();
      // A table case is named like "Reads/fv_0p1_2_m100", so the part after the last slash is the
      // generated one. Without a slash, `npos + 1` wraps to 0 and the whole name is taken.
      std::string last = name.substr(name.rfind('/') + 1);
      EXPECT_TRUE(std::isalpha(static_cast<unsigned char>(last[0]))) << suite.name() << "." << name;
    }
  }
  // The table in this file has only 19 rows, so the bound also requires the tables of the other
  // test files to be linked in. It keeps the loop from passing with nothing checked.
  EXPECT_GT(table_cases, 100);
}

TEST(ResultFormat, RealComplexAndErrorLines) {
  ivo::IvoAllocator allocator;
  parvel::EfiCallContext context{&allocator};
  struct Case {
    double re, im;
    const char* expected;
  };
  // Numbers carry up to 17 significant digits, enough to read back the same double. A zero
  // imaginary part is left off, but a zero real part stays, as in "0-3i".
  const Case numbers[] = {
      {210, 0, "210"},
      {0.1, 0, "0.10000000000000001"},
      {-1.5e-300, 0, "-1.5000000000000001e-300"},
      {0.5, 0.25, "0.5+0.25i"},
      {0.5, -0.25, "0.5-0.25i"},
      {0, -3, "0-3i"},
  };
  for (const Case& c : numbers) {
    aComplex value{parvel::kTagNumber, c.re, c.im};
    std::string out;
    tvmcalc_eval::PackSession::format_result(parvel::as_any(&value), out);
    EXPECT_EQ(out, c.expected);
  }
  std::string out;
  tvmcalc_eval::PackSession::format_result(parvel::mkError(&context, "must be real", 0, 3), out);
  EXPECT_EQ(out, "#ERR 3 must be real");
}

// Runs the program with `args`, feeding `input` on standard input.
std::string run_program(const std::string& args, const std::string& input) {
  // CTest runs the tests of this file as parallel processes: each needs its own input file.
  const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string path = ::testing::TempDir() + "tvmcalc_eval_" + test->name() + "_" +
                     std::to_string(getpid()) + ".txt";
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before the program reads it.
  std::ofstream(path) << input;
  // The command goes through a shell, so `args` must be quoted for it; single quotes keep a call
  // with spaces and parentheses as one argument.
  std::string command = std::string(TVMCALC_EVAL_PATH) + " " + args + " < " + path;
  FILE* pipe = popen(command.c_str(), "r");
  std::string out;
  char buffer[4096];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  // A status of 0 is required even when some calls are refused: error lines are output, not a
  // failed run.
  EXPECT_EQ(pclose(pipe), 0);
  return out;
}

// Eight input lines give seven output lines, since the blank one prints nothing. An unknown name
// is reported as a syntax line without a column, and a refused call does not stop the ones after
// it.
TEST(EvaluatorProgram, OneLinePerCallInInputOrder) {
  std::string input =
      "pmt(0, 10, 1000)\n"
      "\n"
      "cumprn(0, 4, 1000, 2, 3)\n"
      "fv(0.1, 2.5, -100)\n"
      "fv(0.1, 2\n"
      "nosuch(1)\n"
      "eff(1)\n"
      "fv(0, 10, -100, 500)\n";
  EXPECT_EQ(run_program("", input),
            "-100\n"
            "-500\n"
            "#ERR 2 must be positive integer\n"
            "#SYNTAX expected ',' or ')' at column 10\n"
            "#SYNTAX unknown function nosuch\n"
            "#ERR 0 too few arguments\n"
            "500\n");
}

TEST(EvaluatorProgram, EachArgumentIsACall) {
  EXPECT_EQ(run_program("'pmt(0, 10, 1000)' 'cnper(0, 100, 121)'", ""),
            "-100\n#ERR 0 singularity\n");
}

TEST(EvaluatorProgram, ListsTheTable) {
  std::string out = run_program("--list", "");
  // Searching backwards from position 0 can match only at the start, so this checks a prefix.
  EXPECT_EQ(out.rfind("0 cumint Variable_to_Num 5-6\n1 cumprn Variable_to_Num 5-6\n"
                      "2 cnper Any_Any_Any_to_Any 3\n",
                      0),
            0u)
      << out;
  // The newline on both sides makes the match a whole line, so "4 DOLLARDE" cannot be found inside
  // "14 DOLLARDE".
  EXPECT_NE(out.find("\n4 DOLLARDE Any_Any_to_Any 2\n"), std::string::npos);
  EXPECT_NE(out.find("\n11 irr Variable_to_Num 1-2\n"), std::string::npos);
  EXPECT_NE(out.find("\n19 rate Variable_to_Num 3-6\n"), std::string::npos);
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 20);
}

// The library exports exactly the names a host looks for, with C linkage.
TEST(PackLibrary, ExportsOnlyTheNamedSymbols) {
  // `RTLD_NOW` resolves the library's functions at once, so an unresolved one fails here rather
  // than at a later call.
  void* library = dlopen(TVMCALC_PACK_PATH, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << dlerror();
  const char* exported[] = {
      "DllRegisterServer", "DllUnregisterServer", "theEfi",        "numFuncs",
      "string_cnper",      "string_crate",        "string_cumint", "string_cumprn",
      "string_DOLLARDE",   "string_DOLLARFR",     "string_eff",    "string_fv",
      "string_fvadj",      "string_fvc",          "string_ipmt",   "string_irr",
      "string_mirr",       "string_nom",          "string_nper",   "string_npv",
      "string_pmt",        "string_ppmt",         "string_pv",     "string_pvc",
      "string_rate",       "cnper_unit",          "crate_unit",    "fv_unit",
      "fvc_unit",          "mirr_unit",           "npv_unit",      "pvc_unit"};
  for (const char* name : exported) EXPECT_NE(dlsym(library, name), nullptr) << name;
  // Internal names stay hidden, the pack's and its kernels' alike.
  const char* hidden[] = {"packId", "_ZN7tvmcalc6packIdE", "_ZN7tvmcalc14exception_nameEj",
                          "_ZN7tvmcalc7kernels2fvEddddNS0_13PaymentTimingE"};
  for (const char* name : hidden) EXPECT_EQ(dlsym(library, name), nullptr) << name;

  // Registration hands over the module's own load address.
  using Entry = std::int32_t (*)();
  auto reg = reinterpret_cast<Entry>(dlsym(library, "DllRegisterServer"));
  auto unreg = reinterpret_cast<Entry>(dlsym(library, "DllUnregisterServer"));
  Dl_info info{};
  // `dladdr` returns 0 on failure; on success `dli_fbase` is the base of the module holding
  // `theEfi`, the address the registry entry must carry.
  ASSERT_NE(dladdr(dlsym(library, "theEfi"), &info), 0);
  ASSERT_EQ(reg(), parvel::kRegOk);
  bool found = false;
  for (const parvel::RegisteredPack& pack : parvel::registered_packs()) {
    found = found || pack.module == info.dli_fbase;
  }
  EXPECT_TRUE(found);
  EXPECT_EQ(unreg(), parvel::kRegOk);
  // The second call must report that nothing is registered, which shows that the first one removed
  // the entry. Both come before `dlclose`, while the code they call is still loaded.
  EXPECT_EQ(unreg(), parvel::kRegNotRegistered);
  dlclose(library);
}

}  // namespace
