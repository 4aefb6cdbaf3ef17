// Real traps: the guard enables the three fault traps, and a SIGFPE handler
// jumps back to the innermost guard of the faulting thread with the fault's
// Windows exception code. The handler is installed on first use and passes a
// SIGFPE raised outside any guard on to whatever handled it before.
#include "tvmcalc/pack/guard.h"

#include <cfenv>
#include <csetjmp>
#include <csignal>
#include <cstring>
#include <new>

#include "tvmcalc/host/parvel.h"

namespace tvmcalc {

namespace {

struct GuardFrame {
  sigjmp_buf jump;
  volatile std::uint32_t code;
  GuardFrame* outer;
};

thread_local GuardFrame* t_frame = nullptr;

struct sigaction g_previous;
volatile sig_atomic_t g_installed = 0;

std::uint32_t code_of(int si_code) {
  switch (si_code) {
    case FPE_FLTDIV:
      return kCodeFloatDivideByZero;
    case FPE_FLTINV:
      return kCodeFloatInvalid;
    case FPE_FLTOVF:
      return kCodeFloatOverflow;
    case FPE_FLTUND:
      return 0xC0000093;
    case FPE_FLTRES:
      return 0xC000008F;
    case FPE_FLTSUB:
      return 0xC000008C;
    case FPE_INTDIV:
      return 0xC0000094;
    case FPE_INTOVF:
      return 0xC0000095;
    default:
      return 0;
  }
}

void on_sigfpe(int signal, siginfo_t* info, void* context) {
  GuardFrame* frame = t_frame;
  // Only a fault of this thread's own instructions (si_code > 0) ends a
  // guarded body; a SIGFPE sent by another process is not a fault of it.
  if (frame != nullptr && info->si_code > 0) {
    frame->code = code_of(info->si_code);
    t_frame = frame->outer;
    siglongjmp(frame->jump, 1);
  }
  // Not ours: hand the signal to the handler that was there before.
  if ((g_previous.sa_flags & SA_SIGINFO) != 0) {
    g_previous.sa_sigaction(signal, info, context);
  } else if (g_previous.sa_handler != SIG_DFL && g_previous.sa_handler != SIG_IGN) {
    g_previous.sa_handler(signal);
  } else {
    // Put the old disposition back; the faulting instruction runs again and
    // meets it.
    sigaction(SIGFPE, &g_previous, nullptr);
  }
}

bool install_handler() {
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_sigaction = on_sigfpe;
  sigemptyset(&action.sa_mask);
  // SA_NODEFER: the jump back leaves the handler without restoring the signal
  // mask, so SIGFPE must not be blocked while it runs.
  action.sa_flags = SA_SIGINFO | SA_NODEFER;
  if (sigaction(SIGFPE, &action, &g_previous) != 0) return false;
  g_installed = 1;
  return true;
}

// A host may unload the pack; the handler must not outlive its code.
__attribute__((destructor)) void uninstall_handler() {
  if (g_installed != 0) sigaction(SIGFPE, &g_previous, nullptr);
}

void ensure_handler() {
  static const bool installed = install_handler();
  (void)installed;
}

#if defined(__x86_64__) || defined(__i386__)

// The caller's floating-point state. The control words and the SSE status
// are cheap to save and load; the x87 status flags can only be put back
// through a whole environment, so that slower path is taken only when the
// caller had x87 flags raised.
struct SavedState {
  unsigned short control;
  unsigned int csr;
  bool whole;
  fenv_t env;

  void save() {
    unsigned short status;
    __asm__ volatile("fnstcw %0" : "=m"(control));
    __asm__ volatile("fnstsw %0" : "=m"(status));
    __asm__ volatile("stmxcsr %0" : "=m"(csr));
    whole = (status & 0x3F) != 0;
    if (whole) {
      fegetenv(&env);
      __asm__ volatile("fnclex" ::: "memory");
    }
  }

  // Reinitialises the unit and loads the caller's state (after a fault).
  void restore() {
    __asm__ volatile("fninit" ::: "memory");
    load();
  }

  // Loads the caller's state after a body that ended normally: the x87
  // stack is empty then, so clearing the flags the body raised is enough.
  void restore_normal() {
    unsigned short status;
    __asm__ volatile("fnstsw %0" : "=m"(status));
    if ((status & 0x3F) != 0) __asm__ volatile("fnclex" ::: "memory");
    load();
  }

