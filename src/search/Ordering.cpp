// Move ordering: the stable sort of quiet moves, the tests that a stored move or a killer
// still fits the position, and the marking of moves already searched at a node.

#include <cstdlib>
#include <stdexcept>

#include "board/Board.h"
#include "board/Global.h"
#include "board/MoveFunctions.h"
#include "board/Types.h"
#include "search/Engine.h"
#include "search/MovePicker.h"

namespace {

constexpr int E1 = 4, E8 = 60;  // the kings' home squares

}  // namespace

void Engine::sortNonCaps(int* moves, int end, int start) {
    if (start < 0 || end > MOVE_LIST_SIZE) throw std::out_of_range("sortNonCaps outside the ordering numbers");
    sortByOrder(moves, moveOrder, end, start);
}

void Engine::sortByOrder(int* moves, int* order, int end, int start) {
    // Insertion sort: only strictly greater numbers move up, so equal numbers keep their order.
    for (int i = start + 1; i < end; i++) {
        int move = moves[i], key = order[i], j = i;
        for (; j > start && order[j - 1] > key; j--) {
            moves[j] = moves[j - 1];
            order[j] = order[j - 1];
        }
        moves[j] = move;
        order[j] = key;
    }
}

bool Engine::fitsPosition(int side, int move) {
    int from = MoveFunctions::getFrom(move), to = MoveFunctions::getTo(move);
    int piece = MoveFunctions::getPiece(move), type = MoveFunctions::moveType(move);
    bool white = side == WHITE;
    if (from == to || piece >= PIECES || colourOf(piece) != colourOfSide(side)) return false;
    if (Board::piece_in_square[from] != piece) return false;
    int target = Board::piece_in_square[to];
    if (MoveFunctions::getCapture(move) != target) return false;
    if (target != NO_PIECE && (colourOf(target) == colourOf(piece) || kindOf(target) == KING)) return false;
    bool promotion = isPromotion(type);

    // Pawns: pushes, double steps, captures, en passant and promotions.
    if (kindOf(piece) == PAWN) {
        if (isCastle(type)) return false;
        if (promotion != (white ? rankOf(to) == 7 : rankOf(to) == 0)) return false;
        Bitboard attacks = white ? Chess::WhitePawnAttackBoard[from] : Chess::BlackPawnAttackBoard[from];
        if (type == EN_PASSANT) return to == (white ? Board::passantB : Board::passantW) && ((attacks >> to) & 1);
        if (target != NO_PIECE) return (attacks >> to) & 1;
        int step = white ? 8 : -8;
        if (to == from + step) return true;
        bool home = white ? rankOf(from) == 1 : rankOf(from) == 6;
        return home && to == from + 2 * step && Board::piece_in_square[from + step] == NO_PIECE;
    }
    if (promotion || type == EN_PASSANT) return false;

    // Castling: the king at home, the right kept, the path free and not attacked, not in check.
    if (isCastle(type)) {
        int home = white ? E1 : E8;
        int state = white ? Board::wCastle : Board::bCastle;
        bool kingSide = type == CASTLE_KING_SIDE;
        if (kindOf(piece) != KING || from != home || to != (kingSide ? home + 2 : home - 2) || state <= CASTLED) return false;
        if (state == (kingSide ? QUEEN_SIDE_ONLY : KING_SIDE_ONLY) || inCheck(side)) return false;
        Bitboard open = white ? Board::getWKingCastle(from) : Board::getBKingCastle(from);
        return (open >> to) & 1;
    }
    return (Board::getAttackBoard(from) >> to) & 1;
}

bool Engine::verifyKiller(int side, int move) {
    int from = MoveFunctions::getFrom(move), to = MoveFunctions::getTo(move);
    int piece = MoveFunctions::getPiece(move);
    // The killer must still be a quiet move of side's piece, and never castling.
    if (move == 0 || from == to) return false;
    if (kindOf(piece) == KING && std::abs(to - from) == 2) return false;
    if (Board::piece_in_square[from] != piece || Board::piece_in_square[to] != NO_PIECE) return false;
    if (colourOf(piece) != colourOfSide(side)) return false;

    // Its target set on the current board.
    Bitboard targets;
    if (piece == W_PAWN) {
        targets = Chess::WhitePawnMoveBoard[from] & ~Board::bitboard;
        if (rankOf(from) == 1 && (Board::bitboard & squareBit(from + 8))) targets &= ~squareBit(from + 16);
        Bitboard prey = Board::blackpieces | (Board::passantB != -1 ? squareBit(Board::passantB) : 0);
        targets |= Chess::WhitePawnAttackBoard[from] & prey;
    } else if (piece == B_PAWN) {
        targets = Chess::BlackPawnMoveBoard[from] & ~Board::bitboard;
        if (rankOf(from) == 6 && (Board::bitboard & squareBit(from - 8))) targets &= ~squareBit(from - 16);
        Bitboard prey = Board::whitepieces | (Board::passantW != -1 ? squareBit(Board::passantW) : 0);
        targets |= Chess::BlackPawnAttackBoard[from] & prey;
    } else {
        targets = Board::getAttackBoard(from);
    }
    return (targets >> to) & 1;
}

int Engine::markPreviousMoves(int* moves, int end, int start, int* tried, int count, int* order) {
    constexpr int TRIED_SIZE = MovePicker::TRIED_SIZE;
    if (count < 0 || count > TRIED_SIZE) throw std::out_of_range("tried-moves list holds at most 8 moves");
    for (int i = start; i < end && count > 0; i++) {
        for (int j = 0; j < count; j++) {
            if (!MoveFunctions::sameMove(tried[j], moves[i])) continue;
            moves[i] = TRIED;
            if (order != nullptr) order[i] = NEVER_PICKED;
            for (int k = j; k < TRIED_SIZE - 1; k++) tried[k] = tried[k + 1];
            count--;
            break;
        }
    }
    return count;
}
