#include "search/Engine.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <iostream>
#include <stdexcept>
#include <string>

#include "board/Board.h"
#include "board/MoveFunctions.h"
#include "eval/SEE.h"
#include "record/HistoryWriter.h"

// ---------------------------------------------------------------- storage

Board* Engine::Tolvik = nullptr;
int Engine::index32[32];
std::unique_ptr<TransTable> Engine::HashTable;
bool Engine::countStop = false;

Engine::Engine(Board* board) {
    if (board == nullptr) throw std::invalid_argument("the engine needs a board");
    Tolvik = board;
    for (int i = 0; i < 32; i++) index32[(0x077CB531u << i) >> 27] = i;
    if (!HashTable) resetHash();
}

void Engine::resetHash() {
    HashTable.reset();  // free the old table before the new one is allocated
    HashTable = std::make_unique<TransTable>(Global::HASHSIZE, TransTable::TRANSPOSITION);
}

// ---------------------------------------------------------------- bit scans

int Engine::getPos(Bitboard bit) {
    uint32_t low = static_cast<uint32_t>(bit);
    if (low != 0) return index32[(low * 0x077CB531u) >> 27];
    uint32_t high = static_cast<uint32_t>(bit >> 32);
    return 32 + index32[(high * 0x077CB531u) >> 27];
}

int Engine::getPos(int bit) { return index32[(static_cast<uint32_t>(bit) * 0x077CB531u) >> 27]; }

// ---------------------------------------------------------------- generation

namespace {

constexpr Bitboard bit(int sq) { return 1ULL << sq; }
inline int lowest(Bitboard b) { return std::countr_zero(b); }

// Slider attacks from s on an occupancy other than the board's own.
inline Bitboard rookAttacks(int s, Bitboard occ) {
    return Board::rookTable[s][((occ & Board::rMask[s]) * Board::rMagics[s]) >> (64 - Board::rookShift[s])];
}
inline Bitboard bishopAttacks(int s, Bitboard occ) {
    return Board::bishopTable[s][((occ & Board::bMask[s]) * Board::bMagics[s]) >> (64 - Board::bishopShift[s])];
}

constexpr int PROMOTIONS[4] = {7, 1, 6, 5};          // bishop, knight, rook, queen
constexpr int CAPTURE_PROMOTIONS[4] = {1, 6, 7, 5};  // the order of checker captures

// The position as seen by one side: its pieces, the enemy's, its history table.
struct SideView {
    bool white;
    int side;
    int pawn;  // piece codes: pawn, king
    int kingPiece;
    Bitboard own, enemy;
    Bitboard pawns, knights, bishops, rooks, queens;
    Bitboard enemyPawns, enemyKnights, enemyDiagonal, enemyStraight, enemyKing;
    int king;
    int (*hist)[64];

    explicit SideView(int s)
        : white(s == -1),
          side(s),
          pawn(white ? 5 : 11),
          kingPiece(white ? 4 : 10),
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
          king(Board::getPos(white ? Board::whiteking : Board::blackking)),
          hist(white ? Engine::Hist2 : Engine::Hist) {}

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
        Bitboard occ = (Board::bitboard ^ bit(from) ^ bit(victim)) | bit(to);
        return !attacked(king, occ, enemyPawns & ~bit(victim));
    }
};

// The whole line (rank, file or diagonal) through two aligned squares.
Bitboard lineThrough(int a, int b) {
    if (a / 8 == b / 8) return Global::rankMasks[a / 8];
    if (a % 8 == b % 8) return Global::fileMasks[a % 8];
    if (Global::Diag1Groups[a] == Global::Diag1Groups[b]) return Global::diag1Masks[Global::Diag1Groups[a]];
    return Global::diag2Masks[Global::Diag2Groups[a]];
}

// Squares strictly between the king and a slider checking it along a line.
Bitboard betweenSquares(int k, int q) {
    int d = k / 8 == q / 8 ? 1 : std::abs(k - q) / std::abs(k / 8 - q / 8);
    const Bitboard* rays = d == 1 ? Global::plus1 : d == 7 ? Global::plus7 : d == 8 ? Global::plus8
                         : d == 9 ? Global::plus9 : nullptr;
    if (rays == nullptr) return 0;
    int low = std::min(k, q), high = std::max(k, q);
    return rays[low] ^ rays[high - d];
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
            if (type == 2 || type == 3) return true;
            return !v.attacked(to, Board::bitboard ^ bit(from), v.enemyPawns);
        }
        if (type == 4) return v.enPassantSafe(from, to);
        if (pinned & bit(from)) return (lineThrough(v.king, from) >> to) & 1;
        return true;
    }
};

