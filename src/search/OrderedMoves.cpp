// The search's move lists: the board's generators with every move scored as it comes, by
// history and centralisation (quiet moves), static exchange (captures, which below the threshold
// are dropped) or both (evasions), then sorted.
#include <algorithm>
#include <limits>
#include <stdexcept>

#include "board/MoveGenerator.h"
#include "eval/SEE.h"
#include "search/Engine.h"

using namespace MoveGenerator;

namespace {

// Centralisation bonus of a knight or bishop move, on top of its history.
constexpr int CENTRE_WEIGHT = 5;
// Ordering numbers of evasions that capture: this plus the exchange value; 0 when it loses.
constexpr int CAPTURE_EVASION_BASE = 10000;
// Promotions without capture pass a capture threshold below this.
constexpr int PUSH_PROMOTION_THRESHOLD = 35;

// A list writer that orders: quiet moves and evasions get their ordering number in
// Engine::moveOrder beside the list, captures their exchange value in the move word.
struct OrderedSink {
    int* moves;
    int n;
    int threshold;
    const int16_t* cont1 = nullptr;  // continuation rows (selective), null for none
    const int16_t* cont2 = nullptr;

    static int (*history(const SideView& v))[64] { return v.white ? Engine::Hist2 : Engine::Hist; }

    void add(int to, int from, int piece, int captured, int type, int value) {
        if (n >= Engine::MOVE_LIST_SIZE) throw std::length_error("move list full");
        moves[n++] = MoveFunctions::makeMove(to, from, piece, captured, type, value);
    }
    void add(int to, int from, int piece, int captured, int type, int value, int order) {
        if (n >= Engine::MOVE_LIST_SIZE) throw std::length_error("move list full");
        Engine::moveOrder[n] = order;
        moves[n++] = MoveFunctions::makeMove(to, from, piece, captured, type, value);
    }

    int quietOrder(const SideView& v, int to, int from, int piece) const {
        int order = history(v)[from][to];
        int key = piece * 64 + to;
        if (cont1 != nullptr) order += cont1[key];
        if (cont2 != nullptr) order += cont2[key];
        Kind kind = kindOf(piece);
        const int* centre = kind == KNIGHT ? (v.white ? Global::wKnightVals : Global::bKnightVals)
                          : kind == BISHOP ? Global::bishopVals : nullptr;
        if (centre != nullptr) order += CENTRE_WEIGHT * (centre[to] - centre[from]);
        return order;
    }
    // An exchange never wins more than the piece it takes first: a capture whose victim is worth
    // no more than the threshold allows is dropped without working the exchange out.
    static int victim(int to, int ep) {
        int piece = to == ep ? W_PAWN : Board::piece_in_square[to];
        // No piece there: never dropped here, the exchange refuses the square.
        return piece < 0 || piece >= PIECES ? std::numeric_limits<int>::max() : Global::SEEvalues[piece];
    }
    bool keepPawnCapture(const SideView& v, int to, int from, int ep, int& value) const {
        if (victim(to, ep) <= threshold) return false;
        int see = SEE::getSEE(v.side, to, from, ep);
        value = see + QUIET_VALUE;
        return see > threshold;
    }
    bool keepCapture(const SideView& v, int to, int from, int& value) const {
        if (victim(to, -1) < threshold) return false;
        int see = SEE::getSEE(v.side, to, from, -1);
        value = see + QUIET_VALUE;
        return see >= threshold;
    }
    bool quietPromotions() const { return threshold < PUSH_PROMOTION_THRESHOLD; }
    static int captureOrder(const SideView& v, int to, int from, int passant) {
        int see = SEE::getSEE(v.side, to, from, passant);
        return see < 0 ? 0 : see + CAPTURE_EVASION_BASE;
    }
    static int historyOrder(const SideView& v, int from, int to) { return history(v)[from][to]; }
};

}  // namespace

int Engine::getMoves(int side, int* moves, int start) { return getMoves(side, moves, start, nullptr, nullptr); }

int Engine::getMoves(int side, int* moves, int start, const int16_t* cont1, const int16_t* cont2) {
    int end = generateQuiets(side, moves, start, cont1, cont2);
    sortNonCaps(moves, end, start);
    return end;
}

namespace {

template <class F>
int orderedQuiets(int side, int* moves, int start, const int16_t* cont1, const int16_t* cont2, const F& keep) {
    if (start < 0 || start > Engine::MOVE_LIST_SIZE) throw std::out_of_range("getMoves start outside the move list");
    OrderedSink out{moves, start, Engine::LOWEST_THRESHOLD, cont1, cont2};
    quietMoves(SideView(side), out, keep);
    return out.n;
}

}  // namespace

int Engine::generateQuiets(int side, int* moves, int start, const int16_t* cont1, const int16_t* cont2) {
    return orderedQuiets(side, moves, start, cont1, cont2, AllQuiets{});
}

int Engine::generateQuiets(int side, int* moves, int start, const int16_t* cont1, const int16_t* cont2,
                           const QuietFilter& keep) {
    return orderedQuiets(side, moves, start, cont1, cont2, keep);
}

int Engine::getCaptures(int side, int* moves, int threshold) {
    OrderedSink out{moves, 0, threshold};
    captureMoves(SideView(side), out);
    std::sort(moves, moves + out.n);
    return out.n;
}

int Engine::getCheckEscapes(int side, int* moves) {
    OrderedSink out{moves, 0, LOWEST_THRESHOLD};
    checkEscapes(SideView(side), out);
    sortNonCaps(moves, out.n, 0);
    return out.n;
}

int Engine::getNodeMoves(int side, bool check, int* moves) {
    if (check) return getCheckEscapes(side, moves);
    return getMoves(side, moves, getCaptures(side, moves, LOWEST_THRESHOLD));
}
