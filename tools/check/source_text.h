// A level list or level file read field by field through the game's own field reader, so that
// every value is the one the game sees, with the line and column of every field. The text is
// read as a stream and nothing of it is kept but the fields themselves: a field stores at most
// what the game stores, and what lies beyond is counted.
#pragma once

#include <cstdint>
#include <istream>
#include <memory>
#include <string>
#include <vector>

#include "level/text_reader.h"
#include "report.h"

namespace check {

// A whole text held in memory, for the level editor's notes on what the game reads of it.
class SourceText {
public:
    SourceText(std::string name, std::string bytes);

    const std::string& name() const { return name_; }
    const std::string& bytes() const { return bytes_; }
    std::int64_t size() const { return static_cast<std::int64_t>(bytes_.size()); }

    // The characters from offset to the end of its line; a CR right before the LF is not counted,
    // as the reader does not see it.
    std::int64_t restOfLine(std::int64_t offset) const;

private:
    std::string name_;
    std::string bytes_;
};

// One field read and where it lay in the file.
struct Field {
    std::string text;        // what the game stores (at most `keep` characters of it)
    std::int64_t start = 0;  // offset of its first character
    std::int64_t end = 0;    // offset after what the read consumed, the delimiter included
    Location startAt;        // line and column of start
    Location endAt;          // line and column of end
    // For a field that ends at a line end: the characters of its line from start on, the field's
    // own and what the read left (a CR before the LF not counted); -1 for other fields.
    std::int64_t lineLength = -1;
    bool wasFailed = false;  // the reader had failed before: the field reads empty
    bool atEnd = false;      // the file ended before the field began
    bool tooLong = false;    // the field was full and its delimiter did not follow
    bool ok() const { return !wasFailed && !atEnd && !tooLong; }
    // The place count bytes after start, on the same line.
    Location along(std::int64_t count) const {
        return {startAt.file, startAt.line, startAt.column + count};
    }
};

class CountingBuffer;

class FieldScanner {
public:
    explicit FieldScanner(const SourceText& text);
    // Reads in; name is the file name the locations carry.
    FieldScanner(std::istream& in, std::string name);
    ~FieldScanner();
    FieldScanner(const FieldScanner&) = delete;
    FieldScanner& operator=(const FieldScanner&) = delete;

    // A field read of the given size; keep < 0 keeps all it stores. After a field that is too
    // long, the rest of its line is read and counted for lineLength (the reader reads nothing
    // more after a failure, so this changes nothing the game would see).
    Field read(std::int64_t size, char delimiter = '\n', std::int64_t keep = -1);
    bool failed() const { return reader_.failed(); }
    std::int64_t position() const;
    Location location();
    const std::string& name() const;
    // Reads on to the first character that is not a blank or a line end; false at the end of
    // the file. Only for after the last field.
    bool skipBlankSpace();
    // The CR of the first CR LF line end among the bytes read so far, if any.
    bool sawCrLf() const;
    Location firstCrLf() const;

private:
    std::unique_ptr<std::istringstream> own_;
    std::unique_ptr<CountingBuffer> buffer_;
    std::istream in_;
    TextReader reader_;
};

}  // namespace check

namespace check {

// A note at the first CR LF line end among what the scanner read.
void reportLineEnds(const FieldScanner& scan, Report& report);

}  // namespace check
