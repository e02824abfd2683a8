// What the browser edition offers beyond a console: a level handed to the page as a link.
#pragma once

#include <string>
#include <string_view>

namespace console::page {

// Hands a level file's bytes to the page, which shows the link that plays it; returns a line for
// the status line: where the link is, or why there is none (the level is too big for a link).
std::string shareLevel(std::string_view levelBytes);

}  // namespace console::page
