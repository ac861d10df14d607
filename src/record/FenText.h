#pragma once

#include <string>

// The current position as a FEN string, with the given full-move number.
std::string fenText(int fullMove);
