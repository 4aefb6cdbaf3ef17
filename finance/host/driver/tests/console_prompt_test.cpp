#include "finance/host/driver/console_prompt.h"

#include <gtest/gtest.h>

#include <sstream>

namespace fin::host::driver {
namespace {

TEST(AnswerButton, NamesResolveAgainstTheButtonSet) {
  struct Case {
    const char* answer;
    Buttons buttons;
    std::optional<long long> button;
  };
  const Case cases[] = {
      {"ok", Buttons::ok, 1},
      {"ok", Buttons::ok_cancel, 1},
      {"cancel", Buttons::ok_cancel, 2},
      {"yes", Buttons::yes_no, 1},
      {"no", Buttons::yes_no, 2},
      {"cancel", Buttons::yes_no_cancel, 3},
      {"7", Buttons::yes_no, 7},  // other values go through as they are
      {"0", Buttons::ok, 0},
      {"yes", Buttons::ok_cancel, std::nullopt},
      {"cancel", Buttons::yes_no, std::nullopt},
      {"retry", Buttons::yes_no_cancel, std::nullopt},
  };
  for (const Case& c : cases) {
    std::optional<Answer> a = parse_answer(c.answer);
    ASSERT_TRUE(a) << c.answer;
    EXPECT_EQ(answer_button(*a, c.buttons), c.button) << c.answer;
  }
}

TEST(ConsolePrompt, MessageBoxAsksAgainAndDefaultsOnEmptyOrEnd) {
  struct Case {
    const char* input;
    long long chosen;
  };
  const Case cases[] = {
      {"no\n", 2}, {"maybe\nyes\n", 1},  // a bad reply is asked again
      {"\n", 2},                         // Enter: the default button
      {"", 2},                           // end of input: the default button
      {"3\n", 3},
  };
  for (const Case& c : cases) {
    std::istringstream in(c.input);
    std::ostringstream out;
    ConsolePrompt prompt(in, out);
    EXPECT_EQ(prompt.message_box("提示", "是否保存？", Buttons::yes_no, 2), c.chosen) << c.input;
    EXPECT_NE(out.str().find("是否保存？"), std::string::npos);
    EXPECT_NE(out.str().find("yes / no*"), std::string::npos);
  }
}

TEST(ConsolePrompt, ChooseRowNumbersTheRows) {
  TextTable t;
  t.headers = {"c_code", "c_name"};
  t.rows = {{"001", "华联"}, {"002", "百货"}};
  struct Case {
    const char* input;
    std::optional<std::size_t> row;
  };
  const Case cases[] = {{"2\n", 2},
                        {"0\n3\n1\n", 1},
                        {"\n", std::nullopt},
                        {"cancel\n", std::nullopt},
                        {"", std::nullopt}};
  for (const Case& c : cases) {
    std::istringstream in(c.input);
    std::ostringstream out;
    ConsolePrompt prompt(in, out);
    EXPECT_EQ(prompt.choose_row("供应商", t), c.row) << c.input;
    EXPECT_NE(out.str().find("  2  002     百货"), std::string::npos) << out.str();
  }
}

}  // namespace
}  // namespace fin::host::driver
