#include "source_text.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace check {

SourceText::SourceText(std::string name, std::string bytes)
    : name_(std::move(name)), bytes_(std::move(bytes)) {
    lineStarts_.push_back(0);
    for (std::int64_t i = 0; i < size(); ++i)
        if (bytes_[i] == '\n') lineStarts_.push_back(i + 1);
}

std::optional<SourceText> SourceText::load(const std::filesystem::path& path, std::string name) {
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) return std::nullopt;
    std::ifstream file(path, std::ios::binary);
    if (!file.is_open()) return std::nullopt;
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    return SourceText(std::move(name), std::move(bytes));
}

Location SourceText::at(std::int64_t offset) const {
    const auto next = std::upper_bound(lineStarts_.begin(), lineStarts_.end(), offset);
    const std::int64_t line = next - lineStarts_.begin();
    return {name_, line, offset - lineStarts_[line - 1] + 1};
}

std::int64_t SourceText::restOfLine(std::int64_t offset) const {
    std::int64_t end = offset;
    while (end < size() && bytes_[end] != '\n') ++end;
    if (end < size() && end > offset && bytes_[end - 1] == '\r') --end;
    return end - offset;
}

std::int64_t SourceText::firstCrLf() const {
    const std::size_t found = bytes_.find("\r\n");
    return found == std::string::npos ? -1 : static_cast<std::int64_t>(found);
}

std::int64_t SourceText::lineCount() const {
    const auto lines = static_cast<std::int64_t>(lineStarts_.size());
    return !bytes_.empty() && bytes_.back() == '\n' ? lines - 1 : lines;
}

FieldScanner::FieldScanner(const SourceText& text) : text_(text), in_(text.bytes()), reader_(in_) {}

std::int64_t FieldScanner::position() {
    const auto at = in_.rdbuf()->pubseekoff(0, std::ios::cur, std::ios::in);
    return at < 0 ? text_.size() : static_cast<std::int64_t>(at);
}

Field FieldScanner::read(std::int64_t size, char delimiter, std::int64_t keep) {
    Field field;
    field.start = position();
    field.wasFailed = reader_.failed();
    if (keep < 0) keep = size > 0 ? size - 1 : 0;
    std::string buffer(static_cast<std::size_t>(keep) + 1, '\0');
    reader_.read(buffer.data(), size, delimiter, keep);
    field.text.assign(buffer.data(), static_cast<std::size_t>(reader_.lastLength()));
    field.end = position();
    if (!field.wasFailed && reader_.failed()) {
        if (size > 0 && field.start >= text_.size())
            field.atEnd = true;
        else
            field.tooLong = true;
    }
    return field;
}

}  // namespace check
