/*
 * Turns a run's keys into lines of text and back, and checks recorded level files against the ones
 * present now. To write, header comes first, then key for each key read, then end; size_ says
 * where the next line goes, and grow decides whether a key rewrites the last line or starts a new
 * one. To read, readReplayFile gathers the bytes and parseReplay takes them line by line through a
 * fixed order of parts, unfolding runs and pastes into one entry a key. Both sides share the
 * limits and the cut line's words, so a change to what one writes needs a matching change in what
 * the other takes.
 */
#include "level/replay.h"

#include <cctype>
#include <charconv>
#include <cstdio>
#include <memory>

#include "level/level_list.h"
#include "level/text_reader.h"
#include "system/files.h"
#include "system/input_file.h"

namespace {

// The start value and multiplier of 64-bit FNV-1a. Digests are stored in replay files, so changing
// either number makes the level files of earlier recordings compare as different.
constexpr std::uint64_t kFnvOffset = 14695981039346656037ull;
constexpr std::uint64_t kFnvPrime = 1099511628211ull;
// A key code is one byte of the console's character set; -1 is what a closed keyboard gives.
constexpr int kMostKeyCode = 0xFF;

// Hashes the file's bytes with FNV-1a: XOR the byte in, then multiply, wrapping modulo 2^64. An
// empty file that opens is present with kFnvOffset as its digest, so it stays distinct from a
// missing one.
ReplayFile digestOf(const std::filesystem::path& folder, const std::string& name) {
    ReplayFile file{name, false, kFnvOffset};
    sys::InputFile in(inLevelFolder(folder, name.c_str()).string().c_str());
    // The digest goes back to 0 here because parseReplay leaves 0 for a "missing" line; with the
    // start value, a level missing both then and now would compare as different.
    if (!in.isOpen()) return {name, false, 0};
    file.present = true;
    char chunk[1 << 14];
    std::istream& stream = in.stream();
    while (stream) {
        stream.read(chunk, sizeof chunk);
        // The last read usually comes up short and sets the fail bit, yet gcount still tells how
        // many bytes arrived, so they are hashed before the loop ends.
        for (std::streamsize i = 0; i < stream.gcount(); ++i) {
            file.digest ^= static_cast<unsigned char>(chunk[i]);
            file.digest *= kFnvPrime;
        }
    }
    return file;
}

// A name goes into the file as one word: bytes outside printable ASCII, the blank and '%' as
// %XX, so the file stays plain text whatever the list names.
std::string encodedName(std::string_view name) {
    std::string out;
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte > 0x20 && byte < 0x7F && byte != '%') {
            out += c;
        } else {
            // Three characters and the terminating NUL: a blank becomes "%20", so "a b" is written
            // as "a%20b".
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", byte);
            out += hex;
        }
    }
    return out;
}

// Takes both cases, since encodedName writes capitals and hexOf small letters; -1 means the
// character is no digit.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Undoes encodedName. An empty name is refused, as is one too long for the bound below. On false,
// name may hold the part decoded so far.
bool decodedName(std::string_view word, std::string& name) {
    name.clear();
    for (std::size_t i = 0; i < word.size(); ++i) {
        if (word[i] != '%') {
            name += word[i];
            continue;
        }
        // Both digits must lie inside the word: "%41" has size 3 and passes with i at 0, while
        // "%4" has size 2 and is refused before word[i + 2] is read.
        if (i + 2 >= word.size()) return false;
        const int high = hexDigit(word[i + 1]);
        const int low = hexDigit(word[i + 2]);
        if (high < 0 || low < 0) return false;
        name += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return !name.empty() && name.size() < kLevelFileBufferSize + 16;
}

// Splits at each single blank and keeps empty words, so "k  5" gives three words and a trailing
// blank adds an empty one. Strict counts in parseReplay then refuse stray blanks. An empty line
// gives one empty word, which is why words.front() is always there. The views point into the
// line's text and must not outlive it.
std::vector<std::string_view> wordsOf(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t at = 0;
    while (at <= line.size()) {
        const std::size_t blank = line.find(' ', at);
        const std::size_t end = blank == std::string_view::npos ? line.size() : blank;
        words.push_back(line.substr(at, end - at));
        if (blank == std::string_view::npos) break;
        at = blank + 1;
    }
    return words;
}

template <typename Number>
bool numberOf(std::string_view word, Number& value, int base = 10) {
    // Twenty characters are enough for the largest 64-bit number in decimal.
    if (word.empty() || word.size() > 20) return false;
    const auto result = std::from_chars(word.data(), word.data() + word.size(), value, base);
    // The whole word must be used up: from_chars reads 12 from "12x" without an error, and only
    // the end pointer shows the rest. An overflow comes back in ec. On false, value may already
    // have been changed.
    return result.ec == std::errc() && result.ptr == word.data() + word.size();
}

bool printableLine(std::string_view line) {
    for (const char c : line) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte >= 0x7F) return false;
    }
    return true;
}

