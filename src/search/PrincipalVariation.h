#pragma once

#include <string>

// The variation a search expects, walked through the transposition table: each stored move is
// checked against the position it is stored for, so the line is always legal from the root.
namespace PrincipalVariation {

constexpr int MAX_LENGTH = 64;

// The line beginning with first (legal in the current position), continued by the stored move
// of each position reached while that move is legal and no position comes round again; at most
// room moves are written to line. The board is left as it was. Returns the length.
int walk(int first, int* line, int room);
// The stored reply in the current position when it is legal; 0 without one.
int storedMove();
// The moves in coordinate text, separated by blanks.
std::string text(const int* line, int length);
// Permille of the first thousand transposition entries written by the running search.
int hashfull(int age);

}  // namespace PrincipalVariation
