// A worksheet host's view of the function pack: loads the library with the
// dynamic loader, registers it, reads its function table and calls its
// functions by name through their entry callbacks.
//
// One session serves one thread. Values made by calls live in the session's
// allocator until the next call of `reset_values`.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "apps/tvmcalc-eval/call_syntax.h"
#include "tvmcalc/host/anyval.h"
#include "tvmcalc/host/ivo_allocator.h"

namespace tvmcalc_eval {

// The most arguments the host passes to a callback of a variable count.
inline constexpr std::size_t kMaxArguments = 16;

struct FunctionInfo {
  int index;
  std::string name;
  std::string signature;
  std::uint32_t min_args;
  std::uint32_t max_args;
};

class PackSession {
 public:
  PackSession() = default;
  ~PackSession();
  PackSession(const PackSession&) = delete;
  PackSession& operator=(const PackSession&) = delete;

  // Loads the pack at `path` (a file name is looked up as the loader does),
  // calls its registration entry and reads its table. Returns "" or what failed.
  std::string open(const std::string& path);

  // The table's functions in table order, with the argument counts each
  // accepts (a callback of a variable count is asked with 0 to 16 arguments).
  std::vector<FunctionInfo> list();

  // Calls the function named `call.name`. Null when the table has no such
  // function; an error value "too few/many arguments" when a callback of a
  // fixed count gets another count.
  const parvel::Anyval* evaluate(const ParsedCall& call);

  // The line of output of a call's result (without the newline), appended to `out`.
  static void format_result(const parvel::Anyval* value, std::string& out);

  ivo::IvoAllocator& allocator() { return m_allocator; }
  void reset_values() { m_allocator.reset(); }

 private:
  const parvel::Anyval* call_entry(int index, parvel::Anyval* const* args, std::size_t count);

  // The table's index of a name, or −1: an open-addressed hash of the names,
  // filled when the table is read.
  int find(std::string_view name) const;
  static std::size_t slot_of(std::string_view name);
  static constexpr std::size_t kSlots = 64;
  std::array<int, kSlots> m_slots{};

  void* m_library = nullptr;
  const parvel::EfiEntry* m_table = nullptr;
  std::uint32_t m_count = 0;
  ivo::IvoAllocator m_allocator;
  parvel::EfiCallContext m_context{&m_allocator};
};

}  // namespace tvmcalc_eval
