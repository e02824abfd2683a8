// Where a platform keeps a saved file beyond the file itself: the browser edition's files live in
// the page's memory, and a save is kept only once the page has put it in the browser's storage.
// The save asks just before it puts the new file in place, so a save the storage refuses (another
// tab saved the file meanwhile, the storage is full) leaves the file as it was and is no save.
#pragma once

#include <string>
#include <string_view>

namespace sys {

#ifdef __EMSCRIPTEN__
// True when the page kept bytes as the file at path (or keeps nothing of that path); false with
// error saying why not.
bool keepSaved(const std::string& path, std::string_view bytes, std::string& error);
#else
// A file on a disk is kept by being written.
inline bool keepSaved(const std::string&, std::string_view, std::string&) {
    return true;
}
#endif

}  // namespace sys
