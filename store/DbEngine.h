#pragma once

#include <QString>

// The embedded database engine of this process as a whole.
class TDbEngine {
  public:
    TDbEngine() = delete;

    // The engine's machine-wide start lock (fb_init in FIREBIRD_LOCK, else /tmp/firebird).
    static QString startLockFile();
    // True when no other process holds the engine's start lock, tried for up to `timeoutMs`.
    // An engine blocked by another process would otherwise make the first attach of this
    // process wait forever without a word.
    [[nodiscard]] static bool startLockFree(int timeoutMs);
    // The message for a start that could not get the lock.
    static QString lockedMessage();

    // Rolls back and detaches whatever is still attached and ends the engine's threads,
    // waiting at most `timeoutMs`. Every program calls it on its way out.
    static void shutdown(unsigned timeoutMs = 3000);
};
