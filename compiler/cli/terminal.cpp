#include "terminal.h"

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace {

termios gSaved;  // the terminal as it was
termios gKeys;   // key mode
volatile sig_atomic_t gChanged = 0;  // the terminal is in key mode now
volatile sig_atomic_t gWanted = 0;   // key mode is wanted until RestoreTerminal

// What each signal does to the terminal before it takes its course: the
// ending ones put it back for good; a stop puts it back until the process
// goes on, when key mode returns.
enum class TerminalCourse {
  kEnd,    // sent to end the process
  kFault,  // sent, or the process's own fault
  kStop,
  kGoOn,
};

struct TerminalSignal {
  int Signal;
  TerminalCourse Course;
};

constexpr TerminalSignal kSignals[] = {
    {SIGINT, TerminalCourse::kEnd},    {SIGTERM, TerminalCourse::kEnd},   {SIGHUP, TerminalCourse::kEnd},
    {SIGQUIT, TerminalCourse::kEnd},   {SIGABRT, TerminalCourse::kEnd},   {SIGSEGV, TerminalCourse::kFault},
    {SIGBUS, TerminalCourse::kFault},  {SIGFPE, TerminalCourse::kFault},  {SIGILL, TerminalCourse::kFault},
    {SIGTSTP, TerminalCourse::kStop},  {SIGCONT, TerminalCourse::kGoOn},
};
constexpr int kSignalCount = sizeof kSignals / sizeof kSignals[0];

struct sigaction gPrevious[kSignalCount];  // what each signal did before
struct sigaction gOwn;

void PutBack() {
  if (!gChanged) return;
  tcsetattr(STDIN_FILENO, TCSAFLUSH, &gSaved);
  gChanged = 0;
}

// Only the foreground may change the terminal: a job continued in the
// background gets key mode back when it is brought to the foreground (which
// continues it again).
void EnterKeyMode() {
  if (!gWanted || gChanged || tcgetpgrp(STDIN_FILENO) != getpgrp()) return;
  if (tcsetattr(STDIN_FILENO, TCSAFLUSH, &gKeys) == 0) gChanged = 1;
}

// What a signal does to the terminal. Async-signal-safe throughout: the
// terminal calls, sigaction and raise.
void TakeCourse(int signal, siginfo_t* info) {
  int i = 0;
  while (i < kSignalCount && kSignals[i].Signal != signal) ++i;
  if (i == kSignalCount) return;
  if (kSignals[i].Course == TerminalCourse::kGoOn) {
    EnterKeyMode();
    // The stop took SIGTSTP's handler down; it is ours again.
    for (int k = 0; k < kSignalCount; ++k) {
      if (kSignals[k].Course == TerminalCourse::kStop && gPrevious[k].sa_handler != SIG_IGN) {
        sigaction(kSignals[k].Signal, &gOwn, nullptr);
      }
    }
    return;
  }
  PutBack();
  // The signal takes the course it had before: sent again, except a fault
  // of the process, which comes again as it was once the handler returns
  // (so a handler before ours sees where it was).
  sigaction(signal, &gPrevious[i], nullptr);
  const bool ownFault = kSignals[i].Course == TerminalCourse::kFault && info != nullptr && info->si_code > 0;
  if (!ownFault) raise(signal);
}

// The process goes on after a stop with errno as the interrupted call left it.
void OnSignal(int signal, siginfo_t* info, void*) {
  const int interrupted = errno;
  TakeCourse(signal, info);
  errno = interrupted;
}

}  // namespace

void RestoreTerminal() {
  gWanted = 0;
  PutBack();
}

bool UseKeysFromTerminal() {
  if (!isatty(STDIN_FILENO) || tcgetattr(STDIN_FILENO, &gSaved) != 0) return false;
  gKeys = gSaved;
  gKeys.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  gKeys.c_cc[VMIN] = 1;
  gKeys.c_cc[VTIME] = 0;
  std::atexit(RestoreTerminal);
  gOwn.sa_sigaction = OnSignal;
  gOwn.sa_flags = SA_SIGINFO;
  // A process in the background may still put the terminal back on its way
  // out, rather than be stopped for it.
  sigemptyset(&gOwn.sa_mask);
  sigaddset(&gOwn.sa_mask, SIGTTOU);
  for (int i = 0; i < kSignalCount; ++i) {
    sigaction(kSignals[i].Signal, nullptr, &gPrevious[i]);
    // An ignored signal stays ignored.
    if (gPrevious[i].sa_handler != SIG_IGN) sigaction(kSignals[i].Signal, &gOwn, nullptr);
  }
  // Started in the background, the process stops here until it is brought
  // to the foreground.
  gWanted = 1;
  gChanged = 1;
  if (tcsetattr(STDIN_FILENO, TCSAFLUSH, &gKeys) != 0) gChanged = 0;
  return gChanged;
}
