#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>

#include "board/Board.h"
#include "board/Legality.h"
#include "board/MoveList.h"
#include "board/MoveFunctions.h"
#include "board/Types.h"

// The move generators: non-captures, captures with promotions, and check evasions of one side,
// in a fixed order. Each hands its moves to a sink, a template parameter: a list, a counter, or
// the search's ordered list, which scores every move as it comes (see UnorderedSink for what a
// sink provides). The order in which moves reach the sink is part of the engine's behaviour:
// the search's lists, and so its node counts, follow it.
namespace MoveGenerator {

// Ordering fields a generated move carries in its word: quiet moves, promotions without capture.
constexpr int QUIET_VALUE = 60;
constexpr int PUSH_PROMOTION_VALUE = 95;

inline int lowest(Bitboard b) { return std::countr_zero(b); }

// Slider attacks from s on an occupancy other than the board's own.
inline Bitboard rookAttacks(int s, Bitboard occ) {
    return Board::rookTable[s][((occ & Board::rMask[s]) * Board::rMagics[s]) >> (64 - Board::rookShift[s])];
}
inline Bitboard bishopAttacks(int s, Bitboard occ) {
    return Board::bishopTable[s][((occ & Board::bMask[s]) * Board::bMagics[s]) >> (64 - Board::bishopShift[s])];
}

constexpr int PROMOTIONS[4] = {PROMOTE_BISHOP, PROMOTE_KNIGHT, PROMOTE_ROOK, PROMOTE_QUEEN};
// The order of promotions that capture a checker.
constexpr int CAPTURE_PROMOTIONS[4] = {PROMOTE_KNIGHT, PROMOTE_ROOK, PROMOTE_BISHOP, PROMOTE_QUEEN};

// The position as seen by one side: its pieces and the enemy's.
struct SideView {
    bool white;
    int side;
    int pawn;  // piece codes: pawn, king
    int kingPiece;
    Bitboard own, enemy;
    Bitboard pawns, knights, bishops, rooks, queens;
    Bitboard enemyPawns, enemyKnights, enemyDiagonal, enemyStraight, enemyKing;
    int king;

    explicit SideView(int s)
        : white(s == WHITE),
          side(s),
          pawn(white ? W_PAWN : B_PAWN),
          kingPiece(white ? W_KING : B_KING),
          own(white ? Board::whitepieces : Board::blackpieces),
          enemy(white ? Board::blackpieces : Board::whitepieces),
          pawns(white ? Board::whitepawns : Board::blackpawns),
          knights(white ? Board::whiteknights : Board::blackknights),
          bishops(white ? Board::whitebishops : Board::blackbishops),
          rooks(white ? Board::whiterooks : Board::blackrooks),
          queens(white ? Board::whitequeen : Board::blackqueen),
          enemyPawns(white ? Board::blackpawns : Board::whitepawns),
          enemyKnights(white ? Board::blackknights : Board::whiteknights),
          enemyDiagonal(white ? Board::blackbishops | Board::blackqueen : Board::whitebishops | Board::whitequeen),
          enemyStraight(white ? Board::blackrooks | Board::blackqueen : Board::whiterooks | Board::whitequeen),
          enemyKing(white ? Board::blackking : Board::whiteking),
          king(Board::getPos(white ? Board::whiteking : Board::blackking)) {}

    int enPassant() const { return white ? Board::passantB : Board::passantW; }
    // Own pawns that could capture onto sq.
    Bitboard pawnsAttacking(int sq) const {
        return (white ? Chess::BlackPawnAttackBoard[sq] : Chess::WhitePawnAttackBoard[sq]) & pawns;
    }
    bool lastRank(int sq) const { return white ? sq >= 56 : sq < 8; }

