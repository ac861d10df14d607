#pragma once

#include <cstddef>
#include <string>

// Buffered text lines from a file descriptor (standard input by default).
// A line ends at a line feed, a carriage return, or both. The command loop
// blocks in readLine; a running search polls ready() so it never blocks.
class LineReader {
public:
    explicit LineReader(int fd = 0);

    // The next line without its terminator; false once the input has ended.
    bool readLine(std::string& line);
    // True when readLine would return at once: a whole line is buffered or the input has ended.
    bool ready();

private:
    static constexpr size_t CHUNK = 4096;

    bool takeLine(std::string& line);
    bool hasLine();
    void skipPendingLineFeed();
    void readChunk();
    bool inputWaiting() const;

    int fd;
    std::string buffer;
    size_t start = 0;
    bool ended = false;
    bool afterCarriageReturn = false;  // a line feed right after it belongs to the same line end
};
