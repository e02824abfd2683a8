// labyrinth-check --svg: a level as an SVG picture, every tile drawn as the game draws it.
#pragma once

#include <filesystem>
#include <ostream>
#include <string>
#include <string_view>

namespace check {

// Text from a file as XML character data: markup characters as entities; control characters,
// which XML cannot hold, and bytes that are not whole UTF-8 as '?'.
std::string xmlText(std::string_view text);

// Writes the picture to out, the findings' errors to err. Exit code as for --show; 2 when the
// level is too large to draw.
int svgPicture(const std::filesystem::path& file, std::ostream& out, std::ostream& err,
               bool withPath);

}  // namespace check
