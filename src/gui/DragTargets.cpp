/*
 * Finds the drop squares of a picked-up piece from the board's occupancy and move tables, chosen
 * by the kind of piece. For pieces other than pawns, squares held by their own side are masked
 * out. The king also gets its castling squares, filtered by the rights the board still records. An
 * empty square gives an empty set.
 */
#include "gui/DragTargets.h"

#include "board/Board.h"
#include "board/Chess.h"
#include "board/Global.h"
#include "board/Types.h"

namespace {

// Castling targets are kept as the move generator keeps them: only while the side may still castle,
// and only on the side its rights allow.
Bitboard castleTargets(Bitboard offered, int rights, int base) {
    if (rights == NO_CASTLING || rights == CASTLED) return 0;
    // The base is the a-file square of the home rank, 0 for White and 56 for Black, so base + 6 is
    // g1 or g8 and base + 2 is c1 or c8.
    if (rights == KING_SIDE_ONLY) return offered & squareBit(base + 6);
    if (rights == QUEEN_SIDE_ONLY) return offered & squareBit(base + 2);
    return offered;
}

}  // namespace

Bitboard dragTargets(int square) {
    int piece = Board::piece_in_square[square];
    if (piece == NO_PIECE) return 0;
    bool white = colourOf(piece) == COLOUR_WHITE;
    Bitboard own = white ? Board::whitepieces : Board::blackpieces;
    switch (kindOf(piece)) {
    case ROOK: return Board::getRookMoves(square, 0) & ~own;
    case KNIGHT: return Chess::KnightMoveBoard[square] & ~own;
    case BISHOP: return Board::getBishopMoves(square, 0) & ~own;
    case QUEEN: return (Board::getMagicRookMoves(square) | Board::getMagicBishopMoves(square)) & ~own;
    case KING: {
        Bitboard steps = Chess::KingMoveBoard[square] & ~own;
        if (white) return steps | castleTargets(Board::getWKingCastle(square), Board::wCastle, 0);
        return steps | castleTargets(Board::getBKingCastle(square), Board::bCastle, 56);
    }
    case PAWN:
    default:
        return white ? Board::getWPawnMoves(square, Board::passantB) : Board::getBPawnMoves(square, Board::passantW);
    }
}
