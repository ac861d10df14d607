/*
 * Reads the position from Board's shared state and joins the six FEN fields with single spaces.
 * The full-move number comes from the caller; everything else is taken from Board at the moment of
 * the call, so the text describes whatever position is set up then.
 */
#include "record/FenText.h"

#include "board/Board.h"
#include "record/HistoryWriter.h"

namespace {

// Indexed by piece code: 0 to 5 are the white pieces, 6 to 11 the black ones in the same order.
const char* const PIECE_CHARS = "RNBQKPrnbqkp";

std::string placement() {
    std::string text;
    for (int rank = 7; rank >= 0; rank--) {
        int empty = 0;
        for (int file = 0; file < 8; file++) {
            int p = Board::piece_in_square[rank * 8 + file];
            if (p < 0) {
                empty++;
                continue;
            }
            // A run of empty squares is written before the piece that ends it, or after the last
            // file: a lone white king on e1 gives 4K3.
            if (empty > 0) text += static_cast<char>('0' + empty);
            empty = 0;
            text += PIECE_CHARS[p];
        }
        if (empty > 0) text += static_cast<char>('0' + empty);
        if (rank > 0) text += '/';
    }
    return text;
}

// Castling states: 2 king side only, 3 queen side only, 7 both; anything else none.
std::string rights(int state, bool white) {
    std::string text;
    if (state == KING_SIDE_ONLY || state == BOTH_SIDES) text += white ? 'K' : 'k';
    if (state == QUEEN_SIDE_ONLY || state == BOTH_SIDES) text += white ? 'Q' : 'q';
    return text;
}

}  // namespace

std::string fenText(int fullMove) {
    bool whiteToMove = Board::getTurn() == WHITE;
    std::string castling = rights(Board::wCastle, true) + rights(Board::bCastle, false);
    // The square a pawn of the side to move could capture on en passant.
    int passant = whiteToMove ? Board::passantB : Board::passantW;
    return placement() + (whiteToMove ? " w " : " b ") + (castling.empty() ? "-" : castling) + " " +
           (passant < 0 ? "-" : HistoryWriter::boardString[passant]) + " " + std::to_string(Board::getDraw()) + " " +
           std::to_string(fullMove);
}
