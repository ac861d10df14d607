// The tree search below the root: fail-soft negamax alpha-beta with the
// transposition table, extensions, pruning and a staged move loop.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "board/Board.h"
#include "board/MoveFunctions.h"
#include "eval/Evaluation2.h"
#include "search/Engine.h"
#include "search/Prefetch.h"

namespace {

constexpr int LOWEST_SCORE = -2147483647 - 1 + 100;  // best score before any move
constexpr int MATE_THREAT = -19000;                  // a null-move score this low marks a threat
constexpr int MATE_KILLER = 19000;                   // a quiet cut-off this high is a mate killer
constexpr int MATE_KILLER_ORDER = 200;               // ordering field of a mate killer
constexpr int KILLER_ORDER = 60;                     // ordering field below which a capture loses
constexpr int RAZOR_MARGIN = 900;
constexpr int FUTILITY_MARGIN_2 = 500;               // at depth 2
constexpr int FUTILITY_MARGIN_1 = 200;               // at depth 1
constexpr int NULL_MOVE_MATERIAL = 1200;             // total material needed for a null move
constexpr int PAWN_PUSH_MATERIAL = 5000;             // below it a pawn reaching rank 7 or 2 is extended
constexpr int TRIED_SIZE = 8;

// Selective mode only.
constexpr int LMR_DEPTH = 3;                         // late-move reductions from this depth on
constexpr int LMR_FULL_MOVES = 3;                    // moves searched in full before any reduction
constexpr double LMR_BASE = 0.75;                    // reduction(d, m) = base + ln d * ln m / divisor
constexpr double LMR_DIVISOR = 2.25;
constexpr int LMR_TABLE = 64;                        // depths and move numbers beyond share the last row
constexpr int RFP_DEPTH = 6;                         // reverse futility up to this depth
constexpr int RFP_MARGIN = 85;                       // per ply of depth left
constexpr int LMP_DEPTH = 3;                         // late-move pruning up to this depth
constexpr int MATE_BOUND = 19000;                    // scores beyond it are mates: no pruning on them

// Late-move reductions in plies by depth and move number, made once.
const auto LMR_REDUCTION = [] {
    std::array<std::array<int, LMR_TABLE>, LMR_TABLE> table{};
    for (int d = 1; d < LMR_TABLE; d++) {
        for (int m = 1; m < LMR_TABLE; m++) table[d][m] = static_cast<int>(LMR_BASE + std::log(d) * std::log(m) / LMR_DIVISOR);
    }
    return table;
}();

// Bound types of a transposition entry.
constexpr int UPPER = 0, EXACT = 1, LOWER = 2, TERMINAL = 4;

inline bool sameMove(int a, int b) { return ((a ^ b) & MoveFunctions::MOVE_MASK) == 0; }

// Side has a piece besides king and pawns: it can pass the move without harm, so zugzwang is unlikely.
inline bool hasPieces(int side) {
    return ((side == -1 ? Board::whitepieces : Board::blackpieces) & ~Board::pawnsKings) != 0;
}

// Quiet moves tried at a node of this depth before late-move pruning skips the rest.
constexpr int lmpCount(int depth) { return 3 + depth * depth; }

}  // namespace

bool Engine::fitsPosition(int side, int move) {
    int from = MoveFunctions::getFrom(move), to = MoveFunctions::getTo(move);
    int piece = MoveFunctions::getPiece(move), type = MoveFunctions::moveType(move);
    bool white = side == -1;
    if (from == to || piece > 11 || piece / 6 != (white ? 0 : 1)) return false;
    if (Board::piece_in_square[from] != piece) return false;
    int target = Board::piece_in_square[to];
    if (MoveFunctions::getCapture(move) != target) return false;
    if (target != -1 && (target / 6 == piece / 6 || target % 6 == 4)) return false;
    bool promotion = type == 1 || type >= 5;

    // Pawns: pushes, double steps, captures, en passant and promotions.
    if (piece % 6 == 5) {
        if (type == 2 || type == 3) return false;
        if (promotion != (white ? to >= 56 : to < 8)) return false;
        Bitboard attacks = white ? Chess::WhitePawnAttackBoard[from] : Chess::BlackPawnAttackBoard[from];
        if (type == 4) return to == (white ? Board::passantB : Board::passantW) && ((attacks >> to) & 1);
        if (target != -1) return (attacks >> to) & 1;
        int step = white ? 8 : -8;
        if (to == from + step) return true;
        bool home = white ? from / 8 == 1 : from / 8 == 6;
        return home && to == from + 2 * step && Board::piece_in_square[from + step] == -1;
    }
    if (promotion || type == 4) return false;

    // Castling: the king at home, the right kept, the path free and not attacked, not in check.
    if (type == 2 || type == 3) {
        int home = white ? 4 : 60;
        int state = white ? Board::wCastle : Board::bCastle;
        if (piece % 6 != 4 || from != home || to != (type == 2 ? home + 2 : home - 2) || state <= 1) return false;
        if (state == (type == 2 ? 3 : 2) || inCheck(side)) return false;
        Bitboard open = white ? Board::getWKingCastle(from) : Board::getBKingCastle(from);
        return (open >> to) & 1;
    }
    return (Board::getAttackBoard(from) >> to) & 1;
}

