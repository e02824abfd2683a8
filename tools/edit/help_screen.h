// A view's help screen, made from its key table: a title, every key with its help line (in one
// column while they fit it, else in two), and notes at the foot. Any key closes it.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "key_table.h"

namespace edit {

struct HelpEntry {
    std::string_view keys;
    std::string_view help;
};

// The screen's rows, from the top: at most console::kRows of them, none as wide as the screen.
std::vector<std::string> helpRows(std::string_view title, std::span<const HelpEntry> entries,
                                  std::span<const std::string_view> notes);

void drawHelpScreen(std::string_view title, std::span<const HelpEntry> entries,
                    std::span<const std::string_view> notes);

template <class View>
std::vector<HelpEntry> helpEntries(KeyTable<View> table) {
    std::vector<HelpEntry> entries;
    for (const KeyBinding<View>& binding : table) entries.push_back({binding.keys, binding.help});
    return entries;
}

}  // namespace edit