// Text for a message, controls and bytes beyond ASCII as '?'; a word from a file is cut short.
std::string shownWord(std::string_view word, std::size_t most = 40) {
    std::string out(word.substr(0, most));
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F) c = '?';
    return out;
}

// What a recording's cut line says it stopped at: its word (size, keys, day) in a sentence;
// empty for a word no recorder writes.
std::string limitReached(std::string_view word) {
    // Shared by parseReplay, which refuses a word that gives an empty text, and by cutNote. For
    // "size" it gives "stopped at 16 MB, the most a replay holds".
    std::string limit;
    if (word == "size") limit = std::to_string(kMostReplayBytes >> 20) + " MB";
    if (word == "keys") limit = std::to_string(kMostReplayKeys) + " keys";
    if (word == "day") limit = "a day of play";
    return limit.empty() ? limit : "stopped at " + limit + ", the most a replay holds";
}

}  // namespace

// Entry 0 is the list itself and entry i + 1 is level i, the order that header and replayMismatch
// count on. If the list can't be read, its own entry is all that comes back.
std::vector<ReplayFile> levelFilesHere(const std::filesystem::path& folder) {
    std::vector<ReplayFile> files{digestOf(folder, kLevelListFile)};
    LevelList levels;
    if (!readLevelList(folder, levels)) return files;
    // The game reads its levels as it reaches them; a list of thousands of names is still
    // named whole, one line each.
    for (std::int32_t i = 0; i < levels.count; ++i)
        files.push_back(digestOf(folder, levels.names[i].text));
    return files;
}

std::string replayMismatch(const std::vector<ReplayFile>& recorded,
                           const std::vector<ReplayFile>& here) {
    // Runs to the end of the longer list, so a level added or removed at the end is found too. The
    // two size checks must come before recorded[i] and here[i] are both read.
    for (std::size_t i = 0; i < recorded.size() || i < here.size(); ++i) {
        const std::string what = i == 0 ? "the level list" : "level " + std::to_string(i);
        if (i >= here.size())
            return what + " (" + shownWord(encodedName(recorded[i].name)) +
                   ") is not in the level list here";
        if (i >= recorded.size())
            return what + " (" + shownWord(encodedName(here[i].name)) +
                   ") was not in the recorded level list";
        if (recorded[i] == here[i]) continue;
        const std::string name = shownWord(encodedName(here[i].name));
        // Names are compared before presence and digest, so a reordered list is reported as a
        // different level and not as changed bytes.
        if (recorded[i].name != here[i].name)
            return what + " is " + name + " here, but was " +
                   shownWord(encodedName(recorded[i].name)) + " in the recorded run";
        if (!here[i].present) return what + " " + name + " is missing here";
        return what + " " + name + " differs from the one the run was recorded on";
    }
    return {};
}

