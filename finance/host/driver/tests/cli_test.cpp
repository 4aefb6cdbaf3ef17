/*
 * Checks how command lines are turned into requests and how help texts are looked up, without
 * opening a database or running a script. Accepted lines are compared field by field, rejected
 * ones by a part of their message, so wording around that part may change freely. Help is checked
 * in two steps: parse_cli must accept the word, then command_usage or help_text must give the
 * expected text. The tests share no state and can run in any order.
 */
#include "finance/host/driver/cli.h"

#include <gtest/gtest.h>

namespace fin::host::driver {
namespace {

TEST(Cli, GoodCommandLines) {
  // The lambda returns a value, so it cannot use ASSERT_TRUE, which needs a void function. A
  // failed parse is recorded with its error and a default request is returned, so the comparisons
  // that follow never read an empty optional.
  auto parse = [](std::vector<std::string> args) {
    CliParse p = parse_cli(args);
    EXPECT_TRUE(p.request.has_value()) << p.error;
    return p.request.value_or(CliRequest{});
  };
  CliRequest init = parse({"init", "x.db", "--demo", "--seed", "7", "--scale", "3"});
  EXPECT_EQ(init.mode, CliMode::init);
  EXPECT_EQ(init.db, "x.db");
  EXPECT_TRUE(init.demo_data);
  EXPECT_EQ(init.seed, 7);
  EXPECT_EQ(init.scale, 3);

  // Options stand before, between and after the file names here: the two words that belong to no
  // option must still be taken in order as database and script.
  CliRequest run = parse({"run", "--operator", "0001", "x.db", "s.fhs", "--branch", "02", "--today",
                          "2024-05-31", "--now", "08:30:00", "--appdir", "app files"});
  EXPECT_EQ(run.mode, CliMode::run);
  EXPECT_EQ(run.db, "x.db");
  EXPECT_EQ(run.script, "s.fhs");
  EXPECT_EQ(run.session.operator_id, "0001");
  EXPECT_EQ(run.session.branch, "02");
  EXPECT_EQ(run.session.today, "2024-05-31");
  EXPECT_EQ(run.session.now, "08:30:00");
  EXPECT_EQ(run.session.appdir, "app files");

  EXPECT_EQ(parse({"shell", "x.db", "--today", "2024-01-01"}).mode, CliMode::shell);
  EXPECT_EQ(parse({"demo"}).mode, CliMode::demo);
  EXPECT_EQ(parse({"windows"}).mode, CliMode::windows);
  // Demo data has to be asked for; a plain init leaves it off.
  EXPECT_FALSE(parse({"init", "x.db"}).demo_data);
}

// Each command's --help (or `help COMMAND`) asks for that command's usage,
// whatever else the line holds; --quiet belongs to run and shell.
TEST(Cli, HelpOfOneCommandAndQuiet) {
  struct Case {
    std::vector<std::string> args;
    CliMode help_for;
    const char* usage_part;
  };
  // The lines are incomplete or wrong on purpose. "run x.db -h" lacks its script, and "shell
  // --help --seed" has an option without a value that shell does not take, yet each must give help
  // and no error.
  const Case cases[] = {
      {{"run", "--help"}, CliMode::run, "usage: finhost run DB SCRIPT [--quiet]"},
      {{"run", "x.db", "-h"}, CliMode::run, "--today YYYY-MM-DD"},
      {{"shell", "--help", "--seed"}, CliMode::shell, "usage: finhost shell DB"},
      {{"init", "--help"}, CliMode::init, "--scale K"},
      {{"help", "demo"}, CliMode::demo, "usage: finhost demo"},
  };
  for (const Case& c : cases) {
    CliParse p = parse_cli(c.args);
    // ASSERT and not EXPECT, because the lines below dereference the request and then its
    // `help_for`.
    ASSERT_TRUE(p.request.has_value()) << p.error;
    EXPECT_EQ(p.request->mode, CliMode::help);
    ASSERT_TRUE(p.request->help_for.has_value());
    EXPECT_EQ(*p.request->help_for, c.help_for);
    EXPECT_NE(command_usage(c.help_for).find(c.usage_part), std::string::npos)
        << command_usage(c.help_for);
  }
  // One command's usage must not carry another's along.
  EXPECT_EQ(command_usage(CliMode::run).find("finhost init DB"), std::string::npos);
  // Bare "help" names no command, which leaves `help_for` empty.
  EXPECT_FALSE(parse_cli({"help"}).request->help_for.has_value());
  EXPECT_TRUE(parse_cli({"run", "x.db", "s.fhs", "--quiet"}).request->quiet);
  EXPECT_TRUE(parse_cli({"shell", "--quiet", "x.db"}).request->quiet);
  EXPECT_FALSE(parse_cli({"init", "x.db", "--quiet"}).request.has_value());
  EXPECT_FALSE(parse_cli({"help", "play"}).request.has_value());
}

// `help WORD` tells a script command's usage and what it does as well as a
// command line command's; `help --help` is the help's own usage; a word that
// is neither names the nearest commands.
TEST(Cli, HelpOfAScriptCommand) {
  struct Case {
    const char* word;
    const char* text_part;
  };
  // The words come from three groups, script commands, command line commands and the shell's own
  // words, and one lookup must serve them all. "quit" and "exit" share a single text.
  const Case cases[] = {
      {"open", "usage: open CLASS [PARM]\nOpens a window by class name"},
      {"press", "usage: press DW KEY\n"},
      {"show", "--raw prints the stored values of every column"},
      {"quiet", "redraw lines"},
      {"run", "usage: finhost run DB SCRIPT"},
      // The shell's own words have help too.
      {"quit", "usage: quit | exit (in `finhost shell`)\nEnds the shell, as Ctrl-D does"},
      {"exit", "usage: quit | exit"},
  };
  for (const Case& c : cases) {
    CliParse p = parse_cli({"help", c.word});
    ASSERT_TRUE(p.request.has_value()) << p.error;
    bool ok = false;
    const std::string text = help_text(c.word, ok);
    EXPECT_TRUE(ok);
    EXPECT_NE(text.find(c.text_part), std::string::npos) << text;
  }
  // A script command's word is handed on in `help_command`, while a command line command or help
  // itself is given as a mode in `help_for`.
  EXPECT_EQ(parse_cli({"help", "open"}).request->help_command, "open");
  EXPECT_EQ(parse_cli({"help", "--help"}).request->help_for, CliMode::help);
  EXPECT_NE(command_usage(CliMode::help).find("finhost help open"), std::string::npos);
  // "opem" is one letter away from "open". The whole message is compared here, so the suggestion
  // must be exactly that one name.
  CliParse bad = parse_cli({"help", "opem"});
  EXPECT_FALSE(bad.request.has_value());
  EXPECT_EQ(bad.error, "unknown command \"opem\"; nearest: open");
}

TEST(Cli, BadCommandLines) {
  struct Case {
    std::vector<std::string> args;
    const char* message_part;
  };
  // Each line has one mistake, so the message shows which check caught it. Values must be valid as
  // a whole: "2x" is no number although it starts with one, "0" is below the minimum of 1, and
  // "8:30" lacks its seconds. Empty names are rejected as well as missing ones, and an option that
  // is valid for one command is still an error on another.
  const Case cases[] = {
      {{}, "missing command"},
      {{"play", "x.db"}, "unknown command \"play\""},
      {{"init"}, "wrong number of arguments for \"init\""},
      {{"run", "x.db"}, "wrong number of arguments for \"run\""},
      {{"run", "x.db", "a", "b"}, "wrong number of arguments"},
      {{"demo", "x.db"}, "\"demo\" takes no file arguments"},
      {{"init", "x.db", "--seed"}, "--seed needs a value"},
      {{"init", "x.db", "--seed", "0"}, "--seed needs a whole number from 1"},
      {{"init", "x.db", "--scale", "2x"}, "--scale needs a whole number from 1"},
      {{"init", "x.db", "--today", "2024-01-01"}, "--today does not apply to \"init\""},
      {{"run", "x.db", "s", "--demo"}, "--demo does not apply to \"run\""},
      {{"shell", "x.db", "--seed", "1"}, "--seed does not apply to \"shell\""},
      {{"run", "x.db", "s", "--today", "31.05.2024"}, "--today needs a date"},
      {{"run", "x.db", "s", "--now", "8:30"}, "--now needs a time"},
      {{"run", "x.db", "s", "--operator", ""}, "--operator needs an operator id"},
      {{"run", "", "s"}, "the database file name is empty"},
      {{"run", "x.db", "s", "--appdir", ""}, "--appdir needs a folder"},
      {{"init", "x.db", "--appdir", "a"}, "--appdir does not apply to \"init\""},
      {{"demo", "--verbose"}, "--verbose does not apply to \"demo\""},
      {{"windows", "x.db"}, "\"windows\" takes no file arguments"},
  };
  for (const Case& c : cases) {
    CliParse p = parse_cli(c.args);
    // The wanted message labels the failure, since the loop gives no other sign of which case it
    // was at.
    EXPECT_FALSE(p.request.has_value()) << c.message_part;
    EXPECT_NE(p.error.find(c.message_part), std::string::npos)
        << "wanted \"" << c.message_part << "\", got \"" << p.error << "\"";
  }
}

}  // namespace
}  // namespace fin::host::driver
