#include "system/fatal_hook.h"

#include <atomic>

namespace sys {

namespace {

std::atomic<FatalHook> fatalHook{nullptr};

}  // namespace

void setFatalHook(FatalHook hook) {
    fatalHook.store(hook);
}

void runFatalHook() {
    // Exchanged, so that a second signal during the hook does not run it again.
    const FatalHook hook = fatalHook.exchange(nullptr);
    if (hook != nullptr) hook();
}

}  // namespace sys
