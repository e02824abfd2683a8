// What xterm.js sends for each key, in the console's key codes.
#include "console/browser_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using console::MouseAction;
using console::browser::Input;
using console::browser::translateInput;

namespace {

// Drops the mouse event an Input may carry and keeps the codes in the order translateInput
// appended them. A key that gives a prefix and a code therefore fills two entries, such as 224, 72
// for the up arrow.
std::vector<int> codes(const std::string& data) {
    std::vector<Input> in;
    translateInput(data, in);
    std::vector<int> out;
    for (const Input& i : in) out.push_back(i.code);
    return out;
}

// Keeps whole Input values, for the mouse test: there the codes alone would be 0, 255 whatever the
// position or action.
std::vector<Input> inputs(const std::string& data) {
    std::vector<Input> out;
    translateInput(data, out);
    return out;
}

}  // namespace

// The digit after the semicolon is xterm's modifier plus one: 2 is Shift, 3 Alt, 5 Ctrl. Shift
// leaves an arrow's pair as it is but moves F1 to F10 up by 25: F1 goes from 59 to 84, F10 from 68
// to 93.
TEST(BrowserKeys, TheTerminalsSequencesAreTheGamesCodes) {
    const struct {
        const char* name;
        // A std::string and not a const char*, because the NUL row needs its length: read as a C
        // string, it would end before its only byte and test empty input instead.
        std::string data;
        std::vector<int> codes;
    } cases[] = {
        {"up", "\x1b[A", {224, 72}},
        {"down", "\x1b[B", {224, 80}},
        {"right", "\x1b[C", {224, 77}},
        {"left", "\x1b[D", {224, 75}},
        {"up in application cursor mode", "\x1bOA", {224, 72}},
        {"shift up is up", "\x1b[1;2A", {224, 72}},
        {"ctrl left", "\x1b[1;5D", {224, 115}},
        {"alt down", "\x1b[1;3B", {0, 160}},
        {"home", "\x1b[H", {224, 71}},
        {"end", "\x1b[F", {224, 79}},
        {"page up", "\x1b[5~", {224, 73}},
        {"page down", "\x1b[6~", {224, 81}},
        {"insert", "\x1b[2~", {224, 82}},
        {"delete", "\x1b[3~", {224, 83}},
        {"F1", "\x1bOP", {0, 59}},
        {"F5", "\x1b[15~", {0, 63}},
        {"F10", "\x1b[21~", {0, 68}},
        {"F11", "\x1b[23~", {224, 133}},
        {"F12", "\x1b[24~", {224, 134}},
        {"shift F1", "\x1b[1;2P", {0, 84}},
        {"shift F10", "\x1b[21;2~", {0, 93}},
        {"shift tab", "\x1b[Z", {0, 15}},
        {"Enter", "\r", {13}},
        {"Backspace", "\x7f", {8}},
        {"Ctrl-H", "\b", {8}},
        {"Tab", "\t", {9}},
        {"Escape alone", "\x1b", {27}},
        {"Ctrl-S", "\x13", {19}},
        {"Ctrl-V", "\x16", {22}},
        {"letters", "Hi", {72, 105}},
        {"a space", " ", {32}},
        {"Latin-1 letter", "\xc3\xa9", {0xE9}},
        {"beyond Latin-1: nothing", "\xe2\x82\xac", {}},
        {"an emoji: nothing", "\xf0\x9f\x98\x80", {}},
        {"a byte that is not UTF-8: nothing", "\xff", {}},
        {"a NUL: nothing", std::string(1, '\0'), {}},
        {"an unknown sequence: nothing", "\x1b[99~", {}},
        {"a focus report: nothing", "\x1b[I", {}},
        {"Alt with a letter: Escape, then the letter", "\x1bx", {27, 120}},
        {"a broken-off sequence: Escape, then its text", "\x1b[1", {27, 91, 49}},
        {"a paste of several keys", "ab\r\x1b[A", {97, 98, 13, 224, 72}},
    };
    // Each row is translated on its own into a new vector, so one row's outcome can't shift the
    // next. EXPECT lets the remaining rows run after a mismatch.
    for (const auto& c : cases) EXPECT_EQ(codes(c.data), c.codes) << c.name;
}

