#include "finance/host/driver/cli.h"

#include <charconv>

#include "finance/host/driver/script.h"

namespace fin::host::driver {
namespace {

bool parse_positive(const std::string& s, long& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size() && out >= 1;
}

CliParse fail(std::string why) { return {std::nullopt, std::move(why)}; }

}  // namespace

const char* cli_usage() {
  return "usage:\n"
         "  finhost init DB [--demo] [--seed N] [--scale K]\n"
         "  finhost run DB SCRIPT [--operator ID] [--branch CODE] [--today YYYY-MM-DD] "
         "[--now HH:MM:SS] [--appdir DIR]\n"
         "  finhost shell DB [--operator ID] [--branch CODE] [--today YYYY-MM-DD] "
         "[--now HH:MM:SS] [--appdir DIR]\n"
         "  finhost demo\n"
         "  finhost windows      every window class: its title and what it is for\n"
         "--today and --now fix the client clock, and the server clock with it; scripts\n"
         "set them with `clock` (today and now move the server clock too, until `clock server`\n"
         "sets it alone). Exit status: 0 when every check holds, 1 when a\n"
         "check fails, a step cannot be done or the script cannot be read, 2 for a bad\n"
         "command line. --appdir names the application folder, where windows keep their\n"
         "report and template files (default: beside DB, its name with the extension\n"
         "replaced by .app: shop.db gives shop.app).\n";
}

CliParse parse_cli(const std::vector<std::string>& args) {
  if (args.empty()) return fail("missing command");
  CliRequest req;
  const std::string& verb = args[0];
  std::size_t positional = 0;
  if (verb == "init") {
    req.mode = CliMode::init;
    positional = 1;
  } else if (verb == "run") {
    req.mode = CliMode::run;
    positional = 2;
  } else if (verb == "shell") {
    req.mode = CliMode::shell;
    positional = 1;
  } else if (verb == "demo") {
    req.mode = CliMode::demo;
  } else if (verb == "windows") {
    req.mode = CliMode::windows;
  } else if (verb == "help" || verb == "--help" || verb == "-h") {
    req.mode = CliMode::help;
  } else {
    return fail("unknown command \"" + verb + "\"");
  }

  std::vector<std::string> plain;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (!a.starts_with("--")) {
      plain.push_back(a);
      continue;
    }
    bool session_mode = req.mode == CliMode::run || req.mode == CliMode::shell;
    if (a == "--demo" && req.mode == CliMode::init) {
      req.demo_data = true;
      continue;
    }
    bool takes_value = a == "--seed" || a == "--scale" || a == "--operator" || a == "--branch" ||
                       a == "--today" || a == "--now" || a == "--appdir";
    bool allowed = req.mode == CliMode::init
                       ? (a == "--seed" || a == "--scale")
                       : session_mode && takes_value && a != "--seed" && a != "--scale";
    if (!allowed) return fail("option " + a + " does not apply to \"" + verb + "\"");
    if (i + 1 >= args.size()) return fail("option " + a + " needs a value");
    const std::string& v = args[++i];
    if (a == "--seed" || a == "--scale") {
      long n = 0;
      if (!parse_positive(v, n)) return fail(a + " needs a whole number from 1: \"" + v + "\"");
      (a == "--seed" ? req.seed : req.scale) = n;
    } else if (a == "--operator") {
      if (v.empty()) return fail("--operator needs an operator id");
      req.session.operator_id = v;
    } else if (a == "--branch") {
      if (v.empty()) return fail("--branch needs a branch code");
      req.session.branch = v;
    } else if (a == "--appdir") {
      if (v.empty()) return fail("--appdir needs a folder");
      req.session.appdir = v;
    } else if (a == "--today") {
      if (!is_date_text(v)) return fail("--today needs a date yyyy-mm-dd: \"" + v + "\"");
      req.session.today = v;
    } else {
      if (!is_time_text(v)) return fail("--now needs a time hh:mm:ss: \"" + v + "\"");
      req.session.now = v;
    }
  }
  if (plain.size() != positional) {
    return fail(positional == 0 ? "\"" + verb + "\" takes no file arguments"
                                : "wrong number of arguments for \"" + verb + "\"");
  }
  if (positional >= 1) req.db = plain[0];
  if (positional >= 2) req.script = plain[1];
  if (positional >= 1 && req.db.empty()) {
    return fail("the database file name is empty");
  }
  return {req, {}};
}

}  // namespace fin::host::driver
