#pragma once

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
