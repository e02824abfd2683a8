// The replay file as the recorder writes it and the reader takes it: every run written reads
// back as it was, whole or up to where the file was cut; the writer never writes a file its
// reader refuses (size, keys, a day of clock), and a write that fails stops the recording with
// a note saying after which key.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/console_state.h"
#include "console/key_source.h"
#include "game/game.h"
#include "level/replay.h"
#include "support.h"

namespace {

using console::TimedKey;

// A disk in memory that holds at most capacity bytes: a write past it puts what fits and fails,
// as a full disk does.
struct MemoryFile {
    std::string bytes;
    std::size_t capacity = std::string::npos;
    ReplayWriter::Sink sink() {
        return [this](std::uint64_t offset, std::string_view data) {
            const std::size_t at = static_cast<std::size_t>(offset);
            const std::size_t room = at >= capacity ? 0 : capacity - at;
            const std::size_t fits = data.size() < room ? data.size() : room;
            if (bytes.size() < at + fits) bytes.resize(at + fits);
            bytes.replace(at, fits, data.substr(0, fits));
            return fits == data.size();
        };
    }
};

const std::vector<ReplayFile> kFiles{{"initialator.txt", true, 0x8c1f0e5b2d7a6934},
                                     {"a b.txt", true, 0x000000000000ff01},
                                     {"100%\t\xc3\xa9.txt", true, 0},
                                     {"gone.txt", false, 0}};

// A paste of text as the game reads it: every key on one tick, most of them different, with
// runs of one code (indentation, "ll") of any length, arrows (224 then 72), and now and then a
// closed keyboard's -1, which no line of codes holds.
void addPaste(std::mt19937& random, std::uint32_t tick, std::vector<TimedKey>& keys) {
    const int pieces = std::uniform_int_distribution<int>(1, 400)(random);
    for (int i = 0; i < pieces; ++i) {
        const int code = std::uniform_int_distribution<int>(0, 255)(random);
        const int kind = std::uniform_int_distribution<int>(0, 39)(random);
        if (kind == 0) {
            keys.push_back({tick, -1});
        } else if (kind < 4) {
            keys.push_back({tick, 224});
            keys.push_back({tick, 72});
        } else if (kind < 8) {
            const int count = std::uniform_int_distribution<int>(2, kind == 4 ? 300 : 24)(random);
            for (int n = 0; n < count; ++n) keys.push_back({tick, code});
        } else {
            keys.push_back({tick, code});
        }
    }
}

// A random run as the game reads it: single keys, two-code keys on one tick, a held key (one
// code every millisecond), a paste (one code on one tick, or mixed text), long idle stretches.
std::vector<TimedKey> randomRun(std::mt19937& random) {
    std::vector<TimedKey> keys;
    std::uint32_t tick = 0;
    const int pieces = std::uniform_int_distribution<int>(0, 40)(random);
    for (int i = 0; i < pieces; ++i) {
        const int code = std::uniform_int_distribution<int>(-1, 255)(random);
        switch (std::uniform_int_distribution<int>(0, 7)(random)) {
            case 0:
                tick += std::uniform_int_distribution<std::uint32_t>(0, 1500)(random);
                keys.push_back({tick, code});
                break;
            case 1:
                tick += std::uniform_int_distribution<std::uint32_t>(1, 999)(random);
                keys.push_back({tick, 224});
                keys.push_back({tick, code});
                break;
            case 2: {
                const int count = std::uniform_int_distribution<int>(2, 3000)(random);
                for (int n = 0; n < count; ++n) keys.push_back({++tick, code});
                break;
            }
            case 3: {
                const int count = std::uniform_int_distribution<int>(2, 3000)(random);
                for (int n = 0; n < count; ++n) keys.push_back({tick, code});
                break;
            }
            case 4:
                tick += std::uniform_int_distribution<std::uint32_t>(0, 3'600'000)(random);
                break;
            case 5:
            case 6:
                // Ticks of every length of digits: a line of codes ends at another count.
                tick += std::uniform_int_distribution<std::uint32_t>(0, 99'999)(random);
                addPaste(random, tick, keys);
                break;
            default:
                keys.push_back({tick, code});
                keys.push_back({tick, code});
                tick += 7;
                keys.push_back({tick, code});
        }
    }
    return keys;
}

std::vector<TimedKey> keysOf(const std::vector<TimedKey>& keys, std::size_t count) {
    return {keys.begin(), keys.begin() + static_cast<std::ptrdiff_t>(count)};
}

bool sameKeys(const std::vector<TimedKey>& a, const std::vector<TimedKey>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].tick != b[i].tick || a[i].code != b[i].code) return false;
    return true;
}

}  // namespace

