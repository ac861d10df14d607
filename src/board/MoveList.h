#pragma once

namespace MoveGenerator {

// Room in every move list a generator writes (full lists and capture lists alike).
// No position needs more: a side with n pieces has at most 27n moves, and at most
// 16 of its pieces can reach any one of the 64 - n squares it does not occupy
// (8 knight squares and the first piece on each of 8 rays), plus 3 extra moves for
// each of at most 22 promoting pawn moves. min(27n, 16(64 - n) + 66) <= 675.
// The rest leaves the search room for its killers at the top of a list.
constexpr int MOVE_LIST_SIZE = 768;

}  // namespace MoveGenerator
