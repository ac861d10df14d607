#pragma once

#include <string>
#include <vector>

// Command lines as the protocol reads them: words separated by any run of blanks or tabs.
namespace Words {

// The words of a line; blanks, tabs and other control characters separate them.
std::vector<std::string> split(const std::string& line);
// The words from index first up to (not including) last, joined by single blanks.
std::string join(const std::vector<std::string>& words, size_t first, size_t last = std::string::npos);
// Equal without regard to the case of ASCII letters.
bool sameIgnoringCase(const std::string& a, const std::string& b);
// The line is exactly this one word, whatever blanks surround it.
bool isOnly(const std::vector<std::string>& words, const char* word);

}  // namespace Words
