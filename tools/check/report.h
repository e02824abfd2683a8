// Diagnostics in the compiler convention, FILE:LINE:COL: error|warning|note: text, one a line.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace check {

// format() uses the value as an index into its table of names, so the order here and there must
// match.
enum class Severity { Error, Warning, Note };

struct Location {
    std::string file;
    std::int64_t line = 1;
    std::int64_t column = 1;
};

struct Diagnostic {
    Location where;
    Severity severity;
    std::string text;
};

// Keeps the diagnostics in the order they were added, and print() writes them in that order
// without sorting or merging.
class Report {
public:
    void add(Location where, Severity severity, std::string text);
    void error(Location where, std::string text) {
        add(std::move(where), Severity::Error, std::move(text));
    }
    void warning(Location where, std::string text) {
        add(std::move(where), Severity::Warning, std::move(text));
    }
    void note(Location where, std::string text) {
        add(std::move(where), Severity::Note, std::move(text));
    }

    const std::vector<Diagnostic>& diagnostics() const { return diagnostics_; }
    // Walks the whole list on each call; exitCode() relies on it.
    int count(Severity severity) const;
    // 1 when there is an error, as the program's exit code.
    int exitCode() const { return count(Severity::Error) > 0 ? 1 : 0; }
    void print(std::ostream& out) const;

private:
    std::vector<Diagnostic> diagnostics_;
};

// Gives the line without its line end, which print() adds.
std::string format(const Diagnostic& diagnostic);

}  // namespace check
