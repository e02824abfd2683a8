// Whether a big level's analysis runs on a thread beside the editor: where the standard library
// has std::jthread. Elsewhere (the browser build's library has none) it runs in the editor's own
// waits.
#pragma once

#include <version>
#if __cpp_lib_jthread
#include <thread>
#define LABYRINTH_EDIT_THREADS 1
#else
#define LABYRINTH_EDIT_THREADS 0
#endif
