#include "report.h"

#include <algorithm>

#include "text_util.h"

namespace check {

void Report::add(Location where, Severity severity, std::string text) {
    diagnostics_.push_back({std::move(where), severity, std::move(text)});
}

int Report::count(Severity severity) const {
    return static_cast<int>(
        std::count_if(diagnostics_.begin(), diagnostics_.end(),
                      [&](const Diagnostic& d) { return d.severity == severity; }));
}

void Report::print(std::ostream& out) const {
    for (const Diagnostic& d : diagnostics_) out << format(d) << '\n';
}

std::string format(const Diagnostic& d) {
    static constexpr const char* kNames[] = {"error", "warning", "note"};
    // The text quotes file content escaped already; escaping it again changes nothing but makes
    // sure. The name may come from a file too.
    return shownName(d.where.file) + ':' + std::to_string(d.where.line) + ':' +
           std::to_string(d.where.column) + ": " + kNames[static_cast<int>(d.severity)] + ": " +
           escaped(d.text, false);
}

}  // namespace check
