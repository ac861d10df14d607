#pragma once

#include <functional>
#include <iostream>

#include "search/StreamListener.h"

// The window's listener of its searches: the info lines go to standard output as the console's
// do, the window keeps painting and takes "Move Now" at every poll, and each iteration is told to
// the window (the progress lines of "Show Thinking", or whoever asked for the search).
class WindowListener : public StreamListener {
public:
    using Progress = std::function<void(int depth, int score, int64_t nodes, int move, int64_t elapsedMs)>;

    explicit WindowListener(Progress progress) : StreamListener(std::cout), progress(std::move(progress)) {}

    void iterationDone(int depth, int score, int64_t nodes, int move, int64_t elapsedMs) override;
    void keepAlive() override;

private:
    Progress progress;
};
