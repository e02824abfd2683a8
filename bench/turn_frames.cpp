#include "turn_frames.h"

#include <istream>
#include <string>

#include "console/console.h"
#include "console/console_state.h"
#include "fixture_levels.h"
#include "level/level.h"
#include "player/player.h"
#include "text_buffer.h"

namespace bench {

namespace {

constexpr int kSide = 200;

struct Scene {
    Scene() : text(roomLevel(kSide, kSide)) {
        TextBuffer buffer(text);
        std::istream in(&buffer);
        level.load(in, player);
        viewRoom(level);
        // A turn clears the screen in the attribute the one before left (the hit-point line's):
        // one turn first, so that both frames are drawn as every turn after a level's first.
        level.update();
    }
    console::Screen turn() {
        level.update();
        return console::currentScreen();
    }

    std::string text;
    Level level;
    Player player;
};

}  // namespace

Frames moveFrames() {
    Scene scene;
    Frames frames{scene.turn(), {}};
    scene.player.move(console::keys::kRight);
    frames.after = scene.turn();
    return frames;
}

Frames scrollFrames() {
    Scene scene;
    Frames frames{scene.turn(), {}};
    scene.player.move(console::keys::kRight);
    ++scene.level.viewLeft;
    ++scene.level.viewRight;
    frames.after = scene.turn();
    return frames;
}

Frames timedFrames() {
    Scene scene;
    Frames frames{scene.turn(), {}};
    scene.level.clockTick = console::tickCount() - kFlameInterval;
    frames.after = scene.turn();
    return frames;
}

}  // namespace bench
