#include "stop_request.h"

#include <signal.h>

#include <csignal>

namespace {

volatile sig_atomic_t g_stop_signal = 0;

void on_stop_signal(int signal_number) {
  if (g_stop_signal != 0) {
    // Asked twice: give up at once with the usual status of that signal.
    ::signal(signal_number, SIG_DFL);
    ::raise(signal_number);
    return;
  }
  g_stop_signal = signal_number;
}

}  // namespace

void stop_request_install() {
  struct sigaction action {};
  action.sa_handler = on_stop_signal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;  // the flag is looked at between frames; frames go out whole
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, nullptr);
}

int stop_request_signal() { return g_stop_signal; }