ReplayReading parseReplay(std::string_view text) {
    ReplayReading reading;
    Replay& replay = reading.replay;
    if (text.empty()) {
        reading.error = "the file is empty";
        return reading;
    }
    // A recording cut by a failed write ends inside its last line: the lines before it stand.
    const std::size_t lastLineEnd = text.rfind('\n');
    if (lastLineEnd == std::string_view::npos) {
        reading.error = "the file ends inside a line: it is cut short";
        return reading;
    }
    // With "a\nb" the last newline is at 1 and the size is 3, so the file is torn and "b" is
    // dropped. Whether that is an error is settled after the loop, once it is known how far the
    // whole lines got.
    const bool torn = lastLineEnd + 1 < text.size();
    text = text.substr(0, lastLineEnd + 1);
    enum class Part { Magic, Game, Files, Keys, End } part = Part::Magic;
    int version = 0;
    std::size_t lineNumber = 0;
    std::size_t at = 0;
    auto fail = [&](const std::string& what) {
        reading.error = "line " + std::to_string(lineNumber) + ": " + what;
        return reading;
    };
    while (at < text.size()) {
        // The text now ends with a newline, so find always succeeds here.
        const std::size_t end = text.find('\n', at);
        std::string_view line = text.substr(at, end - at);
        at = end + 1;
        ++lineNumber;
        // One carriage return is taken off before the length check, so a file with CRLF line ends
        // reads the same and kMostReplayLine counts neither.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.size() > kMostReplayLine) return fail("the line is too long");
        if (!printableLine(line)) return fail("the line holds characters a replay never has");
        const std::vector<std::string_view> words = wordsOf(line);
        const std::string_view kind = words.front();
        switch (part) {
            case Part::Magic: {
                if (words.size() != 2 || kind != kReplayMagic)
                    return fail("this is not a labyrinth replay");
                if (!numberOf(words[1], version) || version < 1 || version > kReplayFormatVersion)
                    return fail("replay format " + shownWord(words[1]) + ", this game reads 1 to " +
                                std::to_string(kReplayFormatVersion));
                part = Part::Game;
                continue;
            }
            case Part::Game:
                if (words.size() != 2 || kind != "game") return fail("expected: game VERSION");
                replay.gameVersion = std::string(words[1]);
                part = Part::Files;
                continue;
            case Part::Files:
                // A pack line is taken once, and only ahead of the list line. Anywhere else it
                // drops through to the error at the end of this case.
                if (kind == "pack" && words.size() == 2 && replay.files.empty() &&
                    replay.pack.empty()) {
                    replay.pack = std::string(words[1]);
                    if (replay.pack.empty()) return fail("a pack line names a pack");
                    for (const char c : replay.pack)
                        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_'))
                            return fail("a pack name is letters, digits, '-' and '_'");
                    continue;
                }
                // The first entry must be the list and the later ones levels, so files[0] is the
                // list for replayMismatch.
                if ((kind == "list" && replay.files.empty()) ||
                    (kind == "level" && !replay.files.empty())) {
                    ReplayFile file;
                    if (words.size() != 3 || !decodedName(words[1], file.name))
                        return fail("expected: " + std::string(kind) + " NAME DIGEST");
                    if (words[2] == "missing") {
                        file.present = false;
                    } else if (words[2].size() == 16 && numberOf(words[2], file.digest, 16)) {
                        file.present = true;
                    } else {
                        return fail("a digest is 16 hexadecimal digits or 'missing'");
                    }
                    if (replay.files.size() > kMostReplayBytes / 16) return fail("too many levels");
                    replay.files.push_back(std::move(file));
                    continue;
                }
                if (kind == "keys" && words.size() == 1 && !replay.files.empty()) {
                    part = Part::Keys;
                    continue;
                }
                return fail(replay.files.empty() ? "expected: list NAME DIGEST"
                                                 : "expected: level NAME DIGEST, or keys");
            case Part::Keys: {
                std::uint32_t tick = 0;
                int code = 0;
                // The three forms version 1 lacks. A version 2 key line of three words is not a
                // run; it shares the plain path with version 1 and counts as one key.
                const bool run = version >= 2 && kind == "k" && words.size() == 5;
                const bool cut = version >= 2 && kind == "cut" && words.size() == 3;
                const bool paste = version >= 2 && kind == "s" && words.size() == 3;
                if (!run && !cut && !paste && (words.size() != 3 || (kind != "k" && kind != "end")))
                    return fail(version >= 2 ? "expected: k TICK CODE [COUNT STEP], s TICK "
                                               "CODES, end TICK CODE, or cut TICK WHY"
                                             : "expected: k TICK CODE, or end TICK CODE");
                // A cut line's third word is a reason and a paste's is a string of digits, so
                // neither is read as a number.
                if (!numberOf(words[1], tick) || (!cut && !paste && !numberOf(words[2], code)))
                    return fail("a tick is 0 to 4294967295, a code a whole number");
                if (tick > kMostReplayTick) return fail("the tick is past a day of play");
                // Keys on the same tick are fine; only a step back is refused. End and cut lines
                // pass through this check as well, so they can't come before the last key.
                const std::uint32_t last = replay.keys.empty() ? 0 : replay.keys.back().tick;
                if (tick < last) return fail("the tick goes back in time");
                if (paste) {
                    const std::string_view codes = words[2];
                    bool hex = !codes.empty() && codes.size() % 2 == 0;
                    for (std::size_t i = 0; hex && i < codes.size(); ++i)
                        hex = hexDigit(codes[i]) >= 0;
                    if (!hex) return fail("the codes are two hexadecimal digits a key");
                    // The subtraction can't wrap: each branch that adds keys checks this bound
                    // first, so keys.size() never passes kMostReplayKeys.
                    if (codes.size() / 2 > kMostReplayKeys - replay.keys.size())
                        return fail("more keys than a replay holds");
                    // Two digits a key, all on one tick: "s 1000 6162" gives codes 97 and 98 at
                    // tick 1000. Each key gets its own keyLines entry, which keeps the two vectors
                    // the same length.
                    for (std::size_t i = 0; i < codes.size(); i += 2) {
                        replay.keys.push_back(
                            {tick, hexDigit(codes[i]) * 16 + hexDigit(codes[i + 1])});
                        replay.keyLines.push_back(static_cast<std::uint32_t>(lineNumber));
                    }
                } else if (cut) {
                    const std::string limit = limitReached(words[2]);
                    if (limit.empty()) return fail("a recording stops for size, keys or day");
                    replay.cut = "the recording " + limit;
                    part = Part::End;
                } else if (kind == "k") {
                    if (code < -1 || code > kMostKeyCode) return fail("no key has this code");
                    std::uint64_t count = 1;
                    std::uint32_t step = 0;
                    if (run &&
                        (!numberOf(words[3], count) || count < 2 || !numberOf(words[4], step)))
                        return fail("a count is 2 or more, a step 0 or more milliseconds");
                    if (count > kMostReplayKeys - replay.keys.size())
                        return fail("more keys than a replay holds");
                    // The count is bounded just above, and tick and step are 32-bit, so this sum
                    // can't overflow 64 bits. It tests the run's last key, and so covers the
                    // earlier ones.
                    if (tick + (count - 1) * step > kMostReplayTick)
                        return fail("the tick is past a day of play");
                    // "k 1000 65 5 30" unfolds to code 65 at ticks 1000, 1030, 1060, 1090 and
                    // 1120.
                    for (std::uint64_t i = 0; i < count; ++i) {
                        replay.keys.push_back({static_cast<std::uint32_t>(tick + i * step), code});
                        replay.keyLines.push_back(static_cast<std::uint32_t>(lineNumber));
                    }
                } else {
                    if (code < 0 || code > 255) return fail("no exit code is this");
                    replay.ended = true;
                    replay.endTick = tick;
                    replay.endCode = code;
                    part = Part::End;
                }
                continue;
            }
            case Part::End:
                return fail("nothing follows the " + std::string(replay.ended ? "end" : "cut") +
                            " line");
        }
    }
    // Without a whole "keys" line there is nothing to play, so this is an error even when the rest
    // was merely torn. A file that stops right after "keys" is accepted with no keys.
    if (part == Part::Magic || part == Part::Game || part == Part::Files)
        return fail(torn ? "the file ends inside a line: it is cut short"
                         : "the file ends before its keys: it is cut short");
    if (torn) {
        ++lineNumber;
        if (part == Part::End)
            return fail("nothing follows the " + std::string(replay.ended ? "end" : "cut") +
                        " line");
        replay.cut = "line " + std::to_string(lineNumber) + " is torn: the recording stopped there";
    }
    return reading;
}

