#include "printable_text.h"

#include <cstddef>

#include "console/display.h"

namespace console {

namespace {

// The length of the UTF-8 sequence at the start of text when it is a whole one that encodes no
// control character; 0 otherwise. skip: how many bytes a '?' then stands for (a whole invisible
// control, or one byte).
std::size_t printableSequence(std::string_view text, std::size_t& skip) {
    skip = 1;
    const auto lead = static_cast<unsigned char>(text[0]);
    if (lead >= 0x20 && lead < 0x7f) return 1;
    char32_t code = 0;
    const int length = decodeUtf8(text, code);
    if (length > 0 && isInvisibleControl(code)) {
        skip = static_cast<std::size_t>(length);
        return 0;
    }
    return length == 0 || code < 0xa0 ? 0 : static_cast<std::size_t>(length);
}

}  // namespace

std::string printableText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    while (!text.empty()) {
        std::size_t skip = 1;
        const std::size_t length = printableSequence(text, skip);
        out += length == 0 ? std::string_view("?") : text.substr(0, length);
        text.remove_prefix(length == 0 ? skip : length);
    }
    return out;
}

}  // namespace console
