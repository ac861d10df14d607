#pragma once

#include <algorithm>
#include <climits>
#include <stdexcept>
#include <string>

// Strict decimal integer: optional sign, digits only, within int range.
// Anything else is reported, never guessed at.
inline int parseDecimalInt(const std::string& text) {
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    if (i == text.size()) throw std::invalid_argument("not a number: \"" + text + "\"");
    long long v = 0;
    for (; i < text.size(); i++) {
        char c = text[i];
        if (c < '0' || c > '9') throw std::invalid_argument("not a number: \"" + text + "\"");
        v = v * 10 + (c - '0');
        if (v > static_cast<long long>(INT_MAX) + 1) throw std::invalid_argument("number out of range: \"" + text + "\"");
    }
    if (negative) v = -v;
    if (v > INT_MAX || v < INT_MIN) throw std::invalid_argument("number out of range: \"" + text + "\"");
    return static_cast<int>(v);
}

// Decimal integer as a protocol value: optional sign and digits only; a value beyond int range
// is taken as the nearest value int holds.
inline int parseDecimalIntSaturated(const std::string& text) {
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    if (i == text.size()) throw std::invalid_argument("not a number: \"" + text + "\"");
    long long v = 0;
    constexpr long long LIMIT = static_cast<long long>(INT_MAX) + 1;
    for (; i < text.size(); i++) {
        char c = text[i];
        if (c < '0' || c > '9') throw std::invalid_argument("not a number: \"" + text + "\"");
        v = std::min(v * 10 + (c - '0'), LIMIT);
    }
    if (negative) return static_cast<int>(-v);
    return static_cast<int>(std::min(v, static_cast<long long>(INT_MAX)));
}
