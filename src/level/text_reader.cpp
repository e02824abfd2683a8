/*
 * Fills a caller's buffer with one terminated field through readEach, and turns such a field into
 * a number held within 32 bits.
 */
#include "level/text_reader.h"

#include <ios>
#include <limits>
#include <string>

bool TextReader::read(char* out, std::int64_t size, char delimiter) {
    // One byte is left for the terminating zero; a size of 0 or less keeps nothing.
    return read(out, size, delimiter, size > 0 ? size - 1 : 0);
}

bool TextReader::read(char* out, std::int64_t size, char delimiter, std::int64_t keep) {
    out[0] = '\0';
    std::int64_t kept = 0;
    const bool ok = readEach(size, delimiter, keep, [&](char c) { out[kept++] = c; });
    out[kept] = '\0';
    return ok;
}

std::int32_t numberField(const char* text) {
    const char* p = text;
    while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    // One above the largest value, so that -2147483648 can be reached. Holding value here after
    // each digit keeps the multiplication within 64 bits, however many digits follow.
    constexpr std::int64_t kLimit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
    std::int64_t value = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        value = value * 10 + (*p - '0');
        if (value > kLimit) value = kLimit;
    }
    if (negative) value = -value;
    if (value > std::numeric_limits<std::int32_t>::max())
        value = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(value);
}