// Every sequence xterm.js sends for a key, in normal and in application cursor mode, written out
// here once more by hand: a swapped pair in the translation shows as a wrong row.
TEST(BrowserKeys, EverySequenceOfTheCursorBlockAndTheFunctionKeys) {
    // Plain C strings are enough in this table, as no row contains a NUL.
    const struct {
        const char* data;
        std::vector<int> codes;
    } cases[] = {
        // clang-format off
        {"\x1b[A", {224, 72}},      {"\x1b[B", {224, 80}},      {"\x1b[C", {224, 77}},
        {"\x1b[D", {224, 75}},      {"\x1bOA", {224, 72}},      {"\x1bOB", {224, 80}},
        {"\x1bOC", {224, 77}},      {"\x1bOD", {224, 75}},      {"\x1b[H", {224, 71}},
        {"\x1b[F", {224, 79}},      {"\x1bOH", {224, 71}},      {"\x1bOF", {224, 79}},
        {"\x1b[1~", {224, 71}},     {"\x1b[4~", {224, 79}},     {"\x1b[2~", {224, 82}},
        {"\x1b[3~", {224, 83}},     {"\x1b[5~", {224, 73}},     {"\x1b[6~", {224, 81}},
        {"\x1b[E", {0, 76}},        {"\x1bOE", {0, 76}},        {"\x1b[Z", {0, 15}},
        {"\x1bOP", {0, 59}},        {"\x1bOQ", {0, 60}},        {"\x1bOR", {0, 61}},
        {"\x1bOS", {0, 62}},        {"\x1b[15~", {0, 63}},      {"\x1b[17~", {0, 64}},
        {"\x1b[18~", {0, 65}},      {"\x1b[19~", {0, 66}},      {"\x1b[20~", {0, 67}},
        {"\x1b[21~", {0, 68}},      {"\x1b[23~", {224, 133}},   {"\x1b[24~", {224, 134}},
        {"\x1b[1;2A", {224, 72}},   {"\x1b[1;2B", {224, 80}},   {"\x1b[1;2C", {224, 77}},
        {"\x1b[1;2D", {224, 75}},   {"\x1b[1;5A", {224, 141}},  {"\x1b[1;5B", {224, 145}},
        {"\x1b[1;5C", {224, 116}},  {"\x1b[1;5D", {224, 115}},  {"\x1b[1;3A", {0, 152}},
        {"\x1b[1;3B", {0, 160}},    {"\x1b[1;3C", {0, 157}},    {"\x1b[1;3D", {0, 155}},
        {"\x1b[1;2P", {0, 84}},     {"\x1b[1;2Q", {0, 85}},     {"\x1b[1;2R", {0, 86}},
        {"\x1b[1;2S", {0, 87}},     {"\x1b[15;2~", {0, 88}},    {"\x1b[17;2~", {0, 89}},
        {"\x1b[18;2~", {0, 90}},    {"\x1b[19;2~", {0, 91}},    {"\x1b[20;2~", {0, 92}},
        {"\x1b[21;2~", {0, 93}},
        // clang-format on
    };
    // The label starts at the second character, which leaves out the ESC: a failure prints "[1;5A"
    // as readable text instead of sending the sequence to the terminal that shows the test log.
    for (const auto& c : cases) EXPECT_EQ(codes(c.data), c.codes) << &c.data[1];
}

// A report comes as the pair 0, 255 with its event on the second code: readMouse gives it.
TEST(BrowserKeys, MouseReportsAreThePairAndTheirEvent) {
    // The first code of the pair carries no event. It is the same 0 that opens the function keys'
    // pairs, so only the 255 after it marks a mouse report.
    const Input pair = 0;
    // Takes columns and rows counted from 0, while the sequence counts from 1 and gives button,
    // column, row: "<0;80;25m" becomes column 79, row 24. The closing letter tells a press (M)
    // from a release (m), and 32 added to the button number marks a drag.
    const auto report = [](int column, int row, MouseAction action) {
        return Input(255, console::MouseEvent{column, row, action});
    };
    // Column 80 and row 25 are still accepted and column 81 is not, so the limits are those of an
    // 80 by 25 screen. A refused report gives no codes at all, unlike the broken-off key sequence
    // above, which comes through as Escape and its text. 99999999999 doesn't fit in 32 bits and
    // must be refused too, not wrapped into a valid column.
    const struct {
        const char* name;
        std::string data;
        std::vector<Input> inputs;
    } cases[] = {
        {"press at the top left", "\x1b[<0;1;1M", {pair, report(0, 0, MouseAction::Press)}},
        {"drag", "\x1b[<32;10;5M", {pair, report(9, 4, MouseAction::Drag)}},
        {"release", "\x1b[<0;80;25m", {pair, report(79, 24, MouseAction::Release)}},
        {"outside the screen: nothing", "\x1b[<0;81;1M", {}},
        {"row 0 does not exist: nothing", "\x1b[<0;1;0M", {}},
        {"the right button: nothing", "\x1b[<2;3;3M", {}},
        {"the wheel: nothing", "\x1b[<64;3;3M", {}},
        {"two fields only: nothing", "\x1b[<0;3M", {}},
        {"a huge number: nothing", "\x1b[<0;99999999999;3M", {}},
        {"a report, then a key", "\x1b[<0;2;2Mq", {pair, report(1, 1, MouseAction::Press), 113}},
    };
    // On its own, a refused report would look the same as one that swallowed what follows it; the
    // last row shows that after an accepted report the next byte, q, still arrives as 113.
    for (const auto& c : cases) EXPECT_EQ(inputs(c.data), c.inputs) << c.name;
}
