// labyrinth-check [DIR] | --show LEVELFILE
#ifdef _WIN32
#include <io.h>
#define LABYRINTH_ISATTY(fd) _isatty(fd)
#else
#include <unistd.h>
#define LABYRINTH_ISATTY(fd) isatty(fd)
#endif

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#include "check.h"
#include "labyrinth_version.h"

namespace {

constexpr const char* kUsage =
    "usage: labyrinth-check [DIR]          check DIR/initialator.txt and every level it names\n"
    "       labyrinth-check --show LEVELFILE  print a level as a mini-map with its best path\n"
    "       labyrinth-check --version         print the version\n";

bool colourWanted() {
    const char* term = std::getenv("TERM");
    const bool dumb = term != nullptr && std::strcmp(term, "dumb") == 0;
    return LABYRINTH_ISATTY(1) != 0 && !dumb && std::getenv("NO_COLOR") == nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string first = argc > 1 ? argv[1] : "";
    if (first == "--help" || first == "-h") {
        std::cout << kUsage;
        return 0;
    }
    if (first == "--version" && argc == 2) {
        std::cout << "labyrinth-check " << kVersion << "\n";
        return 0;
    }
    if (first == "--show") {
        if (argc != 3) {
            std::cerr << kUsage;
            return 2;
        }
        return check::showLevel(argv[2], std::cout, colourWanted());
    }
    if (argc > 2 || (!first.empty() && first[0] == '-')) {
        std::cerr << kUsage;
        return 2;
    }
    return check::checkFolder(argc > 1 ? argv[1] : ".", std::cout);
}
