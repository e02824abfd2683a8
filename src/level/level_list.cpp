/*
 * Reads the count, then allocates and fills that many names; a count of zero or less returns early
 * and leaves the array null.
 */
#include "level/level_list.h"

#include <cstring>

LevelList readLevelList(TextReader& reader) {
    LevelList list;
    char field[kLevelNameFieldSize];
    reader.read(field, kLevelCountFieldSize);
    list.count = numberField(field);
    if (list.count <= 0) return list;
    list.names.reset(new LevelFileName[list.count]);
    for (std::int32_t i = 0; i < list.count; ++i) {
        reader.read(field, kLevelNameFieldSize);
        std::memcpy(list.names[i].text, field, sizeof field);
    }
    return list;
}