ReplayReading readReplayFile(const std::string& path) {
    ReplayReading reading;
    sys::InputFile file(path.c_str());
    const std::string name = shownWord(path, path.size());
    if (!file.isOpen()) {
        reading.error =
            name + ": cannot open the replay (missing, not a regular file, or not readable)";
        return reading;
    }
    std::string text;
    char chunk[1 << 14];
    std::istream& stream = file.stream();
    while (stream) {
        stream.read(chunk, sizeof chunk);
        text.append(chunk, static_cast<std::size_t>(stream.gcount()));
        // Checked after each chunk, so an oversized file is given up at most one chunk past the
        // limit instead of being read whole. Exactly kMostReplayBytes still passes.
        if (text.size() > kMostReplayBytes) {
            reading.error = name + ": the replay is over " +
                            std::to_string(kMostReplayBytes >> 20) + " MB: no run is that long";
            return reading;
        }
    }
    reading = parseReplay(text);
    if (!reading.error.empty()) reading.error = name + ": " + reading.error;
    return reading;
}

namespace {

// Room kept at the end of the file for its last line: the end line, or the line saying why the
// recording stopped.
constexpr std::size_t kLastLineRoom = 40;

// A lone key is "k 1000 65"; from two keys on, count and spacing follow, as in "k 1000 65 5 30".
// The reader refuses a count below 2, so a lone key must leave both out.
std::string keyLine(std::uint32_t tick, int code, std::uint64_t count, std::uint32_t step) {
    std::string line = "k " + std::to_string(tick) + ' ' + std::to_string(code);
    if (count > 1) line += ' ' + std::to_string(count) + ' ' + std::to_string(step);
    return line + '\n';
}

std::string pasteLine(std::uint32_t tick, std::string_view codes) {
    return "s " + std::to_string(tick) + ' ' + std::string(codes) + '\n';
}

// Takes codes 0 to 255 only: 65 gives "41", but -1 would give "ff", the same as 255. That is why
// grow tests the range before calling it.
std::string hexOf(int code) {
    constexpr const char* kDigits = "0123456789abcdef";
    return {kDigits[code >> 4 & 0xF], kDigits[code & 0xF]};
}

}  // namespace

