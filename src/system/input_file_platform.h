// The platform's side of reading a file: open only a regular file without blocking, read, close.
#pragma once

#include <cstdint>

namespace sys::file {

using Handle = std::intptr_t;
inline constexpr Handle kNoHandle = -1;

// kNoHandle unless name is a regular file that opened for reading; with followLink false, also
// when name itself is a symbolic link.
Handle openRegular(const char* name, bool followLink);
// Bytes read into data, 0 at the end of the file, negative on an error.
long read(Handle handle, char* data, unsigned long size);
void close(Handle handle);

}  // namespace sys::file
