// The floating-point state a caller can see: x87 control word and status
// flags, SSE control and status.
#pragma once

#include <cstdint>

namespace tvmcalc_test {

struct FpState {
  std::uint16_t x87_control;
  std::uint16_t x87_flags;
  std::uint32_t mxcsr;
  bool operator==(const FpState&) const = default;
};

inline FpState read_fp_state() {
  FpState state{};
  std::uint16_t status = 0;
  __asm__ volatile("fnstcw %0" : "=m"(state.x87_control));
  __asm__ volatile("fnstsw %0" : "=m"(status));
  __asm__ volatile("stmxcsr %0" : "=m"(state.mxcsr));
  state.x87_flags = status & 0x3F;
  return state;
}

// Sets the x87 precision control bits (0x200 double, 0x300 extended).
inline void set_x87_precision(std::uint16_t bits) {
  std::uint16_t control;
  __asm__ volatile("fnstcw %0" : "=m"(control));
  control = static_cast<std::uint16_t>((control & ~0x300) | bits);
  __asm__ volatile("fldcw %0" : : "m"(control));
}

}  // namespace tvmcalc_test

#include <ostream>

namespace tvmcalc_test {
inline std::ostream& operator<<(std::ostream& out, const FpState& s) {
  return out << std::hex << "{cw " << s.x87_control << ", sw " << s.x87_flags << ", mxcsr "
             << s.mxcsr << "}" << std::dec;
}
}  // namespace tvmcalc_test
