#pragma once

#include <functional>

// SIGTERM and SIGINT end the program through its own path instead of a handler some library
// installed (the database engine's own one hangs the process while holding the engine's
// machine-wide lock). Both signals are blocked in every thread and taken by one waiting thread.
class TTerminationSignals {
  public:
    TTerminationSignals() = delete;

    // Blocks both signals in the calling thread. Call first thing in main, before any thread
    // exists, so every later thread (the database engine's too) inherits the block.
    static void block();

    // Starts the waiting thread. At the first signal `onSignal` runs on that thread with the
    // signal number; when the process still runs `graceMs` later, `lastResort` runs (on
    // another thread, given two more seconds) and the process ends with status 128 + signal.
    static void watch(std::function<void(int)> onSignal, std::function<void()> lastResort,
                      int graceMs);

    // True once a signal has been taken.
    static bool requested();
};