TEST(ReplayFile, EveryRandomRunReadsBackAsWrittenWholeAndUpToAnyTear) {
    std::mt19937 random(27);
    for (int round = 0; round < 150; ++round) {
        const std::vector<TimedKey> keys = randomRun(random);
        MemoryFile file;
        ReplayWriter writer(file.sink(), "run.txt");
        writer.header("9.9", round % 2 ? "tutorial" : "", kFiles);
        // Each key is on the disk before the game goes on: the file as it stands after a key,
        // whatever lines it rewrote, holds every key so far, as a run cut off there.
        std::vector<std::size_t> looks(6);
        for (std::size_t& look : looks)
            look = std::uniform_int_distribution<std::size_t>(0, keys.size())(random);
        for (std::size_t i = 0; i < keys.size(); ++i) {
            writer.key(keys[i]);
            if (std::find(looks.begin(), looks.end(), i) == looks.end()) continue;
            const ReplayReading sofar = parseReplay(file.bytes);
            ASSERT_EQ(sofar.error, "") << round << " after key " << i;
            EXPECT_TRUE(sameKeys(sofar.replay.keys, keysOf(keys, i + 1))) << round << " " << i;
        }
        const bool ends = round % 3 != 0;
        const std::uint32_t endTick = keys.empty() ? 0 : keys.back().tick + 5;
        if (ends) writer.end(endTick, 0);
        EXPECT_EQ(writer.cutNote(), "");

        const ReplayReading whole = parseReplay(file.bytes);
        ASSERT_EQ(whole.error, "") << round;
        EXPECT_TRUE(sameKeys(whole.replay.keys, keys)) << round;
        EXPECT_EQ(whole.replay.files, kFiles) << round;
        EXPECT_EQ(whole.replay.pack, round % 2 ? "tutorial" : "");
        EXPECT_EQ(whole.replay.ended, ends);
        if (ends) {
            EXPECT_EQ(whole.replay.endTick, endTick);
        }
        EXPECT_EQ(whole.replay.cut, "");
        ASSERT_EQ(whole.replay.keyLines.size(), keys.size());

        // Where each line ends, for the keys a torn file still holds.
        std::vector<std::size_t> lineEnds;
        for (std::size_t at = file.bytes.find('\n'); at != std::string::npos;
             at = file.bytes.find('\n', at + 1))
            lineEnds.push_back(at);
        const std::vector<std::uint32_t>& keyLines = whole.replay.keyLines;
        for (std::size_t i = 0; i < keys.size(); ++i) {
            const std::size_t at = lineEnds[keyLines[i] - 2] + 1;
            const std::string line = file.bytes.substr(at, lineEnds[keyLines[i] - 1] - at);
            ASSERT_TRUE(line.rfind("k ", 0) == 0 || line.rfind("s ", 0) == 0) << line;
            // The first key a line holds has the line's tick.
            if (i > 0 && keyLines[i] == keyLines[i - 1]) continue;
            const std::string tick = std::to_string(keys[i].tick) + ' ';
            ASSERT_EQ(line.compare(2, tick.size(), tick), 0) << line << ", key " << i;
        }
        const std::size_t keysAt = file.bytes.find("\nkeys\n") + 6;
        for (int tear = 0; tear < 4 && keysAt < file.bytes.size(); ++tear) {
            const std::size_t size =
                std::uniform_int_distribution<std::size_t>(keysAt, file.bytes.size() - 1)(random);
            const ReplayReading torn = parseReplay(std::string_view(file.bytes).substr(0, size));
            ASSERT_EQ(torn.error, "") << round << " torn at " << size;
            std::size_t held = 0;
            while (held < keys.size() && lineEnds[whole.replay.keyLines[held] - 1] < size) ++held;
            EXPECT_TRUE(sameKeys(torn.replay.keys, keysOf(keys, held))) << round << " " << size;
            EXPECT_FALSE(torn.replay.ended);
            const bool onALineEnd = file.bytes[size - 1] == '\n';
            EXPECT_EQ(
                torn.replay.cut.find("is torn: the recording stopped there") != std::string::npos,
                !onALineEnd)
                << torn.replay.cut;
        }
    }
}

