// Calls go through the table only: the session never names a function of
// the pack, it reads names, signatures and callbacks from `theEfi`.
#include "apps/tvmcalc-eval/pack_session.h"

#include <dlfcn.h>

#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <utility>

#include "tvmcalc/host/parvel.h"

namespace tvmcalc_eval {

namespace {

using parvel::Anyval;
using parvel::EfiCallContext;

using VariableCaller = Anyval* (*)(parvel::CallbackVariable, EfiCallContext*, Anyval* const*);

// Spreads args[0] to args[N-1] into a real argument list, with the count ahead of them. How many
// arguments a call passes is fixed at compile time, so each count needs its own instance; with N =
// 0 `args` is not read.
template <std::size_t... I>
Anyval* call_with(parvel::CallbackVariable callback, EfiCallContext* context, Anyval* const* args,
                  std::index_sequence<I...>) {
  return callback(context, static_cast<std::uint32_t>(sizeof...(I)), args[I]...);
}

template <std::size_t N>
Anyval* call_count(parvel::CallbackVariable callback, EfiCallContext* context,
                   Anyval* const* args) {
  return call_with(callback, context, args, std::make_index_sequence<N>{});
}

// The entry at position N calls with N arguments, so the table can be indexed by the count itself.
template <std::size_t... N>
constexpr std::array<VariableCaller, sizeof...(N)> make_callers(std::index_sequence<N...>) {
  return {&call_count<N>...};
}

// Callers of a variable-count callback, by the count of arguments.
constexpr auto kCallers = make_callers(std::make_index_sequence<kMaxArguments + 1>{});

// Signatures are compared by address, not by name. Whatever matches neither descriptor gives -1
// and is called as a variable-count callback.
int fixed_count(const parvel::sFunctionInfo* signature) {
  if (signature == Any_Any_to_Any) return 2;
  if (signature == Any_Any_Any_to_Any) return 3;
  return -1;
}

// Seventeen significant digits are enough for a double to read back unchanged, at the price of
// output such as 0.10000000000000001 for 0.1.
void append_double(double value, std::string& out) {
  char buffer[64];
  auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 17);
  out.append(buffer, result.ptr);
}

// The refusal is recognised by its exact words. If a callback worded it differently, list() would
// take the refused count for an accepted one and report too wide a range.
bool is_count_refusal(const Anyval* value) {
  if (parvel::error_index(value) != 0) return false;
  const char* text = parvel::error_text(value);
  return std::strcmp(text, "too few arguments") == 0 ||
         std::strcmp(text, "too many arguments") == 0;
}

}  // namespace

PackSession::~PackSession() = default;

// Gives "" on success, otherwise the reason. The three symbols are checked before the registration
// function runs, and m_table is set only after registration succeeded; find() knows no names while
// it is null.
std::string PackSession::open(const std::string& path) {
  // RTLD_NOW makes an unresolved function symbol fail here and not in the middle of a call;
  // RTLD_LOCAL keeps the pack's symbols out of the lookup of libraries loaded later.
  m_library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (m_library == nullptr) return std::string("cannot load ") + path + ": " + dlerror();
  using Register = std::int32_t (*)();
  auto reg = reinterpret_cast<Register>(dlsym(m_library, "DllRegisterServer"));
  auto* count = static_cast<const std::uint32_t*>(dlsym(m_library, "numFuncs"));
  auto* table = static_cast<const parvel::EfiEntry*>(dlsym(m_library, "theEfi"));
  if (reg == nullptr || count == nullptr || table == nullptr) {
    return path + " is not a function pack";
  }
  std::int32_t registered = reg();
  if (registered != parvel::kRegOk) {
    return "registration of " + path + " failed with " + std::to_string(registered);
  }
  m_count = *count;
  m_table = table;
  m_slots.fill(-1);
  // Fills an open-addressing table of indexes into m_table, where -1 marks a free slot and a taken
  // slot passes the name on to the next. No more than kSlots names go in, so the search for a free
  // slot ends.
  for (std::uint32_t i = 0; i < m_count && i < kSlots; ++i) {
    const parvel::sString* name = m_table[i].name;
    // The stored size counts one character beyond the name, so "npv" has size 4; find() allows for
    // the same extra one.
    std::size_t slot = slot_of(std::string_view(name->text, name->size - 1));
    while (m_slots[slot] >= 0) slot = (slot + 1) % kSlots;
    m_slots[slot] = static_cast<int>(i);
  }
  return {};
}

// Mixes length, first and last character: "fv" gives 2*31 + 102*7 + 118*3 = 1130, taken modulo
// kSlots. Names that agree in all three collide and are told apart by probing. open() and find()
// must both use this function.
std::size_t PackSession::slot_of(std::string_view name) {
  if (name.empty()) return 0;
  const auto first = static_cast<unsigned char>(name.front());
  const auto last = static_cast<unsigned char>(name.back());
  return (name.size() * 31 + first * 7 + last * 3) % kSlots;
}

