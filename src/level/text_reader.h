// Reading text one field at a time, as the level list and the level files are read.
//
// A field read of size n stores at most n - 1 characters and a terminating zero. It stops at the
// delimiter, which is consumed and not stored. When n - 1 characters are stored and the next one
// is not the delimiter, the reader fails and the rest of the line stays unread; a size of 0 or
// less fails it too, and so does finding the input at its end before anything was read. A failed
// reader gives an empty field for every later read.
//
// The input is read as a Windows text-mode stream: a carriage return right before a newline is
// not seen, so files with CR LF line ends read exactly like files with LF.
#pragma once

#include <cstdint>
#include <ios>
#include <istream>
#include <string>

class TextReader {
public:
    // A reader of nothing, already failed: what a file that did not open gives.
    TextReader() = default;
    explicit TextReader(std::istream& in) : in_(&in) {}

    // Returns false when the reader is (now) failed. out must hold max(size, 1) bytes: a field
    // of size 0 or less still gets its terminating zero.
    bool read(char* out, std::int64_t size, char delimiter = '\n');
    // The same field read, but only the first `keep` characters are stored; the rest of the field
    // is consumed as usual. out must hold keep + 1 bytes.
    bool read(char* out, std::int64_t size, char delimiter, std::int64_t keep);
    // The same field read, handing each of the first `keep` characters to store(c) instead of
    // storing them: however large the size, only the characters read take memory.
    template <typename Store>
    bool readEach(std::int64_t size, char delimiter, std::int64_t keep, Store&& store);
    bool failed() const { return in_ == nullptr; }
    // How many characters the last read stored (zero bytes from the input included).
    std::int64_t lastLength() const { return lastLength_; }

private:
    int peek(std::streambuf& buffer);
    void bump(std::streambuf& buffer);

    std::istream* in_ = nullptr;
    bool pendingCarriageReturn_ = false;
    std::int64_t lastLength_ = 0;  // a lone CR was seen ahead and must be delivered
};

// peek and bump run once per character of a map line: inline, on a buffer looked up once per read.
inline int TextReader::peek(std::streambuf& buffer) {
    if (pendingCarriageReturn_) return '\r';
    const int c = buffer.sgetc();
    if (c != '\r') return c;
    // Text mode: look past the carriage return; before a newline it is not seen.
    const int next = buffer.snextc();
    if (next == '\n') return '\n';
    pendingCarriageReturn_ = true;
    return '\r';
}

inline void TextReader::bump(std::streambuf& buffer) {
    if (pendingCarriageReturn_) {
        pendingCarriageReturn_ = false;  // already taken from the stream by peek
        return;
    }
    buffer.sbumpc();
}

template <typename Store>
inline bool TextReader::readEach(std::int64_t size, char delimiter, std::int64_t keep,
                                 Store&& store) {
    lastLength_ = 0;
    if (in_ == nullptr) return false;
    if (size <= 0 || in_->rdbuf() == nullptr) {
        in_ = nullptr;
        return false;
    }
    std::streambuf& buffer = *in_->rdbuf();
    const int stop = static_cast<unsigned char>(delimiter);
    constexpr int kEnd = std::char_traits<char>::eof();
    std::int64_t stored = 0;  // counted as the field counts them
    std::int64_t kept = 0;
    bool extracted = false;
    // A file stream throws when reading fails (a directory opened as a file, a failing disk):
    // the input ends there, and the reader fails as at the end of the input.
    try {
        for (;;) {
            const int c = peek(buffer);
            if (c == kEnd) {
                if (!extracted) in_ = nullptr;
                break;
            }
            if (c == stop) {
                bump(buffer);
                break;
            }
            if (stored == size - 1) {
                in_ = nullptr;
                break;
            }
            if (kept < keep) {
                store(static_cast<char>(c));
                ++kept;
            }
            ++stored;
            bump(buffer);
            extracted = true;
        }
    } catch (const std::ios_base::failure&) {
        in_ = nullptr;
    }
    lastLength_ = kept;
    return in_ != nullptr;
}

// A field as a signed 32-bit number: leading blanks skipped, an optional sign, then decimal digits
// up to the first non-digit. No digits gives 0; a value beyond 32 bits is held at its limit.
std::int32_t numberField(const char* text);