TEST(ReplayFile, ARunOfKeysIsOneLineAndEachKeyCarriesIt) {
    MemoryFile file;
    ReplayWriter writer(file.sink(), "run.txt");
    writer.header("1", "", {kFiles[0]});
    for (std::uint32_t i = 0; i < 2'000'000; ++i) writer.key({4000, 'z'});
    for (std::uint32_t i = 0; i < 1000; ++i) writer.key({5000 + i, 'a'});
    writer.key({6000, 224});
    writer.key({6000, 72});
    // Text pasted, then one code a million times on the same tick: the run takes them.
    for (const char c : std::string("ab")) writer.key({7000, c});
    for (std::uint32_t i = 0; i < 1'000'000; ++i) writer.key({7000, ' '});
    writer.key({7000, 'c'});
    writer.key({7000, -1});
    writer.key({7000, 'd'});
    EXPECT_LT(file.bytes.size(), 200u);
    const std::size_t keysAt = file.bytes.find("keys\n") + 5;
    EXPECT_EQ(file.bytes.substr(keysAt),
              "k 4000 122 2000000 0\nk 5000 97 1000 1\ns 6000 e048\n"
              "s 7000 6162\nk 7000 32 1000000 0\nk 7000 99\nk 7000 -1\nk 7000 100\n");
    const ReplayReading reading = parseReplay(file.bytes);
    ASSERT_EQ(reading.error, "");
    ASSERT_EQ(reading.replay.keys.size(), 3'001'007u);
    EXPECT_EQ(reading.replay.keyLines[0], 5u);
    EXPECT_EQ(reading.replay.keyLines[1'999'999], 5u);
    EXPECT_EQ(reading.replay.keyLines[2'000'000], 6u);
    EXPECT_EQ(reading.replay.keys[2'000'999].tick, 5999u);
    EXPECT_EQ(reading.replay.keyLines[2'001'001], 7u);
    EXPECT_EQ(reading.replay.keyLines[2'001'003], 8u);
    EXPECT_EQ(reading.replay.keyLines[2'001'004], 9u);
    EXPECT_EQ(reading.replay.keyLines[3'001'003], 9u);
    EXPECT_EQ(reading.replay.keyLines.back(), 12u);
}