std::string ReplayWriter::Tail::text() const {
    return paste ? pasteLine(tick, codes) : keyLine(tick, code, count, step);
}

// Works out the next last line without touching the writer's own state, so key can still drop the
// result when the line doesn't fit or the write fails.
bool ReplayWriter::grow(const console::TimedKey& key, Tail& next, std::string& done) const {
    const auto byte = [](int code) { return code >= 0 && code <= kMostKeyCode; };
    next = tail_;
    if (tail_.count > 0 && key.tick == tail_.tick && byte(key.code) && tail_.paste) {
        // The codes a paste ends with, all one code, become a run line of their own at the last
        // count where that line is no shorter than their digits: one more and the rewrite would
        // leave the file shorter than it was, with the old line's end after the new.
        const std::uint64_t repeats = key.code == tail_.code ? tail_.repeats + 1 : 1;
        const std::size_t before = tail_.codes.size() - 2 * (repeats - 1);
        const std::size_t head =
            before == 0 ? 0 : pasteLine(tail_.tick, tail_.codes.substr(0, before)).size();
        const std::size_t written = pasteLine(tail_.tick, tail_.codes).size();
        if (repeats >= 2 && head + keyLine(key.tick, key.code, repeats, 0).size() >= written &&
            head + keyLine(key.tick, key.code, repeats + 1, 0).size() < written + 2) {
            if (before > 0) done = pasteLine(tail_.tick, tail_.codes.substr(0, before));
            next = {false, key.tick, key.code, repeats, 0, 0, {}};
            return true;
        }
        next.codes += hexOf(key.code);
        next.code = key.code;
        next.repeats = repeats;
        ++next.count;
        // The newline is left out of the count, as it is in the reader's check. When the line
        // would grow too long, the key starts a new line and the full one stays as written.
        if (next.text().size() - 1 <= kMostReplayLine) return true;
        next = {false, key.tick, key.code, 1, 0, 0, {}};
        return false;
    }
    // A second key on the tick of a lone key: a line of both codes is shorter than two key lines
    // and no shorter than the line it rewrites. -1 has no two digits, so it keeps its own line.
    if (tail_.count == 1 && key.tick == tail_.tick && byte(key.code) && byte(tail_.code)) {
        const std::uint64_t repeats = key.code == tail_.code ? 2 : 1;
        next = {true, key.tick, key.code, 2, 0, repeats, hexOf(tail_.code) + hexOf(key.code)};
        return true;
    }
    // A lone key takes any spacing, which then becomes the run's step; later keys must match it.
    // Testing tick order first keeps the unsigned difference from wrapping. Two keys of -1 on one
    // tick also end up here, as a run with step 0.
    const bool extends = tail_.count > 0 && !tail_.paste && key.code == tail_.code &&
                         key.tick >= lastTick_ &&
                         (tail_.count == 1 || key.tick - lastTick_ == tail_.step);
    if (!extends) {
        next = {false, key.tick, key.code, 1, 0, 0, {}};
        return false;
    }
    if (tail_.count == 1) next.step = key.tick - tail_.tick;
    ++next.count;
    return true;
}

