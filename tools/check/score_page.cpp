/*
 * Writes a finished Scoreboard as terminal text or as an HTML page, and decides which addresses
 * the page's links may start from. Both writers walk the boards in map order, number the runs by
 * their place in the already ranked list, then give the skipped files and the totals. Names,
 * reasons and outcomes are escaped at the point of output, by escaped or shownName for text and by
 * html for the page. siteAddress refuses a fragment because writeScorePage appends its own.
 */
#include "score_page.h"

#include <cstdio>

#include "svg_picture.h"
#include "text_util.h"

namespace check {

namespace {

constexpr std::size_t kMostSiteAddress = 2048;

// The outcome without its explanation: "cut off: the run stopped..." as "cut off".
std::string shortOutcome(const std::string& outcome) {
    // With no colon, find gives npos and the whole text stays, as for "YOU WIN".
    return outcome.substr(0, outcome.find(':'));
}

// Level 3 with file "c.txt" on "pack x" gives "level 3 (c.txt) of pack x". The result is raw, so
// callers escape it.
std::string boardTitle(const LevelBoard& board) {
    std::string title = "level " + std::to_string(board.level);
    if (!board.levelFile.empty()) title += " (" + board.levelFile + ")";
    return title + " of " + board.levels;
}

// Text from a file in HTML: visible escapes for what a page should not hold raw (controls,
// bytes that are not UTF-8), then the markup characters as entities.
std::string html(std::string_view text) {
    return xmlText(escaped(text));
}

// Folds only ASCII capitals in text; lower must already be in lower case.
bool lowerEquals(std::string_view text, std::string_view lower) {
    if (text.size() != lower.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c =
            text[i] >= 'A' && text[i] <= 'Z' ? static_cast<char>(text[i] - 'A' + 'a') : text[i];
        if (c != lower[i]) return false;
    }
    return true;
}

}  // namespace

std::optional<std::string> siteAddress(std::string_view text) {
    if (text.empty() || text.size() > kMostSiteAddress) return std::nullopt;
    for (const char c : text) {
        // A blank, a control or a byte beyond ASCII is no part of a URL; a browser reads a
        // backslash as a slash ("\\host" is another host), and the link's fragment is the run.
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte >= 0x7F || c == '\\' || c == '#') return std::nullopt;
    }
    // A colon marks a scheme only when it comes before any slash or question mark. "play/a:b" is
    // therefore relative, while "localhost:8080/x" is read as having the scheme "localhost" and is
    // refused.
    const std::size_t end = text.find_first_of(":/?");
    if (end != std::string_view::npos && text[end] == ':') {
        const std::string_view scheme = text.substr(0, end);
        const std::string_view rest = text.substr(end + 1);
        if (!lowerEquals(scheme, "http") && !lowerEquals(scheme, "https")) return std::nullopt;
        if (rest.size() < 3 || rest.substr(0, 2) != "//" || rest[2] == '/') return std::nullopt;
        return std::string(text);
    }
    // Relative: on the scoreboard's own host, which "//" would leave.
    if (text.substr(0, 2) == "//") return std::nullopt;
    return std::string(text);
}

std::string secondsText(std::uint32_t milliseconds) {
    char text[32];
    // The padding keeps 4012 ms as "4.012 s" instead of "4.12 s". The largest value, "4294967.295
    // s", fits the buffer with room to spare.
    std::snprintf(text, sizeof text, "%u.%03u s", milliseconds / 1000, milliseconds % 1000);
    return text;
}

void writeScoreText(const Scoreboard& board, std::ostream& out) {
    for (const auto& [key, level] : board.boards) {
        // Counts every run that finished the level, while the list below holds at most
        // kBestRunsKept: 25 finishers still show ten lines.
        out << escaped(boardTitle(level)) << ": "
            << plural(static_cast<std::int64_t>(level.finished), "run", "runs") << " finished it\n";
        // Starts again for each board. Runs with equal figures get different ranks, since
        // rankedBefore settles ties by file name.
        std::size_t rank = 0;
        for (const ScoredRun& run : level.best) {
            out << "  " << ++rank << ". " << secondsText(run.milliseconds) << ", "
                << plural(static_cast<std::int64_t>(run.turns), "turn", "turns") << ", " << run.hp
                << " hp: " << escaped(shortOutcome(run.outcome)) << ": " << shownName(run.file)
                << "\n";
        }
    }
    if (board.boards.empty()) out << "no run finished a level\n";
    for (const SkippedFile& file : board.skipped)
        out << shownName(file.file) << ": skipped: " << escaped(file.reason) << "\n";
    // An entry is either verified or skipped, so the two counts add up to the files. A verified
    // replay that finished no level is counted here but stands on no board.
    out << plural(static_cast<std::int64_t>(board.files), "file", "files") << ": "
        << plural(static_cast<std::int64_t>(board.verified), "replay", "replays")
        << " played on their levels, " << board.skipped.size() << " skipped\n";
}

void writeScorePage(const Scoreboard& board, const std::string& site, std::ostream& out) {
    // Escaped once for all rows. The link added to it is base64url, which has no markup characters
    // and needs no escaping.
    const std::string href = xmlText(site) + "#run=";
    // The policy blocks inline styles and scripts as well as loaded ones, so adding either to the
    // page means changing it here too.
    out << "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
           "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
           "base-uri 'none'; form-action 'none'\">\n"
           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
           "<title>Labyrinth: best runs</title>\n</head>\n<body>\n"
           "<h1>Labyrinth: best runs</h1>\n"
           "<p>Every run was played again from its replay on its levels: least game-clock time "
           "to the exit first, then fewer turns, then more hit points left.</p>\n";
    if (board.boards.empty()) out << "<p>No run finished a level.</p>\n";
    for (const auto& [key, level] : board.boards) {
        out << "<section>\n<h2>" << html(boardTitle(level)) << "</h2>\n<p>"
            << plural(static_cast<std::int64_t>(level.finished), "run", "runs")
            << " finished it.</p>\n"
            << "<table>\n<thead><tr><th>rank</th><th>time</th><th>turns</th>"
               "<th>hit points at the exit</th><th>outcome</th><th>replay</th></tr></thead>\n"
               "<tbody>\n";
        std::size_t rank = 0;
        for (const ScoredRun& run : level.best) {
            out << "<tr><td>" << ++rank << "</td><td>" << secondsText(run.milliseconds)
                << "</td><td>" << run.turns << "</td><td>" << run.hp << "</td><td>"
                << html(shortOutcome(run.outcome)) << "</td><td>";
            // An empty link means the replay was over the link limit: 49152 bytes make exactly
            // 65536 characters and are linked, one byte more is not. The run keeps its rank either
            // way.
            if (run.link.empty())
                out << html(run.file) << " (too long to watch from a link)";
            else
                out << "<a href=\"" << href << run.link << "\">" << html(run.file) << "</a>";
            out << "</td></tr>\n";
        }
        out << "</tbody>\n</table>\n</section>\n";
    }
    if (!board.skipped.empty()) {
        out << "<section>\n<h2>Skipped files</h2>\n<ul>\n";
        for (const SkippedFile& file : board.skipped)
            out << "<li><code>" << html(file.file) << "</code>: " << html(file.reason) << "</li>\n";
        out << "</ul>\n</section>\n";
    }
    out << "<p>" << plural(static_cast<std::int64_t>(board.files), "file", "files") << ": "
        << plural(static_cast<std::int64_t>(board.verified), "replay", "replays")
        << " played on their levels, " << board.skipped.size() << " skipped.</p>\n"
        << "</body>\n</html>\n";
}

}  // namespace check