int Engine::Max(int side, int depth, int alpha, int beta, bool noNullMove, bool extended, bool internalSearch) {
    // ---- node entry: ply, node count, the poll
    if (!internalSearch) thisDepth++;
    if (thisDepth > selDepth) selDepth = thisDepth;
    hashPrune++;
    nodes++;
    if (hashPrune >= nextTimeCheck && !timeLeft()) stop = true;
    if (stop) return 0;

    TransTable& table = *HashTable;
    int index = Board::hashValue % table.size;
    bool pvNode = int64_t(beta) - alpha > 1;

    // ---- check extension
    bool check = !noNullMove && !internalSearch && inCheck(side);
    int ext = 0;
    if (check) {
        depth++;
        ext = 1;
    }
    // Backstop for the per-ply tables: a line this long is resolved by quiescence.
    if (thisDepth >= PLY_LIMIT) depth = 0;

    // ---- razoring: far below alpha at depth 3, look one ply less deep
    int material = side * Board::value;
    bool razor = false;
    if (!extended && !check && depth == 3 && alpha >= material + RAZOR_MARGIN && Board::getNumberOfPieces(-side) > 3) {
        depth = 2;
        razor = true;
    }

    // ---- transposition probe
    int threat = 0;
    TransTable::Probe entry = table.probe(index, Board::hashValue2);
    if (entry.hit()) {
        table.setNew(index, entry.offset, ancient);
        int stored = entry.value();
        int storedDepth = entry.depth();
        switch (entry.type()) {
        case TERMINAL: return stored + thisDepth;
        case LOWER:
            if (!internalSearch && depth <= storedDepth && stored >= beta) return stored;
            break;
        case EXACT:
            if (!internalSearch && depth <= storedDepth) {
                hashPrune++;
                return stored;
            }
            break;
        case UPPER:
            if (!internalSearch && depth <= storedDepth && alpha >= stored) return stored;
            break;
        default: break;
        }
        threat = entry.nullFail();
    }

    auto store = [&](int move, int value, int type, int nullFail) {
        table.addHash(index, Board::hashValue, Board::hashValue2, move, value, depth, type, nullFail, ancient);
    };

    // ---- futility margin at the frontier
    int margin = 0;
    if (depth == 2 && !extended && !check && alpha >= material + FUTILITY_MARGIN_2) margin = FUTILITY_MARGIN_2;
    else if (depth == 1 && !check && alpha >= material + FUTILITY_MARGIN_1) margin = FUTILITY_MARGIN_1;

    // ---- horizon: quiescence
    if (depth <= 0) {
        prune++;
        int v = Quies(side, 0, alpha, beta);
        store(0, v, v >= beta ? LOWER : (v > alpha ? EXACT : UPPER), 0);
        return v;
    }

    // ---- reverse futility (selective): near the horizon, a static score this far above beta
    // is trusted without a search. Not with pawns alone, where zugzwang is common.
    if (selective && !pvNode && !check && !internalSearch && depth <= RFP_DEPTH && beta < MATE_BOUND &&
        beta > -MATE_BOUND && hasPieces(side)) {
        int eval = Evaluation2::getEval(side);
        if (eval - RFP_MARGIN * depth >= beta) return eval;
    }

    // ---- null move
    if (!razor && margin == 0 && !check && !noNullMove && Board::bitboard != Board::pawnsKings &&
        Board::getTotalValue() > NULL_MOVE_MATERIAL && Board::getMinNumberOfPieces() > 1) {
        Board::switchTurn();
        int reduced = depth > 6 && Board::getMaxNumberOfPieces() > 3 ? depth - 4 : depth - 3;
        int v = -Max(-side, reduced, -beta, 1 - beta, true, false, false);
        thisDepth--;
        Board::switchTurn();
        if (v >= beta) {
            if (!stop) store(0, v, LOWER, 0);
            return v;
        }
        if (v <= MATE_THREAT) threat = 1;
    }

    // ---- the staged move loop
    int moves[MOVE_LIST_SIZE];
    int tried[TRIED_SIZE] = {};
    int triedCount = 0;
    int hashMoves[2] = {};
    int hashCount = 0;
    int best = LOWEST_SCORE, bestMove = 0;
    bool legal = false;
    int bound = UPPER;
    int pruned = 0;
    int searched = 0;  // legal moves met so far
    int quiets = 0;    // of them, from the quiet stage
    // Late-move pruning (selective): near the horizon and off the principal variation only the first
    // quiet moves are searched, once a line that escapes mate is known. Not with pawns alone, where
    // zugzwang is common.
    bool lateMovePruning = selective && !pvNode && !check && depth <= LMP_DEPTH && hasPieces(side);
    int (*hist)[64] = side == -1 ? Hist2 : Hist;
    int* killers = killerMoves[thisDepth];

    // Makes, scores and takes back one move; returns true on a cut-off (the score in best).
    auto tryMove = [&](int move, bool quietStage, bool hashStage) -> bool {
        int reps = Tolvik->makeMove(move, false, true);
        prefetchPosition();
        // Stored moves are tested in check too: a key collision must not leave the king en prise.
        if ((!check || hashStage) && inCheck(side)) {
            Tolvik->unMake(move, false, true);
            return false;
        }
        searched++;
        int to = MoveFunctions::getTo(move);
        bool push = Board::getTotalValue() < PAWN_PUSH_MATERIAL && ext == 0 &&
                    MoveFunctions::getPiece(move) % 6 == 5 && (to / 8 == 6 || to / 8 == 1);
        if (quietStage && quiets++ >= lmpCount(depth) && lateMovePruning && !push && best > -MATE_BOUND &&
            !inCheck(-side)) {
            Tolvik->unMake(move, false, true);
            legal = true;
            return false;
        }

        // Futility: a quiet frontier move that cannot reach alpha is counted but not searched.
        if (margin != 0 && !push && !inCheck(-side) && alpha >= Board::getEval2(side) + margin) {
            pruned++;
            int eval = Board::getEval2(side);
            if (bestMove == 0 || best < eval) {
                best = eval;
                bestMove = move;
            }
            Tolvik->unMake(move, false, true);
            legal = true;
            return false;
        }

        // A check costs one ply with its answer: evasions go one ply deeper than the raised depth.
        int childDepth = depth - 1 + (push ? 1 : 0);
        bool childExtended = check || push;
        int score = 0;
        bool settled = reps == 2;

        // Late-move reduction (selective): a late quiet move that gives no check is first searched
        // shallower with a null window; only a score above alpha earns it the full-depth search.
        if (!settled && selective && quietStage && depth >= LMR_DEPTH && !check && !push && searched > LMR_FULL_MOVES &&
            !inCheck(-side)) {
            int r = std::max(LMR_REDUCTION[std::min(depth, LMR_TABLE - 1)][std::min(searched, LMR_TABLE - 1)], 1);
            if (pvNode) r--;
            r = std::min(r, childDepth - 1);
            if (r > 0) {
                score = -Max(-side, childDepth - r, -alpha - 1, -alpha, false, childExtended, false);
                thisDepth--;
                settled = score <= alpha;
            }
        }

        if (!settled && bound == EXACT) {
            score = -Max(-side, childDepth, -alpha - 1, -alpha, false, childExtended, false);
            thisDepth--;
            if (score > alpha && score < beta) {
                score = -Max(-side, childDepth, -beta, -alpha, false, childExtended, false);
                thisDepth--;
            }
        } else if (!settled) {
            score = -Max(-side, childDepth, -beta, -alpha, false, childExtended, false);
            thisDepth--;
        }
        if (Board::getDraw() >= 100) score = 0;
        Tolvik->unMake(move, false, true);
        legal = true;

        if (score <= best) return false;
        if (score > alpha) {
            alpha = score;
            bound = EXACT;
        }
        if (score < beta) {
            best = score;
            bestMove = move;
            return false;
        }

        // Cut-off: remember the refutation.
        if (!stop) {
            store(move, score, LOWER, threat);
            hist[MoveFunctions::getFrom(move)][to] += 2;
        }
        if (quietStage) {
            if (score >= MATE_KILLER) move = MoveFunctions::setValue(move, MATE_KILLER_ORDER);
            if (move != killers[0]) {
                killers[1] = killers[0];
                killers[0] = move;
            }
        }
        best = score;
        return true;
    };

    // Stage 1: the stored moves, found again after an internal search when there are none.
    int n = getHashMoves(index, tried);
    if (n == 0 && depth > 3 && !noNullMove && !check) {
        Max(side, depth - 2, alpha, beta, true, false, true);
        TransTable::Probe found = table.probe(index, Board::hashValue2);
        if (found.move != 0) {
            tried[n++] = found.move;
        } else if (found.offset == 0) {
            TransTable::Probe second = table.probeAt(index, 4, Board::hashValue2);
            if (second.move != 0) tried[n++] = second.move;
        }
    }
    for (int i = 0; i < n; i++) {
        if (fitsPosition(side, tried[i])) tried[triedCount++] = tried[i];
    }
    for (int i = 0; i < triedCount; i++) moves[i] = hashMoves[hashCount++] = tried[i];
    for (int i = triedCount - 1; i >= 0; i--) {
        if (tryMove(moves[i], false, true)) return best;
    }
    noNullMove = false;

    if (check) {
        // Stage 2 in check: every evasion, then the node is done.
        n = getCheckEscapes(side, moves);
        triedCount = markPreviousMoves(moves, n, 0, tried, triedCount);
        for (int i = n - 1; i >= 0; i--) {
            if (moves[i] != TRIED && tryMove(moves[i], false, false)) return best;
        }
    } else {
        // Stage 2: mate killers of this ply, slot 0 searched first.
        int mateKillers[2];
        int mateCount = 0;
        for (int slot = 1; slot >= 0; slot--) {
            int killer = killers[slot];
            if (MoveFunctions::getValue(killer) < MATE_KILLER_ORDER || !verifyKiller(side, killer)) continue;
            bool known = false;
            for (int j = 0; j < triedCount; j++) known |= sameMove(tried[j], killer);
            if (known) continue;
            killer = MoveFunctions::setValue(killer, 0);
            mateKillers[mateCount++] = killer;
            tried[triedCount++] = killer;
        }
        for (int i = mateCount - 1; i >= 0; i--) {
            if (tryMove(mateKillers[i], false, false)) return best;
        }

        // Stage 3: captures that do not lose material, best exchange first.
        int captures = getCaptures(side, moves, LOWEST_THRESHOLD);
        triedCount = markPreviousMoves(moves, captures, 0, tried, triedCount);
        int losing = -1;  // highest index of the captures held back
        for (int i = captures - 1; i >= 0; i--) {
            if (moves[i] == TRIED) continue;
            if (MoveFunctions::getValue(moves[i]) < KILLER_ORDER) {
                losing = i;
                break;
            }
            if (tryMove(moves[i], false, false)) return best;
        }

        // A hash move not yet met among the captures is searched already.
        auto outstandingHashMove = [&](int move) {
            for (int h = 0; h < hashCount; h++) {
                if (!sameMove(move, hashMoves[h])) continue;
                for (int j = 0; j < triedCount; j++) {
                    if (sameMove(tried[j], move)) return true;
                }
            }
            return false;
        };

        // Stage 4: the killers of this ply at the top of the list, slot 1 first.
        int top = MOVE_LIST_SIZE - 1;
        for (int slot = 1; slot >= 0; slot--) {
            int killer = killers[slot];
            if (!verifyKiller(side, killer)) continue;
            if (outstandingHashMove(killer)) continue;
            killer = MoveFunctions::setValue(killer, 0);
            moves[top--] = killer;
            if (triedCount < TRIED_SIZE) tried[triedCount++] = killer;
        }
        for (int i = MOVE_LIST_SIZE - 1; i > top; i--) {
            if (tryMove(moves[i], false, false)) return best;
        }

        // Stage 5: quiet moves by history.
        int end = getMoves(side, moves, captures);
        triedCount = markPreviousMoves(moves, end, captures, tried, triedCount);
        for (int i = end - 1; i >= captures; i--) {
            if (moves[i] != TRIED && tryMove(moves[i], true, false)) return best;
        }

        // Stage 6: the losing captures.
        for (int i = losing; i >= 0; i--) {
            if (moves[i] != TRIED && tryMove(moves[i], false, false)) return best;
        }
    }

    // ---- node result
    if (!legal && check) {
        if (!stop) store(0, -MATE, TERMINAL, threat);
        return thisDepth - MATE;
    }
    int result = best, type = bound;
    if (!legal) {
        result = 0;
        type = TERMINAL;
    }
    if (pruned > 0) {
        if (type == EXACT) type = LOWER;
        else if (type == UPPER) result = alpha;
    }
    if (!stop) store(bestMove, result, type, threat);
    if (legal) hist[MoveFunctions::getFrom(bestMove)][MoveFunctions::getTo(bestMove)] += 1;
    return result;
}
