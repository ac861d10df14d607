#pragma once

#include <cstdint>
#include <string>

// One line of the computer's progress for the status area: the depth, the
// score in pawns from White's side ("+M3" when White mates in three, "-M2"
// when Black mates in two), the best move and the nodes per second. The score
// comes as the search gives it, from the side to move's view (mover -1 White,
// 1 Black).
std::string progressLine(int depth, int score, int mover, const std::string& move, int64_t nodes, int64_t elapsedMs);
