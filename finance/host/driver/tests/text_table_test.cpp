/*
 * Pins the terminal width of texts and the exact output of render_table. The tables are compared
 * as whole strings, so one blank too many fails.
 */
#include "finance/host/driver/text_table.h"

#include <gtest/gtest.h>

namespace fin::host::driver {
namespace {

TEST(DisplayWidth, CountsTerminalColumns) {
  struct Case {
    const char* text;
    std::size_t width;
  };
  const Case cases[] = {
      {"", 0},
      {"abc", 3},
      {"供应商", 6},
      {"A供B", 4},
      {"已审核！", 8},          // full-width exclamation mark
      {"\xE3\x80\x80", 2},      // ideographic space
      {"e\xCC\x81", 1},         // e + combining acute
      {"\xFF\xFE", 2},          // invalid bytes: one column each
      {"\xE4\xBE", 2},          // truncated sequence
      {"\xF0\xA0\x80\x80", 2},  // CJK extension B
  };
  for (const Case& c : cases) EXPECT_EQ(display_width(c.text), c.width) << c.text;
}

TEST(TextTable, AlignsChineseAndNumbers) {
  TextTable t;
  t.headers = {"c_code", "名称", "c_sum"};
  t.aligns = {Align::left, Align::left, Align::right};
  t.rows = {{"001", "华联商厦", "117.0000"}, {"10002", "AB", "5"}, {"3"}};
  // "华联商厦" makes the second column 8 wide and "117.0000" the third, where 5 gets seven blanks
  // before it. Headers stay left-aligned even over a right-aligned column, and the short row "3"
  // ends without blanks.
  EXPECT_EQ(render_table(t),
            "c_code  名称      c_sum\n"
            "------  --------  --------\n"
            "001     华联商厦  117.0000\n"
            "10002   AB               5\n"
            "3\n");
}

TEST(TextTable, KeepsOneLinePerRow) {
  TextTable t;
  t.headers = {"memo"};
  t.rows = {{"line one\nline two\tend"}};
  EXPECT_EQ(render_table(t),
            "memo\n"
            "---------------------\n"
            "line one line two end\n");
}

}  // namespace
}  // namespace fin::host::driver