// Keys of many codes on one tick fill a line of codes to the longest line the reader takes, then
// the next; a few of one code among them stay in it, a longer run of one code gets its own line.
TEST(ReplayFile, KeysReadOnOneTickShareALineUpToTheLongestLineTheReaderTakes) {
    MemoryFile file;
    ReplayWriter writer(file.sink(), "run.txt");
    writer.header("1", "", {kFiles[0]});
    std::vector<TimedKey> keys;
    for (int i = 0; i < 300; ++i) keys.push_back({10000, i % 2 ? 'x' : 'y'});
    for (int i = 0; i < 5; ++i) keys.push_back({10000, 'l'});
    keys.push_back({10000, 0});
    keys.push_back({10001, 0});
    keys.push_back({10001, 255});
    for (const TimedKey& key : keys) writer.key(key);
    const std::size_t keysAt = file.bytes.find("keys\n") + 5;
    std::string pairs;
    for (int i = 0; i < 124; ++i) pairs += i % 2 ? "78" : "79";
    // "s 10000 " and 124 codes: 256 characters.
    EXPECT_EQ(file.bytes.substr(keysAt), "s 10000 " + pairs + "\ns 10000 " + pairs + "\ns 10000 " +
                                             pairs.substr(0, 104) + "6c6c6c6c6c00\ns 10001 00ff\n");
    const ReplayReading reading = parseReplay(file.bytes);
    ASSERT_EQ(reading.error, "");
    EXPECT_TRUE(sameKeys(reading.replay.keys, keys));
    EXPECT_EQ(reading.replay.keyLines[123], 5u);
    EXPECT_EQ(reading.replay.keyLines[124], 6u);
    EXPECT_EQ(reading.replay.keyLines[248], 7u);
    EXPECT_EQ(reading.replay.keyLines.back(), 8u);

    // A tick of each length of digits: every full line as long as two digits a code allow.
    for (std::uint32_t tick = 1; tick < kMostReplayTick; tick *= 10) {
        MemoryFile pasted;
        ReplayWriter paster(pasted.sink(), "run.txt");
        paster.header("1", "", {kFiles[0]});
        for (int i = 0; i < 1000; ++i) paster.key({tick, i % 3});
        const std::size_t at = pasted.bytes.find("keys\n") + 5;
        std::size_t lines = 0;
        for (std::size_t end = pasted.bytes.find('\n', at); end != std::string::npos;
             end = pasted.bytes.find('\n', end + 1), ++lines) {
            const std::size_t start = pasted.bytes.rfind('\n', end - 1) + 1;
            if (end + 1 < pasted.bytes.size()) {
                EXPECT_GE(end - start, kMostReplayLine - 1) << tick;
            }
            EXPECT_LE(end - start, kMostReplayLine) << tick;
        }
        const std::size_t perLine = (kMostReplayLine - std::to_string(tick).size() - 3) / 2;
        EXPECT_EQ(lines, (1000 + perLine - 1) / perLine) << tick;
        ASSERT_EQ(parseReplay(pasted.bytes).error, "") << tick;
    }
}

// What a paste of text costs the disk: a megabyte of mixed text pasted, read on one tick, or in
// pieces over a slow link, each on its own tick.
TEST(ReplayFile, AMegabytePasteOfTextCostsAboutTwoBytesAKey) {
    std::mt19937 random(1);
    const std::string letters = "etaoinshrdlcumwfgypbvkjxqzETAOIN.,;:()[]{}=+-*/'\"0123456789";
    std::vector<int> text;
    while (text.size() < (1u << 20)) {
        const int kind = std::uniform_int_distribution<int>(0, 9)(random);
        if (kind == 0) {
            text.push_back(13);
            const int indent = std::uniform_int_distribution<int>(0, 16)(random);
            text.insert(text.end(), static_cast<std::size_t>(indent), ' ');
        } else {
            const int length = std::uniform_int_distribution<int>(1, 9)(random);
            for (int i = 0; i < length; ++i)
                text.push_back(letters[std::uniform_int_distribution<std::size_t>(
                    0, letters.size() - 1)(random)]);
            text.push_back(' ');
        }
    }
    for (const bool pieces : {false, true}) {
        MemoryFile file;
        ReplayWriter writer(file.sink(), "run.txt");
        writer.header("1", "", {kFiles[0]});
        const std::size_t head = file.bytes.size();
        std::vector<TimedKey> keys;
        std::uint32_t tick = 65'000;
        for (std::size_t i = 0; i < text.size(); ++i) {
            // Over SSH a paste comes a few kilobytes at a time, each a wait of the game's.
            if (pieces && i % 4096 == 0) tick += 3;
            keys.push_back({tick, text[i]});
            writer.key(keys.back());
        }
        EXPECT_EQ(writer.cutNote(), "");
        const double perKey = static_cast<double>(file.bytes.size() - head) / text.size();
        std::printf("a 1 MB paste of text %s: %.2f bytes a key\n",
                    pieces ? "in 4 KB pieces" : "on one tick", perKey);
        EXPECT_LT(perKey, 2.3);
        const ReplayReading reading = parseReplay(file.bytes);
        ASSERT_EQ(reading.error, "");
        EXPECT_TRUE(sameKeys(reading.replay.keys, keys));
    }
}

