#include "board/Legality.h"

#include <array>
#include <cstdlib>

#include "board/MoveGenerator.h"

using namespace MoveGenerator;

namespace {

// The squares a bishop ([0]) and a rook ([1]) on each square would see on an empty board: a
// slider outside them cannot reach that square, whatever stands between.
constexpr auto EMPTY_BOARD_LINES = [] {
    std::array<std::array<Bitboard, 64>, 2> lines{};
    for (int sq = 0; sq < 64; sq++) {
        for (int df = -1; df <= 1; df++) {
            for (int dr = -1; dr <= 1; dr++) {
                if (df == 0 && dr == 0) continue;
                int straight = df == 0 || dr == 0 ? 1 : 0;
                for (int f = sq % 8 + df, r = sq / 8 + dr; f >= 0 && f < 8 && r >= 0 && r < 8; f += df, r += dr)
                    lines[straight][sq] |= Bitboard(1) << (r * 8 + f);
            }
        }
    }
    return lines;
}();

// The whole line (rank, file or diagonal) through two aligned squares.
Bitboard lineThrough(int a, int b) {
    if (rankOf(a) == rankOf(b)) return Global::rankMasks[rankOf(a)];
    if (fileOf(a) == fileOf(b)) return Global::fileMasks[fileOf(a)];
    if (Global::Diag1Groups[a] == Global::Diag1Groups[b]) return Global::diag1Masks[Global::Diag1Groups[a]];
    return Global::diag2Masks[Global::Diag2Groups[a]];
}

// Legality of a pseudo-legal move when the side to move is not in check:
// only king moves, en passant captures and moves of pinned pieces can fail.
struct LegalityTest {
    const SideView& v;
    Bitboard pinned = 0;

    explicit LegalityTest(const SideView& view) : v(view) {
        // A pinner sees the king once the own pieces next to the king are taken away.
        Bitboard occ = Board::bitboard;
        Bitboard straight = rookAttacks(v.king, occ);
        Bitboard pinners = rookAttacks(v.king, occ & ~(straight & v.own)) & ~straight & v.enemyStraight;
        for (; pinners; pinners &= pinners - 1) pinned |= rookAttacks(lowest(pinners), occ) & straight & v.own;
        Bitboard diagonal = bishopAttacks(v.king, occ);
        pinners = bishopAttacks(v.king, occ & ~(diagonal & v.own)) & ~diagonal & v.enemyDiagonal;
        for (; pinners; pinners &= pinners - 1) pinned |= bishopAttacks(lowest(pinners), occ) & diagonal & v.own;
    }

    bool allows(int to, int from, int type) const {
        if (from == v.king) {
            // Castling squares were tested by the generator; other king moves must land safe.
            if (isCastle(type)) return true;
            return !v.attacked(to, Board::bitboard ^ squareBit(from), v.enemyPawns);
        }
        if (type == EN_PASSANT) return v.enPassantSafe(from, to);
        if (pinned & squareBit(from)) return (lineThrough(v.king, from) >> to) & 1;
        return true;
    }
};

// Counts the pseudo-legal moves that pass the legality test.
struct LegalCounter : UnorderedSink {
    LegalityTest test;
    int64_t count = 0;
    explicit LegalCounter(const SideView& v) : test(v) {}
    void add(int to, int from, int, int, int type, int, int = 0) { count += test.allows(to, from, type); }
};

}  // namespace

bool Legality::inCheck(int side) {
    SideView v(side);
    int k = v.king;
    Bitboard pawnAttackers = (v.white ? Chess::WhitePawnAttackBoard[k] : Chess::BlackPawnAttackBoard[k]) & v.enemyPawns;
    if (pawnAttackers || (Chess::KnightMoveBoard[k] & v.enemyKnights) || (Chess::KingMoveBoard[k] & v.enemyKing)) return true;
    // The sliders' attacks are looked up only for sliders on the king's lines.
    return ((EMPTY_BOARD_LINES[0][k] & v.enemyDiagonal) && (Board::getMagicBishopMoves(k) & v.enemyDiagonal)) ||
           ((EMPTY_BOARD_LINES[1][k] & v.enemyStraight) && (Board::getMagicRookMoves(k) & v.enemyStraight));
}

int64_t Legality::legalMoveCount(int side) {
    SideView v(side);
    // Evasions are generated legal; other moves pass the test.
    if (v.kingAttacked()) {
        MoveCounter counter;
        checkEscapes(v, counter);
        return counter.count;
    }
    LegalCounter counter(v);
    allMoves(v, false, counter);
    return counter.count;
}

bool Legality::isLegal(int move) {
    SideView v(Board::turn);
    bool check = v.kingAttacked();
    int moves[MOVE_LIST_SIZE];
    ListSink out(moves, 0);
    allMoves(v, check, out);
    for (int i = 0; i < out.n; i++) {
        int m = moves[i];
        if (!MoveFunctions::sameMove(m, move)) continue;
        return check || LegalityTest(v).allows(MoveFunctions::getTo(m), MoveFunctions::getFrom(m), MoveFunctions::moveType(m));
    }
    return false;
}

