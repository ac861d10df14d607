#pragma once

#include "search/StreamListener.h"

// The command loop's listener: the search's lines on the loop's output, its "bestmove" line, and
// the loop's input, which a running search polls.
class UciListener : public StreamListener {
public:
    // Every line complete: GUIs drop a line without its time.
    UciListener(std::ostream& out, SearchInput (*source)(bool wait)) : StreamListener(out, true), source(source) {}

    void bestMove(int move, int ponder) override;
    SearchInput input(bool wait) override;

private:
    SearchInput (*source)(bool wait);
};
