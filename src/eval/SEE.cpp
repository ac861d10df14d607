#include "eval/SEE.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>

#include "board/Board.h"
#include "board/Global.h"
#include "board/Legality.h"
#include "board/Types.h"

namespace {

// One side's exchange entries (value * 64 + square); entries past the room are dropped.
struct ExchangeList {
    int entry[SEE::LIST_SIZE];
    int count = 0;

    void push(int e) {
        if (count < SEE::LIST_SIZE) entry[count++] = e;
    }
    int value(int i) const { return entry[i] >> 6; }
    int square(int i) const { return entry[i] & 63; }
    // Ascending insertion sort of entries first..count-1.
    void sortFrom(int first) {
        for (int i = first + 1; i < count; i++) {
            int e = entry[i], j = i;
            for (; j > first && entry[j - 1] > e; j--) entry[j] = entry[j - 1];
            entry[j] = e;
        }
    }
    // Appends the pieces of a set, lowest square first.
    void pushAll(Bitboard set) {
        for (; set; set &= set - 1) {
            int sq = std::countr_zero(set);
            push(Global::SEEvalues[Board::piece_in_square[sq]] * 64 + sq);
        }
    }
};

[[noreturn, gnu::cold, gnu::noinline]] void noPieceOn(int square) {
    throw std::invalid_argument("exchange on square " + std::to_string(square) + " without a piece");
}

// Kept small so that it folds into the exchange: the error path lives apart.
inline int exchangeValue(int square) {
    int piece = Board::piece_in_square[square];
    if (piece < 0) noPieceOn(square);
    return Global::SEEvalues[piece];
}

// The rays of the board by way: rook ways first, then bishop ways.
const Bitboard (*const RAYS[8])[64] = {&Global::plus1, &Global::minus1, &Global::plus8, &Global::minus8,
                                       &Global::plus7, &Global::minus7, &Global::plus9, &Global::minus9};
constexpr int NO_WAY = 8;

// AWAY[to][sq]: the way (an index of RAYS) from sq that leads further away from to along their
// common line; NO_WAY when the two squares share no line.
constexpr auto AWAY = [] {
    std::array<std::array<uint8_t, 64>, 64> away{};
    constexpr int STEPS[8] = {1, -1, 8, -8, 7, -7, 9, -9};
    constexpr int FILE_STEPS[8] = {1, -1, 0, 0, -1, 1, 1, -1};
    for (auto& row : away) row.fill(NO_WAY);
    for (int sq = 0; sq < 64; sq++) {
        for (int way = 0; way < 8; way++) {
            // Walking from sq against the way reaches the squares to it leads away from.
            int f = sq % 8, t = sq;
            while (true) {
                f -= FILE_STEPS[way];
                t -= STEPS[way];
                if (f < 0 || f > 7 || t < 0 || t > 63) break;
                away[t][sq] = static_cast<uint8_t>(way);
            }
        }
    }
    return away;
}();

// Every piece of either colour attacking sq on the current board.
Bitboard attackersOf(int sq) {
    return (Board::getMagicRookMoves(sq) &
            (Board::whiterooks | Board::blackrooks | Board::whitequeen | Board::blackqueen)) |
           (Board::getMagicBishopMoves(sq) &
            (Board::whitebishops | Board::blackbishops | Board::whitequeen | Board::blackqueen)) |
           (Chess::KnightMoveBoard[sq] & (Board::whiteknights | Board::blackknights)) |
           (Chess::KingMoveBoard[sq] & (Board::whiteking | Board::blackking)) |
           (Chess::BlackPawnAttackBoard[sq] & Board::whitepawns) |
           (Chess::WhitePawnAttackBoard[sq] & Board::blackpawns);
}

}  // namespace

int SEE::getSEE(int side, int to, int from, int passant) {
    Bitboard own = side == WHITE ? Board::whitepieces : Board::blackpieces;
    Bitboard opp = side == WHITE ? Board::blackpieces : Board::whitepieces;

    // Entry 0 of each list: the captured piece and the capturer.
    ExchangeList theirs, mine;
    theirs.push((to == passant ? Global::SEEvalues[W_PAWN] : exchangeValue(to)) * 64);
    mine.push(exchangeValue(from) * 64 + from);
    int h = hasHidden(to, from);
    if (h != -1) {
        if (own & squareBit(h & 63)) mine.push(h);
        else theirs.push(h);
    }

    // Direct attackers; an undefended piece, or one recapture with nothing to follow, ends here.
    Bitboard attackers = attackersOf(to);
    Bitboard theirAttackers = attackers & opp;
    if (theirs.count == 1 && theirAttackers == 0) return theirs.value(0);
    theirs.pushAll(theirAttackers);
    theirs.sortFrom(1);
    Bitboard rest = attackers & own & ~squareBit(from);
    if (mine.count == 1 && rest == 0) return theirs.value(0) - mine.value(0);
    mine.pushAll(rest);
    mine.sortFrom(1);

    // Alternate captures, cheapest first; either side may stop when going on would lose.
    int balance = 0, alpha = -20000, beta = 20000;
    for (int i = 0;; i++) {
        if (i > 0) {
            h = hasHidden(to, mine.square(i));
            if (h != -1) {
                if (own & squareBit(h & 63)) {
                    if (i < theirs.count - 1) {
                        mine.push(h);
                        mine.sortFrom(i + 1);
                    }
                } else {
                    theirs.push(h);
                    theirs.sortFrom(i + 1);
                }
            }
        }
        balance += theirs.value(i);
        if (balance < beta) beta = balance;
        if (alpha >= beta) return alpha;
        if (i == theirs.count - 1) return beta;

        h = hasHidden(to, theirs.square(i + 1));
        if (h != -1) {
            if (own & squareBit(h & 63)) {
                mine.push(h);
                mine.sortFrom(i + 1);
            } else if (i < mine.count - 1) {
                theirs.push(h);
                theirs.sortFrom(i + 2);
            }
        }
        balance -= mine.value(i);
        if (balance > alpha) {
            if (balance >= beta) return beta;
            alpha = balance;
        }
        if (i == mine.count - 1) return alpha;
    }
}

int SEE::hasHidden(int to, int sq) {
    // The ray from sq pointing away from to, and whether it is a rook line.
    int way = AWAY[to][sq];
    if (way == NO_WAY) return -1;
    Bitboard ray = (*RAYS[way])[sq];
    bool rookLine = way < 4;

    // The first piece on that ray must be a slider that moves along it: no slider on the ray,
    // no lookup.
    if ((ray & Board::slidePieces) == 0) return -1;
    Bitboard lines = rookLine ? Board::getMagicRookMoves(sq) : Board::getMagicBishopMoves(sq);
    Bitboard first = ray & lines & Board::bitboard;
    if (first == 0 || (first & Board::slidePieces) == 0) return -1;
    int square = std::countr_zero(first);
    int piece = Board::piece_in_square[square];
    Kind kind = kindOf(piece);
    if ((kind == ROOK && !rookLine) || (kind == BISHOP && rookLine)) return -1;
    return Global::SEEvalues[piece] * 64 + square;
}

bool SEE::isPinned(int side, int to, int from) { return Legality::isPinned(side, to, from); }
