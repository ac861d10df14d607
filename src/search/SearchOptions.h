#pragma once

// Settings a GUI may change between searches: set by the command loop, read by the search.
// At their defaults the search behaves and reports as it always has.
struct SearchOptions {
    static constexpr int MOVE_OVERHEAD_DEFAULT = 50;  // ms kept in hand on the clock for the GUI's lag
    static constexpr int MULTI_PV_MAX = 64;

    static inline int multiPv = 1;             // root lines searched and reported per iteration
    // The GUI analyses. Accepted and kept, as GUIs send it; every line is complete anyway.
    static inline bool analyseMode = false;
    static inline int moveOverhead = MOVE_OVERHEAD_DEFAULT;
    static inline bool ponder = false;         // "bestmove" names the expected reply

    // The weaker mode for people: UCI_LimitStrength and UCI_Elo.
    static constexpr int ELO_MIN = 1000, ELO_MAX = 2400, ELO_DEFAULT = 1500;
    static inline bool limitStrength = false;
    static inline int elo = ELO_DEFAULT;
};
