#include "level/text_reader.h"

#include <ios>
#include <limits>
#include <string>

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

bool TextReader::read(char* out, std::int64_t size, char delimiter) {
    return read(out, size, delimiter, size > 0 ? size - 1 : 0);
}

bool TextReader::read(char* out, std::int64_t size, char delimiter, std::int64_t keep) {
    out[0] = '\0';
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
            if (kept < keep) out[kept++] = static_cast<char>(c);
            ++stored;
            bump(buffer);
            extracted = true;
        }
    } catch (const std::ios_base::failure&) {
        in_ = nullptr;
    }
    out[kept] = '\0';
    lastLength_ = kept;
    return in_ != nullptr;
}

std::int32_t numberField(const char* text) {
    const char* p = text;
    while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    constexpr std::int64_t kLimit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
    std::int64_t value = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        value = value * 10 + (*p - '0');
        if (value > kLimit) value = kLimit;
    }
    if (negative) value = -value;
    if (value > std::numeric_limits<std::int32_t>::max()) value = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(value);
}
