// Names for table-driven tests that read as the call they check and stay the
// same from one build to the next, so that `ctest -R` and `--rerun-failed`
// find a case again: "fv(0.1, 2, -100)" becomes "fv_0p1_2_m100".
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <cstddef>
#include <string>

namespace tvmcalc_eval::testing {

// The call text as a test name: letters and digits kept, '.' as "p", '-' as
// "m", '+' as "pl", ';' as "r" (a new array row), '{' as "A" (an array);
// any other run of characters becomes one '_'. A name never starts with a
// digit ("(1)" is "call_1"): a bare number reads as a case's index.
inline std::string call_name(const char* line) {
  std::string out;
  auto gap = [&] {
    if (!out.empty() && out.back() != '_') out += '_';
  };
  for (const char* p = line; *p != '\0'; ++p) {
    unsigned char c = static_cast<unsigned char>(*p);
    if (std::isalnum(c)) {
      out += static_cast<char>(c);
    } else if (c == '.') {
      out += 'p';
    } else if (c == '-') {
      gap(), out += 'm';
    } else if (c == '+') {
      out += "pl";
    } else if (c == ';') {
      gap(), out += "r_";
    } else if (c == '{') {
      gap(), out += "A_";
    } else {
      gap();
    }
  }
  while (!out.empty() && out.back() == '_') out.pop_back();
  if (out.empty() || std::isdigit(static_cast<unsigned char>(out.front()))) out = "call_" + out;
  return out;
}

// A name generator for INSTANTIATE_TEST_SUITE_P over a table whose rows have
// a `line`: the call's name, with "_2", "_3", … on a repeat so that two rows
// of one table never share a name.
template <typename Row, std::size_t N>
auto names_of(const Row (&table)[N]) {
  return [&table](const ::testing::TestParamInfo<Row>& info) {
    std::string name = call_name(table[info.index].line);
    int seen = 1;
    for (std::size_t i = 0; i < info.index; ++i)
      if (call_name(table[i].line) == name) ++seen;
    return seen == 1 ? name : name + "_" + std::to_string(seen);
  };
}

}  // namespace tvmcalc_eval::testing
