// One handler for the signals that end the program.
#include "console/ending_signals.h"

#include <atomic>
#include <csignal>
#include <cstddef>

namespace vorn::ending_signals {

namespace {

// The one process-wide state of this unit: a signal handler can reach only
// statics.
constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE};
constexpr std::size_t kCount = sizeof kSignals / sizeof kSignals[0];
struct sigaction g_former[kCount];
bool g_installed[kCount];
bool g_done = false;
Action volatile g_hooks[static_cast<std::size_t>(Hook::kCount)];
Action volatile g_on_interrupt = nullptr;
volatile std::sig_atomic_t g_held = 0;
volatile std::sig_atomic_t g_pending = 0;

// Gives the signal its former action (a second one then ends the program at
// once), runs the hooks and raises the signal again.
void end(int sig) {
  for (std::size_t i = 0; i < kCount; ++i)
    if (kSignals[i] == sig && g_installed[i]) sigaction(sig, &g_former[i], nullptr);
  for (Action volatile& hook : g_hooks) {
    Action run = hook;
    hook = nullptr;
    if (run != nullptr) run();
  }
  raise(sig);
}

extern "C" void on_ending_signal(int sig) {
  Action on_interrupt = g_on_interrupt;
  if (sig == SIGINT && on_interrupt != nullptr) {
    on_interrupt();
    return;
  }
  if (g_held != 0) {
    if (sig != SIGPIPE) g_pending = sig;
    return;
  }
  end(sig);
}

}  // namespace

void install() {
  if (g_done) return;
  g_done = true;
  for (std::size_t i = 0; i < kCount; ++i) {
    sigaction(kSignals[i], nullptr, &g_former[i]);
    if (g_former[i].sa_handler == SIG_IGN) continue;
    struct sigaction act {};
    act.sa_handler = on_ending_signal;
    sigemptyset(&act.sa_mask);
    for (int sig : kSignals) sigaddset(&act.sa_mask, sig);
    sigaction(kSignals[i], &act, nullptr);
    g_installed[i] = true;
  }
}

void set(Hook hook, Action action) {
  install();
  g_hooks[static_cast<std::size_t>(hook)] = action;
  std::atomic_signal_fence(std::memory_order_seq_cst);
}

void catch_interrupts(Action on_interrupt) {
  install();
  g_on_interrupt = on_interrupt;
  std::atomic_signal_fence(std::memory_order_seq_cst);
}

void hold() {
  g_held = 1;
  std::atomic_signal_fence(std::memory_order_seq_cst);
}

bool waiting() { return g_pending != 0; }

void release() {
  std::atomic_signal_fence(std::memory_order_seq_cst);
  g_held = 0;
  int sig = g_pending;
  if (sig != 0) {
    g_pending = 0;
    end(sig);
  }
}

}  // namespace vorn::ending_signals
