/*
 * Loads the list of level names: the folder overload opens the list file and hands its stream to
 * the reader overload, which parses it.
 */
#include "level/level_list.h"

#include <cstring>

#include "system/input_file.h"

LevelList readLevelList(TextReader& reader) {
    LevelList list;
    char field[kLevelNameFieldSize];
    reader.read(field, kLevelCountFieldSize);
    list.count = numberField(field);
    if (list.count <= 0) return list;
    list.names.reset(new LevelFileName[list.count]);
    for (std::int32_t i = 0; i < list.count; ++i) {
        reader.read(field, kLevelNameFieldSize);
        // Copies 19 bytes into a 20-byte name, so the last byte keeps its initial zero.
        std::memcpy(list.names[i].text, field, sizeof field);
    }
    return list;
}

bool readLevelList(const std::filesystem::path& folder, LevelList& list) {
    sys::InputFile file(inLevelFolder(folder, kLevelListFile).string().c_str());
    // On failure the caller's list keeps its previous contents.
    if (!file.isOpen()) return false;
    TextReader reader(file.stream());
    list = readLevelList(reader);
    return true;
}

std::filesystem::path inLevelFolder(const std::filesystem::path& folder, const char* name) {
    return folder / std::filesystem::path(name);
}
