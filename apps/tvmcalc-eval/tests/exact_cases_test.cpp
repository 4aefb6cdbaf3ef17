// Demanding calls of every function against their exact values, computed
// once in exact or 80-digit arithmetic and kept as data (exact_cases.tsv,
// written by make_exact_cases.py beside it): long terms whose balance walk
// loses every digit, rates from 1e-9 to 10 a period, payments within 1e-10
// of the interest, series of 2,000 flows, roots far from the guess. Each
// result must lie within 1e-12 of the exact value, relative to its scale
// (the largest of 1, the exact value and, for money, the money arguments).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>

#include "apps/tvmcalc-eval/call_syntax.h"
#include "apps/tvmcalc-eval/pack_session.h"

namespace {

constexpr double kRelative = 1e-12;

TEST(ExactCases, EveryResultIsWithinTheGoalOfTheExactValue) {
  tvmcalc_eval::PackSession session;
  ASSERT_EQ(session.open(TVMCALC_PACK_PATH), "");
  std::ifstream table(TVMCALC_EXACT_CASES);
  ASSERT_TRUE(table.good()) << TVMCALC_EXACT_CASES;
  std::string line;
  int checked = 0;
  while (std::getline(table, line)) {
    if (line.empty() || line[0] == '#') continue;
    const std::size_t tab1 = line.find('\t');
    const std::size_t tab2 = line.find('\t', tab1 + 1);
    ASSERT_NE(tab2, std::string::npos) << line;
    const std::string call_text = line.substr(0, tab1);
    const std::string expected = line.substr(tab1 + 1, tab2 - tab1 - 1);
    const double scale = std::strtod(line.c_str() + tab2 + 1, nullptr);
    SCOPED_TRACE(call_text.substr(0, 80));

    session.reset_values();
    tvmcalc_eval::ParsedCall call;
    ASSERT_EQ(tvmcalc_eval::parse_call(call_text, session.allocator(), call), "");
    const parvel::Anyval* result = session.evaluate(call);
    ASSERT_NE(result, nullptr);
    std::string out;
    tvmcalc_eval::PackSession::format_result(result, out);
    ++checked;
    if (expected[0] == '#') {
      EXPECT_EQ(out, expected);
      continue;
    }
    ASSERT_NE(out[0], '#') << out;
    const double got = std::strtod(out.c_str(), nullptr);
    const double exact = std::strtod(expected.c_str(), nullptr);
    EXPECT_LE(std::fabs(got - exact), kRelative * scale)
        << "got " << out << ", exact " << expected << ", error " << std::fabs(got - exact) / scale
        << " of the scale";
  }
  EXPECT_GT(checked, 100);
}

}  // namespace
