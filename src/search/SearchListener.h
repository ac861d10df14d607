#pragma once

#include <cstdint>
#include <string>

// What the owner of the input tells a running search or count.
enum class SearchInput { None, Stop, PonderHit, Ended };

// One report of a running search: an iteration, or one root line of an iteration with several.
struct SearchInfo {
    bool bare = false;        // depth and score only: there is no move to report
    int depth = 0;
    int selDepth = 0;
    int multiPv = 0;          // the line's rank from 1; 0: a search of one line
    int score = 0;            // the side to move's view
    int64_t nodes = 0;
    int64_t time = 0;         // ms since the search began
    int hashfull = 0;         // permille of the table written by this search
    const int* pv = nullptr;  // the variation from the root
    int pvLength = 0;
};

// Where a search's output goes and where its input comes from: the search itself never prints.
// The command loop, the window and the tests each provide one.
class SearchListener {
public:
    virtual ~SearchListener() = default;
    virtual void info(const SearchInfo& info) = 0;
    // A remark for whoever follows the search ("info string" text for a GUI).
    virtual void message(const std::string& text) = 0;
    // The move chosen (0 for none) and the reply expected after it (0 for none).
    virtual void bestMove(int move, int ponder) { (void)move, (void)ponder; }
    // After each iteration: its depth, score, nodes, best move and ms since the search began.
    virtual void iterationDone(int depth, int score, int64_t nodes, int move, int64_t elapsedMs) {
        (void)depth, (void)score, (void)nodes, (void)move, (void)elapsedMs;
    }
    // Called at every poll of the searching thread, stopped or not: a window keeps painting here.
    virtual void keepAlive() {}
    // News from the owner of the input; with wait, blocks until there is some. Without an owner
    // the input has ended: nothing could stop an infinite search.
    virtual SearchInput input(bool wait) {
        (void)wait;
        return SearchInput::Ended;
    }
};