// Move sinks. A generator hands every move it produces to a sink: the list writer
// stores it (with its ordering numbers when ordered), the counters count it.
template <bool Ordered>
struct ListWriter {
    static constexpr bool ordered = Ordered;
    int* moves;
    int n;

    void add(int to, int from, int piece, int captured, int type, int value) {
        if (n >= Engine::MOVE_LIST_SIZE) throw std::length_error("move list full");
        moves[n++] = MoveFunctions::makeMove(to, from, piece, captured, type, value);
    }
    void add(int to, int from, int piece, int captured, int type, int value, int order) {
        if (n >= Engine::MOVE_LIST_SIZE) throw std::length_error("move list full");
        if constexpr (Ordered) Engine::moveOrder[n] = order;
        moves[n++] = MoveFunctions::makeMove(to, from, piece, captured, type, value);
    }
};

// Counts every move: check evasions are generated legal.
struct MoveCounter {
    static constexpr bool ordered = false;
    int64_t count = 0;
    void add(int, int, int, int, int, int, int = 0) { count++; }
};

// Counts the pseudo-legal moves that pass the legality test.
struct LegalCounter {
    static constexpr bool ordered = false;
    LegalityTest test;
    int64_t count = 0;
    explicit LegalCounter(const SideView& v) : test(v) {}
    void add(int to, int from, int, int, int type, int, int = 0) { count += test.allows(to, from, type); }
};

// One quiet move; ordering number history plus a centralisation bonus for knights and bishops.
template <class S>
inline void addQuiet(S& out, const SideView& v, int to, int from, int piece, int type, const int* centre) {
    int order = 0;
    if constexpr (S::ordered) {
        order = v.hist[from][to];
        if (centre != nullptr) order += 5 * (centre[to] - centre[from]);
    }
    out.add(to, from, piece, -1, type, 60, order);
}

template <class S>
inline void addQuietTargets(S& out, const SideView& v, int from, Bitboard targets, int piece, const int* centre) {
    for (; targets; targets &= targets - 1) addQuiet(out, v, lowest(targets), from, piece, 0, centre);
}

// Non-captures: pawn steps, double steps, knights, bishops, rooks, queens, king with castling.
template <class S>
void quietMoves(const SideView& v, S& out) {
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
        addQuiet(out, v, to, to - step, v.pawn, 0, nullptr);
    }
    for (; twice; twice &= twice - 1) {
        int to = lowest(twice);
        addQuiet(out, v, to, to - 2 * step, v.pawn, 0, nullptr);
    }

    const int* knightCentre = v.white ? Global::wKnightVals : Global::bKnightVals;
    int base = v.white ? 0 : 6;
    for (Bitboard b = v.knights; b; b &= b - 1) {
        int from = lowest(b);
        addQuietTargets(out, v, from, Chess::KnightMoveBoard[from] & empty, base + 1, knightCentre);
    }
    for (Bitboard b = v.bishops; b; b &= b - 1) {
        int from = lowest(b);
        addQuietTargets(out, v, from, Board::getMagicBishopMoves(from) & empty, base + 2, Global::bishopVals);
    }
    for (Bitboard b = v.rooks; b; b &= b - 1) {
        int from = lowest(b);
        addQuietTargets(out, v, from, Board::getMagicRookMoves(from) & empty, base, nullptr);
    }
    for (Bitboard b = v.queens; b; b &= b - 1) {
        int from = lowest(b);
        Bitboard targets = (Board::getMagicRookMoves(from) | Board::getMagicBishopMoves(from)) & empty;
        addQuietTargets(out, v, from, targets, base + 3, nullptr);
    }

    // King steps, and castling while the castling state still allows it.
    int k = v.king;
    Bitboard targets = Chess::KingMoveBoard[k];
    int state = v.white ? Board::wCastle : Board::bCastle;
    if (state > 1) {
        Bitboard castle = v.white ? Board::getWKingCastle(k) : Board::getBKingCastle(k);
        if (state == 2) castle &= v.white ? bit(6) : bit(62);
        if (state == 3) castle &= v.white ? bit(2) : bit(58);
        targets |= castle;
    }
    for (targets &= empty; targets; targets &= targets - 1) {
        int to = lowest(targets);
        int type = 0;
        if ((k == 4 && to == 6) || (k == 60 && to == 62)) type = 2;
        if ((k == 4 && to == 2) || (k == 60 && to == 58)) type = 3;
        addQuiet(out, v, to, k, v.kingPiece, type, nullptr);
    }
}

