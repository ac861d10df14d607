#pragma once

#include <string>

// How the game on the board stands by the rules: over by checkmate,
// stalemate, the fifty-move rule, threefold repetition or insufficient
// material, or still going.
struct GameEnd {
    std::string result;   // "1-0", "0-1", "1/2-1/2", or "*" while the game goes on
    std::string reason;   // one sentence saying why it is over; empty while it goes on

    bool over() const { return result != "*"; }
    // The line that announces it: "Game over: " + reason + " (" + result + ")".
    std::string announcement() const;

    // The state of the game on the board now.
    static GameEnd now();
    // How many times the current position has stood on the board in this game, now included.
    static int occurrences();
    // Neither side has the pieces left to mate, however the other plays.
    static bool insufficientMaterial();
};
