#pragma once

// Prepares the environment of a process that needs Qt's GUI classes without a display (the
// command line, the tests): the offscreen platform unless one is set, and a private runtime
// folder so Qt does not warn on every run.
void prepareHeadlessQt();