// A pawn capture, kept when its exchange value beats the threshold.
template <class S>
inline void addPawnCapture(S& out, const SideView& v, int to, int from, int ep, int threshold) {
    int value = 0;
    if constexpr (S::ordered) {
        int see = SEE::getSEE(v.side, to, from, ep);
        if (!(see > threshold)) return;
        value = see + 60;
    }
    int captured = Board::piece_in_square[to];
    if (to == ep) {
        out.add(to, from, v.pawn, captured, 4, value);
    } else if (v.lastRank(to)) {
        for (int type : PROMOTIONS) out.add(to, from, v.pawn, captured, type, value);
    } else {
        out.add(to, from, v.pawn, captured, 0, value);
    }
}

// Captures by one piece, kept when their exchange value reaches the threshold.
template <class S>
inline void addPieceCaptures(S& out, const SideView& v, int from, Bitboard targets, int piece, int threshold) {
    for (; targets; targets &= targets - 1) {
        int to = lowest(targets);
        int value = 0;
        if constexpr (S::ordered) {
            int see = SEE::getSEE(v.side, to, from, -1);
            if (see < threshold) continue;
            value = see + 60;
        }
        out.add(to, from, piece, Board::piece_in_square[to], 0, value);
    }
}

// Captures (en passant included) and promotions. Unordered sinks take every one of them.
template <class S>
void captureMoves(const SideView& v, S& out, int threshold) {
    int ep = v.enPassant();
    Bitboard prey = v.enemy | (ep != -1 ? bit(ep) : 0);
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
        addPawnCapture(out, v, to, to - leftStep, ep, threshold);
    }
    for (; right; right &= right - 1) {
        int to = lowest(right);
        addPawnCapture(out, v, to, to - rightStep, ep, threshold);
    }

    // Promotions without capture.
    if (threshold < 35) {
        Bitboard empty = ~Board::bitboard;
        Bitboard ready = v.white ? v.pawns & Global::rankMasks[6] & (empty >> 8)
                                 : v.pawns & Global::rankMasks[1] & (empty << 8);
        for (; ready; ready &= ready - 1) {
            int from = lowest(ready);
            int to = v.white ? from + 8 : from - 8;
            for (int type : PROMOTIONS) out.add(to, from, v.pawn, -1, type, 95);
        }
    }

    int base = v.white ? 0 : 6;
    for (Bitboard b = v.knights; b; b &= b - 1) {
        int from = lowest(b);
        addPieceCaptures(out, v, from, Chess::KnightMoveBoard[from] & v.enemy, base + 1, threshold);
    }
    for (Bitboard b = v.bishops; b; b &= b - 1) {
        int from = lowest(b);
        addPieceCaptures(out, v, from, Board::getMagicBishopMoves(from) & v.enemy, base + 2, threshold);
    }
    for (Bitboard b = v.rooks; b; b &= b - 1) {
        int from = lowest(b);
        addPieceCaptures(out, v, from, Board::getMagicRookMoves(from) & v.enemy, base, threshold);
    }
    for (Bitboard b = v.queens; b; b &= b - 1) {
        int from = lowest(b);
        Bitboard targets = (Board::getMagicRookMoves(from) | Board::getMagicBishopMoves(from)) & v.enemy;
        addPieceCaptures(out, v, from, targets, base + 3, threshold);
    }
    addPieceCaptures(out, v, v.king, Chess::KingMoveBoard[v.king] & v.enemy, v.kingPiece, threshold);
}

