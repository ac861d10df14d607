/*
 * Cuts a command line into words, joins a range of them again, and compares words. Splitting
 * forgets the original spacing, so joined text has single blanks whatever the line held.
 */
#include "app/Words.h"

#include <algorithm>

namespace Words {

namespace {

// Without the cast, bytes above 127 could be negative and count as separators, cutting UTF-8 text
// apart.
bool separates(char c) { return static_cast<unsigned char>(c) <= ' '; }

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

std::vector<std::string> split(const std::string& line) {
    std::vector<std::string> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && separates(line[i])) i++;
        size_t start = i;
        while (i < line.size() && !separates(line[i])) i++;
        if (i > start) words.push_back(line.substr(start, i - start));
    }
    return words;
}

std::string join(const std::vector<std::string>& words, size_t first, size_t last) {
    std::string text;
    // The default last is npos, so the minimum stops at the list's end.
    for (size_t i = first; i < std::min(last, words.size()); i++) {
        if (!text.empty()) text += ' ';
        text += words[i];
    }
    return text;
}

bool sameIgnoringCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return lower(x) == lower(y); });
}

bool isOnly(const std::vector<std::string>& words, const char* word) { return words.size() == 1 && words[0] == word; }

}  // namespace Words
