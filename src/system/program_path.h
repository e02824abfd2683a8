// Where the running program's own file is, so that an installed game can find the files
// installed beside it, wherever the installation was put or moved.
#pragma once

#include <filesystem>

namespace sys {

// The program's own file as the system knows it, symbolic links resolved; an empty path when the
// system cannot say.
std::filesystem::path programPath();

}  // namespace sys