// Ordering number of an evasion that captures: 10000 + exchange value, 0 when it loses.
inline int captureOrder(const SideView& v, int to, int from, int passant) {
    int see = SEE::getSEE(v.side, to, from, passant);
    return see < 0 ? 0 : see + 10000;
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
            kingTargets &= ~Global::diag1Masks[Global::Diag1Groups[sq]] | bit(sq);
        else
            kingTargets &= ~Global::diag2Masks[Global::Diag2Groups[sq]] | bit(sq);
        checkers++;
        q = sq;
    }
    for (Bitboard c = Board::getMagicRookMoves(k) & v.enemyStraight; c; c &= c - 1) {
        int sq = lowest(c);
        if (sq / 8 == k / 8) kingTargets &= ~Global::rankMasks[k / 8] | bit(sq);
        else kingTargets &= ~Global::fileMasks[k % 8] | bit(sq);
        checkers++;
        q = sq;
    }

    // King moves to squares the enemy does not attack.
    for (; kingTargets; kingTargets &= kingTargets - 1) {
        int t = lowest(kingTargets);
        if (v.white ? Board::isWhiteAttacked(t) : Board::isBlackAttacked(t)) continue;
        int captured = Board::piece_in_square[t];
        int order = 0;
        if constexpr (S::ordered) order = captured != -1 ? captureOrder(v, t, k, -1) : v.hist[k][t];
        out.add(t, k, v.kingPiece, captured, 0, order & 511, order);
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
    for (Bitboard a = Board::getAttack2(q) & v.own & ~bit(k); a; a &= a - 1) {
        int from = lowest(a);
        if (SEE::isPinned(v.side, q, from)) continue;
        int order = 0;
        if constexpr (S::ordered) order = captureOrder(v, q, from, -1);
        int piece = Board::piece_in_square[from];
        if (piece == v.pawn && (q < 8 || q >= 56)) {
            for (int type : CAPTURE_PROMOTIONS) out.add(q, from, piece, captured, type, order & 511, order);
        } else {
            out.add(q, from, piece, captured, 0, order & 511, order);
        }
    }

    // En passant capture of a checking pawn that has just made its double step.
    int ep = v.enPassant();
    int behind = v.white ? q + 8 : q - 8;
    if (captured == (v.white ? 11 : 5) && behind == ep) {
        for (Bitboard p = v.pawnsAttacking(ep); p; p &= p - 1) {
            int from = lowest(p);
            if (SEE::isPinned(v.side, ep, from) || !v.enPassantSafe(from, ep)) continue;
            int order = 0;
            if constexpr (S::ordered) order = captureOrder(v, ep, from, ep);
            out.add(ep, from, v.pawn, -1, 4, order & 511, order);
        }
    }

    // Interpositions on the squares between the king and a checking slider.
    if (!Global::slides[captured]) return;
    for (Bitboard between = betweenSquares(k, q); between; between &= between - 1) {
        int b = lowest(between);
        for (Bitboard p = Board::getMovesTo(b) & v.own & ~bit(k); p; p &= p - 1) {
            int from = lowest(p);
            if (SEE::isPinned(v.side, b, from)) continue;
            int piece = Board::piece_in_square[from];
            int order = 0;
            if constexpr (S::ordered) order = v.hist[from][b];
            if (piece == v.pawn && (b < 8 || b >= 56)) {
                for (int type : PROMOTIONS) out.add(b, from, piece, -1, type, 0, order);
            } else {
                out.add(b, from, piece, -1, 0, 0, order);
            }
        }
        // A pawn capturing en passant onto the line blocks it as well.
        if (b != ep) continue;
        for (Bitboard p = v.pawnsAttacking(ep); p; p &= p - 1) {
            int from = lowest(p);
            if (SEE::isPinned(v.side, ep, from) || !v.enPassantSafe(from, ep)) continue;
            int order = 0;
            if constexpr (S::ordered) order = v.hist[from][b];
            out.add(b, from, v.pawn, -1, 4, 0, order);
        }
    }
}

// Legal moves at the last ply, counted without making them.
int64_t countLegalMoves(const SideView& v, bool check) {
    if (check) {
        MoveCounter counter;
        checkEscapes(v, counter);
        return counter.count;
    }
    LegalCounter counter(v);
    captureMoves(v, counter, Engine::LOWEST_THRESHOLD);
    quietMoves(v, counter);
    return counter.count;
}

bool kingAttacked(const SideView& v) {
    return v.white ? Board::isWhiteAttacked(v.king) : Board::isBlackAttacked(v.king);
}

}  // namespace

int Engine::getMoves(int side, int* moves, int start) {
    if (start < 0 || start > MOVE_LIST_SIZE) throw std::out_of_range("getMoves start outside the move list");
    ListWriter<true> out{moves, start};
    quietMoves(SideView(side), out);
    sortNonCaps(moves, out.n, start);
    return out.n;
}

int Engine::getCaptures(int side, int* moves, int threshold) {
    ListWriter<true> out{moves, 0};
    captureMoves(SideView(side), out, threshold);
    std::sort(moves, moves + out.n);
    return out.n;
}

int Engine::getCheckEscapes(int side, int* moves) {
    ListWriter<true> out{moves, 0};
    checkEscapes(SideView(side), out);
    sortNonCaps(moves, out.n, 0);
    return out.n;
}

