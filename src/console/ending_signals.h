// The signals that end the program, and what is put right before they do.
#pragma once

namespace vorn::ending_signals {

// SIGINT, SIGTERM, SIGHUP, SIGQUIT and SIGPIPE end the program as they would
// without VORN, but first the terminal gets its mode back and the output file
// its buffered lines. One handler serves them all; each part of the console
// that holds something to put right sets its hook while it holds it. Hooks
// run inside the handler, so they may only do what is async-signal-safe.
enum class Hook { kTerminal, kOutputFile, kCount };
using Action = void (*)();

// Installs the handler for each signal that is not ignored (nohup and
// background jobs keep their ignored signals). Later calls do nothing.
void install();
// Sets or (with nullptr) clears what runs for hook before the program ends.
void set(Hook hook, Action action);

// While an action is set (an interactive session), SIGINT does not end the
// program: the handler runs the action instead, which only notes the
// interrupt (async-signal-safe). nullptr: SIGINT ends the program again.
void catch_interrupts(Action on_interrupt);

// Between hold() and release() a signal only waits; release() then ends the
// program with it. A SIGPIPE meanwhile is dropped: the one writer between
// the two is the output file, and its write reports the failure itself.
void hold();
void release();
// A signal waits for release(): a long write stops early to let it through.
bool waiting();

}  // namespace vorn::ending_signals
