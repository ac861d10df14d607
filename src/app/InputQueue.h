#pragma once

#include <deque>
#include <iosfwd>
#include <string>

#include "search/Engine.h"

class LineReader;

// The command loop's input. Between commands it hands out lines in the order they came; while
// a search or a count runs, the search polls it: "stop", "ponderhit" and "quit" reach the
// search, "isready" is answered at once unless lines wait before it, and every other line waits its turn.
class InputQueue {
public:
    InputQueue(LineReader& reader, std::ostream& out);

    // The next line to run, held-back lines first; false once the input has ended.
    bool next(std::string& line);
    // A running search asks for news; with wait it blocks until one of stop, ponderhit, quit or
    // the end of the input arrives.
    Engine::SearchInput poll(bool wait);
    // "quit" came during a search: the loop ends once that search has answered.
    bool quitRequested() const { return quit; }

    // The queue the running search polls; set while the command loop runs.
    static InputQueue* current;
    static Engine::SearchInput pollCurrent(bool wait);

private:
    // One line read during a search, and what it means for the search.
    Engine::SearchInput take(const std::string& line);

    LineReader& reader;
    std::ostream& out;
    std::deque<std::string> held;
    bool quit = false;
};
