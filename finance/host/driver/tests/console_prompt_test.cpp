#include "finance/host/driver/console_prompt.h"

#include <gtest/gtest.h>

#include <sstream>

namespace fin::host::driver {
namespace {

TEST(ConsolePrompt, MessageBoxAsksAgainDefaultsOnEnterAndAnswersNothingAtTheEnd) {
  struct Case {
    const char* input;
    std::optional<int> chosen;
  };
  const Case cases[] = {
      {"no\n", 2},
      {"maybe\nyes\n", 1},  // a bad reply is asked again
      {"\n", 2},            // Enter: the default button
      {"", std::nullopt},   // end of input: no answer at all
      {"maybe\n", std::nullopt},
      {"3\n", 3},
      {"Y\n", 1},
      {"Yes\n", 1},
      {"n\n", 2},
      {"NO\n", 2},  // any case, or the first letter
  };
  for (const Case& c : cases) {
    std::istringstream in(c.input);
    std::ostringstream out;
    ConsolePrompt prompt(in, out);
    svc::MessageBoxCall call{"提示", "是否保存？", svc::Icon::question, svc::Buttons::yesno, 2};
    EXPECT_EQ(prompt.message_box(call), c.chosen) << c.input;
    EXPECT_EQ(prompt.ended(), !c.chosen.has_value()) << c.input;
    EXPECT_NE(out.str().find("是否保存？"), std::string::npos);
    EXPECT_NE(out.str().find("answer yes or no (Enter: no): "), std::string::npos) << out.str();
  }
}

TEST(ConsolePrompt, MessageBoxNamesEveryButtonAndSaysALineIsNoCommand) {
  std::istringstream in("toolbar 保存\ncancel\n");
  std::ostringstream out;
  ConsolePrompt prompt(in, out);
  svc::MessageBoxCall call{"提示", "是否保存？", svc::Icon::question, svc::Buttons::yesnocancel, 1};
  EXPECT_EQ(prompt.message_box(call), 3);
  EXPECT_EQ(out.str(),
            "  +- 提示\n  | 是否保存？\n  +- answer yes, no or cancel (Enter: yes): "
            "  \"toolbar 保存\" is no answer and was not run; answer yes, no or cancel (Enter: "
            "yes): ");
}

// Each reply that was no answer is told as a line not run, and only those:
// the shell counts them as failed steps.
TEST(ConsolePrompt, TellsEachReplyThatWasNoAnswer) {
  std::istringstream in("toolbar 保存\nmaybe\nno\nRC09\n\n");
  std::ostringstream out;
  ConsolePrompt prompt(in, out);
  std::vector<std::string> told;
  prompt.on_reply_not_run([&told](const std::string& line, const std::string& why) {
    told.push_back(line + ": " + why);
  });
  svc::MessageBoxCall call{"提示", "是否保存？", svc::Icon::question, svc::Buttons::yesno, 1};
  EXPECT_EQ(prompt.message_box(call), 2);
  TextTable t{{"c_code"}, {}, {{"RC01"}}};
  EXPECT_EQ(prompt.choose_row("chooser: cb_cust_no", t), std::nullopt);
  EXPECT_EQ(told,
            (std::vector<std::string>{
                "toolbar 保存: no answer to the message box \"提示: 是否保存？\" (yes or no), "
                "so it was not run",
                "maybe: no answer to the message box \"提示: 是否保存？\" (yes or no), so it "
                "was not run",
                "RC09: no code or row number of the list \"chooser: cb_cust_no\", so it was "
                "not run"}));
}

// A row is chosen by its number, as shown ("2") or as a script picks a row
// ("#2"), or, as a script picks it, by the code in its first column (the
// case of letters aside); a code wins over a row number of the same text.
TEST(ConsolePrompt, ChooseRowTakesACodeOrARowNumber) {
  TextTable t;
  t.headers = {"c_code", "c_name"};
  t.rows = {{"RC01", "华联"}, {"002", "百货"}, {"1", "一号"}};
  struct Case {
    const char* input;
    std::optional<std::size_t> row;
  };
  const Case cases[] = {{"2\n", 2},
                        {"0\n4\n2\n", 2},
                        {"RC01\n", 1},
                        {"rc01\n", 1},
                        {"002\n", 2},
                        {"1\n", 3},
                        {"RC09\n3\n", 3},
                        {"华联\n\n", std::nullopt},
                        {"\n", std::nullopt},
                        {"cancel\n", std::nullopt},
                        {"", std::nullopt},
                        {"#2\n", 2},
                        {"#1\n", 1},
                        {"#0\n#4\n#\n#x\n# 2\n#3\n", 3},
                        {"#-1\n+2\n\n", std::nullopt}};
  for (const Case& c : cases) {
    std::istringstream in(c.input);
    std::ostringstream out;
    ConsolePrompt prompt(in, out);
    EXPECT_EQ(prompt.choose_row("供应商", t), c.row) << c.input;
    EXPECT_NE(out.str().find("  2  002     百货"), std::string::npos) << out.str();
  }
  std::istringstream in("RC09\n\n");
  std::ostringstream out;
  ConsolePrompt prompt(in, out);
  EXPECT_EQ(prompt.choose_row("客户", t), std::nullopt);
  EXPECT_NE(out.str().find("\"RC09\" is no code of the list; a code, a row number from 1 to 3 "
                           "(or #1 to #3), or Enter: "),
            std::string::npos)
      << out.str();
  // The columns under the headings given.
  EXPECT_NE(out.str().find("  #  c_code  c_name"), std::string::npos) << out.str();
}

}  // namespace
}  // namespace fin::host::driver