    // sq is attacked by the enemy on occupancy occ, with enemy pawns pawnsLeft.
    bool attacked(int sq, Bitboard occ, Bitboard pawnsLeft) const {
        Bitboard pawnAttackers = (white ? Chess::WhitePawnAttackBoard[sq] : Chess::BlackPawnAttackBoard[sq]) & pawnsLeft;
        return (rookAttacks(sq, occ) & enemyStraight) || (bishopAttacks(sq, occ) & enemyDiagonal) ||
               (Chess::KnightMoveBoard[sq] & enemyKnights) || (Chess::KingMoveBoard[sq] & enemyKing) || pawnAttackers;
    }
    // The en passant capture from -> to leaves the own king unattacked.
    bool enPassantSafe(int from, int to) const {
        int victim = white ? to - 8 : to + 8;
        Bitboard occ = (Board::bitboard ^ squareBit(from) ^ squareBit(victim)) | squareBit(to);
        return !attacked(king, occ, enemyPawns & ~squareBit(victim));
    }
    bool kingAttacked() const { return white ? Board::isWhiteAttacked(king) : Board::isBlackAttacked(king); }
};

// Squares strictly between the king and a slider checking it along a line.
inline Bitboard betweenSquares(int k, int q) {
    int d = rankOf(k) == rankOf(q) ? 1 : std::abs(k - q) / std::abs(rankOf(k) - rankOf(q));
    const Bitboard* rays = d == 1 ? Global::plus1 : d == 7 ? Global::plus7 : d == 8 ? Global::plus8
                         : d == 9 ? Global::plus9 : nullptr;
    if (rays == nullptr) return 0;
    int low = std::min(k, q), high = std::max(k, q);
    return rays[low] ^ rays[high - d];
}

// A sink that keeps every move and scores none. Sinks that order moves (the search's) provide
// the same members with scores: an ordering number for quiet moves and evasions, an exchange
// test that drops captures below a threshold, and whether promotions without capture are wanted.
struct UnorderedSink {
    static int quietOrder(const SideView&, int, int, int) { return 0; }
    static bool keepPawnCapture(const SideView&, int, int, int, int& value) { return value = 0, true; }
    static bool keepCapture(const SideView&, int, int, int& value) { return value = 0, true; }
    static bool quietPromotions() { return true; }
    static int captureOrder(const SideView&, int, int, int) { return 0; }
    static int historyOrder(const SideView&, int, int) { return 0; }
};

// The moves as they come, into a list of MOVE_LIST_SIZE entries from index n.
struct ListSink : UnorderedSink {
    int* moves;
    int n;

