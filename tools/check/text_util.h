// Small text helpers for the reports.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace check {

// Text as the reports quote it: printable characters as they are, others as \xNN.
std::string inQuotes(std::string_view text);
// Whether a number field finds any digit: blanks, then a sign, then a digit.
bool hasDigits(std::string_view text);
std::string plural(std::int64_t n, const char* one, const char* many);

}  // namespace check