ReplayWriter::ReplayWriter(Sink sink, std::string name)
    : sink_(std::move(sink)), name_(std::move(name)) {}

bool ReplayWriter::create(const std::string& path) {
    auto file = std::make_shared<sys::RawFile>();
    // Read and write for everyone the umask lets, as any file the player makes: a replay is
    // there to be watched and checked.
    if (!file->create(path.c_str(), 0666)) return false;
    // The lambda holds a share of the file, so it lives as long as sink_ or a copy of it does. On
    // failure above, sink_ and name_ are left as they were.
    sink_ = [file](std::uint64_t offset, std::string_view bytes) {
        return file->writeAt(offset, bytes.data(), bytes.size());
    };
    name_ = path;
    return true;
}

bool ReplayWriter::put(std::uint64_t offset, const std::string& bytes) {
    // Having no sink counts as a failed write. Once stopped_ is set, key and end write nothing
    // more.
    if (sink_ && sink_(offset, bytes)) return true;
    stopped_ = Stop::Failed;
    return false;
}

const char* ReplayWriter::limitWord() const {
    return stopped_ == Stop::Size ? "size" : stopped_ == Stop::Keys ? "keys" : "day";
}

// Sets stopped_ first because limitWord reads it. If the cut line can't be written, put changes it
// to Failed, and cutNote then reports the failed write instead of the limit.
void ReplayWriter::stop(Stop why, std::uint32_t tick) {
    stopped_ = why;
    const char* word = limitWord();
    // The reader refuses a tick that goes back or passes a day, so the cut line's tick is held
    // between the last key's and the limit.
    if (tick < lastTick_) tick = lastTick_;
    if (tick > kMostReplayTick) tick = kMostReplayTick;
    const std::string line = "cut " + std::to_string(tick) + ' ' + word + '\n';
    if (put(size_, line)) {
        stopped_ = why;
        size_ += line.size();
    }
}

