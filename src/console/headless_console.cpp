// The headless console: the backend of a program that uses the game's code without showing it,
// such as the level checker, whose loader writes to a screen nobody sees. It presents nothing
// and has no keyboard: a wait for a key ends at once, as if Enter had been pressed, so nothing
// it runs can hold it.
#include <chrono>
#include <thread>

#include "console/backend.h"
#include "console/keys.h"

namespace console::backend {

void open() {}
void present(const Screen&, bool) {}

std::uint32_t tickCount() {
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<std::uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
}

void sleep(std::uint32_t milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

bool waitForKey(std::uint32_t) {
    return false;
}
int readKey() {
    return keys::kEnter;
}
MouseEvent readMouse() {
    return {};
}
void announce(std::string_view) {}
void dropWaitingKeys() {}
void suspend() {}
void resume() {}
void close(int) {}

}  // namespace console::backend
