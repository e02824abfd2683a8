// A level list or level file as bytes, with byte offsets turned into lines and columns, read field
// by field through the game's own field reader so that every value is the one the game sees.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "level/text_reader.h"
#include "report.h"

namespace check {

class SourceText {
public:
    SourceText(std::string name, std::string bytes);
    // nullopt when the file does not open for reading.
    static std::optional<SourceText> load(const std::filesystem::path& path, std::string name);

    const std::string& name() const { return name_; }
    const std::string& bytes() const { return bytes_; }
    std::int64_t size() const { return static_cast<std::int64_t>(bytes_.size()); }

    // Line and column (both from 1, columns in bytes) of a byte offset.
    Location at(std::int64_t offset) const;
    Location lineStart(std::int64_t line) const { return {name_, line, 1}; }
    // The characters from offset to the end of its line; a CR right before the LF is not counted,
    // as the reader does not see it.
    std::int64_t restOfLine(std::int64_t offset) const;
    // Offset of the CR of the first CR LF line end, or -1.
    std::int64_t firstCrLf() const;
    // Number of lines, a last line without a line end included.
    std::int64_t lineCount() const;

private:
    std::string name_;
    std::string bytes_;
    std::vector<std::int64_t> lineStarts_;
};

// One field read and where it lay in the file.
struct Field {
    std::string text;        // what the game stores (at most `keep` characters of it)
    std::int64_t start = 0;  // offset of its first character
    std::int64_t end = 0;    // offset after what the read consumed, the delimiter included
    bool wasFailed = false;  // the reader had failed before: the field reads empty
    bool atEnd = false;      // the file ended before the field began
    bool tooLong = false;    // the field was full and its delimiter did not follow
    bool ok() const { return !wasFailed && !atEnd && !tooLong; }
};

class FieldScanner {
public:
    explicit FieldScanner(const SourceText& text);
    FieldScanner(const FieldScanner&) = delete;
    FieldScanner& operator=(const FieldScanner&) = delete;

    // A field read of the given size; keep < 0 keeps all it stores.
    Field read(std::int64_t size, char delimiter = '\n', std::int64_t keep = -1);
    bool failed() const { return reader_.failed(); }
    std::int64_t position();

private:
    const SourceText& text_;
    std::istringstream in_;
    TextReader reader_;
};

}  // namespace check