TEST(ReplayFile, TheWriterStopsAtTheReadersLimitsAndTheFileSaysSo) {
    const struct {
        const char* what;
        std::size_t keys;
        std::uint32_t (*tick)(std::size_t);
        int (*code)(std::size_t);
        const char* says;
    } cases[] = {
        {"16 MB of keys that no line can hold two of", 1'500'000,
         [](std::size_t i) { return static_cast<std::uint32_t>(1'000'000 + i); },
         [](std::size_t i) { return static_cast<int>(i % 2); }, "16 MB"},
        {"more keys than a replay holds", kMostReplayKeys + 10, [](std::size_t) { return 10u; },
         [](std::size_t) { return 32; }, "4194304 keys"},
        {"a key past a day of play", 3,
         [](std::size_t i) { return i == 2 ? kMostReplayTick + 1 : 100u; },
         [](std::size_t i) { return static_cast<int>(i); }, "a day of play"},
    };
    for (const auto& c : cases) {
        MemoryFile file;
        ReplayWriter writer(file.sink(), "run.txt");
        writer.header("1", "", {kFiles[0]});
        for (std::size_t i = 0; i < c.keys; ++i) writer.key({c.tick(i), c.code(i)});
        writer.end(kMostReplayTick + 5, 0);
        EXPECT_LE(file.bytes.size(), kMostReplayBytes) << c.what;
        const ReplayReading reading = parseReplay(file.bytes);
        ASSERT_EQ(reading.error, "") << c.what;
        EXPECT_FALSE(reading.replay.ended) << c.what;
        EXPECT_NE(reading.replay.cut.find(c.says), std::string::npos) << reading.replay.cut;
        const std::size_t held = reading.replay.keys.size();
        ASSERT_GT(held, 0u) << c.what;
        ASSERT_LT(held, c.keys) << c.what;
        for (std::size_t i = 0; i < held; i += held / 7 + 1)
            EXPECT_EQ(reading.replay.keys[i].tick, c.tick(i)) << c.what;
        const std::string note = writer.cutNote();
        EXPECT_NE(note.find(c.says), std::string::npos) << note;
        EXPECT_NE(note.find("after key " + std::to_string(held) + " (tick " +
                            std::to_string(c.tick(held - 1)) + ")"),
                  std::string::npos)
            << note;
    }
    // The end of a run past a day: the file still reads, and says it stopped.
    MemoryFile file;
    ReplayWriter writer(file.sink(), "run.txt");
    writer.header("1", "", {kFiles[0]});
    writer.key({5, 13});
    writer.end(kMostReplayTick + 1, 0);
    const ReplayReading reading = parseReplay(file.bytes);
    ASSERT_EQ(reading.error, "");
    EXPECT_NE(reading.replay.cut.find("a day of play"), std::string::npos);
}

