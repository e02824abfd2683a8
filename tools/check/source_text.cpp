/*
 * Reads a level text field by field through the game's TextReader while keeping track of offsets,
 * lines and columns. FieldScanner puts a CountingBuffer between the source and the reader, so the
 * position is known without the reader's help. Lines are counted late: up to the read position
 * when a location is asked for, and up to the buffer's end before a refill. read() then works out
 * from the offsets, the reader's failure state and the last bytes consumed why a field ended and
 * how long its line is.
 */
#include "source_text.h"

#include <algorithm>
#include <cstring>
#include <sstream>

namespace check {

SourceText::SourceText(std::string name, std::string bytes)
    : name_(std::move(name)), bytes_(std::move(bytes)) {}

std::int64_t SourceText::restOfLine(std::int64_t offset) const {
    std::int64_t end = offset;
    while (end < size() && bytes_[end] != '\n') ++end;
    // Without the end > offset test, an offset on the LF of a CR LF pair would give -1. A CR that
    // ends the text with no LF after it is counted.
    if (end < size() && end > offset && bytes_[end - 1] == '\r') --end;
    return end - offset;
}

// Passes the bytes of another buffer through in chunks, counting offsets and lines as the reader
// moves on. The two bytes before the read position stay in the buffer, so that a field's line end
// (and the CR before it) can be looked at after the read.
class CountingBuffer : public std::streambuf {
public:
    CountingBuffer(std::streambuf* source, std::string name)
        : source_(source), name_(std::move(name)) {
        setg(data_, data_, data_);
        counted_ = data_;
    }

    const std::string& name() const { return name_; }
    std::int64_t offset() const { return base_ + (gptr() - eback()); }

    // Not const, because it first counts the lines up to the read position. With offset 10 on a
    // line that starts at 8, the column is 3.
    Location location() {
        countTo(gptr());
        return {name_, line_, offset() - lineStart_ + 1};
    }
    // The byte k places before the read position, or -1.
    int before(int k) const {
        return gptr() - eback() >= k ? static_cast<unsigned char>(gptr()[-k]) : -1;
    }
    bool sawCrLf() const { return firstCrLf_.line > 0; }
    Location firstCrLf() const { return firstCrLf_; }

protected:
    int_type underflow() override {
        if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
        // The old bytes are about to be overwritten, so their lines must be counted first.
        countTo(egptr());
        const std::ptrdiff_t kept = std::min<std::ptrdiff_t>(kHistory, egptr() - eback());
        std::memmove(data_, egptr() - kept, static_cast<std::size_t>(kept));
        // Keeps offset() unchanged across the refill: after a first chunk of 65536 bytes, 2 are
        // kept, base_ becomes 65534 and the read position is 2 past eback().
        base_ += (egptr() - eback()) - kept;
        const std::streamsize got = source_ != nullptr ? source_->sgetn(data_ + kept, kChunk) : 0;
        setg(data_, data_ + kept, data_ + kept + std::max<std::streamsize>(got, 0));
        // The kept bytes were counted before the move; counting starts again after them, or an LF
        // among them would count twice.
        counted_ = gptr();
        if (got <= 0) return traits_type::eof();
        return traits_type::to_int_type(*gptr());
    }

private:
    static constexpr std::ptrdiff_t kHistory = 2;
    static constexpr std::streamsize kChunk = 1 << 16;

    void countTo(const char* to) {
        for (const char* p = counted_; p < to; ++p) {
            if (*p != '\n') continue;
            const std::int64_t at = base_ + (p - eback());
            // The kept history lets p[-1] find a CR that came at the end of the previous chunk.
            // The column is the CR's own: in "ab\r\n" it is 3.
            if (!sawCrLf() && p > eback() && p[-1] == '\r')
                firstCrLf_ = {name_, line_, at - 1 - lineStart_ + 1};
            ++line_;
            lineStart_ = at + 1;
        }
        counted_ = std::max(counted_, to);
    }

