#pragma once

#include "board/Global.h"

// The squares a piece picked up on the board may be dropped on: its moves by
// movement alone, on the current position. Whether a move leaves the mover's
// king in check is the drop's question, not this one's.
Bitboard dragTargets(int square);
