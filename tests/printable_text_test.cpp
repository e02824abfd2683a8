// Text from outside printed on the terminal: what could drive the terminal shows as '?', the
// rest stays as it is.
#include "console/printable_text.h"

#include <gtest/gtest.h>

#include <string>

TEST(PrintableText, ControlsAndBrokenUtf8ShowAsQuestionMarks) {
    struct Case {
        std::string in, out;
    };
    const Case cases[] = {
        {"/home/ann/levels", "/home/ann/levels"},
        {"Grüße/日本/😀", "Grüße/日本/😀"},
        {"a\x1b]0;title\x07z", "a?]0;title?z"},          // a title change: ESC and BEL
        {"a\x1b[2Jz", "a?[2Jz"},                         // a clear screen
        {std::string("a\0z", 3), "a?z"},                 // a zero byte
        {"a\tb\nc\rd\x7f", "a?b?c?d?"},                  // C0 and DEL
        {"a\xc2\x9bmz", "a??mz"},                        // CSI as C1 in UTF-8: a mark a byte
        {"a\x9bmz", "a?mz"},                             // CSI as a raw C1 byte
        {"a\xc3(z", "a?(z"},                             // a sequence cut short
        {"a\xe2\x82", "a??"},                            // cut short by the end of the text
        {"a\xc0\xafz", "a??z"},                          // an overlong '/'
        {"a\xed\xa0\x80z", "a???z"},                     // a UTF-16 surrogate
        {"a\xf4\x90\x80\x80z", "a????z"},                // beyond U+10FFFF
        {"evil\u202Etxt.exe", "evil?txt.exe"},           // a right-to-left override
        {"a\u2066b\u2069c\u200Fd\u061Ce", "a?b?c?d?e"},  // isolates and marks
        {"a\u200Bb\uFEFFc", "a?b?c"},                    // zero-width characters
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(console::printableText(c.in), c.out);
    }
}
