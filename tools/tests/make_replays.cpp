// Writes the scoreboard's test folders, every replay a run of the game itself: ROOT/levels,
// ROOT/replays (the mixed folder) and, with counts, ROOT/many with that many won runs and
// ROOT/big with that many runs of about 90 KB.
#include <cstdlib>
#include <exception>
#include <iostream>

#include "recorded_runs.h"

int main(int argc, char** argv) {
    if (argc < 2 || argc > 4) {
        std::cerr << "usage: make_replays ROOT [COUNT [BIG]]\n";
        return 2;
    }
    try {
        const std::filesystem::path root = argv[1];
        recorded::writeMixedFolder(root);
        if (argc > 2) recorded::writeManyRuns(root / "levels", root / "many", std::atoi(argv[2]));
        if (argc > 3) recorded::writeBigRuns(root / "levels", root / "big", std::atoi(argv[3]));
    } catch (const std::exception& e) {
        std::cerr << "make_replays: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
