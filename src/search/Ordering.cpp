// Move ordering: the stable sort of quiet moves, killer checks and the marking of moves
// already searched at a node.

#include <cstdlib>
#include <stdexcept>

#include "board/Board.h"
#include "board/MoveFunctions.h"
#include "search/Engine.h"

void Engine::sortNonCaps(int* moves, int end, int start) {
    if (start < 0 || end > MOVE_LIST_SIZE) throw std::out_of_range("sortNonCaps outside the ordering numbers");
    // Insertion sort: only strictly greater numbers move up, so equal numbers keep their order.
    for (int i = start + 1; i < end; i++) {
        int move = moves[i], order = moveOrder[i], j = i;
        for (; j > start && moveOrder[j - 1] > order; j--) {
            moves[j] = moves[j - 1];
            moveOrder[j] = moveOrder[j - 1];
        }
        moves[j] = move;
        moveOrder[j] = order;
    }
}

bool Engine::verifyKiller(int side, int move) {
    int from = MoveFunctions::getFrom(move), to = MoveFunctions::getTo(move);
    int piece = MoveFunctions::getPiece(move);
    // The killer must still be a quiet move of side's piece, and never castling.
    if (move == 0 || from == to) return false;
    if (piece % 6 == 4 && std::abs(to - from) == 2) return false;
    if (Board::piece_in_square[from] != piece || Board::piece_in_square[to] != -1) return false;
    if (piece / 6 != (side == 1 ? 1 : 0)) return false;

    // Its target set on the current board.
    Bitboard targets;
    if (piece == 5) {
        targets = Chess::WhitePawnMoveBoard[from] & ~Board::bitboard;
        if (from < 16 && (Board::bitboard & (1ULL << (from + 8)))) targets &= ~(1ULL << (from + 16));
        Bitboard prey = Board::blackpieces | (Board::passantB != -1 ? 1ULL << Board::passantB : 0);
        targets |= Chess::WhitePawnAttackBoard[from] & prey;
    } else if (piece == 11) {
        targets = Chess::BlackPawnMoveBoard[from] & ~Board::bitboard;
        if (from > 47 && (Board::bitboard & (1ULL << (from - 8)))) targets &= ~(1ULL << (from - 16));
        Bitboard prey = Board::whitepieces | (Board::passantW != -1 ? 1ULL << Board::passantW : 0);
        targets |= Chess::BlackPawnAttackBoard[from] & prey;
    } else {
        targets = Board::getAttackBoard(from);
    }
    return (targets >> to) & 1;
}

int Engine::markPreviousMoves(int* moves, int end, int start, int* tried, int count) {
    constexpr int TRIED_SIZE = 8;
    if (count < 0 || count > TRIED_SIZE) throw std::out_of_range("tried-moves list holds at most 8 moves");
    for (int i = start; i < end && count > 0; i++) {
        for (int j = 0; j < count; j++) {
            if ((tried[j] & MoveFunctions::MOVE_MASK) != (moves[i] & MoveFunctions::MOVE_MASK)) continue;
            moves[i] = TRIED;
            for (int k = j; k < TRIED_SIZE - 1; k++) tried[k] = tried[k + 1];
            count--;
            break;
        }
    }
    return count;
}

