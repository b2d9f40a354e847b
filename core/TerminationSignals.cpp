/*
 * One detached thread takes SIGTERM or SIGINT with sigwait, which works only because block() has
 * already masked both signals in every thread. It marks the request, runs the caller's handler
 * and, after the grace time, forces the end. On Windows nothing is blocked or watched, and
 * requested() stays false.
 */
#include "core/TerminationSignals.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#ifndef _WIN32
#include <pthread.h>
#include <unistd.h>
#include <csignal>
#endif

namespace {

std::atomic<bool> gRequested{false};

#ifndef _WIN32
sigset_t terminationSet() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    return set;
}
#endif

}  // namespace

void TTerminationSignals::block() {
#ifndef _WIN32
    const sigset_t set = terminationSet();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
#endif
}

void TTerminationSignals::watch(std::function<void(int)> onSignal, std::function<void()> lastResort,
                                int graceMs) {
#ifndef _WIN32
    std::thread([onSignal = std::move(onSignal), lastResort = std::move(lastResort), graceMs] {
        const sigset_t set = terminationSet();
        int sig = 0;
        // Retries until sigwait reports a signal; sig then holds its number.
        while (sigwait(&set, &sig) != 0) {
        }
        gRequested = true;
        if (onSignal)
            onSignal(sig);
        std::this_thread::sleep_for(std::chrono::milliseconds(graceMs));
        // Still here: the normal path is stuck. The last resort gets a bounded time, since it
        // may wait on the very thing that is stuck.
        if (lastResort) {
            auto done = std::make_shared<std::atomic<bool>>(false);
            std::thread([lastResort, done] {
                lastResort();
                *done = true;
            }).detach();
            // At most 100 waits of 20 ms, about two seconds.
            for (int i = 0; i < 100 && !*done; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        // _exit skips destructors and exit handlers; SIGTERM (15) gives status 143.
        _exit(128 + sig);
    }).detach();
#else
    (void)onSignal;
    (void)lastResort;
    (void)graceMs;
#endif
}

bool TTerminationSignals::requested() {
    return gRequested;
}
