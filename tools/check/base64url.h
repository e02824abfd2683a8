// Bytes as base64url (RFC 4648 section 5) without "=" padding: the text of the page's links,
// which web/link.js decodes. Only this alphabet, so the text is safe in a URL's fragment and in
// an HTML attribute as it is.
#pragma once

#include <string>
#include <string_view>

namespace check {

std::string base64url(std::string_view bytes);

}  // namespace check
