#pragma once

#include <iosfwd>
#include <string>

#include "search/SearchListener.h"

// A search's reports as UCI "info" lines on a stream, each flushed at once (GUIs read a pipe).
// It also serves the window's hooks on Engine (pollHook, progressHook) when they are set.
class StreamListener : public SearchListener {
public:
    // complete: every line carries seldepth, nps, hashfull, time and the whole variation, which
    // GUIs need to show it. Otherwise only with UCI_AnalyseMode or several lines; the plain line
    // has the depth, score, nodes and the best move.
    explicit StreamListener(std::ostream& out, bool complete = false) : out(out), complete(complete) {}

    void info(const SearchInfo& info) override;
    void message(const std::string& text) override;
    void iterationDone(int depth, int score, int64_t nodes, int move, int64_t elapsedMs) override;
    void keepAlive() override;

    // The line of a report, without its line break.
    static std::string text(const SearchInfo& info, bool complete);
    // " score cp N" or " score mate N" (moves, negative when the side to move is mated).
    static std::string scoreText(int score);

protected:
    std::ostream& out;
    bool complete;
};
