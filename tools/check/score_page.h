// The scoreboard written out: as text for a terminal, or as one static HTML page for a web site,
// each run linked to watch it in the game's page. Names and reasons come from outside (anyone who
// can leave a file in the folder names it), so every one is escaped for where it goes.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "scores.h"

namespace check {

// The page's address, as --site gives it: an http or https URL, or one relative to where the
// scoreboard page is served from. Nothing when the text is neither (another scheme, another host
// by "//", a fragment of its own, blanks or control characters).
std::optional<std::string> siteAddress(std::string_view text);

// Game-clock milliseconds as the boards show them: "4.312 s".
std::string secondsText(std::uint32_t milliseconds);

void writeScoreText(const Scoreboard& board, std::ostream& out);

// A page that holds no script, no handler and loads nothing; its content security policy says so
// again. Each linked run points at site#run=DATA.
void writeScorePage(const Scoreboard& board, const std::string& site, std::ostream& out);

}  // namespace check
