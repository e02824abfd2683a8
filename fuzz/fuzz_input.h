// What the harnesses share: an input cut into parts, the key script encoding, and the private
// working directory the game's files are written into.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace fuzz {

// Parts of one input are separated by this line, so that a level file or a level list can be
// seeded as it is and the parts still be found again after mutation.
inline constexpr std::string_view kPartSeparator = "\n%%\n";

// The input cut at the first maxParts - 1 separators; the last part keeps the rest. Parts that
// are not in the input are missing from the result.
std::vector<std::string_view> splitParts(std::string_view input, std::size_t maxParts);

// A key script: every byte is a key code, except that kIdleByte and the byte after it stand for
// a stretch of (byte + 1) × kIdleUnitMs milliseconds with no key.
inline constexpr unsigned char kIdleByte = 0xFE;
inline constexpr std::uint32_t kIdleUnitMs = 20;

struct ScriptStep {
    bool idle;
    std::uint32_t value;  // the key code, or the milliseconds of the idle stretch
};

std::vector<ScriptStep> parseScript(std::string_view bytes);

// Loading a level writes one console newline per map row, and each one past the screen's last row
// scrolls the whole screen: a level of thousands of rows costs milliseconds without reaching any
// code a shorter one does not. The harnesses skip such files (the reader's own fields decide).
inline constexpr std::int32_t kMaxFuzzedRows = 256;
bool tooManyRows(std::string_view levelFile);

// Creates a fresh temporary directory and makes it the working directory for the rest of the
// process. The game opens its files by name from there.
void enterScratchDirectory();
// Writes a file in the working directory, or removes it when content is null.
void putFile(const char* name, const std::string_view* content);

// A broken invariant: prints what was expected and aborts, which libFuzzer reports as a crash.
[[noreturn]] void fail(const char* what, const char* file, int line);

}  // namespace fuzz

#define FUZZ_CHECK(condition) \
    ((condition) ? static_cast<void>(0) : ::fuzz::fail(#condition, __FILE__, __LINE__))
