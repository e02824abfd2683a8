#include "console/display.h"

namespace console {

namespace {

struct Range {
    char32_t first, last;
};

// Characters a terminal shows in no column (combining marks, zero-width and direction controls)
// or in two (East Asian wide characters, most emoji): either would shift the grid.
constexpr Range kNotOneColumn[] = {
    {0x0300, 0x036F},   {0x0483, 0x0489},    {0x0591, 0x05BD}, {0x0610, 0x061A}, {0x061C, 0x061C},
    {0x064B, 0x065F},   {0x1100, 0x115F},    {0x1AB0, 0x1AFF}, {0x1DC0, 0x1DFF}, {0x200B, 0x200F},
    {0x2028, 0x202E},   {0x2060, 0x206F},    {0x20D0, 0x20FF}, {0x2E80, 0x303E}, {0x3041, 0x33FF},
    {0x3400, 0x4DBF},   {0x4E00, 0x9FFF},    {0xA000, 0xA4CF}, {0xAC00, 0xD7A3}, {0xD800, 0xDFFF},
    {0xE000, 0xF8FF},   {0xF900, 0xFAFF},    {0xFE00, 0xFE0F}, {0xFE20, 0xFE2F}, {0xFE30, 0xFE4F},
    {0xFEFF, 0xFEFF},   {0xFF00, 0xFF60},    {0xFFE0, 0xFFE6}, {0xFFF9, 0xFFFC}, {0xFFFE, 0xFFFF},
    {0x1F000, 0x1FAFF}, {0x20000, 0x10FFFF},
};

}  // namespace

bool isInvisibleControl(char32_t ch) {
    return ch == 0x061C || (ch >= 0x200B && ch <= 0x200F) || (ch >= 0x2028 && ch <= 0x202E) ||
           (ch >= 0x2060 && ch <= 0x206F) || ch == 0xFEFF || (ch >= 0xFFF9 && ch <= 0xFFFB);
}

char32_t displayChar(char32_t ch) {
    if (ch < 0x20) return 0x2400 + ch;  // the Control Pictures block: ␀ … ␟
    if (ch == 0x7F) return 0x2421;      // ␡
    if ((ch >= 0x80 && ch < 0xA0) || isInvisibleControl(ch)) return 0xFFFD;
    for (const Range& r : kNotOneColumn)
        if (ch >= r.first && ch <= r.last) return 0xFFFD;
    return ch;
}

// Writes no terminating zero and returns the byte count, so out needs room for four bytes. For
// example, 0xE9 becomes C3 A9.
int encodeUtf8(char32_t ch, char* out) {
    if (ch < 0x80) {
        out[0] = static_cast<char>(ch);
        return 1;
    }
    if (ch < 0x800) {
        out[0] = static_cast<char>(0xC0 | (ch >> 6));
        out[1] = static_cast<char>(0x80 | (ch & 0x3F));
        return 2;
    }
    if (ch < 0x10000) {
        out[0] = static_cast<char>(0xE0 | (ch >> 12));
        out[1] = static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (ch & 0x3F));
        return 3;
    }
    out[0] = static_cast<char>(0xF0 | (ch >> 18));
    out[1] = static_cast<char>(0x80 | ((ch >> 12) & 0x3F));
    out[2] = static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
    out[3] = static_cast<char>(0x80 | (ch & 0x3F));
    return 4;
}

// ASCII also returns 0, so callers must handle bytes below 0x80 first. On 0, out is left
// untouched.
int decodeUtf8(std::string_view bytes, char32_t& out) {
    if (bytes.empty()) return 0;
    const auto b0 = static_cast<unsigned char>(bytes[0]);
    int length;
    char32_t value;
    // C0 and C1 could only begin overlong forms of ASCII, so two-byte leads start at C2.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        length = 2;
        value = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        length = 3;
        value = b0 & 0x0F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        length = 4;
        value = b0 & 0x07;
    } else {
        return 0;
    }
    if (bytes.size() < static_cast<size_t>(length)) return 0;
    for (int i = 1; i < length; ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if ((b & 0xC0) != 0x80) return 0;
        value = (value << 6) | (b & 0x3F);
    }
    // The lead byte alone cannot rule these out: E0 80 80 passes the loop with value 0, and F4 90
    // 80 80 gives 0x110000.
    if ((length == 3 && value < 0x800) || (length == 4 && value < 0x10000) || value > 0x10FFFF ||
        (value >= 0xD800 && value <= 0xDFFF))
        return 0;
    out = value;
    return length;
}

}  // namespace console