// The disk fills at every byte of a run in turn: the file reads up to the last key the note
// names, and the recording writes nothing after the failure.
TEST(ReplayFile, AWriteThatFailsStopsTheRecordingAndTheNoteSaysAfterWhichKey) {
    std::vector<TimedKey> keys{{0, 13},     {900, 224},  {900, 72},   {1500, 'a'},
                               {1501, 'a'}, {1502, 'a'}, {1503, 'a'}, {1504, 'a'},
                               {1505, 'a'}, {1506, 'a'}, {1507, 'a'}, {1508, 'a'},
                               {1509, 'a'}, {1510, 'a'}, {1511, 'a'}, {9000, 'q'}};
    // A paste on one tick: its line of codes grows, then gives its last codes, all one, to a run
    // line of their own, then a new line of codes starts.
    for (const char c : std::string("lo") + std::string(12, ' ') + "x{}") keys.push_back({9500, c});
    keys.push_back({9500, 224});
    keys.push_back({9500, 72});
    MemoryFile whole;
    {
        ReplayWriter writer(whole.sink(), "run.txt");
        writer.header("1", "", {kFiles[0]});
        for (const TimedKey& key : keys) writer.key(key);
        writer.end(9100, 0);
    }
    const std::size_t headerSize = whole.bytes.find("keys\n") + 5;
    for (std::size_t capacity = headerSize; capacity < whole.bytes.size(); ++capacity) {
        MemoryFile file;
        file.capacity = capacity;
        ReplayWriter writer(file.sink(), "run.txt");
        writer.header("1", "", {kFiles[0]});
        for (const TimedKey& key : keys) writer.key(key);
        writer.end(9100, 0);
        const std::string note = writer.cutNote();
        ASSERT_NE(note.find("the recording run.txt was cut: writing it failed "), std::string::npos)
            << capacity << ": " << note;
        const ReplayReading reading = parseReplay(file.bytes);
        ASSERT_EQ(reading.error, "") << capacity;
        EXPECT_FALSE(reading.replay.ended) << capacity;
        const std::size_t held = reading.replay.keys.size();
        EXPECT_TRUE(sameKeys(reading.replay.keys, keysOf(keys, held))) << capacity;
        const std::string where = held == 0 ? "before its first key"
                                            : "after key " + std::to_string(held) + " (tick " +
                                                  std::to_string(keys[held - 1].tick) + ")";
        EXPECT_NE(note.find(where), std::string::npos) << capacity << ": " << note;
    }
    // /dev/full, where every write fails: not even the header stands.
    std::FILE* full = std::fopen("/dev/full", "wb");
    if (full == nullptr) GTEST_SKIP() << "no /dev/full";
    std::setvbuf(full, nullptr, _IONBF, 0);
    ReplayWriter writer(
        [full](std::uint64_t, std::string_view bytes) {
            return std::fwrite(bytes.data(), 1, bytes.size(), full) == bytes.size();
        },
        "/dev/full");
    writer.header("1", "", {kFiles[0]});
    writer.key({0, 13});
    writer.end(10, 0);
    EXPECT_EQ(writer.cutNote(),
              "the recording /dev/full was cut: writing it failed before its "
              "first key");
    std::fclose(full);
}