int Engine::getHashMoves(int index, int* moves) {
    if (!HashTable || index < 0 || index >= HashTable->size)
        throw std::out_of_range("hash slot " + std::to_string(index) + " outside the table");
    TransTable::Probe first = HashTable->probeAt(index, 0, Board::hashValue2);
    TransTable::Probe second = HashTable->probeAt(index, 4, Board::hashValue2);
    const TransTable::Probe& hit = first.hit() ? first : second;
    if (!hit.hit()) return 0;
    int n = 0;
    if (hit.move != 0) moves[n++] = hit.move;
    if (first.hit() && second.hit() && second.move != 0 && (n == 0 || second.move != moves[0])) moves[n++] = second.move;
    return n;
}

bool Engine::inCheck(int side) {
    SideView v(side);
    int k = v.king;
    Bitboard pawnAttackers = (v.white ? Chess::WhitePawnAttackBoard[k] : Chess::BlackPawnAttackBoard[k]) & v.enemyPawns;
    return (Board::getMagicBishopMoves(k) & v.enemyDiagonal) || (Board::getMagicRookMoves(k) & v.enemyStraight) ||
           (Chess::KnightMoveBoard[k] & v.enemyKnights) || (Chess::KingMoveBoard[k] & v.enemyKing) || pawnAttackers;
}

int64_t Engine::legalMoveCount(int side) {
    SideView v(side);
    return countLegalMoves(v, kingAttacked(v));
}

bool Engine::isLegal(int move) {
    SideView v(Board::turn);
    bool check = kingAttacked(v);
    int moves[MOVE_LIST_SIZE];
    ListWriter<false> out{moves, 0};
    if (check) {
        checkEscapes(v, out);
    } else {
        captureMoves(v, out, LOWEST_THRESHOLD);
        quietMoves(v, out);
    }
    for (int i = 0; i < out.n; i++) {
        int m = moves[i];
        if ((m ^ move) & MoveFunctions::MOVE_MASK) continue;
        return check || LegalityTest(v).allows(MoveFunctions::getTo(m), MoveFunctions::getFrom(m), MoveFunctions::moveType(m));
    }
    return false;
}

// ---------------------------------------------------------------- perft

int Engine::getNodeMoves(int side, bool check, int* moves) {
    if (check) return getCheckEscapes(side, moves);
    return getMoves(side, moves, getCaptures(side, moves, LOWEST_THRESHOLD));
}

namespace {

constexpr int COUNT_POLL_NODES = 4096;  // interior perft nodes between looks at the input
int countPollDue = COUNT_POLL_NODES;

// A running count looks at the input now and then; "stop" or "quit" ends it.
bool countMustStop() {
    if (Engine::countStop || --countPollDue > 0) return Engine::countStop;
    countPollDue = COUNT_POLL_NODES;
    if (Engine::input != nullptr && Engine::input(false) == Engine::SearchInput::Stop) Engine::countStop = true;
    return Engine::countStop;
}

}  // namespace

void Engine::Perft(int side, int depth) {
    SideView v(side);
    bool check = kingAttacked(v);
    if (depth <= 0) {
        perft++;
        return;
    }
    // The last ply is counted in bulk from the same generators.
    if (depth == 1) {
        perft += countLegalMoves(v, check);
        return;
    }
    if (countMustStop()) return;
    int moves[MOVE_LIST_SIZE];
    int n = getNodeMoves(side, check, moves);
    for (int i = n - 1; i >= 0 && !countStop; i--) {
        Tolvik->makeMove(moves[i], false, false);
        if (!check && kingAttacked(SideView(side))) {
            Tolvik->unMake(moves[i], false, false);
            continue;
        }
        Perft(-side, depth - 1);
        Tolvik->unMake(moves[i], false, false);
    }
}

void Engine::Divide(int depth) {
    countStop = false;
    int side = Board::turn;
    bool check = kingAttacked(SideView(side));
    int moves[MOVE_LIST_SIZE];
    int n = getNodeMoves(side, check, moves);
    for (int i = n - 1; i >= 0; i--) {
        int move = moves[i];
        perft = 0;
        Tolvik->makeMove(move, false, false);
        if (!check && inCheck(side)) {
            Tolvik->unMake(move, false, false);
            continue;
        }
        Perft(-side, depth - 1);
        Tolvik->unMake(move, false, false);
        if (countStop) return;  // a count cut short is no count

        std::cout << HistoryWriter::moveText(move) << ' ' << perft << '\n' << std::flush;
    }
}
