// tvmcalc-eval: evaluates worksheet calls of the function pack, one per line
// of standard input or one per command-line argument, and prints one line
// per call in input order. `--list` prints the pack's function table.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "apps/tvmcalc-eval/call_syntax.h"
#include "apps/tvmcalc-eval/pack_session.h"

namespace {

constexpr const char* kPackLibrary = "libtvmcalc.so";

// The pack in the lib folder beside the program's own bin folder, named by
// its full path: a bare name would be looked up along the run path of
// whatever object calls dlopen, and a library that wraps dlopen (a
// sanitizer's runtime, a profiler) is then the caller, not this program.
// Elsewhere the bare name, found the loader's way.
std::string pack_library() {
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return kPackLibrary;
  const std::filesystem::path beside = program.parent_path().parent_path() / "lib" / kPackLibrary;
  return std::filesystem::exists(beside, error) ? beside.string() : kPackLibrary;
}

void usage() {
  std::fputs(
      "usage: tvmcalc-eval [--list] [CALL ...]\n"
      "Evaluates calls such as 'npv(0.1, {-100;60;60})', one per argument or one per\n"
      "line of standard input (blank lines are skipped). Prints the result (%.17g,\n"
      "complex as re+imi), '#ERR <index> <message>' or '#SYNTAX <what>' per call.\n"
      "--list prints the function table: index, name, signature, argument counts.\n",
      stderr);
}

class Evaluator {
 public:
  explicit Evaluator(tvmcalc_eval::PackSession& session) : m_session(session) {}

  void line(std::string_view text) {
    if (tvmcalc_eval::is_blank(text)) return;
    m_session.reset_values();
    std::string error = tvmcalc_eval::parse_call(text, m_session.allocator(), m_call);
    if (!error.empty()) {
      m_out += "#SYNTAX ";
      m_out += error;
    } else if (const parvel::Anyval* result = m_session.evaluate(m_call)) {
      tvmcalc_eval::PackSession::format_result(result, m_out);
    } else {
      m_out += "#SYNTAX unknown function ";
      m_out += m_call.name;
    }
    m_out += '\n';
    if (m_out.size() > (1u << 16)) flush();
  }

  void flush() {
    std::fwrite(m_out.data(), 1, m_out.size(), stdout);
    m_out.clear();
  }

 private:
  tvmcalc_eval::PackSession& m_session;
  tvmcalc_eval::ParsedCall m_call;
  std::string m_out;
};

// Calls `each` with every line of `in` (without its newline), reading the
// stream in large blocks; a last line without a newline counts too.
template <class F>
void read_lines(std::FILE* in, F&& each) {
  constexpr std::size_t kBlock = 1 << 16;
  std::vector<char> buffer(kBlock);
  std::size_t held = 0;  // bytes of an unfinished line at the front
  for (;;) {
    if (buffer.size() - held < kBlock / 2) buffer.resize(buffer.size() * 2);
    const std::size_t got = std::fread(buffer.data() + held, 1, buffer.size() - held, in);
    if (got == 0) break;
    const char* start = buffer.data();
    const char* end = buffer.data() + held + got;
    while (const void* newline = std::memchr(start, '\n', static_cast<std::size_t>(end - start))) {
      const char* stop = static_cast<const char*>(newline);
      each(std::string_view(start, static_cast<std::size_t>(stop - start)));
      start = stop + 1;
    }
    held = static_cast<std::size_t>(end - start);
    std::memmove(buffer.data(), start, held);
  }
  if (held > 0) each(std::string_view(buffer.data(), held));
}

}  // namespace

int main(int argc, char** argv) {
  bool list = false;
  int first_call = 1;
  if (argc > 1 && std::strcmp(argv[1], "--list") == 0) {
    list = true;
    first_call = 2;
  } else if (argc > 1 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    usage();
    return 0;
  }

  tvmcalc_eval::PackSession session;
  std::string failure = session.open(pack_library());
  if (!failure.empty()) {
    std::fprintf(stderr, "tvmcalc-eval: %s\n", failure.c_str());
    return 1;
  }

  if (list) {
    for (const tvmcalc_eval::FunctionInfo& f : session.list()) {
      std::string counts = std::to_string(f.min_args);
      if (f.max_args != f.min_args) counts += "-" + std::to_string(f.max_args);
      std::printf("%d %s %s %s\n", f.index, f.name.c_str(), f.signature.c_str(), counts.c_str());
    }
    if (first_call >= argc) return 0;
  }

  Evaluator evaluator(session);
  if (first_call < argc) {
    for (int i = first_call; i < argc; ++i) evaluator.line(argv[i]);
  } else {
    read_lines(stdin, [&](std::string_view text) { evaluator.line(text); });
  }
  evaluator.flush();
  return 0;
}
