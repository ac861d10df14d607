#include "app/LineReader.h"

#include <cerrno>
#include <poll.h>
#include <unistd.h>

LineReader::LineReader(int fd) : fd(fd) {}

bool LineReader::readLine(std::string& line) {
    while (!takeLine(line)) {
        if (ended) return false;
        readChunk();
    }
    return true;
}

bool LineReader::ready() {
    // Take in whatever has arrived without waiting, until a line is complete.
    while (!hasLine() && !ended && inputWaiting()) readChunk();
    return hasLine() || ended;
}

bool LineReader::takeLine(std::string& line) {
    skipPendingLineFeed();
    size_t end = buffer.find_first_of("\r\n", start);
    if (end == std::string::npos) {
        // The last line of the input may lack its terminator.
        if (!ended || start == buffer.size()) return false;
        end = buffer.size();
    }
    line.assign(buffer, start, end - start);
    start = end < buffer.size() ? end + 1 : end;
    if (end < buffer.size() && buffer[end] == '\r') afterCarriageReturn = true;
    skipPendingLineFeed();
    // Drop consumed text once it is all used up.
    if (start == buffer.size()) {
        buffer.clear();
        start = 0;
    }
    return true;
}

bool LineReader::hasLine() {
    skipPendingLineFeed();
    return buffer.find_first_of("\r\n", start) != std::string::npos || (ended && start < buffer.size());
}

void LineReader::skipPendingLineFeed() {
    if (!afterCarriageReturn || start == buffer.size()) return;
    if (buffer[start] == '\n') start++;
    afterCarriageReturn = false;
}

void LineReader::readChunk() {
    char chunk[CHUNK];
    ssize_t n;
    do {
        n = ::read(fd, chunk, sizeof chunk);
    } while (n < 0 && errno == EINTR);
    if (n <= 0) ended = true;  // end of input, or an input that can no longer be read
    else buffer.append(chunk, static_cast<size_t>(n));
}

bool LineReader::inputWaiting() const {
    pollfd p{fd, POLLIN, 0};
    int r;
    do {
        r = ::poll(&p, 1, 0);
    } while (r < 0 && errno == EINTR);
    return r > 0 && (p.revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) != 0;
}