    ListSink(int* list, int start) : moves(list), n(start) {}
    void add(int to, int from, int piece, int captured, int type, int value, int = 0) {
        if (n >= MOVE_LIST_SIZE) throw std::length_error("move list full");
        moves[n++] = MoveFunctions::makeMove(to, from, piece, captured, type, value);
    }
};

// Counts every move: check evasions are generated legal.
struct MoveCounter : UnorderedSink {
    int64_t count = 0;
    void add(int, int, int, int, int, int, int = 0) { count++; }
};

// One quiet move with the sink's ordering number.
template <class S>
inline void addQuiet(S& out, const SideView& v, int to, int from, int piece, int type) {
    out.add(to, from, piece, -1, type, QUIET_VALUE, out.quietOrder(v, to, from, piece));
}

template <class S>
inline void addQuietTargets(S& out, const SideView& v, int from, Bitboard targets, int piece) {
    for (; targets; targets &= targets - 1) addQuiet(out, v, lowest(targets), from, piece, NORMAL_MOVE);
}

// Which quiet moves a generation hands on: every one (AllQuiets), or (QuietFilter) those landing
// on the squares given for the moved piece's kind, every move of a piece standing on anyFrom,
// and castling. A filtered generation hands on its moves in the order the full one would.
struct AllQuiets {
    static constexpr Bitboard targets(Kind, int) { return ~Bitboard(0); }
};
struct QuietFilter {
    Bitboard to[KINDS];
    Bitboard anyFrom;
    Bitboard targets(Kind kind, int from) const { return (anyFrom >> from) & 1 ? ~Bitboard(0) : to[kind]; }
};

// Non-captures: pawn steps, double steps, knights, bishops, rooks, queens, king with castling.
template <class S, class F = AllQuiets>
void quietMoves(const SideView& v, S& out, const F& keep = F{}) {
    Bitboard empty = ~Board::bitboard;
    Bitboard single, twice;
    int step;
    if (v.white) {
        single = (v.pawns << 8) & empty & ~Global::rankMasks[7];
        twice = (single << 8) & empty & Global::rankMasks[3];
        step = 8;
    } else {
        single = (v.pawns >> 8) & empty & ~Global::rankMasks[0];
        twice = (single >> 8) & empty & Global::rankMasks[4];
        step = -8;
    }
    for (; single; single &= single - 1) {
        int to = lowest(single);
        if ((keep.targets(PAWN, to - step) >> to) & 1) addQuiet(out, v, to, to - step, v.pawn, NORMAL_MOVE);
    }
    for (; twice; twice &= twice - 1) {
        int to = lowest(twice);
        if ((keep.targets(PAWN, to - 2 * step) >> to) & 1) addQuiet(out, v, to, to - 2 * step, v.pawn, NORMAL_MOVE);
    }

    int base = v.white ? W_ROOK : B_ROOK;
    for (Bitboard b = v.knights; b; b &= b - 1) {
        int from = lowest(b);
        addQuietTargets(out, v, from, Chess::KnightMoveBoard[from] & empty & keep.targets(KNIGHT, from), base + KNIGHT);
    }
    for (Bitboard b = v.bishops; b; b &= b - 1) {
        int from = lowest(b);
        addQuietTargets(out, v, from, Board::getMagicBishopMoves(from) & empty & keep.targets(BISHOP, from), base + BISHOP);
    }
    for (Bitboard b = v.rooks; b; b &= b - 1) {
        int from = lowest(b);
        addQuietTargets(out, v, from, Board::getMagicRookMoves(from) & empty & keep.targets(ROOK, from), base + ROOK);
    }
    for (Bitboard b = v.queens; b; b &= b - 1) {
        int from = lowest(b);
        Bitboard targets = (Board::getMagicRookMoves(from) | Board::getMagicBishopMoves(from)) & empty & keep.targets(QUEEN, from);
        addQuietTargets(out, v, from, targets, base + QUEEN);
    }

    // King steps, and castling while the castling state still allows it.
    int k = v.king;
    Bitboard targets = Chess::KingMoveBoard[k] & keep.targets(KING, k);
    int state = v.white ? Board::wCastle : Board::bCastle;
    if (state > CASTLED) {
        Bitboard castle = v.white ? Board::getWKingCastle(k) : Board::getBKingCastle(k);
        if (state == KING_SIDE_ONLY) castle &= v.white ? squareBit(6) : squareBit(62);
        if (state == QUEEN_SIDE_ONLY) castle &= v.white ? squareBit(2) : squareBit(58);
        targets |= castle;
    }
    for (targets &= empty; targets; targets &= targets - 1) {
        int to = lowest(targets);
        int type = NORMAL_MOVE;
        if ((k == 4 && to == 6) || (k == 60 && to == 62)) type = CASTLE_KING_SIDE;
        if ((k == 4 && to == 2) || (k == 60 && to == 58)) type = CASTLE_QUEEN_SIDE;
        addQuiet(out, v, to, k, v.kingPiece, type);
    }
}

// A pawn capture, when the sink keeps it.
template <class S>
inline void addPawnCapture(S& out, const SideView& v, int to, int from, int ep) {
    int value;
    if (!out.keepPawnCapture(v, to, from, ep, value)) return;
    int captured = Board::piece_in_square[to];
    if (to == ep) {
        out.add(to, from, v.pawn, captured, EN_PASSANT, value);
    } else if (v.lastRank(to)) {
        for (int type : PROMOTIONS) out.add(to, from, v.pawn, captured, type, value);
    } else {
        out.add(to, from, v.pawn, captured, NORMAL_MOVE, value);
    }
}

// Captures by one piece, those the sink keeps.
template <class S>
inline void addPieceCaptures(S& out, const SideView& v, int from, Bitboard targets, int piece) {
    for (; targets; targets &= targets - 1) {
        int to = lowest(targets);
        int value;
        if (!out.keepCapture(v, to, from, value)) continue;
        out.add(to, from, piece, Board::piece_in_square[to], NORMAL_MOVE, value);
    }
}

// Captures (en passant included) and promotions.
template <class S>
void captureMoves(const SideView& v, S& out) {
    int ep = v.enPassant();
    Bitboard prey = v.enemy | (ep != -1 ? squareBit(ep) : 0);
    Bitboard left, right;
    int leftStep, rightStep;
    if (v.white) {
        left = (v.pawns << 7) & prey & ~Global::fileMasks[7], leftStep = 7;
        right = (v.pawns << 9) & prey & ~Global::fileMasks[0], rightStep = 9;
    } else {
        left = (v.pawns >> 9) & prey & ~Global::fileMasks[7], leftStep = -9;
        right = (v.pawns >> 7) & prey & ~Global::fileMasks[0], rightStep = -7;
    }
    for (; left; left &= left - 1) {
        int to = lowest(left);
        addPawnCapture(out, v, to, to - leftStep, ep);
    }
    for (; right; right &= right - 1) {
        int to = lowest(right);
        addPawnCapture(out, v, to, to - rightStep, ep);
    }

    // Promotions without capture.
    if (out.quietPromotions()) {
        Bitboard empty = ~Board::bitboard;
        Bitboard ready = v.white ? v.pawns & Global::rankMasks[6] & (empty >> 8)
                                 : v.pawns & Global::rankMasks[1] & (empty << 8);
        for (; ready; ready &= ready - 1) {
            int from = lowest(ready);
            int to = v.white ? from + 8 : from - 8;
            for (int type : PROMOTIONS) out.add(to, from, v.pawn, -1, type, PUSH_PROMOTION_VALUE);
        }
    }

    int base = v.white ? W_ROOK : B_ROOK;
    for (Bitboard b = v.knights; b; b &= b - 1) {
        int from = lowest(b);
        addPieceCaptures(out, v, from, Chess::KnightMoveBoard[from] & v.enemy, base + KNIGHT);
    }
    for (Bitboard b = v.bishops; b; b &= b - 1) {
        int from = lowest(b);
        addPieceCaptures(out, v, from, Board::getMagicBishopMoves(from) & v.enemy, base + BISHOP);
    }
    for (Bitboard b = v.rooks; b; b &= b - 1) {
        int from = lowest(b);
        addPieceCaptures(out, v, from, Board::getMagicRookMoves(from) & v.enemy, base + ROOK);
    }
    for (Bitboard b = v.queens; b; b &= b - 1) {
        int from = lowest(b);
        Bitboard targets = (Board::getMagicRookMoves(from) | Board::getMagicBishopMoves(from)) & v.enemy;
        addPieceCaptures(out, v, from, targets, base + QUEEN);
    }
    addPieceCaptures(out, v, v.king, Chess::KingMoveBoard[v.king] & v.enemy, v.kingPiece);
}

// An evasion with the sink's ordering number, which its word keeps in the low nine bits.
template <class S>
inline void addEvasion(S& out, int to, int from, int piece, int captured, int type, int order) {
    out.add(to, from, piece, captured, type, order & 511, order);
}

// Every legal reply to a check: king moves, captures of a single checker (en passant
// included), and interpositions against a checking slider (promotions and en passant too).
template <class S>
void checkEscapes(const SideView& v, S& out) {
    int k = v.king;
    Bitboard kingTargets = Chess::KingMoveBoard[k] & ~v.own;
    int checkers = 0, q = -1;

    // A checking slider's whole line is closed to the king, except the checker's own square.
    for (Bitboard c = Board::getMagicBishopMoves(k) & v.enemyDiagonal; c; c &= c - 1) {
        int sq = lowest(c);
        if (Global::Diag1Groups[sq] == Global::Diag1Groups[k])
            kingTargets &= ~Global::diag1Masks[Global::Diag1Groups[sq]] | squareBit(sq);
        else
            kingTargets &= ~Global::diag2Masks[Global::Diag2Groups[sq]] | squareBit(sq);
        checkers++;
        q = sq;
    }
    for (Bitboard c = Board::getMagicRookMoves(k) & v.enemyStraight; c; c &= c - 1) {
        int sq = lowest(c);
        if (rankOf(sq) == rankOf(k)) kingTargets &= ~Global::rankMasks[rankOf(k)] | squareBit(sq);
        else kingTargets &= ~Global::fileMasks[fileOf(k)] | squareBit(sq);
        checkers++;
        q = sq;
    }

    // King moves to squares the enemy does not attack.
    for (; kingTargets; kingTargets &= kingTargets - 1) {
        int t = lowest(kingTargets);
        if (v.white ? Board::isWhiteAttacked(t) : Board::isBlackAttacked(t)) continue;
        int captured = Board::piece_in_square[t];
        int order = captured != -1 ? out.captureOrder(v, t, k, -1) : out.historyOrder(v, k, t);
        addEvasion(out, t, k, v.kingPiece, captured, NORMAL_MOVE, order);
    }
    if (checkers >= 2) return;

    Bitboard pawnCheckers = (v.white ? Chess::WhitePawnAttackBoard[k] : Chess::BlackPawnAttackBoard[k]) & v.enemyPawns;
    for (Bitboard c = (Chess::KnightMoveBoard[k] & v.enemyKnights) | pawnCheckers; c; c &= c - 1) {
        checkers++;
        q = lowest(c);
    }
    if (checkers >= 2 || q < 0) return;

    // Captures of the checker by pieces other than the king.
    int captured = Board::piece_in_square[q];
    for (Bitboard a = Board::getAttack2(q) & v.own & ~squareBit(k); a; a &= a - 1) {
        int from = lowest(a);
        if (Legality::isPinned(v.side, q, from)) continue;
        int order = out.captureOrder(v, q, from, -1);
        int piece = Board::piece_in_square[from];
        if (piece == v.pawn && (q < 8 || q >= 56)) {
            for (int type : CAPTURE_PROMOTIONS) addEvasion(out, q, from, piece, captured, type, order);
        } else {
            addEvasion(out, q, from, piece, captured, NORMAL_MOVE, order);
        }
    }

    // En passant capture of a checking pawn that has just made its double step.
    int ep = v.enPassant();
    int behind = v.white ? q + 8 : q - 8;
    if (captured == (v.white ? B_PAWN : W_PAWN) && behind == ep) {
        for (Bitboard p = v.pawnsAttacking(ep); p; p &= p - 1) {
            int from = lowest(p);
            if (Legality::isPinned(v.side, ep, from) || !v.enPassantSafe(from, ep)) continue;
            addEvasion(out, ep, from, v.pawn, -1, EN_PASSANT, out.captureOrder(v, ep, from, ep));
        }
    }

    // Interpositions on the squares between the king and a checking slider.
    if (!Global::slides[captured]) return;
    for (Bitboard between = betweenSquares(k, q); between; between &= between - 1) {
        int b = lowest(between);
        for (Bitboard p = Board::getMovesTo(b) & v.own & ~squareBit(k); p; p &= p - 1) {
            int from = lowest(p);
            if (Legality::isPinned(v.side, b, from)) continue;
            int piece = Board::piece_in_square[from];
            int order = out.historyOrder(v, from, b);
            if (piece == v.pawn && (b < 8 || b >= 56)) {
                for (int type : PROMOTIONS) out.add(b, from, piece, -1, type, 0, order);
            } else {
                out.add(b, from, piece, -1, NORMAL_MOVE, 0, order);
            }
        }
        // A pawn capturing en passant onto the line blocks it as well.
        if (b != ep) continue;
        for (Bitboard p = v.pawnsAttacking(ep); p; p &= p - 1) {
            int from = lowest(p);
            if (Legality::isPinned(v.side, ep, from) || !v.enPassantSafe(from, ep)) continue;
            out.add(b, from, v.pawn, -1, EN_PASSANT, 0, out.historyOrder(v, from, b));
        }
    }
}

// The pseudo-legal moves of a side not in check (captures, then quiet moves), or its evasions.
template <class S>
void allMoves(const SideView& v, bool check, S& out) {
    if (check) {
        checkEscapes(v, out);
    } else {
        captureMoves(v, out);
        quietMoves(v, out);
    }
}

}  // namespace MoveGenerator
