#pragma once

#include <string>

// The move in standard algebraic notation on the current position, as game
// databases write it: piece letter, the file, rank or square of the mover when
// another piece of its kind could go there too, "x" for captures, "=" and the
// piece for promotions, "O-O" and "O-O-O", and "+" or "#" when it gives check or
// mate. The move must be legal for the side to move.
std::string standardMove(int move);
