#pragma once

#include <cstdint>
#include <vector>

#include "search/Score.h"

// What one search may spend and what it looks for, given by its caller (a "go" line, a menu, a
// test); the search reads nothing else to know when to stop.
struct SearchLimits {
    int depth = Score::UNLIMITED_DEPTH;  // plies
    int time = Score::UNLIMITED_TIME;    // ms to the deadline; with infinite or ponder it only paces the polls
    int soft = 0;                        // ms after which no new iteration starts (selective clock); 0: none
    int64_t nodes = 0;                   // stop once this many nodes are searched; 0: no limit
    bool infinite = false;               // only "stop" ends the search
    bool ponder = false;                 // no deadline until "ponderhit"; then time counts from the start
    int mate = 0;                        // moves: the search may end once it proves a mate this short; 0: none
    int movesToGo = 0;                   // moves to the next time control; 0: not given
    std::vector<int> searchMoves;        // the root moves to search; empty: all of them
};