TEST(ReplayFile, VersionOneStillReadsAndKeepsToItsOwnLines) {
    const std::string head =
        "labyrinth-replay 1\ngame 1\nlist initialator.txt 0123456789abcdef\nkeys\n";
    const ReplayReading one = parseReplay(head + "k 0 13\nk 3412 77\nend 5000 0\n");
    ASSERT_EQ(one.error, "");
    EXPECT_EQ(one.replay.keys.size(), 2u);
    EXPECT_EQ(one.replay.files[0].digest, 0x0123456789abcdefu);
    EXPECT_NE(parseReplay(head + "k 0 13 5 1\n").error.find("expected: k TICK CODE"),
              std::string::npos);
    EXPECT_NE(parseReplay(head + "cut 5 size\n").error.find("expected"), std::string::npos);
    EXPECT_EQ(parseReplay(head + "s 5 0d\n").error,
              "line 5: expected: k TICK CODE, or end TICK CODE");
    const std::string two =
        "labyrinth-replay 2\ngame 1\nlist initialator.txt 0123456789abcdef\nkeys\n";
    const struct {
        std::string keys;
        const char* says;
    } refused[] = {
        {"k 0 13 1 0\n", "a count is 2 or more"},
        {"k 0 13 x 0\n", "a count is 2 or more"},
        {"k 0 13 3 -1\n", "a count is 2 or more"},
        {"k 86399999 13 3 1\n", "past a day"},
        {"k 0 13 4194305 0\n", "more keys than a replay holds"},
        {"k 0 13 4194304 0\nk 0 13\n", "more keys than a replay holds"},
        {"cut 5 bored\n", "size, keys or day"},
        {"cut 5 size\nk 6 13\n", "nothing follows the cut line"},
        {"k 10 13\ncut 5 size\n", "back in time"},
        {"s 5 \n", "two hexadecimal digits a key"},
        {"s 5 0d4\n", "two hexadecimal digits a key"},
        {"s 5 0g\n", "two hexadecimal digits a key"},
        {"s 5 -1\n", "two hexadecimal digits a key"},
        {"s 5 +d\n", "two hexadecimal digits a key"},
        {"s 5 0d 4d\n", "expected: k TICK CODE [COUNT STEP], s TICK CODES"},
        {"s 5\n", "expected: k TICK CODE [COUNT STEP], s TICK CODES"},
        {"s 5 0d\ns 4 0d\n", "back in time"},
        {"s -5 0d\n", "a tick is"},
        {"s 86400001 0d\n", "past a day"},
        {"k 0 13 4194303 0\ns 0 0d0d\n", "more keys than a replay holds"},
        {"s 0 " + std::string(kMostReplayLine - 3, '0') + "\n", "the line is too long"},
        {"s 1 0d\nend 0 0\n", "back in time"},
    };
    for (const auto& c : refused) {
        const ReplayReading reading = parseReplay(two + c.keys);
        EXPECT_NE(reading.error.find(c.says), std::string::npos) << c.keys << reading.error;
    }
    // Codes in either case, one code alone, the longest line taken; each key carries its line.
    const std::string most(kMostReplayLine - 10, 'F');
    const ReplayReading taken =
        parseReplay(two + "s 0 0d\ns 9 e048Aa\ns 8640000 " + most + "\nend 8640000 0\n");
    ASSERT_EQ(taken.error, "");
    const std::vector<TimedKey> keys{{0, 13}, {9, 224}, {9, 72}, {9, 0xAA}};
    EXPECT_TRUE(sameKeys(keysOf(taken.replay.keys, 4), keys));
    EXPECT_EQ(taken.replay.keys.size(), 4 + most.size() / 2);
    EXPECT_EQ(taken.replay.keys.back().code, 255);
    EXPECT_EQ(taken.replay.keyLines[0], 5u);
    EXPECT_EQ(taken.replay.keyLines[1], 6u);
    EXPECT_EQ(taken.replay.keyLines[3], 6u);
    EXPECT_EQ(taken.replay.keyLines.back(), 7u);
}

// Waits for the player add at most a minute to the recorded clock: a player away for days at
// the password prompt or in a pause still leaves a file the reader takes, and the run plays the
// same, since the game compares no longer stretch of time.
TEST(ReplayFile, DaysAwayAtThePromptOrInAPauseKeepTheRecordedClockInADay) {
    ScratchDir dir;
    dir.write("initialator.txt", levelList({"l1.txt"}));
    dir.write("l1.txt", levelFile(4, 1, "0004", 0, 0, "One"));
    const std::uint32_t days = 3 * kMostReplayTick;
    for (const bool atThePrompt : {true, false}) {
        console::resetConsole();
        testconsole::reset();
        auto file = std::make_shared<MemoryFile>();
        auto writer = std::make_shared<ReplayWriter>(file->sink(), "run.txt");
        writer->header("1", "", levelFilesHere(dir.path()));
        console::startRecording({[writer](const TimedKey& key) { writer->key(key); }, nullptr});
        if (atThePrompt) testconsole::idle(days);
        testconsole::key(13);
        testconsole::idle(4000);
        testconsole::key('z');  // a pause
        if (!atThePrompt) testconsole::idle(days);
        testconsole::key(' ');
        runUntilEnd([&] {
            Game game(dir.path());
            runTurnLoop(game);
        });
        console::resetConsole();
        EXPECT_EQ(writer->cutNote(), "");
        const ReplayReading reading = parseReplay(file->bytes);
        ASSERT_EQ(reading.error, "") << file->bytes;
        ASSERT_EQ(reading.replay.keys.size(), 3u) << file->bytes;
        // A minute for the days away, and four seconds from Enter to the pause.
        if (atThePrompt) {
            EXPECT_EQ(reading.replay.keys[0].tick, 60000u);
        }
        EXPECT_GE(reading.replay.keys.back().tick, 60000u + 3000) << file->bytes;
        EXPECT_LE(reading.replay.keys.back().tick, 60000u + 4000) << file->bytes;
    }
}