    std::streambuf* source_;
    std::string name_;
    std::int64_t base_ = 0;  // offset of eback()
    const char* counted_;    // lines are counted up to here
    std::int64_t line_ = 1;
    std::int64_t lineStart_ = 0;
    Location firstCrLf_{{}, 0, 0};
    char data_[kHistory + kChunk];
};

FieldScanner::FieldScanner(const SourceText& text)
    : own_(std::make_unique<std::istringstream>(text.bytes())),
      buffer_(std::make_unique<CountingBuffer>(own_->rdbuf(), text.name())),
      in_(buffer_.get()),
      reader_(in_) {}

FieldScanner::FieldScanner(std::istream& in, std::string name)
    : buffer_(std::make_unique<CountingBuffer>(in.rdbuf(), std::move(name))),
      in_(buffer_.get()),
      reader_(in_) {}

// Defined here because deleting a CountingBuffer needs its full type, which the header only
// declares.
FieldScanner::~FieldScanner() = default;

std::int64_t FieldScanner::position() const {
    return buffer_->offset();
}

Location FieldScanner::location() {
    return buffer_->location();
}

const std::string& FieldScanner::name() const {
    return buffer_->name();
}

bool FieldScanner::sawCrLf() const {
    return buffer_->sawCrLf();
}

Location FieldScanner::firstCrLf() const {
    return buffer_->firstCrLf();
}

bool FieldScanner::skipBlankSpace() {
    for (;;) {
        // Looks without consuming, so after a true result location() is that of the character
        // found.
        const int c = buffer_->sgetc();
        if (c == std::char_traits<char>::eof()) return false;
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n') return true;
        buffer_->sbumpc();
    }
}

Field FieldScanner::read(std::int64_t size, char delimiter, std::int64_t keep) {
    Field field;
    field.start = position();
    field.startAt = location();
    field.wasFailed = reader_.failed();
    // A size of 10 keeps 9 characters by default. The string gets one more than keep to read into
    // and is then cut to the length the reader reports.
    if (keep < 0) keep = size > 0 ? size - 1 : 0;
    field.text.resize(static_cast<std::size_t>(keep) + 1);
    reader_.read(field.text.data(), size, delimiter, keep);
    field.text.resize(static_cast<std::size_t>(reader_.lastLength()));
    field.end = position();
    field.endAt = location();
    // Only a failure caused by this read is sorted here. Nothing consumed and no byte to come
    // means the file had ended; any other failure counts as a field that was too long.
    if (!field.wasFailed && reader_.failed()) {
        if (size > 0 && field.end == field.start &&
            buffer_->sgetc() == std::char_traits<char>::eof())
            field.atEnd = true;
        else
            field.tooLong = true;
    }
    if (delimiter != '\n' || field.wasFailed || field.atEnd) return field;
    if (field.tooLong) {
        // Count the rest of the line; only a line end ends it.
        std::int64_t lineEnd = position();
        // Tells whether the last byte passed was a CR, which does not count before an LF. If the
        // read stops at offset 5 of "abcdefgh\r\n", lineEnd reaches 9 and the length is 8.
        bool crBefore = false;
        for (int c = buffer_->sgetc(); c != std::char_traits<char>::eof() && c != '\n';
             c = buffer_->snextc()) {
            crBefore = c == '\r';
            ++lineEnd;
        }
        if (buffer_->sgetc() == std::char_traits<char>::eof()) crBefore = false;
        field.lineLength = lineEnd - field.start - (crBefore ? 1 : 0);
        return field;
    }
    const bool delimited = field.end > field.start && buffer_->before(1) == '\n';
    // The start test keeps a byte from before the field out of it. For "abc\r\n" read from 0, end
    // is 5, and taking off the LF and the CR leaves 3.
    const bool hiddenCr = delimited && field.end - 2 >= field.start && buffer_->before(2) == '\r';
    field.lineLength = field.end - field.start - (delimited ? 1 : 0) - (hiddenCr ? 1 : 0);
    return field;
}

}  // namespace check

namespace check {

// Sees only line ends already counted, so it belongs after the reading is done.
void reportLineEnds(const FieldScanner& scan, Report& report) {
    if (scan.sawCrLf())
        report.note(scan.firstCrLf(),
                    "CR LF line ends: the game reads them the same as LF line ends");
}

}  // namespace check