bool Legality::preview(int side, int move, Preview& found) {
    int type = MoveFunctions::moveType(move);
    if (type != NORMAL_MOVE) return false;
    int from = MoveFunctions::getFrom(move), to = MoveFunctions::getTo(move);
    Kind kind = MoveFunctions::movedKind(move);
    SideView v(side);
    Bitboard occ = (Board::bitboard & ~squareBit(from)) | squareBit(to);
    Bitboard captured = squareBit(to);  // a captured piece attacks nothing any more

    // Not in check before, so only the king's own step or a slider behind the moved piece can
    // attack the king afterwards.
    if (from == v.king) {
        found.legal = !v.attacked(to, occ, v.enemyPawns & ~captured);
    } else {
        found.legal = !(rookAttacks(v.king, occ) & v.enemyStraight & ~captured) &&
                      !(bishopAttacks(v.king, occ) & v.enemyDiagonal & ~captured);
    }

    // The enemy king: attacked by the moved piece from its new square, or by a slider it uncovered.
    int enemyKing = lowest(v.enemyKing);
    Bitboard straight = ((v.rooks | v.queens) & ~squareBit(from)) | (kind == ROOK || kind == QUEEN ? squareBit(to) : 0);
    Bitboard diagonal = ((v.bishops | v.queens) & ~squareBit(from)) | (kind == BISHOP || kind == QUEEN ? squareBit(to) : 0);
    Bitboard pawnChecks = v.white ? Chess::WhitePawnAttackBoard[to] : Chess::BlackPawnAttackBoard[to];
    found.check = (rookAttacks(enemyKing, occ) & straight) || (bishopAttacks(enemyKing, occ) & diagonal) ||
                  (kind == KNIGHT && (Chess::KnightMoveBoard[to] & v.enemyKing)) ||
                  (kind == PAWN && (pawnChecks & v.enemyKing));
    return true;
}

Legality::CheckSquares::CheckSquares(int side) {
    SideView v(side);
    int king = lowest(v.enemyKing);
    Bitboard occ = Board::bitboard;
    Bitboard straight = rookAttacks(king, occ), diagonal = bishopAttacks(king, occ);
    direct[PAWN] = v.white ? Chess::BlackPawnAttackBoard[king] : Chess::WhitePawnAttackBoard[king];
    direct[KNIGHT] = Chess::KnightMoveBoard[king];
    direct[BISHOP] = diagonal;
    direct[ROOK] = straight;
    direct[QUEEN] = straight | diagonal;
    direct[KING] = 0;
    // With the own pieces next to the king taken away, a slider seen behind them is aimed at it;
    // each of those pieces is then counted, whichever ray the slider is on.
    discoverers = 0;
    Bitboard near = straight & v.own;
    if (rookAttacks(king, occ & ~near) & ~straight & (v.rooks | v.queens)) discoverers |= near;
    near = diagonal & v.own;
    if (bishopAttacks(king, occ & ~near) & ~diagonal & (v.bishops | v.queens)) discoverers |= near;
}

bool Legality::isPinned(int side, int to, int from) {
    int king = Board::getPos(side == WHITE ? Board::whiteking : Board::blackking);
    Bitboard enemySliders = (side == WHITE ? Board::blackpieces : Board::whitepieces) & Board::slidePieces;
    if (from == king) return false;

    // The line through from and the king: step d, the mask of the line, and whether to stays on it.
    int step;
    Bitboard line;
    bool toOnLine;
    if (rankOf(king) == rankOf(from)) {
        step = 1;
        line = Global::rankMasks[rankOf(from)];
        toOnLine = rankOf(to) == rankOf(from);
    } else {
        int r = std::abs(rankOf(king) - rankOf(from));
        int diff = king - from;
        if (diff % r != 0) return false;
        switch (std::abs(diff / r)) {
        case 8:
            step = 8;
            line = Global::fileMasks[fileOf(from)];
            toOnLine = fileOf(to) == fileOf(from);
            break;
        case 9:
            step = 9;
            line = Global::diag2Masks[Global::Diag2Groups[from]];
            toOnLine = Global::Diag2Groups[to] == Global::Diag2Groups[from];
            break;
        case 7:
            step = 7;
            line = Global::diag1Masks[Global::Diag1Groups[from]];
            toOnLine = Global::Diag1Groups[to] == Global::Diag1Groups[from];
            break;
        default: return false;
        }
    }
    if (toOnLine) return false;

    // Nothing may stand between the piece and its king.
    int low = from < king ? from : king, high = from < king ? king : from;
    const Bitboard* rays = step == 1 ? Global::plus1 : step == 7 ? Global::plus7 : step == 8 ? Global::plus8 : Global::plus9;
    if ((rays[low] ^ rays[high - step]) & Board::bitboard) return false;

    return (Board::getAttack2(from) & enemySliders & line) != 0;
}
