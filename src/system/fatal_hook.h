// A last word before the process dies from a signal (a hang-up, SIGTERM, Ctrl-C, a crash) or,
// on Windows, from Ctrl-C, Ctrl-Break or the window closing: the level editor writes its unsaved
// level to a recovery file there. The hook runs inside the signal handler: it may only use the
// plainest system calls (RawFile in files.h) and must not allocate.
#pragma once

namespace sys {

using FatalHook = void (*)();

void setFatalHook(FatalHook hook);
// Called by the console backends on the way out; runs the hook at most once.
void runFatalHook();

}  // namespace sys
