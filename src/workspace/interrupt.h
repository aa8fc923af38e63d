// Ctrl-C in an interactive session: the one flag its signal handler sets and
// the long walks read (an evaluation, a simplification, a plot).
#pragma once

#include <csignal>

namespace vorn::interrupt {

// The one process-wide state of this unit: a signal handler can reach only
// statics. It is set only while a session catches SIGINT (a run without a
// session ends at SIGINT), and the session clears it before each prompt.
inline volatile std::sig_atomic_t g_requested = 0;

// Ctrl-C was pressed since the session last cleared the flag: what runs
// stops at its next look (an evaluation at its next user-function call).
inline bool requested() { return g_requested != 0; }
inline void request() { g_requested = 1; }
inline void clear() { g_requested = 0; }

}  // namespace vorn::interrupt
