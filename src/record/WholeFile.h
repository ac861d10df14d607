#pragma once

#include <stdexcept>
#include <string>

// A game file that cannot be written.
class GameFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Writes the text to the file whole or not at all: it goes to a temporary file
// beside the target, which is renamed over the target only once it is all on
// disk, so a failure leaves any old file untouched. A failure throws
// GameFileError carrying the system's reason.
void writeWholeFile(const std::string& file, const std::string& text);
