/*
 * Turns each three bytes into four characters of six bits, and a shorter last group into two or
 * three, without padding.
 */
#include "base64url.h"

namespace check {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

}  // namespace

std::string base64url(std::string_view bytes) {
    std::string text;
    // Rounds up to the exact length: 1, 2 or 3 bytes give 2, 3 or 4 characters.
    text.reserve((bytes.size() * 4 + 2) / 3);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t left = bytes.size() - i;
        const auto byte = [&](std::size_t k) {
            return k < left ? static_cast<unsigned>(static_cast<unsigned char>(bytes[i + k])) : 0u;
        };
        // A lone byte 0xFF gives 0xFF0000, so indices 63 and 48: "_w".
        const unsigned n = byte(0) << 16 | byte(1) << 8 | byte(2);
        text += kAlphabet[n >> 18 & 63];
        text += kAlphabet[n >> 12 & 63];
        // The bits a short group leaves are zero, as the page's decoder requires.
        if (left > 1) text += kAlphabet[n >> 6 & 63];
        if (left > 2) text += kAlphabet[n & 63];
    }
    return text;
}

}  // namespace check
