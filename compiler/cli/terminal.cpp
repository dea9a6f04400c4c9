/*
 * Switches a terminal on standard input to single, unechoed keys and undoes it at exit or on an
 * ending signal. UseKeysFromTerminal saves the settings and installs the handlers before it
 * changes the mode. RestoreTerminal acts only while gChanged is set, so a second call does
 * nothing.
 */
#include "terminal.h"

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>

namespace {

termios gSaved;
volatile sig_atomic_t gChanged = 0;

constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// Puts the terminal back, then lets the signal end the process as it would
// have.
void OnEndingSignal(int signal) {
  RestoreTerminal();
  struct sigaction standard {};
  standard.sa_handler = SIG_DFL;
  sigaction(signal, &standard, nullptr);
  // The signal is blocked while its own handler runs, so the default action follows when the
  // handler returns.
  raise(signal);
}

}  // namespace

void RestoreTerminal() {
  if (!gChanged) return;
  tcsetattr(STDIN_FILENO, TCSAFLUSH, &gSaved);
  gChanged = 0;
}

bool UseKeysFromTerminal() {
  if (!isatty(STDIN_FILENO) || tcgetattr(STDIN_FILENO, &gSaved) != 0) return false;
  termios keys = gSaved;
  keys.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  keys.c_cc[VMIN] = 1;
  keys.c_cc[VTIME] = 0;
  std::atexit(RestoreTerminal);
  struct sigaction action {};
  action.sa_handler = OnEndingSignal;
  sigemptyset(&action.sa_mask);
  for (int signal : kEndingSignals) {
    struct sigaction current {};
    sigaction(signal, nullptr, &current);
    if (current.sa_handler != SIG_IGN) sigaction(signal, &action, nullptr);  // an ignored signal stays ignored
  }
  // Set before the change, so a signal arriving between the two lines still restores the terminal.
  gChanged = 1;
  if (tcsetattr(STDIN_FILENO, TCSAFLUSH, &keys) != 0) gChanged = 0;
  return gChanged;
}