// Probes in the same order as open() filled the slots, so a free slot proves the name is not
// there. The comparison is exact, including case.
int PackSession::find(std::string_view name) const {
  if (m_table == nullptr) return -1;
  for (std::size_t slot = slot_of(name);; slot = (slot + 1) % kSlots) {
    const int i = m_slots[slot];
    if (i < 0) return -1;
    const parvel::sString* entry = m_table[i].name;
    if (entry->size == name.size() + 1 && std::memcmp(entry->text, name.data(), name.size()) == 0) {
      return i;
    }
  }
}

// The count is checked before any argument is read, since a fixed callback takes args[0] to
// args[fixed - 1] unconditionally. For variable callbacks `count` must not exceed kMaxArguments,
// because it indexes kCallers directly; evaluate() and list() both keep to that.
const Anyval* PackSession::call_entry(int index, Anyval* const* args, std::size_t count) {
  const parvel::EfiEntry& entry = m_table[index];
  EfiCallContext* context = &m_context;
  int fixed = fixed_count(entry.signature);
  if (fixed >= 0 && count != static_cast<std::size_t>(fixed)) {
    const char* text =
        count < static_cast<std::size_t>(fixed) ? "too few arguments" : "too many arguments";
    return parvel::mkError(context, text, 0, 0);
  }
  if (fixed == 2) {
    auto callback = reinterpret_cast<parvel::CallbackAnyAny>(entry.callback);
    return callback(context, args[0], args[1]);
  }
  if (fixed == 3) {
    auto callback = reinterpret_cast<parvel::CallbackAnyAnyAny>(entry.callback);
    return callback(context, args[0], args[1], args[2]);
  }
  auto callback = reinterpret_cast<parvel::CallbackVariable>(entry.callback);
  return kCallers[count](callback, context, args);
}

// An unknown name gives null, while too many arguments give an error value, so the caller can
// report the two differently.
const Anyval* PackSession::evaluate(const ParsedCall& call) {
  const int i = find(call.name);
  if (i < 0) return nullptr;
  if (call.args.size() > kMaxArguments) {
    return parvel::mkError(&m_context, "too many arguments", 0, 0);
  }
  return call_entry(i, call.args.data(), call.args.size());
}

std::vector<FunctionInfo> PackSession::list() {
  std::vector<FunctionInfo> functions;
  for (std::uint32_t i = 0; i < m_count; ++i) {
    const parvel::EfiEntry& entry = m_table[i];
    FunctionInfo info{static_cast<int>(i), entry.name->text, entry.signature->name, 0, 0};
    int fixed = fixed_count(entry.signature);
    if (fixed >= 0) {
      info.min_args = info.max_args = static_cast<std::uint32_t>(fixed);
    } else {
      // Ask the callback: a count it refuses comes back as a count refusal.
      std::array<Anyval*, kMaxArguments> zeros{};
      // The numbers only fill argument positions; what the callback computes from them is ignored.
      for (Anyval*& zero : zeros) {
        parvel::aComplex* number = nullptr;
        m_allocator.new_value(&number);
        zero = parvel::as_any(number);
      }
      bool seen = false;
      // The first accepted count becomes the minimum and the last one the maximum: a callback that
      // refuses all but 3, 4 and 5 is listed as 3 to 5. Any other error counts as accepted,
      // because the callback did not object to the count.
      for (std::size_t n = 0; n <= kMaxArguments; ++n) {
        if (is_count_refusal(call_entry(static_cast<int>(i), zeros.data(), n))) continue;
        if (!seen) info.min_args = static_cast<std::uint32_t>(n);
        info.max_args = static_cast<std::uint32_t>(n);
        seen = true;
      }
      // Releases the numbers made for this function, along with everything else made in
      // m_allocator, so values from an earlier parse do not survive a call to list().
      m_allocator.reset();
    }
    functions.push_back(info);
  }
  return functions;
}

// Appends to `out` without clearing it and adds no newline.
void PackSession::format_result(const Anyval* value, std::string& out) {
  switch (parvel::tag_of(value)) {
    case parvel::kTagNumber: {
      const auto* number = reinterpret_cast<const parvel::aComplex*>(value);
      append_double(number->re, out);
      // A zero imaginary part, negative zero included, is left out, so such a result prints as a
      // plain real number.
      if (number->im != 0.0 || std::isnan(number->im)) {
        // append_double writes a minus sign itself, so only the plus has to be added: 1 and 3 give
        // "1+3i", 0.5 and -2 give "0.5-2i".
        if (!std::signbit(number->im)) out += '+';
        append_double(number->im, out);
        out += 'i';
      }
      return;
    }
    case parvel::kTagError:
      out += "#ERR ";
      out += std::to_string(parvel::error_index(value));
      out += ' ';
      out += parvel::error_text(value);
      return;
    // Other kinds of result, such as arrays, are not printed element by element; the line reports
    // their tag in the form of an error.
    default:
      out += "#ERR 0 result of kind ";
      out += std::to_string(parvel::tag_of(value));
      return;
  }
}

}  // namespace tvmcalc_eval
