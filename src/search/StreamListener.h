#pragma once

#include <iosfwd>
#include <string>

#include "search/SearchListener.h"

// A search's reports as UCI "info" lines on a stream, each flushed at once (GUIs read a pipe).
// It also serves the window's hooks on Engine (pollHook, progressHook) when they are set.
class StreamListener : public SearchListener {
public:
    explicit StreamListener(std::ostream& out) : out(out) {}

    void info(const SearchInfo& info) override;
    void message(const std::string& text) override;
    void iterationDone(int depth, int score, int64_t nodes, int move, int64_t elapsedMs) override;
    void keepAlive() override;

    // The line of a report, without its line break.
    static std::string text(const SearchInfo& info);
    // " score cp N" or " score mate N" (moves, negative when the side to move is mated).
    static std::string scoreText(int score);

protected:
    std::ostream& out;
};
