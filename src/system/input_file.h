// A level list or level file opened for reading.
//
// Only a regular file opens: a directory, a FIFO, a device or a socket is a file that does not
// open, and opening one never blocks. The check looks at what was opened, not at the name, so
// the file cannot be swapped between the check and the reads. The bytes are read as they are;
// the level reader gives the text-mode view itself.
#pragma once

#include <istream>
#include <memory>
#include <streambuf>

namespace sys {

class InputFile {
public:
    // Whether a symbolic link (on Windows, any reparse point) named as the file is followed:
    // a folder of files from others is read without being led out of it.
    enum class Links { Follow, Refuse };

    InputFile();
    explicit InputFile(const char* name, Links links = Links::Follow);
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    // Closes what was open, then opens name; false when it is not a regular file that opens.
    bool open(const char* name, Links links = Links::Follow);
    bool isOpen() const;
    // The file's bytes; at its end (or after a read error) at once when it did not open.
    std::istream& stream() { return stream_; }

private:
    class Buffer;
    std::unique_ptr<Buffer> buffer_;
    std::istream stream_;
};

}  // namespace sys