 private:
  void load() {
    if (whole) {
      fesetenv(&env);
      return;
    }
    __asm__ volatile("fldcw %0" : : "m"(control));
    __asm__ volatile("ldmxcsr %0" : : "m"(csr));
  }
};

// Loads the guard's control: traps on invalid, zero-divide and overflow,
// round to nearest, 64-bit significand; the SSE unit likewise, without
// flush-to-zero or denormals-are-zero, and with its flags clear. The caller's
// x87 flags were cleared by the save when it had any.
inline void load_guard_control() {
  unsigned short control = 0x372;
  __asm__ volatile("fldcw %0" : : "m"(control));
  unsigned int csr = 0x1F80u & ~(0x0080u | 0x0200u | 0x0400u);
  __asm__ volatile("ldmxcsr %0" : : "m"(csr));
}

// Raises a fault that the last operation left pending on the x87 unit.
inline void wait_pending() { __asm__ volatile("fwait" ::: "memory"); }

#else

struct SavedState {
  fenv_t env;
  void save() { fegetenv(&env); }
  void restore() { fesetenv(&env); }
  void restore_normal() { fesetenv(&env); }
};

inline void load_guard_control() {
  feclearexcept(FE_ALL_EXCEPT);
  fesetround(FE_TONEAREST);
  feenableexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW);
}

inline void wait_pending() {}

#endif

}  // namespace

const char* exception_name(std::uint32_t code) {
  switch (code) {
    case 0xC000008E:
      return "singularity";
    case 0xC0000090:
      return "floating point error";
    case 0xC0000091:
      return "overflow";
    case 0x80000001:
      return "EXCEPTION_GUARD_PAGE";
    case 0x80000002:
      return "EXCEPTION_DATATYPE_MISALIGNMENT";
    case 0x80000003:
      return "EXCEPTION_BREAKPOINT";
    case 0x80000004:
      return "EXCEPTION_SINGLE_STEP";
    case 0xC0000005:
      return "EXCEPTION_ACCESS_VIOLATION";
    case 0xC0000006:
      return "EXCEPTION_IN_PAGE_ERROR";
    case 0xC000001D:
      return "EXCEPTION_ILLEGAL_INSTRUCTION";
    case 0xC0000025:
      return "EXCEPTION_NONCONTINUABLE_EXCEPTION";
    case 0xC0000026:
      return "EXCEPTION_INVALID_DISPOSITION";
    case 0xC000008C:
      return "EXCEPTION_ARRAY_BOUNDS_EXCEEDED";
    case 0xC000008D:
      return "EXCEPTION_FLT_DENORMAL_OPERAND";
    case 0xC000008F:
      return "EXCEPTION_FLT_INEXACT_RESULT";
    case 0xC0000092:
      return "EXCEPTION_FLT_STACK_CHECK";
    case 0xC0000093:
      return "EXCEPTION_FLT_UNDERFLOW";
    case 0xC0000094:
      return "EXCEPTION_INT_DIVIDE_BY_ZERO";
    case 0xC0000095:
      return "EXCEPTION_INT_OVERFLOW";
    case 0xC0000096:
      return "EXCEPTION_PRIV_INSTRUCTION";
    case 0xC00000FD:
      return "EXCEPTION_STACK_OVERFLOW";
    default:
      return "EXCEPTION_UNKNOWN_EXCEPTION";
  }
}

parvel::Anyval* run_guarded(parvel::EfiCallContext* context, GuardedBody body, void* data) {
  ensure_handler();
  SavedState saved;
  saved.save();

  GuardFrame frame;
  frame.code = 0;
  frame.outer = t_frame;
  parvel::Anyval* volatile result = nullptr;

  if (sigsetjmp(frame.jump, 0) == 0) {
    t_frame = &frame;
    load_guard_control();
    try {
      result = body(context, data);
      wait_pending();
    } catch (const char* text) {
      saved.restore();
      result = parvel::mkError(context, text, 0, 0);
    } catch (const parvel::SE_FPE_Exception& fault) {
      saved.restore();
      result = parvel::mkError(context, exception_name(fault.code), 0, 0);
    } catch (const std::bad_alloc&) {
      result = parvel::as_any(&sError_OutOfMemory);
    } catch (...) {
      saved.restore();
      result = parvel::mkError(context, exception_name(0), 0, 0);
    }
    t_frame = frame.outer;
    saved.restore_normal();
    return result;
  } else {
    // The handler jumped back: the fault arrives as the host's exception.
    saved.restore();
    parvel::SE_FPE_Exception fault{0, frame.code};
    result = parvel::mkError(context, exception_name(fault.code), 0, 0);
  }
  return result;
}

}  // namespace tvmcalc
