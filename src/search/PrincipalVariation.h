#pragma once

#include <string>

// The variation a search expects: the line it collected, continued through the transposition
// table. Each move is checked against the position it is played in, so the line is always legal
// from the root.
namespace PrincipalVariation {

constexpr int MAX_LENGTH = 64;

// The moves of start[0..length-1] while they are legal (the first one is), continued by the
// stored move of each position reached while that move is legal and no position comes round
// again; at most room moves are written to line. The board is left as it was. Returns the length.
int walk(const int* start, int length, int* line, int room);
// The stored reply in the current position when it is legal; 0 without one.
int storedMove();
// The moves in coordinate text, separated by blanks.
std::string text(const int* line, int length);
// Permille of the first thousand transposition entries written by the running search.
int hashfull(int age);

}  // namespace PrincipalVariation
