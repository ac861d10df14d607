#include "gui/DragTargets.h"

#include "board/Board.h"
#include "board/Chess.h"

namespace {

// Castling targets are kept as the move generator keeps them: only while the side may still castle,
// and only on the side its rights allow.
Bitboard castleTargets(Bitboard offered, int rights, int base) {
    if (rights <= 1) return 0;
    if (rights == 2) return offered & (1ULL << (base + 6));
    if (rights == 3) return offered & (1ULL << (base + 2));
    return offered;
}

}  // namespace

Bitboard dragTargets(int square) {
    int piece = Board::piece_in_square[square];
    if (piece < 0) return 0;
    bool white = piece < 6;
    Bitboard own = white ? Board::whitepieces : Board::blackpieces;
    switch (piece % 6) {
    case 0: return Board::getRookMoves(square, 0) & ~own;
    case 1: return Chess::KnightMoveBoard[square] & ~own;
    case 2: return Board::getBishopMoves(square, 0) & ~own;
    case 3: return (Board::getMagicRookMoves(square) | Board::getMagicBishopMoves(square)) & ~own;
    case 4: {
        Bitboard steps = Chess::KingMoveBoard[square] & ~own;
        if (white) return steps | castleTargets(Board::getWKingCastle(square), Board::wCastle, 0);
        return steps | castleTargets(Board::getBKingCastle(square), Board::bCastle, 56);
    }
    default:
        return white ? Board::getWPawnMoves(square, Board::passantB) : Board::getBPawnMoves(square, Board::passantW);
    }
}
