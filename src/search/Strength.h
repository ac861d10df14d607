#pragma once

#include <cstdint>

// The weaker mode: how much a level may search, and which of its best root lines it plays.
// A weaker level searches fewer nodes and, like a person, sometimes settles for a move a little
// worse than the best it found; which one varies from game to game.
namespace Strength {

constexpr int MAX_LINES = 4;

// The nodes a search at level elo may spend.
int64_t nodes(int elo);
// The root lines a search at level elo ranks to choose from.
int lines(int elo);
// The index of the line to play among count lines with their scores, best first.
int choose(const int* scores, int count, int elo);

}  // namespace Strength
