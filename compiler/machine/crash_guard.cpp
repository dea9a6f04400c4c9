// A crash inside a guarded call jumps back to RunGuarded. The handlers are
// installed only around the call, run on a stack of their own (the crash may
// be a stack overflow), and a signal that arrives when no guarded call runs
// on this thread is handed to the handler that was there before.
#include "machine/crash_guard.h"

#include <setjmp.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>

namespace {

// The emulator aborts the process on some instructions it cannot translate
// (CALL FAR and JMP FAR with a register operand): that ends a run too.
constexpr int kGuardedSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
constexpr int kSignalCount = sizeof kGuardedSignals / sizeof kGuardedSignals[0];

thread_local sigjmp_buf* gLanding = nullptr;
struct sigaction gPrevious[kSignalCount];

// A crash of the guarded call: a fault the kernel raised, or a signal this
// process sent itself (abort). One sent from outside is no crash.
bool IsCrash(const siginfo_t* info) {
  return info != nullptr && (info->si_code > 0 || info->si_pid == getpid());
}

void OnCrash(int signal, siginfo_t* info, void* context) {
  if (gLanding != nullptr && IsCrash(info)) siglongjmp(*gLanding, signal);
  for (int i = 0; i < kSignalCount; ++i) {
    if (kGuardedSignals[i] != signal) continue;
    const struct sigaction& previous = gPrevious[i];
    if (previous.sa_flags & SA_SIGINFO) {
      previous.sa_sigaction(signal, info, context);
    } else if (previous.sa_handler != SIG_IGN && previous.sa_handler != SIG_DFL) {
      previous.sa_handler(signal);
    } else {
      // Once the default action is back, the faulting instruction raises
      // the signal again and ends the process as it would have; a signal
      // sent from outside is sent again.
      sigaction(signal, &previous, nullptr);
      if (info == nullptr || info->si_code <= 0) raise(signal);
    }
  }
}

// The handlers' own stack, one per thread, page-aligned as the sanitizers'
// bookkeeping of stacks wants it. A thread that has one keeps it.
void EnsureSignalStack() {
  constexpr size_t kStackSize = 64 * 1024;
  static thread_local bool ready = false;
  if (ready) return;
  stack_t current{};
  if (sigaltstack(nullptr, &current) == 0 && !(current.ss_flags & SS_DISABLE)) {
    ready = true;
    return;
  }
  void* stack = mmap(nullptr, kStackSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (stack == MAP_FAILED) return;
  stack_t alternate{};
  alternate.ss_sp = stack;
  alternate.ss_size = kStackSize;
  sigaltstack(&alternate, nullptr);
  ready = true;
}

}  // namespace

int32_t RunGuarded(void (*body)(void*), void* data) {
  sigjmp_buf* const outer = gLanding;
  if (outer == nullptr) {
    EnsureSignalStack();
    struct sigaction action{};
    action.sa_sigaction = OnCrash;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_NODEFER;
    sigemptyset(&action.sa_mask);
    for (int i = 0; i < kSignalCount; ++i) sigaction(kGuardedSignals[i], &action, &gPrevious[i]);
  }
  sigjmp_buf landing;
  const int32_t crash = sigsetjmp(landing, 1);
  if (crash == 0) {
    gLanding = &landing;
    body(data);
  }
  gLanding = outer;
  if (outer == nullptr) {
    for (int i = 0; i < kSignalCount; ++i) sigaction(kGuardedSignals[i], &gPrevious[i], nullptr);
  }
  return crash;
}