void ReplayWriter::header(const std::string& gameVersion, const std::string& pack,
                          const std::vector<ReplayFile>& files) {
    std::string text = std::string(kReplayMagic) + ' ' + std::to_string(kReplayFormatVersion) +
                       "\ngame " + gameVersion + '\n';
    if (!pack.empty()) text += "pack " + pack + '\n';
    for (std::size_t i = 0; i < files.size(); ++i) {
        text += (i == 0 ? "list " : "level ") + encodedName(files[i].name) + ' ';
        if (files[i].present) {
            char hex[17];
            // Padded to 16 digits because the reader demands exactly that many; the 17th byte is
            // for the NUL.
            std::snprintf(hex, sizeof hex, "%016llx",
                          static_cast<unsigned long long>(files[i].digest));
            text += std::string(hex) + '\n';
        } else {
            text += "missing\n";
        }
    }
    text += "keys\n";
    // A header too big to leave room for the last line is not written at all, and the keys after
    // it are ignored.
    if (text.size() + kLastLineRoom > kMostReplayBytes) {
        stopped_ = Stop::Size;
        return;
    }
    if (put(0, text)) size_ = text.size();
}

void ReplayWriter::key(const console::TimedKey& key) {
    if (!sink_ || stopped_ != Stop::None) return;  // no file made yet, or no more written
    if (key.tick > kMostReplayTick) return stop(Stop::Day, kMostReplayTick);
    if (keys_ >= kMostReplayKeys) return stop(Stop::Keys, key.tick);
    Tail next;
    std::string done;
    const bool rewrites = grow(key, next, done);
    // A rewrite starts where the last key line starts, and a new line starts at the end of the
    // file.
    const std::uint64_t at = rewrites ? lineAt_ : size_;
    const std::string line = next.text();
    // Stopping while kLastLineRoom is still free is what lets the cut or end line fit below
    // kMostReplayBytes.
    if (at + done.size() + line.size() + kLastLineRoom > kMostReplayBytes)
        return stop(Stop::Size, key.tick);
    if (!put(at, done + line)) {
        // The line it was rewriting goes back as it was, so the keys before this one stand.
        if (rewrites) sink_(lineAt_, line_);
        return;
    }
    // The state moves on only after the write went through, so tail_, line_ and lineAt_ describe
    // what is in the file. A finished paste line in done shifts the start of the new last line.
    tail_ = std::move(next);
    lineAt_ = at + done.size();
    line_ = line;
    size_ = lineAt_ + line.size();
    ++keys_;
    lastTick_ = key.tick;
}

void ReplayWriter::end(std::uint32_t tick, int code) {
    if (!sink_ || stopped_ != Stop::None) return;
    // A run that ends past the day limit gets a cut line in place of its end line, since the
    // reader would refuse the tick.
    if (tick > kMostReplayTick) return stop(Stop::Day, kMostReplayTick);
    const std::string line = "end " + std::to_string(tick) + ' ' + std::to_string(code) + '\n';
    if (put(size_, line)) size_ += line.size();
}

std::string ReplayWriter::cutNote() const {
    // None and Failed are dealt with apart from the limits, because limitWord answers "day" for
    // anything but Size and Keys.
    if (stopped_ == Stop::None) return {};
    const std::string where = keys_ == 0 ? "before its first key"
                                         : "after key " + std::to_string(keys_) + " (tick " +
                                               std::to_string(lastTick_) + ")";
    const std::string what = "the recording " + name_;
    if (stopped_ == Stop::Failed) return what + " was cut: writing it failed " + where;
    return what + " " + limitReached(limitWord()) + ", " + where;
}
