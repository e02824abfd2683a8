/*
 * Pins down how TextReader cuts a stream into fields and how numberField turns a field into a
 * number. Each case in the field table runs its reads in order on one reader, because both the
 * position and a failure carry over to the next read. Output buffers are often filled with junk
 * first, so that an empty result has to be written by the read.
 */
#include "level/text_reader.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Read {
    // Counts the terminator: size 5 takes at most four characters.
    int size;
    char delimiter;
    std::string field;  // what the read stores
    bool ok;            // the reader is not failed afterwards
};

struct FieldCase {
    const char* name;
    std::string input;
    std::vector<Read> reads;
};

}  // namespace

TEST(TextReader, FieldReadRules) {
    const FieldCase cases[] = {
        {"a short line", "12\n34\n", {{5, '\n', "12", true}, {5, '\n', "34", true}}},
        {"exactly size - 1 then the delimiter",
         "1234\nx\n",
         {{5, '\n', "1234", true}, {5, '\n', "x", true}}},
        {"too long: first n - 1 kept, then failed for good",
         "12345\n6\n",
         {{5, '\n', "1234", false}, {5, '\n', "", false}}},
        {"an empty line is a field, not a failure",
         "\nz\n",
         {{5, '\n', "", true}, {5, '\n', "z", true}}},
        {"the end of the input fails", "", {{5, '\n', "", false}}},
        {"a last line without newline reads, the next fails",
         "1234",
         {{5, '\n', "1234", true}, {5, '\n', "", false}}},
        {"size 0 stores nothing and fails", "abc\n", {{0, '\n', "", false}, {5, '\n', "", false}}},
        {"CR LF reads as LF", "ab\r\ncd\r\n", {{5, '\n', "ab", true}, {5, '\n', "cd", true}}},
        {"a CR not before LF is a character", "a\rb\n", {{5, '\n', "a\rb", true}}},
        {"a CR at the very end is a character", "ab\r", {{5, '\n', "ab\r", true}}},
        {"CR LF within the size limit", "1234\r\n", {{5, '\n', "1234", true}}},
        {"a blank delimiter: the newline does not end the field",
         "12\n7 9\n",
         {{5, ' ', "12\n7", true}, {5, '\n', "9", true}}},
        {"blank delimiter with CR LF inside", "1\r\n2 3\n", {{5, ' ', "1\n2", true}}},
    };
    for (const FieldCase& c : cases) {
        std::istringstream in(c.input);
        TextReader reader(in);
        // After "12345\n6\n" overruns size 5, the second read gives an empty field although "6" is
        // still waiting.
        for (const Read& read : c.reads) {
            char out[64];
            std::memset(out, 'X', sizeof out);
            const bool ok = reader.read(out, read.size, read.delimiter);
            EXPECT_EQ(std::string(out), read.field) << c.name;
            EXPECT_EQ(ok, read.ok) << c.name;
            EXPECT_EQ(reader.failed(), !read.ok) << c.name;
        }
    }
}

TEST(TextReader, KeepsOnlyWhatFitsButReadsTheWholeField) {
    std::istringstream in("abcdefg\nnext\n");
    TextReader reader(in);
    char out[4];
    // The last argument limits what is stored, not what is read: out has room for three characters
    // and the terminator, while size 10 accepts all seven. The rest of the field is consumed, so
    // the next read starts at "next".
    EXPECT_TRUE(reader.read(out, 10, '\n', 3));
    EXPECT_STREQ(out, "abc");
    // Counts the characters kept, not the seven in the field.
    EXPECT_EQ(reader.lastLength(), 3);
    char next[8];
    EXPECT_TRUE(reader.read(next, 8));
    EXPECT_STREQ(next, "next");

    std::istringstream tooLong("abcdefg\nnext\n");
    TextReader failing(tooLong);
    EXPECT_FALSE(failing.read(out, 5, '\n', 3));  // the field's own size still decides failure
    EXPECT_STREQ(out, "abc");
}

TEST(TextReader, WithoutAStreamEveryReadIsEmptyAndFailed) {
    TextReader reader;
    char out[8] = "junk";
    EXPECT_FALSE(reader.read(out, 8));
    EXPECT_STREQ(out, "");
}

// Leading blanks and one sign are accepted, and reading stops at the first character that is not a
// digit, so "12 7" gives 12 and "- 5" gives 0. Values out of range stop at the nearest limit.
TEST(NumberField, TurnsAFieldIntoANumber) {
    const struct {
        const char* text;
        std::int32_t value;
    } cases[] = {
        {"12", 12},       {"  -7x", -7},      {"+5", 5},        {"0042", 42},
        {"abc", 0},       {"", 0},            {"- 5", 0},       {"\t 9", 9},
        {"12 7", 12},     {"99999999999", INT_MAX},            {"-99999999999", INT_MIN},
        {"-2147483648", INT_MIN},
    };
    for (const auto& c : cases) EXPECT_EQ(numberField(c.text), c.value) << c.text;
}
